import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Account

// The "Room" pane: header, actions, recovery card, members and the invite.
// The confirmations live in the dialogs the host opens from the signals.
Item {
    id: pane
    required property RoomPaneViewModel vm
    property real windowWidth: width
    // Around the content, inside the scrolling area.
    property real margin: 16
    signal confirmCloseRoom()
    signal confirmDisconnectOthers()

    Binding { target: pane.vm; property: "windowWidth"; value: pane.windowWidth }

    Text {
        font.family: Theme.fontFamily
        anchors.centerIn: parent
        visible: !pane.vm.hasRoom
        text: "Join a room to see its members."
        color: Theme.onSurfaceVariant
    }

    ScrollView {
        id: scroller
        objectName: "roomPaneScroll"
        anchors.fill: parent
        visible: pane.vm.hasRoom
        contentWidth: availableWidth
        // Given, not measured by the view: the content sits inside the
        // margins, and the view's own measure would leave the last
        // margin's worth of the pane out of reach.
        contentHeight: content.implicitHeight + 2 * pane.margin
        ColumnLayout {
            id: content
            objectName: "roomPaneContent"
            x: pane.margin
            y: pane.margin
            width: scroller.availableWidth - 2 * pane.margin
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                Text { font.family: Theme.fontFamily; Layout.fillWidth: true; text: pane.vm.roomName; font.pixelSize: Theme.titleLarge; font.bold: true; color: Theme.onSurface; elide: Text.ElideRight }
                Rectangle {
                    implicitWidth: countText.implicitWidth + 16; implicitHeight: 24; radius: 12
                    color: Theme.surfaceContainerHigh
                    Text { id: countText; objectName: "memberCountPill"; font.family: Theme.monoFontFamily; anchors.centerIn: parent; text: pane.vm.memberCountText; font.pixelSize: Theme.labelMedium; color: Theme.onSurface }
                }
            }
            RoomActions { objectName: "roomActionsTop"; visible: pane.vm.compact }
            Rectangle {
                objectName: "recoveryCard"
                visible: pane.vm.showRecovery
                Layout.fillWidth: true
                implicitHeight: recovery.implicitHeight + 24
                radius: 12
                color: "transparent"
                border.color: Theme.outlineVariant
                RowLayout {
                    id: recovery
                    anchors.fill: parent
                    anchors.margins: 12
                    AcIcon { glyph: "\ue307"; size: 22 }
                    Text { font.family: Theme.fontFamily; Layout.fillWidth: true; Layout.maximumWidth: 420; text: pane.vm.recoveryText; wrapMode: Text.Wrap; color: Theme.onSurface }
                    Button { visible: pane.vm.recoveryButton; text: "Make this device master"; highlighted: true; onClicked: pane.vm.makeThisDeviceMaster() }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Text { font.family: Theme.fontFamily; Layout.fillWidth: true; text: "Members"; font.pixelSize: Theme.titleSmall; font.bold: true; color: Theme.onSurface }
                Button { objectName: "paneDisconnectOthers"; visible: pane.vm.showDisconnectOthers; flat: true; text: "Disconnect others"; onClicked: pane.confirmDisconnectOthers() }
            }
            // In a column of its own: rows a push removes leave a column at
            // once, while a layout would still lay them out.
            Column {
                id: memberColumn
                Layout.fillWidth: true
                Repeater {
                    model: pane.vm.members
                    MemberRow {
                        width: memberColumn.width
                        members: pane.vm.members
                    }
                }
            }
            Text { font.family: Theme.fontFamily; text: "Invite"; font.pixelSize: Theme.titleSmall; font.bold: true; color: Theme.onSurface }
            InviteSection {
                Layout.fillWidth: true
                joinLink: pane.vm.joinLink
                roomId: pane.vm.roomId
                serverBase: pane.vm.serverBase
                qrSize: Math.min(pane.vm.qrTileWidth, pane.width)
                onCopyRoomId: pane.vm.copyRoomId()
            }
            RoomActions { objectName: "roomActionsBottom"; visible: !pane.vm.compact }
        }
    }

    component RoomActions: Flow {
        Layout.fillWidth: true
        spacing: 8
        Button { text: "Leave room"; onClicked: pane.vm.leaveRoom() }
        Button { objectName: "paneCloseRoom"; text: "Close room"; Material.foreground: Theme.error; onClicked: pane.confirmCloseRoom() }
    }
}
