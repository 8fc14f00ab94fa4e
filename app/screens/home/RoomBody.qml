import QtQuick
import Korvanta.Home
import Korvanta.Room

// The room's body and its bottom bar, on the room's models. The home screen
// loads it by address when the user is first in a room, so the room's QML
// is not compiled for the sign-in form or the lobby; a reconnect unloads it
// and the models stay with the room.
Item {
    id: roomBody

    required property RoomScope scope
    // The home screen's dialogs, which the room's own asks open.
    required property RoomDialogs dialogs
    // Where the page's bottom bar lies.
    required property Item footerSlot

    RoomView {
        anchors.fill: parent
        scope: roomBody.scope
        onConfirmCloseRoom: roomBody.dialogs.confirmCloseRoom(null)
        onConfirmDisconnectOthers: roomBody.dialogs.confirmDisconnectOthers(null)
        onLinkAccountsRequested: roomBody.dialogs.openLinkedAccounts()
    }
    // Drawn as the page's bottom bar, but the room's: it shows the room's
    // tabs and goes with the room.
    RoomBottomNav {
        parent: roomBody.footerSlot
        width: roomBody.footerSlot.width
        model: roomBody.scope.room
    }
}
