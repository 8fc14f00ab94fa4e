#pragma once

// The playlist views on the container's state, as start-up makes them: their
// commands over the clients, the room and the snack bar, and the source of
// their view models.

#include "screens/playlists/playlist_view_models.h"

#include <QObject>

#include <memory>

namespace korvanta {

class AppContainer;
class RouteStack;
class SnackBarController;

class PlaylistWiring final : public QObject {
    Q_OBJECT
public:
    PlaylistWiring(AppContainer& container, SnackBarController* snackBars, RouteStack* routes = nullptr,
                   QObject* parent = nullptr);
    ~PlaylistWiring() override;

    playlists::PlaylistViewModels* viewModels() const { return viewModels_.get(); }
    // The playlists' verbs, for the other screens that create or add.
    playlists::PlaylistCommands* commands() const { return commands_.get(); }

private:
    // The view models go before the commands they send through.
    std::unique_ptr<playlists::PlaylistCommands> commands_;
    std::unique_ptr<playlists::PlaylistViewModels> viewModels_;
};

}  // namespace korvanta
