#include "library_playlist_panes.h"

#include "core/embedded_name.h"
#include "core/logging.h"
#include "protocol/humanize_error.h"
#include "screens/playlists/playlist_commands.h"
#include "state/preferences.h"
#include "ui/cover_image_provider.h"
#include "ui/request_answer.h"

#include <QDebug>

#include <algorithm>

namespace korvanta::library {

namespace {

// One sentence for the user: never a request line, a status or a body.
QString errorTextOf(const std::exception_ptr& error) {
    return QString::fromStdString(protocol::humanizeError(error));
}

bool isNotLinked(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const AppleMusicNotLinkedException&) {
        return true;
    } catch (...) {
    }
    return false;
}

}  // namespace

AppleMusicListState appleMusicListState(const AsyncValue<std::vector<AppleMusicPlaylistSummary>>& value,
                                        bool keepWhileLoading) {
    if (value.failed())
        return isNotLinked(value.error) ? AppleMusicListState::notLinked : AppleMusicListState::failed;
    if (!value.value || (value.pending() && !keepWhileLoading)) return AppleMusicListState::loading;
    return value.value->empty() ? AppleMusicListState::empty : AppleMusicListState::list;
}

std::vector<SourceRow> appleMusicSourceRows(const std::vector<AppleMusicPlaylistSummary>& playlists,
                                            const QStringList& hiddenIds) {
    std::vector<SourceRow> rows;
    for (const auto& row : appleMusicRows(playlists, hiddenIds)) {
        const QString name = QString::fromStdString(row.playlist.name);
        SourceRow r{row.playlist.id, name, QStringLiteral("Apple Music"), row.hidden};
        r.coverUrl = row.playlist.coverUrl
                         ? allowedImageSource(QString::fromStdString(*row.playlist.coverUrl))
                         : QString();
        r.menuText = row.hidden ? QStringLiteral("Show \"%1\" again").arg(embeddedName(name))
                                : QStringLiteral("Hide \"%1\" from the top").arg(embeddedName(name));
        rows.push_back(std::move(r));
    }
    return rows;
}

LibraryPlaylistPanes::LibraryPlaylistPanes(PlaylistPaneInputs inputs, LibraryDialogs& dialogs,
                                           LibraryFeedback& feedback, LibraryViewCommands* view,
                                           QObject* playlistViews, QObject* parent)
    : QObject(parent),
      in_(std::move(inputs)),
      dialogs_(dialogs),
      feedback_(feedback),
      view_(view),
      playlistViews_(playlistViews) {
    if (in_.playlists.changes)
        connect(in_.playlists.changes, &Notifier::changed, this, &LibraryPlaylistPanes::onPlaylistsChanged);
    if (in_.appleMusic.changes) {
        connect(in_.appleMusic.changes, &Notifier::changed, this, [this] {
            if (!in_.appleMusic().pending()) ownerChanged_ = false;
            Q_EMIT appleMusicChanged();
        });
    }
    if (in_.hiddenAppleMusic.changes) {
        connect(in_.hiddenAppleMusic.changes, &Notifier::changed, this,
                &LibraryPlaylistPanes::appleMusicChanged);
    }
}

AppleMusicListState LibraryPlaylistPanes::appleMusicState() const {
    // A fetch again for the same owner (another room push) keeps the list
    // on screen; another owner's shows none of the last one's.
    return appleMusicListState(in_.appleMusic(), !ownerChanged_);
}

QString LibraryPlaylistPanes::appleMusicMessage() const {
    switch (appleMusicState()) {
        case AppleMusicListState::notLinked:
            return QStringLiteral(
                "Sign in to Apple Music in the player tab to see your library playlists here.");
        case AppleMusicListState::failed:
            return QStringLiteral("Couldn't load Apple Music playlists: ") +
                   errorTextOf(in_.appleMusic().error);
        case AppleMusicListState::empty:
            return QStringLiteral("No playlists found in your Apple Music library.");
        case AppleMusicListState::loading:
        case AppleMusicListState::list:
            break;
    }
    return {};
}

std::vector<SourceRow> LibraryPlaylistPanes::appleMusicRows() const {
    if (appleMusicState() != AppleMusicListState::list) return {};
    return appleMusicSourceRows(*in_.appleMusic().value, in_.hiddenAppleMusic());
}

void LibraryPlaylistPanes::openPlaylist(const QString& playlistId) {
    if (playlistId.isEmpty() || playlistId == openPlaylist_) return;
    openPlaylist_ = playlistId;
    Q_EMIT openChanged();
    onPlaylistsChanged();  // one no longer there shows the list again
}

void LibraryPlaylistPanes::closePlaylist() {
    if (openPlaylist_.isEmpty()) return;
    openPlaylist_.clear();
    Q_EMIT openChanged();
}

void LibraryPlaylistPanes::onPlaylistsChanged() {
    if (openPlaylist_.isEmpty() || !in_.playlists.read) return;
    const auto state = in_.playlists();
    // While they load again (a room push for a member's) the open one stays.
    if (state.pending()) return;
    const std::string id = openPlaylist_.toStdString();
    const bool there = state.finished() && state.value &&
                       std::any_of(state.value->begin(), state.value->end(),
                                   [&](const protocol::Playlist& p) { return p.id == id; });
    if (!there) closePlaylist();
}

void LibraryPlaylistPanes::openAppleMusic(const QString& playlistId, const QString& ownerId) {
    if (appleMusicState() != AppleMusicListState::list) return;
    const auto state = in_.appleMusic();
    const auto& playlists = *state.value;
    const std::string id = playlistId.toStdString();
    const auto found = std::find_if(playlists.begin(), playlists.end(),
                                    [&](const AppleMusicPlaylistSummary& p) { return p.id == id; });
    if (found == playlists.end()) return;
    openAppleMusic_ = *found;
    openAppleMusicOwner_ = ownerId;
    Q_EMIT openChanged();
}

void LibraryPlaylistPanes::closeAppleMusic() {
    if (!openAppleMusic_) return;
    openAppleMusic_.reset();
    openAppleMusicOwner_.clear();
    Q_EMIT openChanged();
}

void LibraryPlaylistPanes::toggleHidden(const QString& playlistId) {
    if (!view_ || playlistId.isEmpty()) return;
    view_->setAppleMusicPlaylistHidden(playlistId, !in_.hiddenAppleMusic().contains(playlistId));
}

void LibraryPlaylistPanes::reset() {
    if (in_.appleMusic().pending()) {
        ownerChanged_ = true;
        Q_EMIT appleMusicChanged();
    }
    if (openPlaylist_.isEmpty() && !openAppleMusic_) return;
    openPlaylist_.clear();
    openAppleMusic_.reset();
    openAppleMusicOwner_.clear();
    Q_EMIT openChanged();
}

QCoro::Task<> LibraryPlaylistPanes::createPlaylist() {
    playlists::PlaylistCommands* const verbs = in_.playlistCommands;
    if (!ownShown_ || !verbs || !verbs->signedIn()) co_return;
    // The prompt outlives this pane and its room; what its answer needs is
    // the session's: the verbs and the feedback.
    dialogs_.askOwnName({QStringLiteral("New playlist"), QStringLiteral("Playlist name"), QString(),
                         QStringLiteral("Create")},
                        [verbs = Outliving<playlists::PlaylistCommands>(*verbs),
                         feedback = Outliving<LibraryFeedback>(feedback_)](const QString& name) {
                            if (!verbs || !feedback) return;
                            runCreate(*verbs, *feedback, name);
                        });
    co_return;
}

QCoro::Task<> LibraryPlaylistPanes::runCreate(playlists::PlaylistCommands& verbs, LibraryFeedback& feedback,
                                              QString name) {
    if (!verbs.signedIn()) {
        feedback.report(QStringLiteral("Signed out: \"%1\" was not saved.").arg(embeddedName(name)),
                        AppToast::error);
        co_return;
    }
    auto answering = answerOf(
        verbs.createPlaylist(name), errorReportsOf(feedback), [](const std::exception_ptr& failure) {
            qCDebug(lcLibrary).noquote() << "[library] creating a playlist failed:" << errorTextOf(failure);
            return QStringLiteral("Could not create playlist: ") + errorTextOf(failure);
        });
    co_await std::move(answering);
}

}  // namespace korvanta::library
