import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Account

// The "Room" pane: header, actions, recovery card, members and the invite.
// The confirmations live in the dialogs the host opens from the signals.
Item {
    id: pane
    required property var vm
    property real windowWidth: width
    readonly property bool compact: vm.compact(windowWidth)
    signal confirmCloseRoom()
    signal confirmDisconnectOthers()

    Text {
        font.family: Theme.fontFamily
        anchors.centerIn: parent
        visible: !pane.vm.hasRoom
        text: "Join a room to see its members."
        color: Theme.onSurfaceVariant
    }

    ScrollView {
        anchors.fill: parent
        visible: pane.vm.hasRoom
        contentWidth: availableWidth
        ColumnLayout {
            width: parent.width
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                Text { font.family: Theme.fontFamily; Layout.fillWidth: true; text: pane.vm.roomName; font.pixelSize: Theme.titleLarge; font.bold: true; color: Theme.onSurface; elide: Text.ElideRight }
                Rectangle {
                    implicitWidth: countText.implicitWidth + 16; implicitHeight: 24; radius: 12
                    color: Theme.surfaceContainerHigh
                    Text { font.family: Theme.fontFamily; id: countText; anchors.centerIn: parent; text: pane.vm.memberCountText; font.pixelSize: Theme.labelMedium; color: Theme.onSurface }
                }
            }
            RoomActions { visible: pane.compact }
            Rectangle {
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
                Button { visible: pane.vm.showDisconnectOthers; flat: true; text: "Disconnect others"; onClicked: pane.confirmDisconnectOthers() }
            }
            Repeater {
                model: pane.vm.members
                MemberRow {
                    Layout.fillWidth: true
                    connId: model.connId; deviceIcon: model.deviceIcon; title: model.title; subtitle: model.subtitle
                    badges: model.badges; shareBadge: model.shareBadge; shareWrite: model.shareWrite
                    offlineText: model.offlineText; rowOpacity: model.rowOpacity; menu: model.menu
                    act: function(connId, value) { return pane.vm.memberAction(connId, value) }
                }
            }
            Text { font.family: Theme.fontFamily; text: "Invite"; font.pixelSize: Theme.titleSmall; font.bold: true; color: Theme.onSurface }
            InviteSection {
                Layout.fillWidth: true
                vm: pane.vm
                qrSize: Math.min(pane.vm.qrMaxWidth(pane.windowWidth), pane.width)
            }
            RoomActions { visible: !pane.compact }
        }
    }

    component RoomActions: Flow {
        Layout.fillWidth: true
        spacing: 8
        Button { text: "Leave room"; onClicked: pane.vm.leaveRoom() }
        Button { text: "Close room"; palette.buttonText: Theme.error; onClicked: pane.confirmCloseRoom() }
    }
}
