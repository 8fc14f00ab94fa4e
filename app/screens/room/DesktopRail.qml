import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Room

// The 72 px column at the left of the wide room view: the pane destinations
// and, below them, the libraries that can be browsed in this room.
Rectangle {
    id: root

    required property RoomViewModel model
    // Where the avatars register as drop zones for dragged files; none, no zones.
    required property LibraryAvatarDropRegistry dropRegistry

    implicitWidth: 72
    color: "transparent"

    // A library going from the rail (its member left or stopped sharing)
    // while its avatar holds the keyboard hands it on to the avatar in its
    // place (or the one before it, at the end), not to the window. The
    // avatars are one Tab stop, walked by the arrows, so a full room does
    // not stand between the panes and the rest of the window.
    KeyboardList { view: railList; idRole: "userId"; oneTabStop: true }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Repeater {
            model: [
                { label: "Music", icon: "\ue030" },
                { label: "Practice", icon: "\ue425" },
                { label: "Room", icon: "\ue7ef" }
            ]
            delegate: AppItemDelegate {
                id: destination
                required property var modelData
                required property int index
                objectName: "rail" + modelData.label
                Layout.preferredWidth: 72
                Layout.preferredHeight: 64
                readonly property bool selected: root.model.desktopPaneIndex === index
                // Tab reaches the panes as it reaches every button.
                focusPolicy: Qt.StrongFocus
                onClicked: root.model.desktopPaneIndex = index
                Keys.onReturnPressed: (event) => { destination.clicked(); event.accepted = true }
                Keys.onEnterPressed: (event) => { destination.clicked(); event.accepted = true }
                contentItem: Column {
                    spacing: 2
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 56
                        height: 32
                        radius: 16
                        color: selected ? Theme.surfaceContainerHigh : "transparent"
                        FocusRing { visible: destination.visualFocus; controlRadius: parent.radius }
                        Icon {
                            anchors.centerIn: parent
                            glyph: modelData.icon
                            size: 24
                            color: selected ? Theme.onSurface : Theme.onSurfaceVariant
                        }
                    }
                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: modelData.label
                        font.pixelSize: Theme.labelMedium
                        color: selected ? Theme.onSurface : Theme.onSurfaceVariant
                    }
                }
            }
        }

        // The member library rail: nothing at all when nobody else shares.
        Hairline {
            visible: root.model.railShown
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.topMargin: 8
            implicitHeight: 1
            color: Theme.outlineVariant
        }
        Flickable {
            id: railArea
            objectName: "memberRail"
            visible: root.model.railShown
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: root.model.railHeight
            clip: true
            // Just far enough to show `entry` whole, with its focus ring.
            function reveal(entry) {
                const top = entry.mapToItem(contentItem, 0, 0).y - 4
                const bottom = top + entry.height + 8
                let y = contentY
                if (top < y) y = top
                else if (bottom > y + height) y = bottom - height
                contentY = Math.max(0, Math.min(y, contentHeight - height))
            }

            Column {
                id: railColumn
                y: 12
                width: 72
                Repeater {
                    id: railList
                    model: root.model.rail
                    delegate: Item {
                        id: railEntry
                        required property string userId
                        required property string label
                        required property string name
                        required property string pictureUrl
                        required property string shareLevel
                        required property bool own
                        required property string dropKey
                        required property int index
                        objectName: dropKey
                        width: 72
                        height: 72
                        // Enter or Space opens the library, as a tap.
                        activeFocusOnTab: true
                        // Only the keyboard focuses an avatar (a tap does not):
                        // one below a short window's fold scrolls into sight.
                        onActiveFocusChanged: if (activeFocus) railArea.reveal(railEntry)
                        Keys.onPressed: (event) => {
                            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                                event.accepted = true
                                root.model.selectLibrary(userId)
                            }
                        }
                        // The avatar's own box is where dragged files land.
                        AvatarDropZone {
                            id: zone
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.top: parent.top
                            width: avatar.width
                            height: avatar.height
                            registry: root.dropRegistry
                            userId: parent.userId
                            shareLevel: parent.shareLevel
                            isSelf: parent.own
                            LibraryAvatar {
                                id: avatar
                                label: zone.parent.label
                                name: zone.parent.name
                                pictureUrl: zone.parent.pictureUrl
                                shareLevel: zone.parent.shareLevel
                                isSelf: zone.parent.own
                                selected: root.model.railSelectedSlot === zone.parent.index
                                ringWhenSelected: false
                                // The avatar takes its own taps.
                                onTapped: root.model.selectLibrary(zone.parent.userId)
                            }
                            // Around the circle, just outside the ring that marks
                            // the shown library, so both show on that avatar.
                            Item {
                                anchors.horizontalCenter: parent.horizontalCenter
                                y: -5
                                width: 54
                                height: 54
                                FocusRing {
                                    objectName: "railFocusRing"
                                    visible: railEntry.activeFocus
                                    controlRadius: 27
                                }
                            }
                            // While a library drag runs the avatars that take it
                            // are ringed, the one under the pointer boldly.
                            Rectangle {
                                objectName: "railDropRing"
                                readonly property bool hovered: root.dropRegistry !== null
                                                                && root.dropRegistry.hoveredUserId === zone.userId
                                // On the avatar's circle.
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 44
                                height: 44
                                radius: 22
                                color: "transparent"
                                border.width: hovered ? 3 : 1.5
                                border.color: Theme.accent
                                visible: hovered || (root.dropRegistry !== null && root.dropRegistry.dragActive
                                                     && (zone.isSelf || zone.shareLevel === "write"))
                            }
                        }
                    }
                }
            }
            // One ring that moves to the selected avatar.
            Rectangle {
                objectName: "railRing"
                x: 9
                y: root.model.railRingY
                width: 54
                height: 54
                radius: 27
                color: "transparent"
                border.width: 3
                border.color: Theme.onSurface
                Behavior on y { NumberAnimation { duration: 280; easing.type: Easing.OutCubic } }
            }
        }
        Item {
            visible: !root.model.railShown
            Layout.fillHeight: true
        }
    }
}
