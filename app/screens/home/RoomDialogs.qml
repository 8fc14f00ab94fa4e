import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Account
import Korvanta.Home

// The app bar's dialogs, sheets and pages: "AI command", room info, the
// members, the profile sheet and from it the sharing and linked-accounts
// pages. Each dialog gets a fresh view model and goes when it closes; the
// room's dialogs share one room-pane model, made while in a room.
Item {
    id: host

    required property var viewModels
    // Where full pages are pushed; without one they open over the window.
    property var pageStack: null
    property bool inRoom: false

    readonly property var pane: paneHolder.item ? paneHolder.item.vm : null

    // The profile sheet's "Update to …": the home screen runs the update.
    signal updateRequested()

    Loader {
        id: paneHolder
        active: host.inRoom && host.viewModels && host.viewModels.roomPane !== undefined
        sourceComponent: QtObject {
            id: holder
            readonly property var vm: host.viewModels.roomPane(holder)
        }
    }

    function make(component, properties) {
        // Each dialog destroys itself once closed.
        const dialog = component.createObject(Overlay.overlay ? Overlay.overlay : host, properties)
        dialog.open()
        return dialog
    }

    function openMembers() {
        if (!pane) return null
        return make(membersComponent, { pane: pane, windowWidth: host.Window.width })
    }
    function openRoomInfo() {
        if (!pane) return null
        return make(infoComponent, { vm: pane, windowWidth: host.Window.width })
    }
    function openAiCommand() {
        return make(aiComponent, {})
    }
    function openProfile() {
        return make(profileComponent, {})
    }
    // The room-wide actions ask first; `closeAfterYes` (the members dialog
    // that asked) closes only once the action is confirmed.
    function confirmCloseRoom(closeAfterYes) {
        if (!pane) return
        make(confirmComponent, { title: pane.closeRoomTitle(), text: pane.closeRoomMessage(),
                                 yesLabel: pane.closeRoomActionLabel(), destructive: true,
                                 closeAfterYes: closeAfterYes || null,
                                 action: () => { if (host.pane) host.pane.closeRoomConfirmed() } })
    }
    function confirmDisconnectOthers(closeAfterYes) {
        if (!pane) return
        make(confirmComponent, { title: pane.disconnectOthersTitle(), text: pane.disconnectOthersMessage(),
                                 yesLabel: pane.disconnectOthersActionLabel(), destructive: true,
                                 closeAfterYes: closeAfterYes || null,
                                 action: () => { if (host.pane) host.pane.disconnectOthersConfirmed() } })
    }
    function openPage(component) {
        if (host.pageStack) {
            host.pageStack.push(component)
        } else {
            make(pagePopup, { page: component })
        }
    }

    Component {
        id: membersComponent
        MembersDialog {
            id: members
            objectName: "membersDialog"
            onClosed: destroy()
            onConfirmCloseRoom: host.confirmCloseRoom(members)
            onConfirmDisconnectOthers: host.confirmDisconnectOthers(members)
        }
    }
    Component {
        id: infoComponent
        RoomInfoDialog { objectName: "roomInfoDialog"
            onClosed: destroy() }
    }
    Component {
        id: aiComponent
        AiCommandDialog {
            id: ai
            objectName: "aiCommandDialog"
            onClosed: destroy()
            vm: host.viewModels.aiCommand(ai)
        }
    }
    // A question: any close but the yes button is a no. A destructive yes
    // is a text button in the error colour, any other a filled one.
    Component {
        id: confirmComponent
        AppDialog {
            id: confirm
            required property string text
            required property string yesLabel
            required property var action
            property bool destructive: false
            property T.Popup closeAfterYes: null
            objectName: "confirmDialog"
            onClosed: destroy()
            modal: true
            anchors.centerIn: Overlay.overlay
            // Set, not taken from the text: the title follows the dialog's
            // width, and a width from the content would loop through it.
            width: Math.min(parent ? parent.width - 32 : 420, 420)
            Label { width: parent.width; wrapMode: Text.Wrap; text: confirm.text; color: Theme.onSurfaceVariant }
            footer: DialogButtonBox {
                background: Item {}
                Button { objectName: "confirmCancel"; text: "Cancel"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
                Button {
                    objectName: "confirmYes"
                    text: confirm.yesLabel
                    flat: confirm.destructive
                    highlighted: !confirm.destructive
                    Material.foreground: confirm.destructive ? Theme.error : Theme.onSurface
                    DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                }
            }
            onAccepted: {
                confirm.action()
                if (confirm.closeAfterYes) confirm.closeAfterYes.close()
            }
        }
    }
    Component {
        id: messageComponent
        Dialog {
            id: info
            property string text
            objectName: "infoDialog"
            onClosed: destroy()
            modal: true
            anchors.centerIn: Overlay.overlay
            Label { width: 360; wrapMode: Text.Wrap; text: info.text }
            footer: DialogButtonBox {
                Button { text: "OK"; highlighted: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
            }
        }
    }

    // The profile sheet rises from the bottom edge; what it leads to opens
    // once it has closed.
    Component {
        id: profileComponent
        Popup {
            id: sheetPopup
            objectName: "profileSheet"
            onClosed: destroy()
            readonly property var vm: host.viewModels.profile(sheetPopup)
            modal: true
            padding: 0
            background: null
            width: Math.min(parent ? parent.width : 440, 440)
            x: parent ? (parent.width - width) / 2 : 0
            y: parent ? Math.max(24, parent.height - height) : 0
            height: Math.min(sheet.implicitHeight, parent ? parent.height - 24 : sheet.implicitHeight)
            contentItem: Flickable {
                contentHeight: sheet.implicitHeight
                clip: true
                ProfileSheet {
                    id: sheet
                    objectName: "profileSheetContent"
                    width: parent.width
                    vm: sheetPopup.vm
                    onOpenSharing: { sheetPopup.close(); host.openPage(sharingPage) }
                    onOpenLinkedAccounts: { sheetPopup.close(); host.openPage(linkedAccountsPage) }
                    onOpenShortcuts: { sheetPopup.close(); host.make(shortcutsComponent, {}) }
                    onStartUpdate: host.updateRequested()
                    // The sheet stays open while these run; the view model
                    // closes it after a sign-out that went through.
                    onAskSignOutEverywhere: {
                        const vm = sheetPopup.vm
                        host.make(confirmComponent, {
                            title: "Sign out all devices?",
                            text: "This signs you out everywhere — including this device. Use it if you lost a device or used a shared computer.",
                            yesLabel: "Sign out everywhere",
                            action: () => vm.signOutEverywhere() })
                    }
                    onAskDelete: {
                        const vm = sheetPopup.vm
                        const prompt = host.make(deletePrompt, {})
                        prompt.finished.connect(answer => vm.deleteAccount(answer))
                    }
                }
            }
            Connections {
                target: sheetPopup.vm
                function onCloseSheet() { sheetPopup.close() }
                function onExportSaved(path) {
                    host.make(savedComponent, { path: path, vm: sheetPopup.vm })
                }
                function onInfoDialog(title, message) {
                    host.make(messageComponent, { title: title, text: message })
                }
            }
        }
    }
    Component {
        id: savedComponent
        Dialog {
            id: saved
            property string path
            property var vm
            objectName: "exportSavedDialog"
            onClosed: destroy()
            title: "Your data was saved"
            modal: true
            anchors.centerIn: Overlay.overlay
            TextEdit {
                width: 360
                readOnly: true
                selectByMouse: true
                wrapMode: Text.WrapAnywhere
                text: saved.path
                color: Theme.onSurface
            }
            footer: DialogButtonBox {
                Button { text: "Copy path"; flat: true; onClicked: { saved.vm.copyPath(saved.path); saved.close() } }
                Button { text: "Done"; highlighted: true; onClicked: saved.close() }
            }
        }
    }
    Component {
        id: shortcutsComponent
        Dialog {
            id: shortcuts
            objectName: "shortcutsDialog"
            onClosed: destroy()
            title: "Keyboard shortcuts"
            modal: true
            anchors.centerIn: Overlay.overlay
            ColumnLayout {
                spacing: 10
                Repeater {
                    model: [["Space", "Play / pause"], ["Ctrl + →", "Next song"], ["Ctrl + ←", "Previous song"],
                            ["Ctrl + K", "Search the library"], ["Media keys", "Play/pause · next · previous"]]
                    delegate: RowLayout {
                        required property var modelData
                        spacing: 12
                        Rectangle {
                            Layout.preferredWidth: Math.max(96, cap.implicitWidth + 16)
                            Layout.preferredHeight: cap.implicitHeight + 8
                            radius: 6
                            color: Theme.surfaceContainerHighest
                            Text {
                                id: cap
                                anchors.centerIn: parent
                                text: modelData[0]
                                font.family: Theme.monoFontFamily
                                font.weight: Font.DemiBold
                                color: Theme.onSurface
                            }
                        }
                        Text { text: modelData[1]; color: Theme.onSurface }
                    }
                }
                Text {
                    Layout.preferredWidth: 360
                    wrapMode: Text.Wrap
                    text: "Space and Ctrl+arrows are ignored while you're typing in a text field."
                    font.pixelSize: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                }
            }
            footer: DialogButtonBox {
                Button { text: "Close"; flat: true; onClicked: shortcuts.close() }
            }
        }
    }
    Component {
        id: deletePrompt
        PromptTextDialog {
            objectName: "deleteAccountPrompt"
            onClosed: destroy()
            title: "Delete account"
            hint: "Type DELETE to confirm"
            submitLabel: "Delete forever"
        }
    }

    Component {
        id: sharingPage
        LibraryShareSettingsPage {
            id: sharing
            objectName: "librarySharingPage"
            vm: host.viewModels.shareSettings(sharing)
        }
    }
    Component {
        id: linkedAccountsPage
        LinkedAccountsPage {
            viewModels: host.viewModels
            onBack: if (host.pageStack) host.pageStack.pop()
        }
    }

    // Without a page stack, a page covers the window until closed.
    Component {
        id: pagePopup
        Popup {
            id: pageHost
            property Component page
            onClosed: destroy()
            modal: true
            padding: 0
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            contentItem: Loader { sourceComponent: pageHost.page }
        }
    }
}
