import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Room

// The narrow room view's tabs, placed by the home screen as its bottom bar.
Rectangle {
    id: root

    required property RoomViewModel model

    objectName: "roomBottomNav"
    implicitHeight: 72
    color: Theme.surfaceContainer

    RowLayout {
        anchors.fill: parent
        spacing: 0
        Repeater {
            model: [
                { label: "Queue", icon: "\ue03d" },
                { label: "Music", icon: "\ue030" },
                { label: "Practice", icon: "\ue425" },
                { label: "Room", icon: "\ue7ef" }
            ]
            delegate: AppItemDelegate {
                id: tab
                required property var modelData
                required property int index
                readonly property bool selected: root.model.roomTabIndex === index
                objectName: "tab" + modelData.label
                Layout.fillWidth: true
                Layout.fillHeight: true
                // Tab reaches the tabs as it reaches every button.
                focusPolicy: Qt.StrongFocus
                onClicked: root.model.roomTabIndex = index
                Keys.onReturnPressed: (event) => { tab.clicked(); event.accepted = true }
                Keys.onEnterPressed: (event) => { tab.clicked(); event.accepted = true }
                contentItem: Column {
                    spacing: 2
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 64
                        height: 32
                        radius: 16
                        color: selected ? Theme.primaryContainer : "transparent"
                        FocusRing { visible: tab.visualFocus; controlRadius: parent.radius }
                        Icon {
                            anchors.centerIn: parent
                            glyph: modelData.icon
                            size: 24
                            color: selected ? Theme.onPrimaryContainer : Theme.onSurfaceVariant
                        }
                    }
                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: modelData.label
                        font.pixelSize: Theme.labelMedium
                        font.weight: selected ? Font.DemiBold : Font.Normal
                        color: selected ? Theme.onSurface : Theme.onSurfaceVariant
                    }
                }
            }
        }
    }
}
