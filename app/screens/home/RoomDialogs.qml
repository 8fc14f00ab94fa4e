import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Account
import Korvanta.Home

// The app bar's dialogs, sheets and pages: "AI command", room info, the
// members, the profile sheet and from it the sharing and linked-accounts
// pages. Each popup makes its own model (its place on the route stack) and
// goes, with the model, when it closes.
Item {
    id: host

    // The view-model factory; its type is the composition's, above this module.
    required property QtObject viewModels
    required property HomeViewModel home
    // Where full pages are pushed; without one they open over the window.
    property StackView pageStack: null
    // The popup a page opened over the window lies in, while there is one.
    property Popup pagePopup: null

    // The profile sheet's "Update to …": the home screen runs the update.
    signal updateRequested()

    function make(component, properties) {
        // Each popup destroys itself once closed.
        const popup = component.createObject(Overlay.overlay ? Overlay.overlay : host, properties)
        popup.open()
        return popup
    }

    function openMembers() {
        return host.home.inRoom ? make(membersComponent, {}) : null
    }
    function openRoomInfo() {
        return host.home.inRoom ? make(infoComponent, {}) : null
    }
    function openAiCommand() {
        return make(aiComponent, {})
    }
    function openProfile() {
        return make(profileComponent, {})
    }
    function openLinkedAccounts() {
        openPage(linkedAccountsPage)
    }
    // The room-wide actions ask first; `asker` (the members dialog's model
    // that asked, or null) closes only once the action is confirmed.
    function confirmCloseRoom(asker) {
        return host.home.inRoom ? make(confirmComponent, { kind: "close-room", asker: asker }) : null
    }
    function confirmDisconnectOthers(asker) {
        return host.home.inRoom ? make(confirmComponent, { kind: "disconnect-others", asker: asker }) : null
    }
    function openPage(component) {
        if (host.pageStack) {
            host.pageStack.push(component)
        } else {
            host.pagePopup = make(pagePopupComponent, { page: component })
        }
    }
    function closePage() {
        if (host.pageStack) {
            host.pageStack.pop()
        } else if (host.pagePopup) {
            host.pagePopup.close()
        }
    }

    Component {
        id: membersComponent
        MembersDialog {
            id: members
            objectName: "membersDialog"
            model: host.viewModels.membersDialog(members)
            boxWidth: host.home.membersDialogWidth
            onClosed: destroy()
            onConfirmCloseRoom: host.confirmCloseRoom(members.model)
            onConfirmDisconnectOthers: host.confirmDisconnectOthers(members.model)
        }
    }
    Component {
        id: infoComponent
        RoomInfoDialog {
            id: info
            objectName: "roomInfoDialog"
            model: host.viewModels.roomInfoDialog(info)
            boxWidth: host.home.infoDialogWidth
            qrSize: host.home.infoQrSize
            onClosed: destroy()
        }
    }
    Component {
        id: aiComponent
        AiCommandDialog {
            id: ai
            objectName: "aiCommandDialog"
            vm: host.viewModels.aiCommand(ai)
            dialogWidth: host.home.aiCommandDialogWidth
            onClosed: destroy()
        }
    }
    Component {
        id: confirmComponent
        ConfirmationDialog {
            id: confirm
            required property string kind
            required property QtObject asker
            model: host.viewModels.confirmation(kind, asker, confirm)
            dialogWidth: host.home.confirmDialogWidth
            onClosed: destroy()
        }
    }
    Component {
        id: messageComponent
        AppDialog {
            id: message
            required property string text
            readonly property DialogRoute route: host.viewModels.dialogRoute("message", message)
            objectName: "infoDialog"
            onClosed: destroy()
            modal: true
            anchors.centerIn: Overlay.overlay
            // Given, not taken from the wrapped text, whose width follows the
            // dialog's: Qt reports that loop on the dialog's implicit width.
            contentWidth: 360
            AppText { objectName: "infoDialogText"; width: parent.width; wrapMode: Text.Wrap; text: message.text; color: Theme.onSurfaceVariant }
            footer: DialogButtonBox {
                background: Item {}
                AppButton { kind: "filled"; text: "OK"; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
            }
        }
    }

    // The profile sheet rises from the bottom edge, narrower than the
    // window; what it leads to opens once it has closed. A popup, not a
    // drawer: a drawer dims only the band above itself.
    Component {
        id: profileComponent
        AppPopup {
            id: sheetPopup
            objectName: "profileSheet"
            onClosed: destroy()
            readonly property ProfileViewModel vm: host.viewModels.profile(sheetPopup)
            modal: true
            padding: 0
            // The sheet draws its own surface, rounded at the top.
            background: null
            width: host.home.profileSheetWidth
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
                    // The sheet stays open while these run; its model closes
                    // it after a sign-out that went through.
                    onAskSignOutEverywhere: host.make(confirmComponent, { kind: "sign-out-everywhere", asker: sheetPopup.vm })
                    onAskDelete: host.make(deletePrompt, { profile: sheetPopup.vm })
                }
            }
            Connections {
                target: sheetPopup.vm
                function onExportSaved(path) {
                    host.make(savedComponent, { path: path, profile: sheetPopup.vm })
                }
                function onInfoDialog(title, message) {
                    host.make(messageComponent, { title: title, text: message })
                }
            }
        }
    }
    Component {
        id: savedComponent
        AppDialog {
            id: saved
            required property string path
            required property ProfileViewModel profile
            readonly property DialogRoute route: host.viewModels.dialogRoute("export-saved", saved)
            objectName: "exportSavedDialog"
            onClosed: destroy()
            title: "Your data was saved"
            modal: true
            anchors.centerIn: Overlay.overlay
            contentWidth: 360
            TextEdit {
                objectName: "exportPath"
                width: parent.width
                readOnly: true
                selectByMouse: true
                wrapMode: Text.WrapAnywhere
                text: saved.path
                color: Theme.onSurface
            }
            footer: DialogButtonBox {
                background: Item {}
                AppButton { text: "Copy path"; onClicked: { saved.profile.copyPath(saved.path); saved.close() } }
                AppButton { kind: "filled"; text: "Done"; onClicked: saved.close() }
            }
        }
    }
    Component {
        id: shortcutsComponent
        AppDialog {
            id: shortcuts
            readonly property DialogRoute route: host.viewModels.dialogRoute("shortcuts", shortcuts)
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
                        id: shortcut
                        required property var modelData
                        spacing: 12
                        Rectangle {
                            Layout.preferredWidth: Math.max(96, cap.implicitWidth + 16)
                            Layout.preferredHeight: cap.implicitHeight + 8
                            radius: 6
                            color: Theme.surfaceContainerHighest
                            AppText {
                                id: cap
                                anchors.centerIn: parent
                                text: shortcut.modelData[0]
                                font.family: Theme.monoFontFamily
                                font.weight: Font.DemiBold
                                color: Theme.onSurface
                            }
                        }
                        AppText { text: shortcut.modelData[1] }
                    }
                }
                AppText {
                    Layout.preferredWidth: 360
                    wrapMode: Text.Wrap
                    text: "Space and Ctrl+arrows are ignored while you're typing in a text field."
                    font.pixelSize: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                }
            }
            footer: DialogButtonBox {
                background: Item {}
                AppButton { text: "Close"; onClicked: shortcuts.close() }
            }
        }
    }
    Component {
        id: deletePrompt
        PromptTextDialog {
            id: prompt
            required property ProfileViewModel profile
            readonly property DialogRoute route: host.viewModels.dialogRoute("delete-account", prompt)
            objectName: "deleteAccountPrompt"
            onClosed: destroy()
            title: "Delete account"
            hint: "Type DELETE to confirm"
            submitLabel: "Delete forever"
            onFinished: (answer) => prompt.profile.deleteAccount(answer)
        }
    }

    Component {
        id: sharingPage
        LibraryShareSettingsPage {
            id: sharing
            objectName: "librarySharingPage"
            vm: host.viewModels.shareSettings(sharing)
            onBack: host.closePage()
        }
    }
    Component {
        id: linkedAccountsPage
        LinkedAccountsPage {
            id: linked
            accounts: host.viewModels.linkedAccounts(linked)
            onBack: host.closePage()
        }
    }

    // Without a page stack, a page covers the window until closed.
    Component {
        id: pagePopupComponent
        AppPopup {
            id: pageHost
            required property Component page
            readonly property DialogRoute route: host.viewModels.dialogRoute("page", pageHost)
            objectName: "pagePopup"
            onClosed: destroy()
            modal: true
            padding: 0
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            contentItem: Loader { sourceComponent: pageHost.page }
        }
    }
}
