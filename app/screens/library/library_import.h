#pragma once

// The small rules of importing a link and of the synced folders: which
// links count as Spotify playlists, the one sentence a result becomes, what
// a refused import leads to, the synced folders' status lines, when opening
// a synced folder syncs it, and where the import chooser starts.

#include "flat_folder_tree.h"
#include "library_commands.h"
#include "protocol/library.h"
#include "protocol/room.h"
#include "services/api/library_api.h"

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korvanta::library {

// Only Spotify playlists are told apart here: they alone ask whether the
// folder should stay in sync. The server judges every other link.
bool isSpotifyPlaylistUrl(const QString& link);

// Why a pasted text cannot be a link, told before any sheet is asked; none
// when the server may judge it. A link never holds a space inside it.
std::optional<QString> linkProblem(const QString& link);

// The sentence the import's result is reported with; `keptInSync` when the
// user chose to keep a playlist in sync.
QString importResultMessage(const ImportResult& result, bool keptInSync);

// Where a refused import leads: the linked accounts page, an error-tone
// message, or the banner.
struct ImportFailure {
    enum class Kind { linkAccount, message, banner };
    Kind kind = Kind::banner;
    QString text;
    bool operator==(const ImportFailure&) const = default;
};
ImportFailure importFailure(const std::exception_ptr& error);

// "just now", "5m ago", "3h ago", "2d ago" for a sync at `syncedAtMs`; a
// time ahead of the clock counts as just now.
QString relativeSyncTime(std::int64_t nowEpochMs, std::int64_t syncedAtMs);

// The status line of a folder kept in sync with Spotify; whether it reads
// as a fault (error colour).
QString lockedFolderStatus(const protocol::Folder& folder, std::int64_t nowEpochMs);
bool lockedFolderStatusIsFault(const protocol::Folder& folder);

// The library's synced folders, by name regardless of letter case.
std::vector<const protocol::Folder*> syncedFolders(const protocol::Library& library);

constexpr std::int64_t kSyncOnOpenAgeMs = 30 * 60 * 1000;

// Whether opening this folder of one's own library syncs it in the
// background: a synced folder not syncing now, not synced on open in this
// screen's life yet, and last synced more than half an hour ago or never.
bool syncOnOpenDue(const protocol::Folder* ownFolder, const std::set<std::string>& alreadySynced,
                   std::int64_t nowEpochMs);

// --- the import chooser ----------------------------------------------------------

enum class ImportTargetChoice { library, queue };

// The target sheet's second tile: "Queue" needs a room.
struct QueueTile {
    bool enabled = false;
    QString subtitle;
    bool operator==(const QueueTile&) const = default;
};
QueueTile queueTile(const protocol::Room* room);

// The folder sheet's first selection: the remembered folder, else the one
// open in the library, each only while it exists; else the root.
std::optional<std::string> initialImportFolder(const std::vector<protocol::Folder>& folders,
                                               const std::optional<QString>& remembered,
                                               const std::optional<std::string>& openFolder);

// The questions an import asks before it runs, each answering nothing when
// dismissed.
class ImportDialogs {
public:
    virtual ~ImportDialogs() = default;
    virtual QCoro::Task<std::optional<ImportTargetChoice>> chooseImportTarget(QueueTile queue) = 0;
    // The folder confirmed with "Import here" (the root as none); nothing
    // when dismissed.
    virtual QCoro::Task<std::optional<PickResult>> pickImportFolder(std::vector<protocol::Folder> folders,
                                                                    std::optional<std::string> initial) = 0;
    // True: keep in sync; false: import once; nothing when cancelled.
    virtual QCoro::Task<std::optional<bool>> chooseSpotifyImportMode() = 0;
};

// The folder sheet's tree: opens with the path down to the first selection
// expanded, the selected folder itself included.
class ImportFolderTree {
public:
    ImportFolderTree(std::vector<protocol::Folder> folders, std::optional<std::string> selected);
    // The tree points into its own folders.
    ImportFolderTree(const ImportFolderTree&) = delete;
    ImportFolderTree& operator=(const ImportFolderTree&) = delete;

    std::vector<FlatFolderTree::Row> visibleRows() const { return tree_.visibleRows(); }
    void toggle(const std::string& folderId) { tree_.toggle(folderId); }
    const std::optional<std::string>& selected() const { return selected_; }
    void select(std::optional<std::string> folderId) { selected_ = std::move(folderId); }

private:
    static std::vector<const protocol::Folder*> pointers(const std::vector<protocol::Folder>& folders);

    std::vector<protocol::Folder> folders_;
    FlatFolderTree tree_;
    std::optional<std::string> selected_;
};

}  // namespace korvanta::library
