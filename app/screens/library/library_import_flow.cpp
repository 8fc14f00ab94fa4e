#include "library_import_flow.h"
#include "library_text.h"

#include "core/embedded_name.h"
#include "core/logging.h"
#include "folder_view.h"
#include "platform/clock.h"
#include "protocol/humanize_error.h"
#include "services/links/pending_links.h"

#include <QDebug>
#include <QPointer>

namespace korvanta::library {

namespace {

// A screen made without verbs acts as signed out.
bool signedIn(const std::shared_ptr<LibraryCommands>& verbs) {
    return verbs && verbs->available();
}

}  // namespace

// --- import --------------------------------------------------------------------------

LibraryImportFlow::LibraryImportFlow(LibraryImportInputs inputs, LibraryDialogs& prompts,
                                     ImportDialogs* chooser, LibraryFeedback& feedback, LibraryFlowSeam seam,
                                     QObject* parent)
    : QObject(parent),
      in_(std::move(inputs)),
      prompts_(prompts),
      chooser_(chooser),
      feedback_(feedback),
      seam_(std::move(seam)) {
    if (in_.pending.changes)
        connect(in_.pending.changes, &Notifier::changed, this, &LibraryImportFlow::maybeConsumePending);
    if (in_.apiChanges)
        connect(in_.apiChanges, &Notifier::changed, this, &LibraryImportFlow::maybeConsumePending);
}

void LibraryImportFlow::openImportDialog() {
    if (seam_.busy()) return;
    askAndImport();
}

QCoro::Task<> LibraryImportFlow::askAndImport() {
    QPointer<LibraryImportFlow> self(this);
    auto asking = prompts_.promptText(
        QStringLiteral("Import from URL"), QStringLiteral("Import"),
        QStringLiteral("Paste a Spotify, YouTube, or Apple Music track / playlist URL"), QString());
    const auto link = co_await asking;
    if (!self || !link || link->isEmpty()) co_return;
    auto importing = importFromUrl(*link);
    co_await importing;
}

QCoro::Task<std::optional<ImportTarget>> LibraryImportFlow::chooseTarget() {
    QPointer<LibraryImportFlow> self(this);
    if (!chooser_) co_return std::nullopt;
    // The room is the one there when the sheet opened.
    const auto room = in_.room();
    auto asking = chooser_->chooseImportTarget(queueTile(room.get()));
    const auto choice = co_await asking;
    if (!self || !choice) co_return std::nullopt;
    if (*choice == ImportTargetChoice::queue) {
        if (!room) co_return std::nullopt;
        co_return ImportTarget(ImportTargetQueue{qs(room->id)});
    }
    const auto library = in_.ownLibrary();
    const QString user = in_.userId();
    if (!library || user.isEmpty()) co_return std::nullopt;
    std::optional<QString> remembered;
    if (in_.view) {
        try {
            auto reading = in_.view->lastImportFolder(user);
            remembered = co_await reading;
        } catch (...) {
            // Without the remembered folder the sheet starts at the open one.
            qCDebug(lcLibrary).noquote() << "[library-import] remembered folder unreadable:"
                                         << qs(protocol::humanizeError(std::current_exception()));
        }
        if (!self) co_return std::nullopt;
    }
    const auto open = in_.currentFolder ? in_.currentFolder() : std::nullopt;
    auto picking =
        chooser_->pickImportFolder(library->folders, initialImportFolder(library->folders, remembered, open));
    const auto pick = co_await picking;
    if (!self || !pick) co_return std::nullopt;
    if (in_.view) {
        try {
            auto writing = in_.view->rememberImportFolder(user, qsOpt(pick->folderId));
            co_await writing;
        } catch (...) {
            // The import still goes where the user picked.
            qCDebug(lcLibrary).noquote() << "[library-import] folder not remembered:"
                                         << qs(protocol::humanizeError(std::current_exception()));
        }
        if (!self) co_return std::nullopt;
    }
    co_return ImportTarget(ImportTargetLibrary{qsOpt(pick->folderId)});
}

QCoro::Task<> LibraryImportFlow::importFromUrl(QString link) {
    QPointer<LibraryImportFlow> self(this);
    if (!signedIn(in_.verbs)) co_return;
    // Judged before the sheets: a link the server would refuse anyway asks
    // nothing of the user first.
    if (const auto problem = linkProblem(link)) {
        feedback_.report(*problem, AppToast::error);
        co_return;
    }
    link = link.trimmed();
    auto choosing = chooseTarget();
    const auto target = co_await choosing;
    if (!self || !target) co_return;
    bool keepInSync = false;
    if (std::holds_alternative<ImportTargetLibrary>(*target) && isSpotifyPlaylistUrl(link)) {
        auto asking = chooser_->chooseSpotifyImportMode();
        const auto mode = co_await asking;
        if (!self || !mode) co_return;
        keepInSync = *mode;
    }
    // Signed out while the sheets were open: nothing is sent.
    // The verbs are held for the request: a screen closing under it
    // leaves them whole.
    const auto verbs = in_.verbs;
    if (!signedIn(verbs)) co_return;
    // What the server answers is said whether or not the screen is still
    // there; only the busy pill, the banner and the account page are its.
    const Outliving<LibraryFeedback> feedback(feedback_);
    seam_.startBusy(QStringLiteral("Importing…"));
    std::optional<ImportResult> result;
    std::exception_ptr failure;
    try {
        auto importing = verbs->importFromUrl(*target, link, keepInSync);
        result = co_await importing;
    } catch (...) {
        failure = std::current_exception();
    }
    if (result) {
        if (feedback) feedback->report(importResultMessage(*result, keepInSync), AppToast::info);
    } else {
        const ImportFailure outcome = importFailure(failure);
        qCDebug(lcLibrary).noquote() << "[library-import] refused:" << qs(protocol::humanizeError(failure));
        if (outcome.kind == ImportFailure::Kind::message || !self) {
            const QString text = outcome.kind == ImportFailure::Kind::linkAccount
                                     ? qs(protocol::humanizeError(failure))
                                     : outcome.text;
            if (feedback) feedback->report(text, AppToast::error);
        } else if (outcome.kind == ImportFailure::Kind::linkAccount) {
            Q_EMIT linkAccountRequested();
        } else {
            seam_.showError(outcome.text);
        }
    }
    if (!self) co_return;
    seam_.endBusy();
}

void LibraryImportFlow::setMounted(bool mounted) {
    mounted_ = mounted;
    maybeConsumePending();
}

void LibraryImportFlow::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // A link that came while the screen was out of view goes now.
    if (active_) maybeConsumePending();
}

void LibraryImportFlow::maybeConsumePending() {
    if (!mounted_ || !active_ || !in_.view || !in_.pending.read || seam_.busy()) return;
    const std::optional<QString> link = in_.pending();
    // Without a client the link waits for a sign-in.
    if (!link || !signedIn(in_.verbs)) return;
    // Cleared first, so it is taken only once.
    in_.view->takePendingImport();
    importFromUrl(*link);
}

// --- the synced tab's rows ------------------------------------------------------------

int LibrarySyncedFoldersModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant LibrarySyncedFoldersModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case IdRole:
            return row.id;
        case NameRole:
            return row.name;
        case StatusRole:
            return row.status;
        case FaultRole:
            return row.fault;
        case CoversRole:
            return row.covers;
        default:
            return {};
    }
}

QHash<int, QByteArray> LibrarySyncedFoldersModel::roleNames() const {
    return {{IdRole, "folderId"},
            {NameRole, "name"},
            {StatusRole, "status"},
            {FaultRole, "fault"},
            {CoversRole, "covers"}};
}

void LibrarySyncedFoldersModel::update(std::vector<Row> next) {
    const bool sameKeys =
        next.size() == rows_.size() && std::equal(next.begin(), next.end(), rows_.begin(),
                                                  [](const Row& a, const Row& b) { return a.id == b.id; });
    if (!sameKeys) {
        // A folder came, went or was renamed into another place.
        beginResetModel();
        rows_ = std::move(next);
        endResetModel();
        Q_EMIT countChanged();
        return;
    }
    for (std::size_t i = 0; i < next.size(); ++i) {
        if (rows_[i] == next[i]) continue;
        rows_[i] = std::move(next[i]);
        const QModelIndex at = index(static_cast<int>(i));
        Q_EMIT dataChanged(at, at);
    }
}

// --- sync ---------------------------------------------------------------------------------

LibrarySyncFlow::LibrarySyncFlow(LibrarySyncInputs inputs, Clock* clock, LibraryFeedback& feedback,
                                 LibraryFlowSeam seam, QObject* parent)
    : QObject(parent),
      in_(std::move(inputs)),
      clock_(clock),
      feedback_(feedback),
      seam_(std::move(seam)),
      folders_(this) {
    refresh();
}

std::int64_t LibrarySyncFlow::now() const {
    return clock_ ? clock_->epochMs() : 0;
}

void LibrarySyncFlow::refresh() {
    std::vector<LibrarySyncedFoldersModel::Row> rows;
    if (const auto library = in_.shown ? in_.shown() : nullptr) {
        const std::int64_t now = this->now();
        for (const auto* folder : syncedFolders(*library)) {
            QStringList covers;
            for (const auto& url : folder->previewCovers()) covers << qs(url);
            rows.push_back({qs(folder->id), qs(folder->name), lockedFolderStatus(*folder, now),
                            lockedFolderStatusIsFault(*folder), covers});
        }
    }
    const bool listed = !rows.empty();
    folders_.update(std::move(rows));
    if (!listed || !clock_) {
        ticker_.cancel();
    } else if (!ticker_.active()) {
        constexpr std::int64_t kMinuteMs = 60'000;
        ticker_ = clock_->periodic(kMinuteMs, [this] { refresh(); });
    }
}

void LibrarySyncFlow::maybeSyncOnOpen(const std::string& folderId) {
    const auto own = in_.ownLibrary();
    if (!signedIn(in_.verbs) || !own) return;
    if (!syncOnOpenDue(findFolder(*own, folderId), synced_, now())) return;
    synced_.insert(folderId);
    syncInBackground(folderId);
}

QCoro::Task<> LibrarySyncFlow::syncInBackground(std::string folderId) {
    QPointer<LibrarySyncFlow> self(this);
    const auto verbs = in_.verbs;
    try {
        auto syncing = verbs->syncOwnFolder(qs(folderId));
        co_await syncing;
    } catch (...) {
        qCDebug(lcLibrary).noquote() << "[library-sync] background sync failed:"
                                     << qs(protocol::humanizeError(std::current_exception()));
        // The next open tries again.
        if (self) synced_.erase(folderId);
    }
}

void LibrarySyncFlow::syncNow(const QString& folderId) {
    if (seam_.busy()) return;
    syncFolder(folderId.toStdString());
}

QCoro::Task<> LibrarySyncFlow::syncFolder(std::string folderId) {
    QPointer<LibrarySyncFlow> self(this);
    const auto verbs = in_.verbs;
    const auto shown = in_.shown ? in_.shown() : nullptr;
    const protocol::Folder* folder = shown ? findFolder(*shown, folderId) : nullptr;
    const bool own = !in_.shownIsOwn || in_.shownIsOwn();
    if (!signedIn(verbs) || !folder || !own) co_return;
    const QString name = qs(folder->name);
    seam_.startBusy(QStringLiteral("Syncing \"%1\" with Spotify…").arg(embeddedName(name)));
    // The outcome is said whether or not the screen is still there.
    const Outliving<LibraryFeedback> feedback(feedback_);
    std::optional<FolderSyncResult> result;
    try {
        auto syncing = verbs->syncOwnFolder(qs(folderId));
        result = co_await syncing;
    } catch (...) {
        qCDebug(lcLibrary).noquote() << "[library-sync] sync failed:"
                                     << qs(protocol::humanizeError(std::current_exception()));
    }
    if (self && result) synced_.insert(folderId);
    if (!feedback) co_return;
    if (result) {
        if (result->state == "unavailable")
            feedback->report(
                QStringLiteral(
                    "This playlist is no longer available on Spotify — kept the last synced songs."),
                AppToast::error);
    } else {
        feedback->report(QStringLiteral("Couldn't sync \"%1\" with Spotify.").arg(embeddedName(name)),
                         AppToast::error);
    }
    if (!self) co_return;
    seam_.endBusy();
}

}  // namespace korvanta::library
