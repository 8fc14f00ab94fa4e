import QtQuick
import Korvanta.Home

// The lobby with its own view model. The home screen loads it by address
// when first shown, so the sign-in form does not compile it.
Item {
    id: lobbyScope

    required property HomeViewModels viewModels

    LobbyView {
        id: lobbyView
        anchors.fill: parent
        lobby: lobbyScope.viewModels.lobby(lobbyView)
    }
}
