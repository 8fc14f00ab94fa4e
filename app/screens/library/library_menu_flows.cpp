// The flows of the two menu entries that open dialogs of their own.

#include "library_screen_controller.h"

#include "screens/playlists/playlist_commands.h"
#include "ui/snack_bar_controller.h"

namespace korvanta::library {

QCoro::Task<> LibraryScreenController::shareFolder(std::string folderId) {
    // A grant edits the signed-in user's own sharing profile, so only their
    // own folders are shared from here, whoever else's library may be
    // written.
    if (!isOwn() || !tools_.menuDialogs) co_return;
    const auto* folder = folderById(folderId);
    if (!verbs_->available() || !folder) co_return;
    co_await tools_.menuDialogs->shareFolder(*folder, verbs_);
}

QCoro::Task<> LibraryScreenController::addToPlaylist(std::string trackId) {
    const auto* track = trackById(trackId);
    if (!track || !tools_.menuDialogs) co_return;
    if (!in_.playlistPanes.playlistCommands || !in_.playlistPanes.playlistCommands->signedIn()) {
        tools_.feedback.report(QStringLiteral("Not signed in — playlists need a server connection."),
                               AppToast::error);
        co_return;
    }
    co_await tools_.menuDialogs->addToPlaylist(QString::fromStdString(trackId),
                                               QString::fromStdString((*track)->title));
}

}  // namespace korvanta::library
