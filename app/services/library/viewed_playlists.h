#pragma once

#include "core/async_value.h"
#include "core/nullable_notifier.h"
#include "services/api/playlists_api.h"
#include "services/library/viewed_library.h"

namespace korvanta {

using PlaylistsApiNotifier = ValueNotifier<std::optional<PlaylistsApi>>;

// What of a room a member's playlists depend on: the room, and whether and
// how far the member shares with it. The room's other changes (a member's
// library changing among them) leave the playlists as they are.
struct MemberListsKey {
    std::string roomId;
    std::optional<protocol::MemberLibraryShareLevel> shareLevel;
    bool operator==(const MemberListsKey&) const = default;
};
std::optional<MemberListsKey> memberListsKey(const protocol::Room* room, const std::optional<QString>& owner);

// The playlists of the viewed library: one's own as pushed, a member's
// fetched with the member's id and the room's id.
class ViewedPlaylistsNotifier final : public AsyncComputation<std::vector<protocol::Playlist>> {
public:
    ViewedPlaylistsNotifier(Watched<ConnectionState> session, ViewedLibraryOwnerNotifier& owner,
                            PlaylistsApiNotifier& api, RoomNotifier& room,
                            ListNotifier<protocol::Playlist>& ownPlaylists, QObject* parent = nullptr);
    void recompute();

private:
    bool viewingOther() const;

    Watched<ConnectionState> session_;
    ViewedLibraryOwnerNotifier& owner_;
    PlaylistsApiNotifier& api_;
    RoomNotifier& room_;
    ListNotifier<protocol::Playlist>& own_;
    std::optional<std::string> userId_;
    std::optional<MemberListsKey> roomKey_;
};

// The playlists of a linked streaming account, of the user or (inside a
// room) of the viewed member.
template <class T>
class ViewedStreamingPlaylistsNotifier final : public AsyncComputation<std::vector<T>> {
public:
    using Fetch = QCoro::Task<std::vector<T>> (*)(PlaylistsApi, std::optional<QString>,
                                                  std::optional<QString>);

    ViewedStreamingPlaylistsNotifier(ViewedLibraryOwnerNotifier& owner, PlaylistsApiNotifier& api,
                                     RoomNotifier& room, Fetch fetch, QObject* parent = nullptr);
    void recompute();

private:
    ViewedLibraryOwnerNotifier& owner_;
    PlaylistsApiNotifier& api_;
    RoomNotifier& room_;
    Fetch fetch_;
    std::optional<MemberListsKey> roomKey_;
};

QCoro::Task<std::vector<SpotifyPlaylistSummary>> fetchSpotifyPlaylists(PlaylistsApi api,
                                                                       std::optional<QString> owner,
                                                                       std::optional<QString> room);
QCoro::Task<std::vector<AppleMusicPlaylistSummary>> fetchAppleMusicPlaylists(PlaylistsApi api,
                                                                             std::optional<QString> owner,
                                                                             std::optional<QString> room);

using ViewedSpotifyPlaylistsNotifier = ViewedStreamingPlaylistsNotifier<SpotifyPlaylistSummary>;
using ViewedAppleMusicPlaylistsNotifier = ViewedStreamingPlaylistsNotifier<AppleMusicPlaylistSummary>;

extern template class ViewedStreamingPlaylistsNotifier<SpotifyPlaylistSummary>;
extern template class ViewedStreamingPlaylistsNotifier<AppleMusicPlaylistSummary>;

}  // namespace korvanta
