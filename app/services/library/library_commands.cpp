#include "services/library/library_commands.h"

#include <stdexcept>

namespace korvanta {

bool ApiLibraryCommands::available() const {
    return api_ && api_().has_value();
}

std::shared_ptr<LibraryCommands> ApiLibraryCommands::boundToSession() const {
    const std::optional<LibraryApi> api = api_ ? api_() : std::nullopt;
    if (!api) return nullptr;
    const std::optional<SharingApi> sharing = sharing_ ? sharing_() : std::nullopt;
    // Nothing of the app's state is patched from here: the pushes of the
    // session that asked show what came of it.
    return std::make_shared<ApiLibraryCommands>([api] { return api; }, nullptr, nullptr, nullptr,
                                                [sharing] { return sharing; });
}

LibraryApi ApiLibraryCommands::client(LibraryOwner owner) const {
    auto api = api_ ? api_() : std::nullopt;
    if (!api) throw std::runtime_error("You are signed out.");
    return api->withOwner(std::move(owner));
}

SharingApi ApiLibraryCommands::sharingClient() const {
    auto api = sharing_ ? sharing_() : std::nullopt;
    if (!api) throw std::runtime_error("You are signed out.");
    return *api;
}

// Each verb takes its client before its first await: what happens to the
// app's client after that never changes the library a request names.

QCoro::Task<std::string> ApiLibraryCommands::createFolder(LibraryOwner owner, QString name,
                                                          std::optional<QString> parentId) {
    const auto api = client(std::move(owner));
    const protocol::Folder made = co_await api.createFolder(std::move(name), std::move(parentId));
    co_return made.id;
}

QCoro::Task<> ApiLibraryCommands::updateFolder(LibraryOwner owner, QString folderId, FolderUpdate update) {
    const auto api = client(std::move(owner));
    co_await api.updateFolder(std::move(folderId), std::move(update));
}

QCoro::Task<> ApiLibraryCommands::deleteFolder(LibraryOwner owner, QString folderId) {
    const auto api = client(std::move(owner));
    co_await api.deleteFolder(std::move(folderId));
}

QCoro::Task<> ApiLibraryCommands::updateTrack(LibraryOwner owner, QString trackId, TrackUpdate update) {
    const auto api = client(std::move(owner));
    co_await api.updateTrack(std::move(trackId), std::move(update));
}

QCoro::Task<> ApiLibraryCommands::deleteTrack(LibraryOwner owner, QString trackId) {
    const auto api = client(std::move(owner));
    co_await api.deleteTrack(std::move(trackId));
}

QCoro::Task<bool> ApiLibraryCommands::reanalyzeTrackBpm(LibraryOwner owner, QString trackId) {
    const auto api = client(std::move(owner));
    co_return co_await api.reanalyzeTrackBpm(std::move(trackId));
}

QCoro::Task<std::optional<std::int64_t>> ApiLibraryCommands::reanalyzeFolderBpm(LibraryOwner owner,
                                                                                QString folderId) {
    const auto api = client(std::move(owner));
    co_return co_await api.reanalyzeFolderBpm(std::move(folderId));
}

QCoro::Task<std::optional<std::int64_t>> ApiLibraryCommands::reanalyzeOwnLibraryBpm() {
    const auto api = client(std::nullopt);
    co_return co_await api.reanalyzeBpm();
}

QCoro::Task<EraseLibraryResult> ApiLibraryCommands::eraseOwnLibrary() {
    const auto api = client(std::nullopt);
    co_return co_await api.eraseLibrary();
}

QCoro::Task<FolderSyncResult> ApiLibraryCommands::syncOwnFolder(QString folderId) {
    const auto api = client(std::nullopt);
    co_return co_await api.syncFolder(std::move(folderId));
}

QCoro::Task<ImportResult> ApiLibraryCommands::importFromUrl(ImportTarget target, QString link,
                                                            bool keepInSync) {
    const auto api = client(std::nullopt);
    co_return co_await api.importFromUrl(std::move(target), std::move(link), keepInSync);
}

QCoro::Task<protocol::Library> ApiLibraryCommands::fetchMemberLibrary(LibraryOwnerContext member) {
    const auto api = client(std::nullopt);
    co_return (co_await api.fetchSharedLibrary(member.ownerId, member.roomId)).library;
}

QCoro::Task<CopyResult> ApiLibraryCommands::copyItems(std::vector<CopyItem> items, QString fromOwnerId,
                                                      QString toOwnerId, std::optional<QString> toFolderId,
                                                      std::optional<QString> roomId) {
    const auto api = client(std::nullopt);
    co_return co_await api.copyItems(std::move(items), std::move(fromOwnerId), std::move(toOwnerId),
                                     std::move(toFolderId), std::move(roomId));
}

void ApiLibraryCommands::patchOwnTrack(const std::string& trackId,
                                       const std::function<protocol::Track(const protocol::Track&)>& change) {
    if (own_) own_->patchTrack(trackId, change);
}

void ApiLibraryCommands::patchOwnFolder(
    const std::string& folderId, const std::function<protocol::Folder(const protocol::Folder&)>& change) {
    if (own_) own_->patchFolder(folderId, change);
}

void ApiLibraryCommands::stepTileSize(int direction) {
    if (tileSize_) tileSize_->step(direction);
}

void ApiLibraryCommands::storeTileSize(double size) {
    if (!tileSize_) return;
    tileSize_->setContinuous(size);
    tileSize_->persist();
}

void ApiLibraryCommands::setRowDensity(LibraryRowDensity density) {
    if (density_) density_->set(density);
}

QCoro::Task<ProfileShareSettings> ApiLibraryCommands::fetchShareProfile() {
    const auto api = sharingClient();
    co_return co_await api.fetchProfile();
}

QCoro::Task<> ApiLibraryCommands::shareOwnFolder(QString folderId, bool write) {
    const auto api = sharingClient();
    co_await api.setProfileFolderShare(std::move(folderId), write);
}

QCoro::Task<> ApiLibraryCommands::unshareOwnFolder(QString folderId) {
    const auto api = sharingClient();
    co_await api.deleteProfileFolderShare(std::move(folderId));
}

}  // namespace korvanta
