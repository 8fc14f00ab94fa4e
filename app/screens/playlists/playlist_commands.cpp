#include "playlist_commands.h"

#include "core/logging.h"
#include "protocol/errors.h"
#include "protocol/humanize_error.h"
#include "services/api/api_providers.h"

namespace korvanta::playlists {

namespace {

[[noreturn]] void signedOut() {
    throw UserFacingError("Not signed in — playlists need a server connection.");
}

}  // namespace

// Each verb takes its client when it starts and keeps it in its own frame
// for as long as the request runs.

PlaylistsApi ClientPlaylistCommands::playlists() const {
    auto api = playlistsApi();
    if (!api) signedOut();
    return *api;
}

LibraryApi ClientPlaylistCommands::library() const {
    auto api = libraryApi();
    if (!api) signedOut();
    return *api;
}

QCoro::Task<protocol::Playlist> ClientPlaylistCommands::createPlaylist(QString name) {
    const PlaylistsApi api = playlists();
    co_return co_await api.createPlaylist(name);
}

QCoro::Task<> ClientPlaylistCommands::renamePlaylist(QString playlistId, QString name) {
    const PlaylistsApi api = playlists();
    co_await api.renamePlaylist(playlistId, name);
}

QCoro::Task<> ClientPlaylistCommands::deletePlaylist(QString playlistId) {
    const PlaylistsApi api = playlists();
    co_await api.deletePlaylist(playlistId);
}

QCoro::Task<> ClientPlaylistCommands::addPlaylistItem(QString playlistId, QString trackId) {
    const PlaylistsApi api = playlists();
    co_await api.addItem(playlistId, trackId);
}

QCoro::Task<> ClientPlaylistCommands::movePlaylistItem(QString playlistId, QString itemId, double position) {
    const PlaylistsApi api = playlists();
    co_await api.reorderItem(playlistId, itemId, position);
}

QCoro::Task<> ClientPlaylistCommands::removePlaylistItem(QString playlistId, QString itemId) {
    const PlaylistsApi api = playlists();
    co_await api.removeItem(playlistId, itemId);
}

QCoro::Task<PlayInRoomResult> ClientPlaylistCommands::playPlaylist(QString playlistId, QString roomId) {
    const PlaylistsApi api = playlists();
    co_return co_await api.playInRoom(playlistId, roomId);
}

QCoro::Task<AppleMusicPlaylistDetail> ClientPlaylistCommands::fetchAppleMusicPlaylist(
    QString playlistId, std::optional<QString> ownerId, std::optional<QString> roomId) {
    const PlaylistsApi api = playlists();
    co_return co_await api.fetchAppleMusicPlaylist(playlistId, ownerId, roomId);
}

QCoro::Task<PlayInRoomResult> ClientPlaylistCommands::playAppleMusicPlaylist(std::optional<QString> ownerId,
                                                                             QString playlistId,
                                                                             QString roomId) {
    const PlaylistsApi api = playlists();
    co_return co_await api.playAppleMusicPlaylistInRoom(ownerId, playlistId, roomId);
}

QCoro::Task<> ClientPlaylistCommands::enqueueLink(QString roomId, QString link) {
    const LibraryApi api = library();
    // The target is built in a statement of its own: GCC 12 destroys a
    // temporary of a co_await expression twice.
    auto request = api.importFromUrl(ImportTargetQueue{roomId}, link);
    co_await request;
}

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
