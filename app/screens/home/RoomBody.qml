import QtQuick
import Korvanta.Room

// The room's body and its bottom bar. The home screen loads it by address
// when the user is first in a room, so the room's QML is not compiled for the
// sign-in form or the lobby.
Item {
    id: roomScope

    // The view-model factory; its type is the composition's.
    required property QtObject viewModels
    required property QtObject queuePanels
    // The home screen's dialogs, which the room's own asks open.
    required property QtObject dialogs
    // Where the page's bottom bar lies.
    required property Item footerSlot

    readonly property RoomViewModel roomModel: roomScope.viewModels.room(roomScope)

    RoomView {
        anchors.fill: parent
        model: roomScope.roomModel
        viewModels: roomScope.viewModels
        queuePanels: roomScope.queuePanels
        onConfirmCloseRoom: roomScope.dialogs.confirmCloseRoom(null)
        onConfirmDisconnectOthers: roomScope.dialogs.confirmDisconnectOthers(null)
        onLinkAccountsRequested: roomScope.dialogs.openLinkedAccounts()
    }
    // Drawn as the page's bottom bar, but the room's: it shows the room's
    // tabs and goes with the room.
    RoomBottomNav {
        parent: roomScope.footerSlot
        width: roomScope.footerSlot.width
        model: roomScope.roomModel
    }
}
