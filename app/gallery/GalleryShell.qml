import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvanta.Ui

// The gallery's window: an index of the pages beside the chosen one, or the
// one page alone when --page names it. Drawn with the app's window settings,
// so the kit looks here as it does in the app.
ApplicationWindow {
    id: shell

    property string current: gallery.page !== "" ? gallery.page : gallery.builtPages[0] || ""
    readonly property bool indexShown: gallery.page === ""

    width: 960
    height: 680
    visible: true
    color: Theme.surface
    locale: Qt.locale("en_US")
    Material.theme: Material.Dark
    Material.primary: Theme.primary
    Material.accent: Theme.accent
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface
    font.family: Theme.fontFamily
    font.pixelSize: 14
    title: "Korvanta interface gallery — " + current

    Column {
        id: index
        visible: shell.indexShown
        width: visible ? 160 : 0
        height: parent.height
        padding: 8
        spacing: 2
        Repeater {
            model: gallery.pages
            AppButton {
                required property string modelData
                width: 144
                text: modelData
                kind: modelData === shell.current ? "tonal" : "text"
                enabled: gallery.builtPages.indexOf(modelData) >= 0
                onClicked: shell.current = modelData
            }
        }
    }

    Loader {
        id: pageLoader
        anchors.left: index.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        // Pages that need a model are handed it as they are made.
        function show(page) {
            if (page === "")
                return
            setSource(gallery.pageUrl(page), page === "picker" ? { model: gallery.pickerModel } : {})
        }
        Component.onCompleted: show(shell.current)
        Connections {
            target: shell
            function onCurrentChanged() { pageLoader.show(shell.current) }
        }
        onLoaded: item.objectName = "galleryPage"
        onStatusChanged: if (status === Loader.Error) console.error("the page " + shell.current + " failed to load")
    }
}
