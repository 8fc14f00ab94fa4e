import QtQuick
import Korvanta.Ui

// One preview row of files hovering over a list: icon, name (or a pulsing
// bar while the name is unknown) and placeholder details.
Item {
    id: row
    objectName: "osDropItemRow"

    // {isDir: bool, name: string}
    property var item: ({isDir: false, name: ""})

    implicitHeight: 56

    Rectangle {
        x: 34
        width: row.width - 34
        height: row.height - 4
        y: 2
        radius: 8
        color: Theme.surfaceContainerLow
        border.color: Theme.outlineVariant

        Rectangle {
            id: iconBox
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            radius: 6
            color: Theme.surfaceContainerHigh
            Icon {
                anchors.centerIn: parent
                glyph: row.item.isDir ? "folder" : "music_note"
                size: 22
                color: Theme.onSurfaceVariant
            }
        }

        Column {
            anchors.left: iconBox.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            AppText {
                visible: row.item.name !== ""
                width: parent.width
                text: row.item.name
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.bodyMedium
                color: Theme.onSurface
            }
            PulseBar { visible: row.item.name === ""; width: 170; height: 14 }
            Item {
                width: parent.width
                height: 16
                PulseBar { anchors.verticalCenter: parent.verticalCenter; width: 110; height: 9 }
                Rectangle {
                    visible: row.item.isDir
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: folderLabel.implicitWidth + 10
                    height: folderLabel.implicitHeight + 2
                    radius: 6
                    color: "transparent"
                    border.color: Theme.outline
                    AppText {
                        id: folderLabel
                        anchors.centerIn: parent
                        text: "folder"
                        font.pixelSize: Theme.labelSmall
                        color: Theme.onSurfaceVariant
                    }
                }
                PulseBar {
                    visible: !row.item.isDir
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 64
                    height: 9
                }
            }
        }
    }
}
