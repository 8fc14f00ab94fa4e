import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Account

// The members of the room as it was when opened; confirmations of the two
// room-wide actions come from the host through the signals, and close the
// dialog after a yes.
AppDialog {
    id: dialog
    required property MembersDialogViewModel model
    required property real boxWidth
    // The window's dialog host: the member rows' menus open through it.
    property DialogHost dialogs: null
    signal confirmCloseRoom()
    signal confirmDisconnectOthers()
    modal: true
    title: model.title
    // Given rather than taken from the list: a popup reads a Flickable's
    // content width, which follows the list's width, which follows the
    // popup's, and Qt reports the loop on implicitWidth.
    contentWidth: boxWidth
    // Set, not taken from the footer: its actions in one row are wider than
    // a narrow window; held to the box they stand one under another.
    width: boxWidth + leftPadding + rightPadding
    contentItem: AppListView {
        id: memberList
        implicitHeight: contentHeight
        // As tall as its rows; where the window is shorter (a busy room),
        // the rows scroll between the title and the actions.
        interactive: contentHeight > height
        clip: interactive
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        FocusInView { flickable: memberList }
        model: dialog.model.members
        delegate: MemberRow {
            width: ListView.view.width
            members: dialog.model.members
            dialogs: dialog.dialogs
        }
    }
    buttons: [
        AppButton {
            objectName: "membersDisconnectOthers"
            visible: dialog.model.showDisconnectOthers
            text: "Disconnect others"
            onClicked: dialog.confirmDisconnectOthers()
        },
        AppButton { objectName: "membersCloseRoom"; text: "Close room"; destructive: true; onClicked: dialog.confirmCloseRoom() },
        AppButton { objectName: "membersDone"; text: "Done"; onClicked: dialog.close() }
    ]
}
