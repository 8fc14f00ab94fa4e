#pragma once

// The library's changes as verbs, as the library screen asks them: the
// one place that turns "this change, in that library" into a request.

#include "services/api/library_api.h"

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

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
    virtual QCoro::Task<> createFolder(LibraryOwner owner, QString name, std::optional<QString> parentId) = 0;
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
};

// The verbs over the library client the app holds at the moment of each
// request (none while signed out: the verb fails).
class ApiLibraryCommands final : public LibraryCommands {
public:
    explicit ApiLibraryCommands(std::function<std::optional<LibraryApi>()> api) : api_(std::move(api)) {}
    bool available() const override;
    QCoro::Task<> createFolder(LibraryOwner owner, QString name, std::optional<QString> parentId) override;
    QCoro::Task<> updateFolder(LibraryOwner owner, QString folderId, FolderUpdate update) override;
    QCoro::Task<> deleteFolder(LibraryOwner owner, QString folderId) override;
    QCoro::Task<> updateTrack(LibraryOwner owner, QString trackId, TrackUpdate update) override;
    QCoro::Task<> deleteTrack(LibraryOwner owner, QString trackId) override;
    QCoro::Task<bool> reanalyzeTrackBpm(LibraryOwner owner, QString trackId) override;
    QCoro::Task<std::optional<std::int64_t>> reanalyzeFolderBpm(LibraryOwner owner,
                                                                QString folderId) override;
    QCoro::Task<std::optional<std::int64_t>> reanalyzeOwnLibraryBpm() override;
    QCoro::Task<EraseLibraryResult> eraseOwnLibrary() override;

private:
    LibraryApi client(LibraryOwner owner) const;
    std::function<std::optional<LibraryApi>()> api_;
};

}  // namespace korvanta
