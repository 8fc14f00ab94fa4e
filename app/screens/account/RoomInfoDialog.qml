import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Account

// The room's invite on its own. Its model closes it 10 s after the last
// press inside it; the press still reaches the controls.
AppDialog {
    id: dialog
    required property RoomInfoDialogModel model
    required property real boxWidth
    required property real qrSize
    modal: true
    title: model.roomName
    // Set, not taken from the header: the room's name is anyone's text, and
    // a long one would widen the dialog across the window instead of
    // wrapping in the title.
    width: boxWidth + leftPadding + rightPadding
    // As tall as the invite; in a window shorter than that, the invite
    // scrolls between the title and "Close".
    contentItem: Flickable {
        id: inviteView
        implicitWidth: dialog.boxWidth
        implicitHeight: invite.implicitHeight
        contentHeight: invite.implicitHeight
        interactive: contentHeight > height
        clip: interactive
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        FocusInView { flickable: inviteView }
        PointHandler { onActiveChanged: if (active) dialog.model.press() }
        InviteSection {
            id: invite
            width: inviteView.width
            joinLink: dialog.model.joinLink
            roomId: dialog.model.roomId
            serverBase: dialog.model.serverBase
            caption: true
            qrSize: dialog.qrSize
            onCopyRoomId: dialog.model.copyRoomId()
        }
    }
    buttons: [
        AppButton { objectName: "roomInfoClose"; text: "Close"; onClicked: dialog.close() }
    ]
}
