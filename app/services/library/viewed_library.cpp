#include "services/library/viewed_library.h"

#include "state/library_notifier.h"
#include "state/room_notifier.h"

namespace korvanta {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

std::optional<std::pair<std::string, std::string>> userOf(const ConnectionState& state) {
    if (!state.user) return std::nullopt;
    return std::pair(state.user->id, state.user->displayName);
}

}  // namespace

ViewedLibraryOwnerNotifier::ViewedLibraryOwnerNotifier(RoomNotifier& room, QObject* parent)
    : Notifier(parent), room_(room) {
    if (room_.value()) roomId_ = room_.value()->id;
    QObject::connect(&room_, &Notifier::changed, this, [this] {
        std::optional<std::string> id;
        if (room_.value()) id = room_.value()->id;
        if (id == roomId_) return;
        roomId_ = std::move(id);
        // Already one's own library: announcing it again would make every
        // watcher recompute (and the streaming playlists fetch) for nothing.
        if (owner_) set(std::nullopt);
    });
}

void ViewedLibraryOwnerNotifier::set(std::optional<QString> owner) {
    owner_ = std::move(owner);
    Q_EMIT changed();
}

ViewedLibraryNotifier::ViewedLibraryNotifier(Watched<ConnectionState> session,
                                             ViewedLibraryOwnerNotifier& owner, LibraryNotifier& library,
                                             RoomNotifier& room, ApiSource api, QObject* parent)
    : AsyncComputation(parent),
      session_(std::move(session)),
      owner_(owner),
      library_(library),
      room_(room),
      api_(std::move(api)) {
    const auto again = [this] { recompute(); };
    user_ = userOf(session_());
    if (session_.changes) {
        // Of the session only the user's id and name matter: a notice or a
        // reconnect step must not download a member's library again.
        QObject::connect(session_.changes, &Notifier::changed, this, [this] {
            auto user = userOf(session_());
            if (user == user_) return;
            user_ = std::move(user);
            recompute();
        });
    }
    QObject::connect(&owner_, &Notifier::changed, this, again);
    // One's own library shows only while no member's is viewed: one's own
    // uploads must not download the member's library again.
    QObject::connect(&library_, &Notifier::changed, this, [this] {
        if (!viewingOther()) recompute();
    });
    QObject::connect(&room_, &Notifier::changed, this, again);
    recompute();
}

bool ViewedLibraryNotifier::viewingOther() const {
    const ConnectionState session = session_();
    return session.user && owner_.value() && *owner_.value() != qs(session.user->id);
}

void ViewedLibraryNotifier::recompute() {
    const ConnectionState session = session_();
    if (!session.user) return finishNow(std::nullopt);
    const QString userId = qs(session.user->id);
    const QString ownerId = owner_.value().value_or(userId);

    if (ownerId == userId) {
        if (!library_.value()) return finishNow(std::nullopt);
        const QString name = session.user->displayName.empty() ? userId : qs(session.user->displayName);
        return finishNow(ViewedLibraryState{library_.value(), userId, name, true, true, {}});
    }
    const auto& room = room_.value();
    if (!room) return finishNow(std::nullopt);
    auto api = api_ ? api_() : std::nullopt;
    if (!api) return finishNow(std::nullopt);

    QString ownerName = ownerId;
    for (const auto& member : room->members) {
        if (qs(member.userId) == ownerId) {
            ownerName = qs(member.displayName);
            break;
        }
    }
    await(fetch(*api, ownerId, qs(room->id), ownerName));
}

QCoro::Task<std::optional<ViewedLibraryState>> ViewedLibraryNotifier::fetch(LibraryApi api, QString ownerId,
                                                                            QString roomId,
                                                                            QString ownerName) {
    SharedLibraryFetch shared = co_await api.fetchSharedLibrary(ownerId, roomId);
    co_return ViewedLibraryState{std::make_shared<const protocol::Library>(std::move(shared.library)),
                                 ownerId,
                                 ownerName,
                                 shared.canWrite,
                                 false,
                                 roomId};
}

}  // namespace korvanta
