import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Account
import Korvanta.Home

// The app bar's dialogs, sheets and pages: "AI command", room info, the
// members, the profile sheet and from it the sharing and linked-accounts
// pages. The popups open through the window's dialog host (their kinds are
// in HomeDialogs.qml) and go with the home screen; the pages come from the
// host too (their kinds are in RoomPages.qml) and are pushed from here.
Item {
    id: host

    required property HomeViewModels viewModels
    required property HomeViewModel home
    // Where full pages are pushed; without one they open over the window.
    property StackView pageStack: null
    // The route of the popup a page opened over the window, while there is one.
    property DialogRoute pagePopup: null

    readonly property DialogHost dialogs: viewModels.dialogs

    function openMembers() {
        return host.home.inRoom ? dialogs.open("members", host, { home: host.home }) : null
    }
    function openRoomInfo() {
        return host.home.inRoom ? dialogs.open("room-info", host, { home: host.home }) : null
    }
    function openAiCommand() {
        return dialogs.open("ai-command", host, { home: host.home })
    }
    function openProfile() {
        return dialogs.open("profile", host, { home: host.home, screen: host })
    }
    // Under `corner` (in the window), its right edge there.
    function openRoomActions(corner) {
        return dialogs.openWith("room-actions", host.home, host, { screen: host, anchorPoint: corner })
    }
    function askUpdate(title, text) {
        return dialogs.openWith("update", host.home, host, { title: title, text: text })
    }
    function openSharing() {
        openPage("sharing-page")
    }
    function openLinkedAccounts() {
        openPage("linked-accounts-page")
    }
    // The room-wide actions ask first; `asker` (the members dialog's model
    // that asked, or null) closes only once the action is confirmed.
    function confirmCloseRoom(asker) {
        return host.home.inRoom ? dialogs.open("confirmation", host, { kind: "close-room", asker: asker, home: host.home })
                                : null
    }
    function confirmDisconnectOthers(asker) {
        return host.home.inRoom
            ? dialogs.open("confirmation", host, { kind: "disconnect-others", asker: asker, home: host.home })
            : null
    }
    function openPage(kind) {
        const component = dialogs.page(kind, host)
        if (!component) return
        if (host.pageStack) {
            host.pageStack.push(component, { screen: host })
        } else {
            host.pagePopup = dialogs.open("page", host, { page: component, screen: host })
        }
    }
    function closePage() {
        if (host.pageStack) {
            host.pageStack.pop()
        } else if (host.pagePopup) {
            host.pagePopup.close()
        }
    }
}
