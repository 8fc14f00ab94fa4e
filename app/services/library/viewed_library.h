#pragma once

#include "core/async_value.h"
#include "core/watched.h"
#include "protocol/library.h"
#include "services/api/library_api.h"
#include "state/connection_state.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace korvanta {

class LibraryNotifier;
class RoomNotifier;

// Whose library the browser shows: nothing for one's own, or a member's
// user id. Every change of the room id returns it to one's own library.
class ViewedLibraryOwnerNotifier final : public Notifier {
    Q_OBJECT
public:
    explicit ViewedLibraryOwnerNotifier(RoomNotifier& room, QObject* parent = nullptr);

    const std::optional<QString>& value() const { return owner_; }
    void set(std::optional<QString> owner);

private:
    RoomNotifier& room_;
    std::optional<std::string> roomId_;
    std::optional<QString> owner_;
};

struct ViewedLibraryState {
    // Shared with the pushed library: recomputing never copies it.
    std::shared_ptr<const protocol::Library> library;
    QString ownerId;
    QString ownerName;
    bool canWrite = false;
    bool isOwn = false;
    // The room a member's library was shared in when it was fetched: a
    // change to it acts there. Empty for one's own library.
    QString roomId;
};

// The library being viewed: one's own from the pushed state, a member's
// fetched inside a room (again on every room push while it is viewed).
// Finished with nothing when there is nothing to show.
class ViewedLibraryNotifier final : public AsyncComputation<std::optional<ViewedLibraryState>> {
public:
    using ApiSource = std::function<std::optional<LibraryApi>()>;

    ViewedLibraryNotifier(Watched<ConnectionState> session, ViewedLibraryOwnerNotifier& owner,
                          LibraryNotifier& library, RoomNotifier& room, ApiSource api,
                          QObject* parent = nullptr);

    void recompute();

private:
    // A member's library is shown, not one's own.
    bool viewingOther() const;
    static QCoro::Task<std::optional<ViewedLibraryState>> fetch(LibraryApi api, QString ownerId,
                                                                QString roomId, QString ownerName);

    Watched<ConnectionState> session_;
    ViewedLibraryOwnerNotifier& owner_;
    LibraryNotifier& library_;
    RoomNotifier& room_;
    ApiSource api_;
    std::optional<std::pair<std::string, std::string>> user_;  // id and display name
};

}  // namespace korvanta
