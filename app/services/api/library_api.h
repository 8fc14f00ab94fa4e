#pragma once

#include "protocol/library.h"
#include "protocol/track.h"
#include "services/http/rest_conventions.h"

#include <variant>
#include <vector>

namespace korvanta {

// The member whose shared library the user acts on, and the room it is shared in.
struct LibraryOwnerContext {
    QString ownerId;
    QString roomId;
    bool operator==(const LibraryOwnerContext&) const = default;
};

struct FolderSyncResult {
    std::string state = "ok";
};
struct SharedLibraryFetch {
    protocol::Library library;
    bool canWrite = false;
};
struct CopyResult {
    std::int64_t tracks = 0;
    std::int64_t folders = 0;
};
struct UploadResult {
    bool duplicate = false;
};
struct EraseLibraryResult {
    std::int64_t folders = 0;
    std::int64_t tracks = 0;
};
struct ImportedTrack {
    protocol::Track track;
    bool duplicate = false;
    bool toQueue = false;
};
struct ImportedPlaylist {
    std::optional<protocol::Folder> folder;
    std::vector<protocol::Track> tracks;
    std::int64_t skipped = 0;
    bool toQueue = false;
};
using ImportResult = std::variant<ImportedTrack, ImportedPlaylist>;

struct ImportTargetQueue {
    QString roomId;
};
struct ImportTargetLibrary {
    std::optional<QString> folderId;  // absent: the library root
};
using ImportTarget = std::variant<ImportTargetQueue, ImportTargetLibrary>;

struct CopyItem {
    QString id;
    QString kind;  // "track" or "folder"
};

// Fields of an update. The outer optional is "given"; for the nullable
// fields the inner one absent means "send null" (to the root, tempo removed).
struct TrackUpdate {
    std::optional<QString> title;
    std::optional<std::optional<QString>> folderId;
    std::optional<std::optional<double>> manualBpm;
    std::optional<std::optional<double>> targetBpm;
    std::optional<double> sortOrder;
};
struct FolderUpdate {
    std::optional<QString> name;
    std::optional<std::optional<QString>> parentId;
    std::optional<double> sortOrder;
    std::optional<std::optional<double>> targetBpm;
};

// The bytes of an upload: a path streams the file from disk, otherwise the
// bytes are sent as they are.
// A sort key as a form field: the shortest decimal that reads back as the
// same number, without an exponent ("1.5", "2", "0.001").
QByteArray shortestDecimal(double value);

struct UploadContent {
    QString path;
    QByteArray bytes;
};

class LibraryApi {
public:
    LibraryApi(RestContext context, std::optional<LibraryOwnerContext> owner = std::nullopt)
        : context_(std::move(context)), owner_(std::move(owner)) {}

    const RestContext& context() const { return context_; }
    const std::optional<LibraryOwnerContext>& owner() const { return owner_; }
    // The same credentials acting on another library (the upload queue sends
    // each file to the library it was dropped into).
    LibraryApi withOwner(std::optional<LibraryOwnerContext> owner) const {
        return LibraryApi(context_, std::move(owner));
    }

    QCoro::Task<protocol::Folder> createFolder(QString name, std::optional<QString> parentId) const;
    QCoro::Task<protocol::Folder> updateFolder(QString folderId, FolderUpdate update) const;
    QCoro::Task<> deleteFolder(QString folderId) const;
    QCoro::Task<protocol::Track> updateTrack(QString trackId, TrackUpdate update) const;
    QCoro::Task<> deleteTrack(QString trackId) const;
    // False when a re-analysis is already running.
    QCoro::Task<bool> reanalyzeTrackBpm(QString trackId) const;
    // The number of tracks queued; nothing when one is already running.
    QCoro::Task<std::optional<std::int64_t>> reanalyzeFolderBpm(QString folderId) const;
    QCoro::Task<std::optional<std::int64_t>> reanalyzeBpm() const;
    QCoro::Task<FolderSyncResult> syncFolder(QString folderId) const;
    QCoro::Task<SharedLibraryFetch> fetchSharedLibrary(QString ownerId, QString roomId) const;
    QCoro::Task<CopyResult> copyItems(std::vector<CopyItem> items, QString sourceOwnerId, QString destOwnerId,
                                      std::optional<QString> destFolderId,
                                      std::optional<QString> roomId) const;
    QCoro::Task<EraseLibraryResult> eraseLibrary() const;
    QCoro::Task<UploadResult> uploadFile(UploadContent content, QString fileName,
                                         std::optional<QString> folderId,
                                         std::optional<double> sortOrder) const;
    QCoro::Task<> uploadToQueue(UploadContent content, QString fileName, std::optional<std::int64_t> insertAt,
                                QString roomId) const;
    QCoro::Task<ImportResult> importFromUrl(ImportTarget target, QString url,
                                            bool lockToSource = false) const;
    // The page that starts linking a Spotify account; refused unless it is
    // safe to open in the browser.
    QCoro::Task<QUrl> startPlatformLink() const;
    QCoro::Task<> unlinkPlatform(QString platform) const;

private:
    // The owner context of a change to another member's library.
    QueryList ownerQuery() const;

    RestContext context_;
    std::optional<LibraryOwnerContext> owner_;
};

}  // namespace korvanta
