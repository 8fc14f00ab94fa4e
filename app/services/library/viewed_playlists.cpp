#include "services/library/viewed_playlists.h"

#include "state/room_notifier.h"

namespace korvanta {

namespace {

QCoro::Task<std::vector<protocol::Playlist>> fetchMemberPlaylists(PlaylistsApi api, QString owner,
                                                                  QString room) {
    co_return co_await api.fetchPlaylists(owner, room);
}

}  // namespace

std::optional<MemberListsKey> memberListsKey(const protocol::Room* room, const std::optional<QString>& owner) {
    if (!room) return std::nullopt;
    MemberListsKey key{room->id, std::nullopt};
    if (!owner) return key;
    const std::string ownerId = owner->toStdString();
    for (const auto& member : room->members) {
        if (member.userId != ownerId) continue;
        const auto level = member.libraryShareLevel;
        if (!key.shareLevel || level > *key.shareLevel) key.shareLevel = level;
    }
    return key;
}

ViewedPlaylistsNotifier::ViewedPlaylistsNotifier(Watched<ConnectionState> session,
                                                 ViewedLibraryOwnerNotifier& owner, PlaylistsApiNotifier& api,
                                                 RoomNotifier& room,
                                                 ListNotifier<protocol::Playlist>& ownPlaylists,
                                                 QObject* parent)
    : AsyncComputation(parent),
      session_(std::move(session)),
      owner_(owner),
      api_(api),
      room_(room),
      own_(ownPlaylists) {
    if (const auto user = session_().user) userId_ = user->id;
    if (session_.changes) {
        // Only the user's id matters here, not every session replacement.
        QObject::connect(session_.changes, &Notifier::changed, this, [this] {
            std::optional<std::string> id;
            if (const auto user = session_().user) id = user->id;
            if (id == userId_) return;
            userId_ = std::move(id);
            recompute();
        });
    }
    QObject::connect(&owner_, &Notifier::changed, this, [this] {
        roomKey_ = memberListsKey(room_.value().get(), owner_.value());
        recompute();
    });
    QObject::connect(&api_, &Notifier::changed, this, [this] {
        if (viewingOther()) recompute();
    });
    roomKey_ = memberListsKey(room_.value().get(), owner_.value());
    QObject::connect(&room_, &Notifier::changed, this, [this] {
        auto key = memberListsKey(room_.value().get(), owner_.value());
        if (key == roomKey_) return;
        roomKey_ = std::move(key);
        if (viewingOther()) recompute();
    });
    QObject::connect(&own_, &Notifier::changed, this, [this] {
        if (!viewingOther()) recompute();
    });
    recompute();
}

bool ViewedPlaylistsNotifier::viewingOther() const {
    return userId_ && owner_.value() && owner_.value()->toStdString() != *userId_;
}

void ViewedPlaylistsNotifier::recompute() {
    if (!userId_) return finishNow({});
    if (!viewingOther()) return finishNow(own_.value());
    const auto& api = api_.value();
    const auto& room = room_.value();
    if (!api || !room) return finishNow({});
    await(fetchMemberPlaylists(*api, *owner_.value(), QString::fromStdString(room->id)));
}

template <class T>
ViewedStreamingPlaylistsNotifier<T>::ViewedStreamingPlaylistsNotifier(ViewedLibraryOwnerNotifier& owner,
                                                                      PlaylistsApiNotifier& api,
                                                                      RoomNotifier& room, Fetch fetch,
                                                                      QObject* parent)
    : AsyncComputation<std::vector<T>>(parent), owner_(owner), api_(api), room_(room), fetch_(fetch) {
    QObject::connect(&owner_, &Notifier::changed, this, [this] {
        roomKey_ = memberListsKey(room_.value().get(), owner_.value());
        recompute();
    });
    QObject::connect(&api_, &Notifier::changed, this, [this] { recompute(); });
    roomKey_ = memberListsKey(room_.value().get(), owner_.value());
    QObject::connect(&room_, &Notifier::changed, this, [this] {
        auto key = memberListsKey(room_.value().get(), owner_.value());
        if (key == roomKey_) return;
        roomKey_ = std::move(key);
        if (owner_.value()) recompute();
    });
    recompute();
}

template <class T>
void ViewedStreamingPlaylistsNotifier<T>::recompute() {
    const auto& api = api_.value();
    if (!api) return this->finishNow({});
    if (!owner_.value()) return this->await(fetch_(*api, std::nullopt, std::nullopt));
    const auto& room = room_.value();
    if (!room) return this->finishNow({});
    this->await(fetch_(*api, *owner_.value(), QString::fromStdString(room->id)));
}

QCoro::Task<std::vector<SpotifyPlaylistSummary>> fetchSpotifyPlaylists(PlaylistsApi api,
                                                                       std::optional<QString> owner,
                                                                       std::optional<QString> room) {
    co_return co_await api.fetchSpotifyPlaylists(owner, room);
}

QCoro::Task<std::vector<AppleMusicPlaylistSummary>> fetchAppleMusicPlaylists(PlaylistsApi api,
                                                                             std::optional<QString> owner,
                                                                             std::optional<QString> room) {
    co_return co_await api.fetchAppleMusicPlaylists(owner, room);
}

template class ViewedStreamingPlaylistsNotifier<SpotifyPlaylistSummary>;
template class ViewedStreamingPlaylistsNotifier<AppleMusicPlaylistSummary>;

}  // namespace korvanta
