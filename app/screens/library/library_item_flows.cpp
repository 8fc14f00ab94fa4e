#include "library_item_flows.h"

#include "library_screen_controller.h"
#include "library_text.h"

#include <QPointer>

#include <memory>

namespace korvanta::library {

namespace {

// The request loops of the bulk actions: one request at a time in library
// order; the first failure ends the loop, so the later tracks stay as they
// were.
QCoro::Task<> deleteTracks(std::shared_ptr<LibraryCommands> verbs, LibraryOwner owner,
                           std::vector<QString> ids) {
    for (const auto& id : ids) co_await verbs->deleteTrack(owner, id);
}

QCoro::Task<> moveTracks(std::shared_ptr<LibraryCommands> verbs, LibraryOwner owner, std::vector<QString> ids,
                         std::optional<QString> folderId) {
    for (const auto& id : ids) {
        TrackUpdate update;
        update.folderId = folderId;
        co_await verbs->updateTrack(owner, id, update);
    }
}

// A verb whose answer the flow reads after it ran.
template <typename T>
QCoro::Task<> into(QCoro::Task<T> asked, std::shared_ptr<std::optional<T>> out) {
    *out = co_await std::move(asked);
}

}  // namespace

LibraryItemFlows::LibraryItemFlows(LibraryScreenController& screen) : screen_(screen) {}

// --- bulk changes -----------------------------------------------------------------------

QCoro::Task<> LibraryItemFlows::bulkDelete() {
    const auto tracks = screen_.selectedTracks();
    const auto owner = screen_.shownOwner();
    if (tracks.empty() || !owner) co_return;
    std::vector<QString> ids;
    for (const auto& t : tracks) ids.push_back(qs(t->id));
    auto asked = askThenRun<bool>(
        screen_.tools_.dialogs.confirm(bulkDeleteConfirmation(static_cast<std::int64_t>(tracks.size()))),
        [owner, ids](const bool& yes) -> std::optional<Action> {
            if (!yes) return std::nullopt;
            return [owner, ids](auto verbs) { return deleteTracks(std::move(verbs), *owner, ids); };
        });
    QPointer<LibraryScreenController> self(&screen_);
    // Declined: the selection stays for another try.
    const bool ran = co_await std::move(asked);
    if (self && ran) screen_.selection_.exit();
}

QCoro::Task<std::optional<PickResult>> LibraryItemFlows::pickDestination(
    std::optional<std::string> excluding) {
    // The shown library's folders: a member's library takes its own folder
    // ids, never the viewer's.
    std::vector<protocol::Folder> folders;
    if (screen_.cache_.library()) {
        for (const auto* f : foldersOutside(screen_.cache_.library()->folders, excluding))
            folders.push_back(*f);
    }
    auto picking = screen_.tools_.dialogs.pickFolder(std::move(folders));
    co_return co_await std::move(picking);
}

QCoro::Task<> LibraryItemFlows::bulkMove() {
    QPointer<LibraryScreenController> self(&screen_);
    const auto tracks = screen_.selectedTracks();
    const auto owner = screen_.shownOwner();
    if (tracks.empty() || !owner) co_return;
    std::vector<QString> ids;
    for (const auto& t : tracks) ids.push_back(qs(t->id));
    auto asked = askThenRun<std::optional<PickResult>>(
        pickDestination(std::nullopt),
        [owner, ids](const std::optional<PickResult>& pick) -> std::optional<Action> {
            if (!pick) return std::nullopt;
            const auto destination = qsOpt(pick->folderId);
            return [owner, ids, destination](auto verbs) {
                return moveTracks(std::move(verbs), *owner, ids, destination);
            };
        });
    const bool ran = co_await std::move(asked);
    if (self && ran) screen_.selection_.exit();
}

// --- single items --------------------------------------------------------------

template <typename Answer>
QCoro::Task<bool> LibraryItemFlows::askThenRun(QCoro::Task<Answer> asked,
                                               std::function<std::optional<Action>(const Answer&)> act,
                                               std::optional<Subject> subject) {
    QPointer<LibraryScreenController> self(&screen_);
    auto gone = std::make_shared<bool>(false);
    QMetaObject::Connection watching;
    if (subject) {
        // Another owner's library shown meanwhile says nothing of this one.
        watching = QObject::connect(
            &screen_, &LibraryScreenController::libraryChanged, &screen_,
            [this, subject = *subject, owner = screen_.shownOwner(), gone,
             close = screen_.tools_.dialogs.closerOfLast()] {
                if (*gone || !screen_.cache_.library() || screen_.shownOwner() != owner) return;
                if (subject.folder ? screen_.folderById(subject.id) != nullptr
                                   : screen_.trackById(subject.id) != nullptr)
                    return;
                *gone = true;
                screen_.tools_.feedback.report(deletedElsewhere(subject.name), AppToast::info);
                if (close) close();
            });
    }
    const Answer answer = co_await std::move(asked);
    QObject::disconnect(watching);
    if (!self || *gone) co_return false;
    auto action = act(answer);
    if (!action) co_return false;
    auto running = screen_.run(std::move(*action));
    co_await std::move(running);
    co_return true;
}

namespace {

// A prompt's answer as a name to set: trimmed, not blank, not the current one.
std::optional<QString> changedName(const QString& answer, const QString& current) {
    const QString next = answer.trimmed();
    if (next.isEmpty() || next == current) return std::nullopt;
    return next;
}

// A made folder's id matters only to an upload filling it.
QCoro::Task<> made(QCoro::Task<std::string> making) {
    co_await std::move(making);
}

}  // namespace

void LibraryItemFlows::askName(NamePrompt::Texts texts,
                               std::function<std::optional<Action>(const QString&)> act,
                               std::optional<Subject> subject) {
    // The answer runs on the session's verbs and feedback: through the
    // screen while it lives (its busy state, its banner), without it once
    // the screen and its room went under the prompt.
    NamePrompt* prompt = screen_.tools_.dialogs.askOwnName(
        std::move(texts), [screen = QPointer<LibraryScreenController>(&screen_), verbs = screen_.verbs_,
                           feedback = Outliving<LibraryFeedback>(screen_.tools_.feedback),
                           act = std::move(act)](const QString& name) {
            auto action = act(name);
            if (!action) return;
            if (screen) {
                screen->run(std::move(*action));
            } else if (feedback) {
                LibraryScreenController::runApart(verbs, errorReportsOf(*feedback), std::move(*action));
            }
        });
    if (!subject || !prompt) return;
    // While the screen shows the library, the prompt closes, saying so, when
    // a change of it no longer holds its item; the connection goes with the
    // prompt or the screen, whichever goes first.
    QObject::connect(
        &screen_, &LibraryScreenController::libraryChanged, prompt,
        [this, subject = *subject, owner = screen_.shownOwner(), prompt] {
            if (prompt->isSettled() || !screen_.cache_.library() || screen_.shownOwner() != owner) return;
            if (subject.folder ? screen_.folderById(subject.id) != nullptr
                               : screen_.trackById(subject.id) != nullptr)
                return;
            screen_.tools_.feedback.report(deletedElsewhere(subject.name), AppToast::info);
            prompt->dismiss();
        });
}

QCoro::Task<> LibraryItemFlows::createFolder() {
    // Made where the user was when they asked, in the library shown then.
    const auto owner = screen_.shownOwner();
    const auto parent = qsOpt(screen_.navigation_.currentFolderId());
    if (!owner) co_return;
    askName(
        {QStringLiteral("New folder"), QStringLiteral("Folder name"), QString(), QStringLiteral("Create")},
        [owner, parent](const QString& answer) -> std::optional<Action> {
            const auto name = changedName(answer, QString());
            if (!name) return std::nullopt;
            return [owner, parent, name](auto verbs) {
                return made(verbs->createFolder(*owner, *name, parent));
            };
        });
}

QCoro::Task<> LibraryItemFlows::renameTrack(std::string trackId) {
    const auto* track = screen_.trackById(trackId);
    const auto owner = screen_.shownOwner();
    if (!track || !owner) co_return;
    const QString current = qs((*track)->title);
    const QString id = qs(trackId);
    askName(
        {QStringLiteral("Rename track"), QString(), current, QStringLiteral("Rename")},
        [owner, id, current](const QString& answer) -> std::optional<Action> {
            const auto name = changedName(answer, current);
            if (!name) return std::nullopt;
            TrackUpdate update;
            update.title = *name;
            return [owner, id, update](auto verbs) { return verbs->updateTrack(*owner, id, update); };
        },
        Subject{false, trackId, current});
}

QCoro::Task<> LibraryItemFlows::renameFolder(std::string folderId) {
    // The folder the user saw as the prompt opened, in the library shown then.
    const auto* folder = screen_.folderById(folderId);
    const auto owner = screen_.shownOwner();
    if (!folder || !owner) co_return;
    const QString current = qs(folder->name);
    const QString id = qs(folderId);
    askName(
        {QStringLiteral("Rename folder"), QString(), current, QStringLiteral("Rename")},
        [owner, id, current](const QString& answer) -> std::optional<Action> {
            const auto name = changedName(answer, current);
            if (!name) return std::nullopt;
            FolderUpdate update;
            update.name = *name;
            return [owner, id, update](auto verbs) { return verbs->updateFolder(*owner, id, update); };
        },
        Subject{true, folderId, current});
}

QCoro::Task<> LibraryItemFlows::moveTrack(std::string trackId) {
    const auto owner = screen_.shownOwner();
    if (!screen_.trackById(trackId) || !owner) co_return;
    const QString id = qs(trackId);
    auto asked = askThenRun<std::optional<PickResult>>(
        pickDestination(std::nullopt),
        [owner, id](const std::optional<PickResult>& pick) -> std::optional<Action> {
            if (!pick) return std::nullopt;
            TrackUpdate update;
            update.folderId = qsOpt(pick->folderId);
            return [owner, id, update](auto verbs) { return verbs->updateTrack(*owner, id, update); };
        });
    co_await std::move(asked);
}

QCoro::Task<> LibraryItemFlows::moveFolder(std::string folderId) {
    const auto owner = screen_.shownOwner();
    if (!screen_.folderById(folderId) || !owner) co_return;
    const QString id = qs(folderId);
    auto asked = askThenRun<std::optional<PickResult>>(
        pickDestination(folderId),
        [owner, id](const std::optional<PickResult>& pick) -> std::optional<Action> {
            if (!pick) return std::nullopt;
            FolderUpdate update;
            update.parentId = qsOpt(pick->folderId);
            return [owner, id, update](auto verbs) { return verbs->updateFolder(*owner, id, update); };
        });
    co_await std::move(asked);
}

QCoro::Task<> LibraryItemFlows::deleteTrack(std::string trackId) {
    const auto* track = screen_.trackById(trackId);
    const auto owner = screen_.shownOwner();
    if (!track || !owner) co_return;
    const QString id = qs(trackId);
    auto asked = askThenRun<bool>(
        screen_.tools_.dialogs.confirm(deleteTrackConfirmation(*track)),
        [owner, id](const bool& yes) -> std::optional<Action> {
            if (!yes) return std::nullopt;
            return [owner, id](auto verbs) { return verbs->deleteTrack(*owner, id); };
        },
        Subject{false, trackId, qs((*track)->title)});
    co_await std::move(asked);
}

QCoro::Task<> LibraryItemFlows::deleteFolder(std::string folderId) {
    const auto* folder = screen_.folderById(folderId);
    const auto owner = screen_.shownOwner();
    if (!folder || !screen_.cache_.library() || !owner) co_return;
    const QString id = qs(folderId);
    auto asked = askThenRun<bool>(
        screen_.tools_.dialogs.confirm(deleteFolderConfirmation(*screen_.cache_.library(), *folder)),
        [owner, id](const bool& yes) -> std::optional<Action> {
            if (!yes) return std::nullopt;
            return [owner, id](auto verbs) { return verbs->deleteFolder(*owner, id); };
        },
        Subject{true, folderId, qs(folder->name)});
    co_await std::move(asked);
}

// --- tempo --------------------------------------------------------------------------

namespace {

// A tempo dialog's answer: a tempo, or none to clear it; nothing: dismissed.
using TempoAnswer = std::optional<std::optional<double>>;

}  // namespace

QCoro::Task<> LibraryItemFlows::correctTrackBpm(std::string trackId) {
    const auto* track = screen_.trackById(trackId);
    const auto owner = screen_.shownOwner();
    if (!track || !owner) co_return;
    const QString id = qs(trackId);
    auto asked = askThenRun<TempoAnswer>(
        screen_.tools_.dialogs.correctBpm(*track),
        [owner, id](const TempoAnswer& tempo) -> std::optional<Action> {
            if (!tempo) return std::nullopt;
            TrackUpdate update;
            update.manualBpm = *tempo;
            return [owner, id, update](auto verbs) { return verbs->updateTrack(*owner, id, update); };
        },
        Subject{false, trackId, qs((*track)->title)});
    co_await std::move(asked);
}

QCoro::Task<> LibraryItemFlows::setTrackTargetBpm(std::string trackId) {
    const auto* track = screen_.trackById(trackId);
    const auto owner = screen_.shownOwner();
    if (!track || !owner) co_return;
    const QString id = qs(trackId);
    auto asked = askThenRun<TempoAnswer>(
        screen_.tools_.dialogs.trackTargetBpm(*track),
        [owner, id](const TempoAnswer& tempo) -> std::optional<Action> {
            if (!tempo) return std::nullopt;
            TrackUpdate update;
            update.targetBpm = *tempo;
            return [owner, id, update](auto verbs) { return verbs->updateTrack(*owner, id, update); };
        },
        Subject{false, trackId, qs((*track)->title)});
    co_await std::move(asked);
}

QCoro::Task<> LibraryItemFlows::setFolderTargetBpm(std::string folderId) {
    const auto* folder = screen_.folderById(folderId);
    const auto owner = screen_.shownOwner();
    if (!folder || !owner) co_return;
    const QString id = qs(folderId);
    auto asked = askThenRun<TempoAnswer>(
        screen_.tools_.dialogs.folderTargetBpm(*folder),
        [owner, id](const TempoAnswer& tempo) -> std::optional<Action> {
            if (!tempo) return std::nullopt;
            FolderUpdate update;
            update.targetBpm = *tempo;
            return [owner, id, update](auto verbs) { return verbs->updateFolder(*owner, id, update); };
        },
        Subject{true, folderId, qs(folder->name)});
    co_await std::move(asked);
}

QCoro::Task<> LibraryItemFlows::reanalyzeTrackBpm(std::string trackId) {
    const auto* track = screen_.trackById(trackId);
    const auto owner = screen_.shownOwner();
    if (!track || !owner || !track->is<protocol::UploadTrack>()) co_return;
    const protocol::Track shown = *track;
    const Outliving<LibraryFeedback> feedback(screen_.tools_.feedback);
    auto started = std::make_shared<std::optional<bool>>();
    const QString id = qs(trackId);
    auto running = screen_.run(
        [owner, id, started](auto verbs) { return into(verbs->reanalyzeTrackBpm(*owner, id), started); });
    co_await std::move(running);
    // Said on the session's feedback, also once the screen has gone.
    if (*started && feedback) feedback->report(reanalyzeTrackReport(shown, **started), AppToast::info);
}

QCoro::Task<> LibraryItemFlows::reanalyzeFolderBpm(std::string folderId) {
    const auto* folder = screen_.folderById(folderId);
    const auto owner = screen_.shownOwner();
    if (!folder || !owner) co_return;
    auto queued = std::make_shared<std::optional<std::optional<std::int64_t>>>();
    const QString id = qs(folderId);
    const Outliving<LibraryFeedback> feedback(screen_.tools_.feedback);
    auto asked = askThenRun<bool>(screen_.tools_.dialogs.confirm(reanalyzeFolderConfirmation(*folder)),
                                  [owner, id, queued](const bool& yes) -> std::optional<Action> {
                                      if (!yes) return std::nullopt;
                                      return [owner, id, queued](auto verbs) {
                                          return into(verbs->reanalyzeFolderBpm(*owner, id), queued);
                                      };
                                  });
    co_await std::move(asked);
    if (*queued && feedback) feedback->report(reanalyzeFolderReport(**queued), AppToast::info);
}

QCoro::Task<> LibraryItemFlows::reanalyzeBpm() {
    // The whole-library request knows no other owner: it is offered, and
    // runs, only where one's own library is shown.
    if (!screen_.shownOwner() || !screen_.isOwn()) co_return;
    auto queued = std::make_shared<std::optional<std::optional<std::int64_t>>>();
    const Outliving<LibraryFeedback> feedback(screen_.tools_.feedback);
    auto asked = askThenRun<bool>(screen_.tools_.dialogs.confirm(reanalyzeLibraryConfirmation()),
                                  [queued](const bool& yes) -> std::optional<Action> {
                                      if (!yes) return std::nullopt;
                                      return [queued](auto verbs) {
                                          return into(verbs->reanalyzeOwnLibraryBpm(), queued);
                                      };
                                  });
    co_await std::move(asked);
    if (*queued && feedback) feedback->report(reanalyzeLibraryReport(**queued), AppToast::info);
}

QCoro::Task<> LibraryItemFlows::eraseLibrary() {
    QPointer<LibraryScreenController> self(&screen_);
    // Erasing knows no other owner either: one's own library only, counted
    // as it is shown.
    if (!screen_.shownOwner() || !screen_.isOwn()) co_return;
    const auto own = screen_.in_.ownLibrary();
    const auto folders = own ? static_cast<std::int64_t>(own->folders.size()) : 0;
    const auto tracks = own ? static_cast<std::int64_t>(own->tracks.size()) : 0;
    if (folders == 0 && tracks == 0) {
        screen_.tools_.feedback.report(QStringLiteral("Library is already empty."), AppToast::info);
        co_return;
    }
    auto result = std::make_shared<std::optional<EraseLibraryResult>>();
    const Outliving<LibraryFeedback> feedback(screen_.tools_.feedback);
    auto asked =
        askThenRun<bool>(screen_.tools_.dialogs.eraseLibrary(tracks, folders),
                         [result](const bool& yes) -> std::optional<Action> {
                             if (!yes) return std::nullopt;
                             return [result](auto verbs) { return into(verbs->eraseOwnLibrary(), result); };
                         });
    co_await std::move(asked);
    if (!*result || !feedback) co_return;
    feedback->report(erasedReport((*result)->tracks, (*result)->folders), AppToast::info);
    if (self) screen_.navigation_.openRoot();
}

}  // namespace korvanta::library
