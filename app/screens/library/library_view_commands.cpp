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

}  // namespace korvanta::library
