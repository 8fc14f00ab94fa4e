#pragma once

#include "protocol/playlist.h"
#include "services/http/rest_conventions.h"

#include <vector>

namespace korvanta {

struct AppleMusicPlaylistSummary {
    std::string id;
    std::string name;
    std::optional<std::string> coverUrl;
};

struct AppleMusicPlaylistTrack {
    std::string id;  // the Apple Music song id
    std::string storefront;
    std::string title;
    std::string artist;
    std::int64_t durationMs = 0;
    std::optional<std::string> coverUrl;

    // The song on the Apple Music web player.
    std::string appleMusicUrl() const { return "https://music.apple.com/" + storefront + "/song/song/" + id; }
};

struct AppleMusicPlaylistDetail {
    std::string name;
    std::vector<AppleMusicPlaylistTrack> tracks;
    std::int64_t skipped = 0;
};

// Nothing of it is read; the list's length and order are what count.
struct SpotifyPlaylistSummary {};

struct PlayInRoomResult {
    std::int64_t appended = 0;
    std::int64_t skipped = 0;
};

class PlaylistTrackNotFoundException : public std::runtime_error {
public:
    PlaylistTrackNotFoundException()
        : std::runtime_error("Track isn't in your library — cross-user playlists aren't supported yet.") {}
};
class SpotifyNotLinkedException : public std::runtime_error {
public:
    SpotifyNotLinkedException()
        : std::runtime_error("Link your Spotify account to see your Spotify playlists here.") {}
};
class AppleMusicNotLinkedException : public std::runtime_error {
public:
    AppleMusicNotLinkedException()
        : std::runtime_error("Sign in to Apple Music to see your library playlists here.") {}
};

// The user's playlists, another member's inside a room, and the playlists of
// the linked streaming accounts.
class PlaylistsApi {
public:
    explicit PlaylistsApi(RestContext context) : context_(std::move(context)) {}
    const RestContext& context() const { return context_; }

    QCoro::Task<std::vector<protocol::Playlist>> fetchPlaylists(
        std::optional<QString> ownerId = std::nullopt, std::optional<QString> roomId = std::nullopt) const;
    QCoro::Task<protocol::Playlist> createPlaylist(QString name) const;
    QCoro::Task<protocol::Playlist> renamePlaylist(QString playlistId, QString name) const;
    QCoro::Task<> deletePlaylist(QString playlistId) const;
    QCoro::Task<protocol::Playlist> addItem(QString playlistId, QString trackId) const;
    QCoro::Task<protocol::Playlist> reorderItem(QString playlistId, QString itemId, double position) const;
    QCoro::Task<protocol::Playlist> removeItem(QString playlistId, QString itemId) const;
    QCoro::Task<PlayInRoomResult> playInRoom(QString playlistId, QString roomId) const;
    QCoro::Task<std::vector<SpotifyPlaylistSummary>> fetchSpotifyPlaylists(
        std::optional<QString> ownerId = std::nullopt, std::optional<QString> roomId = std::nullopt) const;
    QCoro::Task<std::vector<AppleMusicPlaylistSummary>> fetchAppleMusicPlaylists(
        std::optional<QString> ownerId = std::nullopt, std::optional<QString> roomId = std::nullopt) const;
    QCoro::Task<AppleMusicPlaylistDetail> fetchAppleMusicPlaylist(
        QString playlistId, std::optional<QString> ownerId = std::nullopt,
        std::optional<QString> roomId = std::nullopt) const;
    QCoro::Task<PlayInRoomResult> playAppleMusicPlaylistInRoom(std::optional<QString> ownerId,
                                                               QString playlistId, QString roomId) const;

private:
    static QueryList ownerQuery(const std::optional<QString>& ownerId, const std::optional<QString>& roomId);

    RestContext context_;
};

}  // namespace korvanta
