#include "library_view_commands.h"

#include "services/library/viewed_library.h"
#include "services/links/pending_links.h"
#include "state/preferences.h"

namespace korvanta::library {

void AppLibraryViewCommands::showLibraryOf(std::optional<QString> ownerId) {
    if (owner) owner->set(std::move(ownerId));
}

void AppLibraryViewCommands::setSearchActive(bool active) {
    if (searchActive) searchActive->set(active);
}

void AppLibraryViewCommands::setMounted(bool up) {
    if (!mounted) return;
    if (up)
        mounted->registerMount();
    else
        mounted->unregisterMount();
}

void AppLibraryViewCommands::setAppleMusicPlaylistHidden(const QString& playlistId, bool hidden) {
    if (!hiddenAppleMusic) return;
    if (hidden)
        hiddenAppleMusic->hide(playlistId);
    else
        hiddenAppleMusic->show(playlistId);
}

void AppLibraryViewCommands::takePendingImport() {
    if (pendingImport) pendingImport->clear();
}

QCoro::Task<std::optional<QString>> AppLibraryViewCommands::lastImportFolder(QString userId) {
    if (!importFolders) co_return std::nullopt;
    co_return co_await importFolders->get(std::move(userId));
}

QCoro::Task<> AppLibraryViewCommands::rememberImportFolder(QString userId, std::optional<QString> folderId) {
    if (!importFolders) co_return;
    co_await importFolders->set(std::move(userId), std::move(folderId));
}

}  // namespace korvanta::library
