import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Account

// The members of the room as it was when opened; confirmations of the two
// room-wide actions come from the host through the signals, and the host
// closes the dialog after a yes.
AppDialog {
    id: dialog
    required property RoomPaneViewModel pane
    // Its own: it goes with the dialog.
    readonly property MembersDialogViewModel dialogVm: MembersDialogViewModel { pane: dialog.pane }
    property real windowWidth: 800
    signal confirmCloseRoom()
    signal confirmDisconnectOthers()
    modal: true
    title: dialogVm.title
    anchors.centerIn: Overlay.overlay
    // Set here rather than taken from the list: a popup reads a Flickable's
    // content width, which follows the list's width, which follows the
    // popup's, and Qt reports the loop on implicitWidth.
    contentWidth: Math.max(260, Math.min(480, dialog.windowWidth - 88))
    contentItem: ListView {
        implicitHeight: contentHeight
        interactive: false
        model: dialog.dialogVm.members
        delegate: MemberRow {
            width: ListView.view.width
            connId: model.connId; deviceIcon: model.deviceIcon; title: model.title; subtitle: model.subtitle
            badges: model.badges; shareBadge: model.shareBadge; shareWrite: model.shareWrite
            offlineText: model.offlineText; rowOpacity: model.rowOpacity; menu: model.menu
            act: function(connId, value) { return dialog.dialogVm.memberAction(connId, value) }
            onCloseDialog: dialog.close()
        }
    }
    footer: DialogButtonBox {
        background: Item {}
        Button { objectName: "membersDisconnectOthers"; visible: dialog.dialogVm.showDisconnectOthers; text: "Disconnect others"; flat: true; onClicked: dialog.confirmDisconnectOthers() }
        Button { objectName: "membersCloseRoom"; text: "Close room"; flat: true; Material.foreground: Theme.error; onClicked: dialog.confirmCloseRoom() }
        Button { objectName: "membersDone"; text: "Done"; flat: true; onClicked: dialog.close() }
    }
}
