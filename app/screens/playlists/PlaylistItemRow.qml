import QtQuick
import Korvanta.Ui

// One song of a saved playlist: its handle, cover, title and details, and a
// button that takes it out of the playlist.
Item {
    id: row

    property var rowModel: null
    property int rowIndex: -1
    property var reorderView: null
    property string httpBase: ""
    readonly property string itemId: rowModel ? rowModel.itemId : ""

    signal tapped()
    // Enter on the focused row, as a tap.
    function activate() { row.tapped() }
    signal removed()

    objectName: "playlistRow-" + itemId
    implicitHeight: 56

    Rectangle {
        anchors { fill: parent; leftMargin: 8; rightMargin: 8; topMargin: 2; bottomMargin: 2 }
        radius: 8
        color: tap.pressed ? Theme.surfaceContainerHigh : "transparent"

        MouseArea { id: tap; anchors.fill: parent; onClicked: row.tapped() }

        Item {
            id: handle
            width: 34; height: parent.height
            Icon { anchors.centerIn: parent; glyph: "\ue945"; size: 18; color: Theme.onSurfaceVariant }
            DeferrableDragStartListener {
                objectName: "playlistHandle-" + row.itemId
                anchors.fill: parent
                enabled: row.reorderView !== null
                reorderTarget: row.reorderView
                rowIndex: row.rowIndex
            }
        }
        CoverImage {
            id: cover
            anchors { left: handle.right; verticalCenter: parent.verticalCenter }
            coverUrl: row.rowModel ? row.rowModel.coverUrl : ""
            httpBase: row.httpBase
            title: row.rowModel ? row.rowModel.title : ""
            size: 40
            radius: 6
            Rectangle {
                visible: row.rowModel !== null && row.rowModel.sourceColor !== ""
                width: 10; height: 10; radius: 5
                anchors { right: parent.right; bottom: parent.bottom }
                color: row.rowModel && row.rowModel.sourceColor !== "" ? row.rowModel.sourceColor : "transparent"
                border.width: 1.5
                border.color: Theme.surface
            }
        }
        Column {
            anchors { left: cover.right; leftMargin: 10; right: remove.left; verticalCenter: parent.verticalCenter }
            spacing: 2
            AppText {
                width: parent.width
                text: row.rowModel ? row.rowModel.title : ""
                font.pixelSize: Theme.titleSmall
                font.weight: Font.DemiBold
            }
            AppText {
                objectName: "playlistRowSubtitle"
                width: parent.width
                visible: text !== ""
                text: row.rowModel ? row.rowModel.subtitle : ""
                font.pixelSize: Theme.bodySmall
                color: Theme.onSurfaceVariant
            }
        }
        AppIconButton {
            id: remove
            objectName: "removeFromPlaylist"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            glyph: "\ue5cd"
            size: 18
            tooltip: "Remove from playlist"
            onClicked: row.removed()
            // Tab and Shift+Tab out of the row go through the list.
            Keys.onPressed: (event) => { if (row.reorderView) row.reorderView.keyFromRowControl(remove, event) }
        }
    }
}
