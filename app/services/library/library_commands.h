#pragma once

// The library's changes as verbs, as the library screen asks them: the
// one place that turns "this change, in that library" into a request.

#include "services/api/library_api.h"
#include "services/api/sharing_api.h"
#include "state/library_notifier.h"
#include "state/preferences.h"

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvanta {

// Whose library an action changes: one's own (nothing) or a member's, in
// the room it was shared in. Taken when the action starts, never read again.
using LibraryOwner = std::optional<LibraryOwnerContext>;

// The library's changes as verbs. Each takes the library it acts on and
// throws the server's refusal; the whole library's re-analysis and erasing
// name no owner, so they only ever act on one's own.
class LibraryCommands {
public:
    virtual ~LibraryCommands() = default;
    // Whether anything can be asked (a client exists: signed in).
    virtual bool available() const = 0;
    // The verbs as the user signed in now sends them: their server and
    // credentials, kept for every later request of work that outlives the
    // moment, whoever signs in afterwards. None while signed out. Work of
    // the session takes these at its start, never the verbs of the moment.
    virtual std::shared_ptr<LibraryCommands> boundToSession() const = 0;
    // The new folder's id.
    virtual QCoro::Task<std::string> createFolder(LibraryOwner owner, QString name,
                                                  std::optional<QString> parentId) = 0;
    virtual QCoro::Task<> updateFolder(LibraryOwner owner, QString folderId, FolderUpdate update) = 0;
    virtual QCoro::Task<> deleteFolder(LibraryOwner owner, QString folderId) = 0;
    virtual QCoro::Task<> updateTrack(LibraryOwner owner, QString trackId, TrackUpdate update) = 0;
    virtual QCoro::Task<> deleteTrack(LibraryOwner owner, QString trackId) = 0;
    // Whether the analysis started (false: it already runs).
    virtual QCoro::Task<bool> reanalyzeTrackBpm(LibraryOwner owner, QString trackId) = 0;
    // How many tracks were queued for analysis, where the server says.
    virtual QCoro::Task<std::optional<std::int64_t>> reanalyzeFolderBpm(LibraryOwner owner,
                                                                        QString folderId) = 0;
    virtual QCoro::Task<std::optional<std::int64_t>> reanalyzeOwnLibraryBpm() = 0;
    virtual QCoro::Task<EraseLibraryResult> eraseOwnLibrary() = 0;
    // A sync and a link's import name no owner: they only ever act on one's
    // own library (an import's target is one's own folder or the room's queue).
    virtual QCoro::Task<FolderSyncResult> syncOwnFolder(QString folderId) = 0;
    virtual QCoro::Task<ImportResult> importFromUrl(ImportTarget target, QString link, bool keepInSync) = 0;
    // A member's library as shared in a room (a copy's destination folders).
    virtual QCoro::Task<protocol::Library> fetchMemberLibrary(LibraryOwnerContext member) = 0;
    // Copies from one library into another, both named by their owners.
    virtual QCoro::Task<CopyResult> copyItems(std::vector<CopyItem> items, QString fromOwnerId,
                                              QString toOwnerId, std::optional<QString> toFolderId,
                                              std::optional<QString> roomId) = 0;
    // A folder's grant edits the signed-in user's own sharing profile, so
    // these only ever act on one's own library: the profile as it stands,
    // a folder shared to read or to write, and no longer shared.
    virtual QCoro::Task<ProfileShareSettings> fetchShareProfile() = 0;
    virtual QCoro::Task<> shareOwnFolder(QString folderId, bool write) = 0;
    virtual QCoro::Task<> unshareOwnFolder(QString folderId) = 0;
    // A move or a new order shown at once in one's own library, before the
    // server's push confirms it (the push, or a refusal's reload, sets it
    // right); nothing where one's library is not at hand.
    virtual void patchOwnTrack(const std::string& trackId,
                               const std::function<protocol::Track(const protocol::Track&)>& change) = 0;
    virtual void patchOwnFolder(const std::string& folderId,
                                const std::function<protocol::Folder(const protocol::Folder&)>& change) = 0;
    // The library's look, kept between runs: the tiles a step smaller (-1)
    // or bigger (+1), a size left between the stops (a pinch's end), and
    // the rows' density.
    virtual void stepTileSize(int direction) = 0;
    virtual void storeTileSize(double size) = 0;
    virtual void setRowDensity(LibraryRowDensity density) = 0;
};

// The verbs over the library client the app holds at the moment of each
// request (none while signed out: the verb fails).
class ApiLibraryCommands final : public LibraryCommands {
public:
    // `own`: one's own library as the app holds it, patched at once by a
    // move; none: the server's push shows it.
    // `tileSize`, `density`: the stored preferences; none: not kept.
    // `sharing`: the sharing client the app holds; none: sharing fails.
    explicit ApiLibraryCommands(std::function<std::optional<LibraryApi>()> api,
                                LibraryNotifier* own = nullptr, LibraryTileSizeNotifier* tileSize = nullptr,
                                LibraryRowDensityNotifier* density = nullptr,
                                std::function<std::optional<SharingApi>()> sharing = {})
        : api_(std::move(api)),
          own_(own),
          tileSize_(tileSize),
          density_(density),
          sharing_(std::move(sharing)) {}
    bool available() const override;
    std::shared_ptr<LibraryCommands> boundToSession() const override;
    QCoro::Task<std::string> createFolder(LibraryOwner owner, QString name,
                                          std::optional<QString> parentId) override;
    QCoro::Task<> updateFolder(LibraryOwner owner, QString folderId, FolderUpdate update) override;
    QCoro::Task<> deleteFolder(LibraryOwner owner, QString folderId) override;
    QCoro::Task<> updateTrack(LibraryOwner owner, QString trackId, TrackUpdate update) override;
    QCoro::Task<> deleteTrack(LibraryOwner owner, QString trackId) override;
    QCoro::Task<bool> reanalyzeTrackBpm(LibraryOwner owner, QString trackId) override;
    QCoro::Task<std::optional<std::int64_t>> reanalyzeFolderBpm(LibraryOwner owner,
                                                                QString folderId) override;
    QCoro::Task<std::optional<std::int64_t>> reanalyzeOwnLibraryBpm() override;
    QCoro::Task<EraseLibraryResult> eraseOwnLibrary() override;
    QCoro::Task<FolderSyncResult> syncOwnFolder(QString folderId) override;
    QCoro::Task<ImportResult> importFromUrl(ImportTarget target, QString link, bool keepInSync) override;
    QCoro::Task<protocol::Library> fetchMemberLibrary(LibraryOwnerContext member) override;
    QCoro::Task<CopyResult> copyItems(std::vector<CopyItem> items, QString fromOwnerId, QString toOwnerId,
                                      std::optional<QString> toFolderId,
                                      std::optional<QString> roomId) override;
    QCoro::Task<ProfileShareSettings> fetchShareProfile() override;
    QCoro::Task<> shareOwnFolder(QString folderId, bool write) override;
    QCoro::Task<> unshareOwnFolder(QString folderId) override;
    void patchOwnTrack(const std::string& trackId,
                       const std::function<protocol::Track(const protocol::Track&)>& change) override;
    void patchOwnFolder(const std::string& folderId,
                        const std::function<protocol::Folder(const protocol::Folder&)>& change) override;
    void stepTileSize(int direction) override;
    void storeTileSize(double size) override;
    void setRowDensity(LibraryRowDensity density) override;

private:
    LibraryApi client(LibraryOwner owner) const;
    SharingApi sharingClient() const;
    std::function<std::optional<LibraryApi>()> api_;
    LibraryNotifier* own_;
    LibraryTileSizeNotifier* tileSize_;
    LibraryRowDensityNotifier* density_;
    std::function<std::optional<SharingApi>()> sharing_;
};

}  // namespace korvanta
