#include "library_drag_flows.h"
#include "library_text.h"

#include "core/embedded_name.h"
#include "core/logging.h"
#include "flat_folder_tree.h"
#include "folder_view.h"
#include "library_screen_controller.h"
#include "protocol/humanize_error.h"
#include "state/library_notifier.h"

#include <QDebug>

#include <algorithm>

namespace korvanta::library {

namespace {

template <class Items>
int indexOfId(const Items& items, const std::string& id) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].first == id) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

QString LibraryDragFlows::libraryLabel(bool toSelf, const std::optional<QString>& memberName) {
    if (toSelf) return QStringLiteral("your library");
    if (!memberName) return QStringLiteral("their library");
    return embeddedName(*memberName) + QStringLiteral("\u2019s library");
}

bool LibraryDragFlows::hides(const DragPayload& payload, const MoveTarget& target) const {
    std::optional<std::optional<std::string>> parent;
    if (payload.kind == DragKind::folder) {
        if (const auto* folder = screen_.folderById(payload.id)) parent = folder->parentId;
    }
    return moveHidesPayload(payload, target, screen_.navigation_.currentFolderId(), parent);
}

bool LibraryDragFlows::lockedInShown(const std::string& folderId) const {
    const auto* folder = screen_.folderById(folderId);
    return folder && folder->lockedSource.has_value();
}

QCoro::Task<> LibraryDragFlows::perform(DragPayload payload, MoveTarget target) {
    QPointer<LibraryScreenController> self(&screen_);
    if (!screen_.shownOwner()) co_return;
    // Only a copy leaves a library shown to read unchanged.
    if (target.kind != MoveTarget::Kind::copyToUser && !screen_.canWrite()) {
        screen_.setHiddenId(std::nullopt);
        co_return;
    }
    switch (target.kind) {
        case MoveTarget::Kind::intoFolder: {
            const std::string folderId = target.id.value_or("");
            if (payload.kind == DragKind::folder && payload.id == folderId) co_return;
            if (payload.kind == DragKind::track && screen_.navigation_.currentFolderId() == target.id) co_return;
            // The folder is one of the shown library's, a member's included:
            // the member's own client moves the item there.
            if (!screen_.folderById(folderId)) {
                screen_.setHiddenId(std::nullopt);
                co_return;
            }
            auto moving = moveInto(payload, folderId);
            co_await std::move(moving);
            co_return;
        }
        case MoveTarget::Kind::toAncestor: {
            auto moving = moveInto(payload, target.id);
            co_await std::move(moving);
            co_return;
        }
        case MoveTarget::Kind::trash: {
            // The item of the library shown, whoever owns it: deleting asks
            // first and goes with that library's owner.
            if (payload.kind == DragKind::track) {
                auto deleting = screen_.deleteTrack(payload.id);
                co_await std::move(deleting);
            } else {
                auto deleting = screen_.deleteFolder(payload.id);
                co_await std::move(deleting);
            }
            co_return;
        }
        case MoveTarget::Kind::copyToUser: {
            // The copied item was hidden as the drag ended; it shows again
            // where it was after one frame.
            if (screen_.tools_.clock) {
                constexpr std::int64_t kFrameMs = 16;
                auto frame = screen_.tools_.clock->sleep(kFrameMs);
                co_await std::move(frame);
                if (!self) co_return;
            }
            if (screen_.bodyInputs_.hiddenId == payload.id) screen_.setHiddenId(std::nullopt);
            auto copying = copyToUser(payload, qs(target.id.value_or("")));
            co_await std::move(copying);
            co_return;
        }
    }
}

QCoro::Task<> LibraryDragFlows::moveInto(DragPayload payload, std::optional<std::string> folderId) {
    QPointer<LibraryScreenController> self(&screen_);
    const auto owner = screen_.shownOwner();
    if (!owner) co_return;
    const auto verbs = screen_.verbs_;
    if (folderId && lockedInShown(*folderId)) {
        screen_.setHiddenId(std::nullopt);
        co_return;
    }
    // Checked against the tree as it is at the drop, not as it was when the
    // drag began: another device may have moved folders meanwhile, and a
    // folder never goes into itself or its own subtree.
    if (payload.kind == DragKind::folder && folderId) {
        const auto lib = screen_.cache_.library();
        if (!lib || folderSubtree(lib->folders, payload.id).count(*folderId)) {
            screen_.setHiddenId(std::nullopt);
            co_return;
        }
    }
    const bool own = screen_.isOwn();
    const auto member = screen_.ownerIdForCommands();
    // A refusal is said where the user is should the screen go meanwhile.
    const Outliving<LibraryFeedback> session(screen_.tools_.feedback);
    std::exception_ptr failure;
    try {
        if (payload.kind == DragKind::folder) {
            if (own) {
                verbs->patchOwnFolder(payload.id, [&](const protocol::Folder& f) {
                    protocol::Folder moved = f;
                    moved.parentId = folderId;
                    return moved;
                });
            }
            FolderUpdate update;
            update.parentId = qsOpt(folderId);
            co_await verbs->updateFolder(*owner, qs(payload.id), update);
        } else {
            if (own) {
                verbs->patchOwnTrack(payload.id, [&](const protocol::Track& t) {
                    protocol::CommonChanges changes;
                    changes.folderId = std::optional<std::optional<std::string>>(std::in_place, folderId);
                    return t.copyCommon(changes);
                });
            }
            TrackUpdate update;
            update.folderId = qsOpt(folderId);
            co_await verbs->updateTrack(*owner, qs(payload.id), update);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    const QString text = failure ? qs(protocol::humanizeError(failure)) : QString();
    if (failure) qCDebug(lcLibrary).noquote() << "[drag] move failed:" << text;
    if (!self) {
        if (failure && session) session->report(text, AppToast::error);
        co_return;
    }
    screen_.fetchMemberAgain(member);
    if (!failure) co_return;
    screen_.setError(text);
    // The item went nowhere: it shows again where it was.
    if (screen_.bodyInputs_.hiddenId == payload.id) screen_.setHiddenId(std::nullopt);
}

void LibraryDragFlows::reorder(const DragPayload& payload, int newIndex, std::optional<QPointF> release) {
    // A library shown to read keeps its order: nothing is sent to be refused.
    if (!screen_.canWrite()) return;
    const bool folders = payload.kind == DragKind::folder;
    if (!releasedInsideSection(screen_.drag_.sectionGeometry(), release, folders)) return;
    if (folders)
        applyReorderFolder(payload.id, newIndex);
    else
        applyReorderTrack(payload.id, newIndex);
}

// The new key of an item put at `newIndex` among its section's siblings
// (`section`: ids and keys in order, the item a drag just moved away left
// out); none when nothing moves.
std::optional<double> LibraryDragFlows::sectionKey(const std::vector<std::pair<std::string, double>>& section,
                                                   const std::string& id, int newIndex) const {
    std::vector<double> keys;
    for (const auto& [each, key] : section) keys.push_back(key);
    return reorderKey(keys, indexOfId(section, id), newIndex);
}

// The order shown holds already: a refused request only reports.
template <class T>
QCoro::Task<> LibraryDragFlows::reportFailure(QCoro::Task<T> request) {
    QPointer<LibraryScreenController> self(&screen_);
    const auto member = screen_.ownerIdForCommands();
    const Outliving<LibraryFeedback> session(screen_.tools_.feedback);
    std::exception_ptr failure;
    try {
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        if (failure && session) session->report(qs(protocol::humanizeError(failure)), AppToast::error);
        co_return;
    }
    // A member's library takes no order shown ahead: it shows the new one
    // once fetched again.
    screen_.fetchMemberAgain(member);
    if (!failure) co_return;
    screen_.setError(qs(protocol::humanizeError(failure)));
}

QCoro::Task<> LibraryDragFlows::applyReorderTrack(std::string trackId, int newIndex) {
    std::vector<std::pair<std::string, double>> section;
    for (const auto* t : screen_.cache_.contents(screen_.navigation_.currentFolderId()).tracks) {
        if ((*t)->id != screen_.bodyInputs_.hiddenId) section.emplace_back((*t)->id, (*t)->sortOrder);
    }
    const auto key = sectionKey(section, trackId, newIndex);
    if (!key) co_return;
    const auto owner = screen_.shownOwner();
    if (!owner) co_return;
    if (screen_.isOwn()) {
        screen_.verbs_->patchOwnTrack(trackId, [&](const protocol::Track& t) {
            protocol::CommonChanges changes;
            changes.sortOrder = *key;
            return t.copyCommon(changes);
        });
    }
    TrackUpdate update;
    update.sortOrder = *key;
    co_await reportFailure(screen_.verbs_->updateTrack(*owner, qs(trackId), update));
}

QCoro::Task<> LibraryDragFlows::applyReorderFolder(std::string folderId, int newIndex) {
    std::vector<std::pair<std::string, double>> section;
    for (const auto* f : screen_.cache_.contents(screen_.navigation_.currentFolderId()).folders) {
        if (f->id != screen_.bodyInputs_.hiddenId) section.emplace_back(f->id, f->sortOrder);
    }
    const auto key = sectionKey(section, folderId, newIndex);
    if (!key) co_return;
    const auto owner = screen_.shownOwner();
    if (!owner) co_return;
    if (screen_.isOwn()) {
        screen_.verbs_->patchOwnFolder(folderId, [&](const protocol::Folder& f) {
            protocol::Folder moved = f;
            moved.sortOrder = *key;
            return moved;
        });
    }
    FolderUpdate update;
    update.sortOrder = *key;
    co_await reportFailure(screen_.verbs_->updateFolder(*owner, qs(folderId), update));
}

QCoro::Task<> LibraryDragFlows::copyToUser(DragPayload payload, QString userId) {
    QPointer<LibraryScreenController> self(&screen_);
    // The verbs are held for the copy: a screen closing under it leaves
    // them whole. Both libraries are the ones shown when the drop landed.
    const auto verbs = screen_.verbs_;
    if (!screen_.shownOwner()) co_return;
    const QString me = screen_.in_.userId();
    const auto room = screen_.in_.room();
    const QString sourceOwner = screen_.viewed_ && !screen_.viewed_->isOwn ? screen_.viewed_->ownerId : me;
    if (sourceOwner.isEmpty()) co_return;
    const bool toSelf = userId == me;

    std::vector<protocol::Folder> folders;
    if (toSelf) {
        if (const auto own = screen_.in_.ownLibrary()) folders = own->folders;
    } else {
        if (!room) co_return;
        std::exception_ptr failure;
        try {
            auto fetching = verbs->fetchMemberLibrary(LibraryOwnerContext{userId, qs(room->id)});
            folders = (co_await std::move(fetching)).folders;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) co_return;
        if (failure) {
            screen_.setError(qs(protocol::humanizeError(failure)));
            co_return;
        }
    }

    // Into the library it comes from (one's own, or the shown member's on
    // their own avatar): never into the folder itself or its subfolders.
    const bool sameLibrary = userId == sourceOwner;
    const std::optional<std::string> leftOut = sameLibrary && payload.kind == DragKind::folder
                                                   ? std::optional<std::string>(payload.id)
                                                   : std::nullopt;
    std::vector<protocol::Folder> offered;
    for (const auto* f : foldersOutside(folders, leftOut)) offered.push_back(*f);
    auto picking = screen_.tools_.dialogs.pickFolderTree(std::move(offered));
    const auto pick = co_await std::move(picking);
    if (!self || !pick) co_return;

    std::optional<QString> memberName;
    if (room) {
        for (const auto& m : room->members) {
            if (qs(m.userId) == userId) {
                memberName = qs(m.displayName);
                break;
            }
        }
    }
    const QString label = libraryLabel(toSelf, memberName);
    const QString kind =
        payload.kind == DragKind::folder ? QStringLiteral("folder") : QStringLiteral("track");
    const Outliving<LibraryFeedback> session(screen_.tools_.feedback);
    std::exception_ptr failure;
    CopyResult result;
    try {
        auto copying =
            verbs->copyItems({CopyItem{qs(payload.id), kind}}, sourceOwner, userId, qsOpt(pick->folderId),
                             room ? std::optional<QString>(qs(room->id)) : std::nullopt);
        result = co_await std::move(copying);
    } catch (...) {
        failure = std::current_exception();
    }
    const bool copied = !failure && (result.tracks > 0 || result.folders > 0);
    if (!self) {
        // The copy is the user's, the banner the screen's: said where the
        // user is now.
        if (!session) co_return;
        if (failure)
            session->report(qs(protocol::humanizeError(failure)), AppToast::error);
        else
            session->report((copied ? QStringLiteral("Copied to ") : QStringLiteral("Already in ")) + label,
                            AppToast::success, {});
        co_return;
    }
    if (failure) {
        screen_.setError(qs(protocol::humanizeError(failure)));
        co_return;
    }
    if (copied) screen_.fetchMemberAgain(userId.toStdString());
    screen_.tools_.feedback.report(
        (copied ? QStringLiteral("Copied to ") : QStringLiteral("Already in ")) + label, AppToast::success,
        {});
}

}  // namespace korvanta::library
