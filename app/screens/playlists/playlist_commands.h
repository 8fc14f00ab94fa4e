#pragma once

// What the playlist views ask of the rest of the app, as verbs: the playlist
// changes and starts, the joined room's requests and the feedback bar. Edits
// answer nothing (the next push shows the change). The verbs are implemented
// once over the clients (ClientPlaylistCommands); view-model tests record them.

#include "services/api/library_api.h"
#include "services/api/playlists_api.h"
#include "ui/request_answer.h"
#include "ui/snack_bar_controller.h"
#include "ws/room_commands.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <exception>
#include <optional>

namespace korvanta {
class ApiProviders;
}

namespace korvanta::playlists {

class PlaylistCommands : public AnswerSayer {
public:
    virtual ~PlaylistCommands() = default;

    // Whether the verbs have somewhere to go (false while signed out).
    virtual bool signedIn() const = 0;

    virtual QCoro::Task<protocol::Playlist> createPlaylist(QString name) = 0;
    virtual QCoro::Task<> renamePlaylist(QString playlistId, QString name) = 0;
    virtual QCoro::Task<> deletePlaylist(QString playlistId) = 0;
    virtual QCoro::Task<> addPlaylistItem(QString playlistId, QString trackId) = 0;
    virtual QCoro::Task<> movePlaylistItem(QString playlistId, QString itemId, double position) = 0;
    virtual QCoro::Task<> removePlaylistItem(QString playlistId, QString itemId) = 0;
    virtual QCoro::Task<PlayInRoomResult> playPlaylist(QString playlistId, QString roomId) = 0;
    // A member's playlist is seen through the room (`ownerId` and `roomId`).
    virtual QCoro::Task<AppleMusicPlaylistDetail> fetchAppleMusicPlaylist(QString playlistId,
                                                                          std::optional<QString> ownerId,
                                                                          std::optional<QString> roomId) = 0;
    virtual QCoro::Task<PlayInRoomResult> playAppleMusicPlaylist(std::optional<QString> ownerId,
                                                                 QString playlistId, QString roomId) = 0;
    // One song from a link, into the room's queue.
    virtual QCoro::Task<> enqueueLink(QString roomId, QString link) = 0;

    virtual RoomCommands& room() = 0;
    virtual void showSnack(const QString& message, AppToast tone) = 0;
};

// The verbs over the clients as they stand when a verb starts (none while
// signed out: the verb then fails before any request).
class ClientPlaylistCommands : public PlaylistCommands {
public:
    bool signedIn() const override { return playlistsApi().has_value(); }

    QCoro::Task<protocol::Playlist> createPlaylist(QString name) override;
    QCoro::Task<> renamePlaylist(QString playlistId, QString name) override;
    QCoro::Task<> deletePlaylist(QString playlistId) override;
    QCoro::Task<> addPlaylistItem(QString playlistId, QString trackId) override;
    QCoro::Task<> movePlaylistItem(QString playlistId, QString itemId, double position) override;
    QCoro::Task<> removePlaylistItem(QString playlistId, QString itemId) override;
    QCoro::Task<PlayInRoomResult> playPlaylist(QString playlistId, QString roomId) override;
    QCoro::Task<AppleMusicPlaylistDetail> fetchAppleMusicPlaylist(QString playlistId,
                                                                  std::optional<QString> ownerId,
                                                                  std::optional<QString> roomId) override;
    QCoro::Task<PlayInRoomResult> playAppleMusicPlaylist(std::optional<QString> ownerId, QString playlistId,
                                                         QString roomId) override;
    QCoro::Task<> enqueueLink(QString roomId, QString link) override;

protected:
    virtual std::optional<PlaylistsApi> playlistsApi() const = 0;
    virtual std::optional<LibraryApi> libraryApi() const = 0;

private:
    PlaylistsApi playlists() const;
    LibraryApi library() const;
};

class AppPlaylistCommands final : public ClientPlaylistCommands {
public:
    // Without a snack bar the messages only go to the log.
    AppPlaylistCommands(ApiProviders& apis, RoomCommands& room, SnackBarController* snacks)
        : apis_(apis), room_(room), snacks_(snacks) {}

    RoomCommands& room() override { return room_; }
    void showSnack(const QString& message, AppToast tone) override;

protected:
    std::optional<PlaylistsApi> playlistsApi() const override;
    std::optional<LibraryApi> libraryApi() const override;

private:
    ApiProviders& apis_;
    RoomCommands& room_;
    QPointer<SnackBarController> snacks_;
};

// One sentence for the user about the error; the clients' own texts name
// the request, the status and the reply, which a user never sees.
QString humanized(const std::exception_ptr& error);

}  // namespace korvanta::playlists
