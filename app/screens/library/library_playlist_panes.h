#pragma once

// The two playlist tabs of the library: which saved playlist or Apple Music
// playlist is open in place of its list, what the Apple Music list shows
// while it loads, fails or has nothing, which of its playlists are hidden to
// the end, and "New playlist". The screen's controller owns it and tells it
// when the shown library's owner changes.

#include "core/async_value.h"
#include "core/watched.h"
#include "library_commands.h"
#include "library_sources_model.h"
#include "library_view_commands.h"
#include "protocol/playlist.h"
#include "services/api/playlists_api.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace korvanta {
class HiddenPlaylistIdsNotifier;
}

namespace korvanta::playlists {
class PlaylistCommands;
}

namespace korvanta::library {

struct PlaylistPaneInputs {
    // The viewed owner's saved playlists as they load; the last ones stay
    // while a newer fetch runs.
    Watched<AsyncValue<std::vector<protocol::Playlist>>> playlists;
    Watched<AsyncValue<std::vector<AppleMusicPlaylistSummary>>> appleMusic;
    // Apple Music playlists hidden to the end of the list, whoever's list.
    Watched<QStringList> hiddenAppleMusic;
    // The playlists' verbs: "New playlist" creates through them; they
    // outlive the screen. None: nothing is created.
    playlists::PlaylistCommands* playlistCommands = nullptr;
    // The player page where the user signs in to Apple Music.
    std::function<void()> openAppleMusicPlayer;
};

// What the Apple Music tab shows in place of its rows.
enum class AppleMusicListState { loading, notLinked, failed, empty, list };

// `keepWhileLoading`: a fetch again shows the list it had.
AppleMusicListState appleMusicListState(const AsyncValue<std::vector<AppleMusicPlaylistSummary>>& value,
                                        bool keepWhileLoading);
// The Apple Music rows: the visible ones, then the hidden ones dimmed, each
// with its long-press menu entry.
std::vector<SourceRow> appleMusicSourceRows(const std::vector<AppleMusicPlaylistSummary>& playlists,
                                            const QStringList& hiddenIds);

class LibraryPlaylistPanes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The playlist tabs belong to their screen's controller")
    // Empty: the list shows.
    Q_PROPERTY(QString openPlaylistId READ openPlaylistId NOTIFY openChanged)
    Q_PROPERTY(QString openAppleMusicId READ openAppleMusicId NOTIFY openChanged)
    Q_PROPERTY(QString openAppleMusicName READ openAppleMusicName NOTIFY openChanged)
    // Whose Apple Music playlist is open; empty for one's own.
    Q_PROPERTY(QString openAppleMusicOwner READ openAppleMusicOwner NOTIFY openChanged)
    // An AppleMusicListState, and the text it shows.
    Q_PROPERTY(int appleMusicState READ appleMusicStateIndex NOTIFY appleMusicChanged)
    Q_PROPERTY(QString appleMusicMessage READ appleMusicMessage NOTIFY appleMusicChanged)
    // Where the open playlists' views get their models.
    Q_PROPERTY(QObject* playlistViews READ playlistViews CONSTANT)
    // A new playlist is always one's own: offered only where one's own
    // library is shown, not on a member's playlists.
    Q_PROPERTY(bool newPlaylistOffered READ newPlaylistOffered NOTIFY newPlaylistOfferedChanged)

public:
    LibraryPlaylistPanes(PlaylistPaneInputs inputs, LibraryDialogs& dialogs, LibraryFeedback& feedback,
                         LibraryViewCommands* view, QObject* playlistViews,
                         QObject* parent = nullptr);

    QString openPlaylistId() const { return openPlaylist_; }
    QString openAppleMusicId() const {
        return openAppleMusic_ ? QString::fromStdString(openAppleMusic_->id) : QString();
    }
    QString openAppleMusicName() const {
        return openAppleMusic_ ? QString::fromStdString(openAppleMusic_->name) : QString();
    }
    QString openAppleMusicOwner() const { return openAppleMusicOwner_; }
    AppleMusicListState appleMusicState() const;
    int appleMusicStateIndex() const { return static_cast<int>(appleMusicState()); }
    QString appleMusicMessage() const;
    QObject* playlistViews() const { return playlistViews_; }

    // The Apple Music rows as the list shows them.
    std::vector<SourceRow> appleMusicRows() const;

    // A saved playlist's row: it opens in place of the list.
    Q_INVOKABLE void openPlaylist(const QString& playlistId);
    // The open one's back arrow, or a re-tap of its tab.
    Q_INVOKABLE void closePlaylist();
    // An Apple Music row: that playlist of `ownerId`'s (empty: one's own).
    void openAppleMusic(const QString& playlistId, const QString& ownerId);
    Q_INVOKABLE void closeAppleMusic();
    // The long-press menu's entry: hides a shown playlist, shows a hidden one.
    Q_INVOKABLE void toggleHidden(const QString& playlistId);
    // Another owner's library: both tabs back at their lists.
    void reset();
    // The not-linked panel's button.
    Q_INVOKABLE void signInToAppleMusic() {
        if (in_.openAppleMusicPlayer) in_.openAppleMusicPlayer();
    }
    // "New playlist": asks for a name, then creates it; the server's push
    // lists it.
    Q_INVOKABLE void newPlaylist() { createPlaylist(); }
    QCoro::Task<> createPlaylist();
    bool newPlaylistOffered() const { return ownShown_; }
    // Whether one's own library is the one shown.
    void setOwnShown(bool own) {
        if (ownShown_ == own) return;
        ownShown_ = own;
        Q_EMIT newPlaylistOfferedChanged();
    }

Q_SIGNALS:
    void openChanged();
    void appleMusicChanged();
    void newPlaylistOfferedChanged();

private:
    void onPlaylistsChanged();
    // A named playlist made through the session's verbs, its failure said
    // on the session's feedback.
    static QCoro::Task<> runCreate(playlists::PlaylistCommands& verbs, LibraryFeedback& feedback,
                                   QString name);

    PlaylistPaneInputs in_;
    LibraryDialogs& dialogs_;
    LibraryFeedback& feedback_;
    LibraryViewCommands* view_;
    QObject* playlistViews_ = nullptr;
    QString openPlaylist_;
    std::optional<AppleMusicPlaylistSummary> openAppleMusic_;
    QString openAppleMusicOwner_;
    // Set by another owner until that owner's Apple Music list has come.
    bool ownerChanged_ = false;
    bool ownShown_ = true;
};

}  // namespace korvanta::library
