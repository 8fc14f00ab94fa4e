import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.NowPlaying

// The now-playing bar in its place in the room, with the flags the place
// fixes, and the expanded player it opens as a bottom sheet. The bar's
// view model and the sheet's route belong to this slot.
Item {
    id: root

    // The view-model factory; without one (a frame shown on its own) the
    // slot stays empty.
    property var viewModels: null
    property bool embedded: true
    property bool compact: false

    readonly property var vm: viewModels && viewModels.nowPlaying ? viewModels.nowPlaying(root) : null
    readonly property var sheetRoute: vm && viewModels.expandedSheet ? viewModels.expandedSheet(vm, root) : null

    objectName: "nowPlayingBar"
    implicitHeight: bar.item ? bar.item.implicitHeight : 0
    // The bar's own layout choice, not its visibility: that follows ours.
    visible: bar.item !== null && bar.item.content !== 0

    Loader {
        id: bar
        anchors.fill: parent
        active: root.vm !== null
        sourceComponent: NowPlayingBar {
            vm: root.vm
            embedded: root.embedded
            compact: root.compact
            windowWidth: root.Window.width > 0 ? root.Window.width : root.width
            onOpenExpanded: if (root.sheetRoute) root.sheetRoute.show()
            // Embedded, the bar draws no surface of its own: the console
            // card's tint shows through, which an offscreen layer (opaque
            // on some renderers) would hide.
            layer.enabled: !root.embedded
        }
    }

    Popup {
        id: sheetPopup
        objectName: "expandedPlayer"
        parent: Overlay.overlay
        modal: true
        padding: 0
        x: 0
        y: parent ? parent.height * 0.08 : 0
        width: parent ? parent.width : 0
        height: parent ? parent.height * 0.92 : 0
        visible: root.sheetRoute !== null && root.sheetRoute.open
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: null
        // Any close by the user (outside tap, Escape, the chevron) ends the route.
        onClosed: if (root.sheetRoute && root.sheetRoute.open) root.sheetRoute.closed()
        contentItem: Loader {
            active: sheetPopup.visible && root.vm !== null
            sourceComponent: ExpandedPlayerSheet {
                vm: root.vm
                onCollapse: sheetPopup.close()
            }
        }
    }
    Connections {
        target: root.sheetRoute
        ignoreUnknownSignals: true
        function onCloseRequested() { sheetPopup.close() }
    }
}
