#include "playlist_commands.h"

#include "core/logging.h"
#include "protocol/humanize_error.h"
#include "services/api/api_providers.h"

namespace korvanta::playlists {

std::optional<PlaylistsApi> AppPlaylistCommands::playlistsApi() const {
    return apis_.playlists.value();
}

std::optional<LibraryApi> AppPlaylistCommands::libraryApi() const {
    return apis_.library.value();
}

void AppPlaylistCommands::showSnack(const QString& message, AppToast tone) {
    if (snacks_) {
        snacks_->show(message, tone);
    } else {
        qCDebug(lcApp).noquote() << QStringLiteral("[snackbar/%1] %2").arg(appToastName(tone), message);
    }
}

QString humanized(const std::exception_ptr& error) {
    return QString::fromStdString(protocol::humanizeError(error));
}

}  // namespace korvanta::playlists
