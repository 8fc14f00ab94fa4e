import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Queue

// Stops the social that mixes songs into the queue, optionally with its
// songs that have not played yet.
AppDrawer {
    id: sheet
    objectName: "socialSheet"

    required property SocialSheetModel model

    edge: Qt.BottomEdge
    modal: true
    dim: true
    // The model decides the sheet's width from the window's.
    // As wide as the window, so its scrim darkens the window beside it too
    // (a bottom drawer's scrim spans only the drawer's own width); the sheet
    // is drawn centred in it, as wide as the model says.
    readonly property real sheetWidth: model.contentWidth
    width: parent ? parent.width : sheetWidth
    Binding {
        target: sheet.model
        property: "availableWidth"
        value: sheet.parent ? sheet.parent.width : 0
    }
    height: content.implicitHeight + 40
    background: Item {
        Rectangle {
            x: (parent.width - sheet.sheetWidth) / 2
            width: sheet.sheetWidth
            height: parent.height
            color: Theme.surfaceContainerLow
            radius: 12
            Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 12; color: parent.color }
        }
    }

    // Beside the sheet is outside it: a press there closes it.
    MouseArea {
        z: -1
        anchors.fill: parent
        onPressed: mouse => {
            const left = (width - sheet.sheetWidth) / 2
            if (mouse.x < left || mouse.x > left + sheet.sheetWidth) sheet.close()
            else mouse.accepted = false
        }
    }

    onOpened: model.opened()
    // Once closed it goes, and its model with it.
    onClosed: model.closed()
    Connections {
        target: sheet.model
        function onCloseRequested() { sheet.close() }
    }

    component Entry: AppItemDelegate {
        id: entry
        property string glyph
        property string headline
        property string detail
        // Takes songs out of the queue: said in the error colours.
        property bool destructive: false
        Layout.fillWidth: true
        // A row of the style takes no keyboard of its own: Tab, then Enter.
        focusPolicy: Qt.StrongFocus
        Keys.onReturnPressed: (event) => { entry.clicked(); event.accepted = true }
        Keys.onEnterPressed: (event) => { entry.clicked(); event.accepted = true }
        FocusRing { visible: entry.visualFocus; anchors.margins: 1; controlRadius: 4 }
        contentItem: RowLayout {
            spacing: 16
            Icon { glyph: entry.glyph; size: 24; color: entry.destructive ? Theme.error : Theme.onSurfaceVariant }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                AppText {
                    Layout.fillWidth: true
                    text: entry.headline
                    font.pixelSize: Theme.bodyLarge
                    color: entry.destructive ? Theme.error : Theme.onSurface
                }
                AppText {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: entry.detail
                    font.pixelSize: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                }
            }
        }
    }

    ColumnLayout {
        id: content
        x: (parent.width - sheet.sheetWidth) / 2 + 12
        y: 20
        width: sheet.sheetWidth - 24
        spacing: 4
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: -12
            width: 32; height: 4; radius: 2
            color: Theme.outlineVariant
        }
        AppText {
            objectName: "socialTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            text: sheet.model.title
            maximumLineCount: 1
            font.pixelSize: Theme.titleMedium
            font.weight: Font.Bold
            color: Theme.onSurface
        }
        Entry {
            objectName: "stopMixing"
            glyph: "\uef71" // stop circle
            headline: "Stop mixing"
            detail: "No more songs are added — everything already queued plays out."
            onClicked: sheet.model.stopMixing()
        }
        Entry {
            objectName: "stopAndClear"
            Layout.bottomMargin: 8
            glyph: "\ueb80" // playlist remove
            destructive: true
            headline: "Stop and clear upcoming songs"
            detail: "Also removes the social songs that haven't played yet; the current song finishes."
            onClicked: sheet.model.stopAndClearUpcoming()
        }
    }
}
