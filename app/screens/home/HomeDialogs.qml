import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Account
import Korvanta.Home

// The home screen's dialogs, sheets and menus, by kind. The window's dialog
// host makes each one from here, in this catalogue's context and not in the
// one of the view that asked, and hands it its model, its route and the
// host itself (`dialogs`). `home` is the home screen's view model (its
// sizes), `screen` the home screen's dialog opener (the pages); both go
// with the home screen, and so do these popups.
QtObject {
    property Component members: Component {
        MembersDialog {
            id: members
            required property HomeViewModel home
            objectName: "membersDialog"
            boxWidth: home ? home.membersDialogWidth : 260
            onConfirmCloseRoom: members.dialogs.open("confirmation", members, { kind: "close-room", asker: members.model, home: home })
            onConfirmDisconnectOthers: members.dialogs.open("confirmation", members,
                                                    { kind: "disconnect-others", asker: members.model, home: home })
        }
    }

    property Component roomInfo: Component {
        RoomInfoDialog {
            required property HomeViewModel home
            objectName: "roomInfoDialog"
            boxWidth: home ? home.infoDialogWidth : 220
            qrSize: home ? home.infoQrSize : 196
        }
    }

    property Component aiCommand: Component {
        AiCommandDialog {
            required property AiCommandViewModel model
            required property HomeViewModel home
            objectName: "aiCommandDialog"
            vm: model
            dialogWidth: home ? home.aiCommandDialogWidth : 320
        }
    }

    property Component confirmation: Component {
        ConfirmationDialog {
            required property string kind
            required property QtObject asker
            required property HomeViewModel home
            dialogWidth: home ? home.confirmDialogWidth : 320
        }
    }

    property Component message: Component {
        AppDialog {
            id: message
            required property string text
            objectName: "infoDialog"
            modal: true
            // Given, not taken from the wrapped text, whose width follows the
            // dialog's: Qt reports that loop on the dialog's implicit width.
            contentWidth: 360
            AppText { objectName: "infoDialogText"; width: parent.width; wrapMode: Text.Wrap; text: message.text; color: Theme.onSurfaceVariant }
            buttons: [
                AppButton { kind: "filled"; text: "OK"; onClicked: message.accept() }
            ]
        }
    }

    // The update question; the answer goes to the home screen's model, and
    // any close but "Update now" is a no.
    property Component update: Component {
        AppDialog {
            id: updateDialog
            required property HomeViewModel model
            required property string text
            objectName: "updateDialog"
            modal: true
            contentWidth: 360
            property bool answered: false
            // It opens by itself, maybe mid-dance: an Enter meant for what
            // was under it must not start an update.
            defaultButton: null
            AppText { width: parent.width; wrapMode: Text.Wrap; text: updateDialog.text; color: Theme.onSurfaceVariant }
            buttons: [
                AppButton { objectName: "updateNotNow"; text: "Not now"; onClicked: updateDialog.reject() },
                AppButton { objectName: "updateNow"; kind: "filled"; text: "Update now"; onClicked: updateDialog.accept() }
            ]
            onAccepted: { answered = true; model.answerUpdate(true) }
            onClosed: if (!answered && model) model.answerUpdate(false)
        }
    }

    // The app bar's menu in a compact window.
    property Component roomActions: Component {
        AppMenu {
            id: roomMenu
            required property HomeViewModel model
            required property Item screen
            // Under the button that asked, its right edge on the button's.
            required property point anchorPoint
            objectName: "roomActionsMenuPopup"
            x: anchorPoint.x - width
            y: anchorPoint.y
            AppMenuItem {
                objectName: "roomInfoMenuItem"
                iconGlyph: "\ue88e" // info
                text: "Room info"
                onTriggered: roomMenu.screen.openRoomInfo()
            }
            AppMenuItem {
                objectName: "membersMenuItem"
                iconGlyph: "\ue7ef" // group
                text: roomMenu.model ? roomMenu.model.membersTooltip : ""
                onTriggered: roomMenu.screen.openMembers()
            }
            // The way out stands apart from the ways in: the kit's divider
            // before a destructive entry.
            AppMenuItem {
                objectName: "leaveRoomMenuItem"
                iconGlyph: "\ue879" // exit
                text: "Leave room"
                destructive: true
                onTriggered: roomMenu.model.leaveRoom()
            }
        }
    }

    // A member row's actions; the choice goes to the row's member list.
    property Component memberActions: Component {
        AppMenu {
            id: actions
            required property MemberMenuModel model
            required property MemberListModel members
            required property string connId
            // Under the button that asked, its right edge on the button's.
            required property point anchorPoint
            objectName: "memberMenu"
            x: anchorPoint.x - width
            y: anchorPoint.y
            Repeater {
                model: actions.model
                AppMenuItem {
                    id: entry
                    required property string value
                    required property string label
                    required property string glyph
                    required property var model
                    objectName: "memberAction-" + entry.value
                    destructive: entry.model.destructive
                    // This menu keeps the touch list's rows.
                    implicitHeight: 48 + dividerSpace
                    text: entry.label
                    iconGlyph: entry.glyph
                    onTriggered: actions.members.act(actions.connId, entry.value)
                }
            }
        }
    }

    // The profile sheet rises from the bottom edge, narrower than the
    // window; what it leads to opens once it has closed. A popup, not a
    // drawer: a drawer dims only the band above itself.
    property Component profile: Component {
        AppPopup {
            id: sheetPopup
            required property ProfileViewModel model
            required property HomeViewModel home
            required property Item screen
            required property DialogHost dialogs
            objectName: "profileSheet"
            modal: true
            // It takes the keyboard as it opens: Tab walks its items, never
            // the screen behind it.
            focus: true
            padding: 0
            // The sheet draws its own surface, rounded at the top.
            background: null
            width: home ? home.profileSheetWidth : 400
            x: parent ? (parent.width - width) / 2 : 0
            y: parent ? Math.max(24, parent.height - height) : 0
            height: Math.min(sheet.implicitHeight, parent ? parent.height - 24 : sheet.implicitHeight)
            contentItem: Flickable {
                id: sheetView
                contentHeight: sheet.implicitHeight
                clip: true
                FocusInView { flickable: sheetView }
                ProfileSheet {
                    id: sheet
                    objectName: "profileSheetContent"
                    width: parent.width
                    vm: sheetPopup.model
                    onOpenSharing: { sheetPopup.close(); sheetPopup.screen.openSharing() }
                    onOpenLinkedAccounts: { sheetPopup.close(); sheetPopup.screen.openLinkedAccounts() }
                    onOpenShortcuts: { sheetPopup.close(); sheetPopup.dialogs.open("shortcuts", sheetPopup.screen, {}) }
                    onStartUpdate: sheetPopup.home.requestUpdate()
                    // The sheet stays open while these run; its model closes
                    // it after a sign-out that went through.
                    onAskSignOutEverywhere: sheetPopup.dialogs.open("confirmation", sheetPopup,
                        { kind: "sign-out-everywhere", asker: sheetPopup.model, home: sheetPopup.home })
                    onAskDelete: sheetPopup.dialogs.openWith("delete-account", sheetPopup.model, sheetPopup, {})
                }
            }
            Connections {
                target: sheetPopup.model
                function onExportSaved(path) {
                    sheetPopup.dialogs.openWith("export-saved", sheetPopup.model, sheetPopup.screen, { path: path })
                }
                function onInfoDialog(title, message) {
                    sheetPopup.dialogs.open("message", sheetPopup.screen, { title: title, text: message })
                }
            }
        }
    }

    property Component exportSaved: Component {
        AppDialog {
            id: saved
            required property string path
            required property ProfileViewModel model
            objectName: "exportSavedDialog"
            title: "Your data was saved"
            modal: true
            contentWidth: 360
            TextEdit {
                objectName: "exportPath"
                width: parent.width
                readOnly: true
                selectByMouse: true
                wrapMode: Text.WrapAnywhere
                textFormat: TextEdit.PlainText
                text: saved.path
                color: Theme.onSurface
            }
            buttons: [
                AppButton { text: "Copy path"; onClicked: { saved.model.copyPath(saved.path); saved.close() } },
                AppButton { kind: "filled"; text: "Done"; onClicked: saved.close() }
            ]
        }
    }

    property Component shortcuts: Component {
        AppDialog {
            id: shortcuts
            objectName: "shortcutsDialog"
            title: "Keyboard shortcuts"
            modal: true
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
            buttons: [
                AppButton { objectName: "shortcutsClose"; text: "Close"; onClicked: shortcuts.close() }
            ]
        }
    }

    property Component deleteAccount: Component {
        TypedConfirmDialog {
            id: prompt
            required property ProfileViewModel model
            objectName: "deleteAccountPrompt"
            title: "Delete account"
            message: "This permanently deletes your account and everything saved with it on this server. It cannot be undone."
            word: "DELETE"
            hint: "Type DELETE to confirm"
            ignoreCase: true
            onConfirmed: (typed) => { if (prompt.model) prompt.model.deleteAccount(typed) }
        }
    }

    // The linked accounts page's question; its yes goes to the page's model,
    // and the question goes with the page.
    property Component unlink: Component {
        AppDialog {
            id: unlinkDialog
            required property LinkedAccountsViewModel model
            objectName: "unlinkDialog"
            modal: true
            title: model ? model.unlinkTitle : ""
            // Given, not taken from the wrapped text, whose width follows the
            // dialog's: Qt reports that loop on the dialog's implicit width.
            contentWidth: 360
            // Only the yes itself unlinks, never a stray Enter.
            defaultButton: null
            AppText {
                width: parent.width
                wrapMode: Text.Wrap
                color: Theme.onSurfaceVariant
                text: "You will need to re-link to import new songs from this platform. Previously-imported songs stay in your library."
            }
            buttons: [
                AppButton { objectName: "unlinkCancel"; text: "Cancel"; onClicked: unlinkDialog.reject() },
                AppButton { objectName: "unlinkYes"; kind: "tonal"; text: "Unlink"; onClicked: unlinkDialog.accept() }
            ]
            onAccepted: unlinkDialog.model.confirmUnlink()
        }
    }

    // Without a page stack, a page covers the window until closed.
    property Component page: Component {
        AppPopup {
            id: pageHost
            required property Component page
            required property RoomDialogs screen
            objectName: "pagePopup"
            modal: true
            padding: 0
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            // The page made as a page stack makes it, handed its screen.
            contentItem: StackView {
                Component.onCompleted: push(pageHost.page, { screen: pageHost.screen }, StackView.Immediate)
            }
        }
    }
}
