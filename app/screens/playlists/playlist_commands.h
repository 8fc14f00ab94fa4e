#pragma once

// What the playlist views ask of the rest of the app: the clients as they
// stand when an action starts (none while signed out), the joined room's
// requests and the feedback bar. The app's implementation reads the
// container's providers; tests hand in clients on a recording transport and
// a recording room.

#include "services/api/library_api.h"
#include "services/api/playlists_api.h"
#include "ui/snack_bar_controller.h"
#include "ws/room_commands.h"

#include <QPointer>
#include <QString>

#include <exception>
#include <optional>

namespace korvanta {
class ApiProviders;
}

namespace korvanta::playlists {

class PlaylistCommands {
public:
    virtual ~PlaylistCommands() = default;

    virtual std::optional<PlaylistsApi> playlistsApi() const = 0;
    virtual std::optional<LibraryApi> libraryApi() const = 0;
    virtual RoomCommands& room() = 0;
    virtual void showSnack(const QString& message, AppToast tone) = 0;
};

class AppPlaylistCommands final : public PlaylistCommands {
public:
    // Without a snack bar the messages only go to the log.
    AppPlaylistCommands(ApiProviders& apis, RoomCommands& room, SnackBarController* snacks)
        : apis_(apis), room_(room), snacks_(snacks) {}

    std::optional<PlaylistsApi> playlistsApi() const override;
    std::optional<LibraryApi> libraryApi() const override;
    RoomCommands& room() override { return room_; }
    void showSnack(const QString& message, AppToast tone) override;

private:
    ApiProviders& apis_;
    RoomCommands& room_;
    QPointer<SnackBarController> snacks_;
};

// What an add says when no frame went out (the socket is closed).
inline const QString kNotConnected = QStringLiteral("Not connected — no songs were added to the queue.");

// One sentence for the user about the error; the clients' own texts name
// the request, the status and the reply, which a user never sees.
QString humanized(const std::exception_ptr& error);

}  // namespace korvanta::playlists
