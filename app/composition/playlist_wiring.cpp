#include "composition/playlist_wiring.h"

#include "composition/app_container.h"
#include "services/library/viewed_playlists.h"
#include "state/room_notifier.h"
#include "state/session_notifiers.h"

namespace korvanta {

PlaylistWiring::PlaylistWiring(AppContainer& container, SnackBarController* snackBars, RouteStack* routes,
                               QObject* parent)
    : QObject(parent),
      commands_(std::make_unique<playlists::AppPlaylistCommands>(container.apis(), container.roomCommands(),
                                                                 snackBars)) {
    AppContainer& c = container;
    playlists::PlaylistSourceInputs inputs{
        {&c.viewedPlaylists(),
         [&c]() -> playlists::PlaylistsPtr {
             const auto& state = c.viewedPlaylists().state();
             return state.value ? std::make_shared<const std::vector<protocol::Playlist>>(*state.value)
                                : playlists::PlaylistsPtr();
         }},
        {&c.playlists(), [&c] { return c.playlists().shared(); }},
        {&c.room(),
         [&c]() -> std::optional<QString> {
             const auto& room = c.room().value();
             return room ? std::optional<QString>(QString::fromStdString(room->id)) : std::nullopt;
         }},
    };
    viewModels_ = std::make_unique<playlists::PlaylistViewModels>(std::move(inputs), *commands_, routes);
}

PlaylistWiring::~PlaylistWiring() = default;

}  // namespace korvanta
