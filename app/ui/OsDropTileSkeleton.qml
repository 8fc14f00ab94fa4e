import QtQuick
import Korvanta.Ui

// The placeholder tile a grid shows where dragged files would land.
Item {
    id: tile

    property real size: 120
    property var items: []
    property bool dimmed: false

    readonly property var previewItems: OsDropHover.previewItems(items)
    readonly property var first: previewItems[0]

    implicitWidth: size
    implicitHeight: size + 36
    opacity: dimmed ? 0.55 : 1
    Behavior on opacity { NumberAnimation { duration: 220 } }

    Rectangle {
        id: square
        width: tile.size
        height: tile.size
        radius: 8
        color: "transparent"
        border.color: Theme.outline

        Column {
            anchors.centerIn: parent
            spacing: 4
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                glyph: tile.first.isDir ? "folder" : "music_note"
                size: 36
                color: Theme.onSurfaceVariant
            }
            Text {
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                anchors.horizontalCenter: parent.horizontalCenter
                visible: text !== ""
                text: OsDropHover.moreLine(tile.previewItems.length, 1)
                font.family: Theme.monoFontFamily
                font.pixelSize: Theme.labelSmall
                color: Theme.onSurfaceVariant
            }
        }
    }
    Column {
        anchors.top: square.bottom
        anchors.topMargin: 6
        spacing: 6
        AppText {
            visible: tile.first.name !== ""
            width: tile.size
            text: tile.first.name
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: Theme.bodySmall
            color: Theme.onSurface
        }
        PulseBar { visible: tile.first.name === ""; width: 120; height: 12 }
        PulseBar { width: 80; height: 8 }
    }
}
