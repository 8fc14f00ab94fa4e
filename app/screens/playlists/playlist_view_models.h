#pragma once

// Where the playlist views get their view models: the library asks here when
// it opens a playlist, an Apple Music playlist or a playlist dialog. Each one
// belongs to the view item that asked for it (`owner`) and goes with it.

#include "apple_music_detail_model.h"
#include "playlist_detail_model.h"
#include "playlist_dialogs.h"
#include "ui/dialog_route.h"
#include "ui/name_prompt.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

namespace korvanta {
class DialogHost;
class RouteStack;
}  // namespace korvanta

namespace korvanta::playlists {

struct PlaylistSourceInputs {
    // The playlists of the library on screen (a member's inside a room).
    Watched<PlaylistsPtr> viewed;
    // One's own playlists, whatever library is on screen.
    Watched<PlaylistsPtr> own;
    Watched<std::optional<QString>> roomId;
};

class PlaylistViewModels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by start-up")

public:
    // Every dialog takes its place on `routes` (none: the views are shown
    // on their own).
    PlaylistViewModels(PlaylistSourceInputs inputs, PlaylistCommands& commands, RouteStack* routes = nullptr,
                       QObject* parent = nullptr);

    Q_INVOKABLE korvanta::playlists::PlaylistDetailModel* playlistDetail(const QString& playlistId,
                                                                         QObject* owner);
    // `ownerUserId` empty: one's own Apple Music library.
    Q_INVOKABLE korvanta::playlists::AppleMusicPlaylistDetailModel* appleMusicDetail(
        const QString& playlistId, const QString& name, const QString& ownerUserId, QObject* owner);
    Q_INVOKABLE korvanta::playlists::PlaylistPickerModel* picker(const QString& trackTitle, QObject* owner);
    Q_INVOKABLE korvanta::playlists::PlaylistDialogs* dialogs(QObject* owner);
    // The delete dialog opens through the window's dialog host with its own
    // PlaylistDialogs, so it outlives the pane that asked (a resize or a
    // reconnect that rebuilds it). Without a host none opens, and a name
    // prompt is not shown (its keeper answers it).
    void setDialogs(DialogHost* dialogs);
    // `kind`: "delete-playlist"; args playlistId and playlistName, fixed
    // when the dialog opens.
    Q_INVOKABLE void openDialog(const QString& kind, QObject* asker, const QVariantMap& args);
    // "New playlist" over the picker: a playlist made with the name given,
    // then the song the picker was opened for put in it. A playlist is the
    // user's, not the room's: the prompt is kept here, with the session, and
    // its answer is carried out from wherever the user is by then.
    Q_INVOKABLE korvanta::NamePrompt* askNewPlaylist(const QString& trackId, QObject* asker);
    // "Rename playlist" at the name the user saw. Goes, saying so, once the
    // list the row was in no longer holds the playlist.
    Q_INVOKABLE korvanta::NamePrompt* askRename(const QString& playlistId, const QString& playlistName,
                                                QObject* asker);
    // A playlist's name typed in place on its page and not committed when the
    // page went (the room ended under it): offered again in "Rename
    // playlist" with that text, once the page has gone. Nothing is sent
    // unless the user saves it.
    void offerTitleDraft(const QString& playlistId, const QString& typed);
    // The place of a dialog (`popup`) on the route stack; it belongs to the
    // popup.
    Q_INVOKABLE korvanta::DialogRoute* route(const QString& name, QObject* popup);

private:
    NamePrompt* askRenameFrom(const QString& playlistId, const QString& playlistName, const QString& initial,
                              QObject* asker);
    NamePrompt* askName(NamePrompt::Texts texts, std::function<void(const QString& name)> answered,
                        QObject* asker);

    PlaylistSourceInputs inputs_;
    PlaylistCommands& commands_;
    QPointer<RouteStack> routes_;
    QPointer<DialogHost> host_;
    // Carries out what the name prompts answer, for as long as the session.
    PlaylistDialogs* answers_;
};

}  // namespace korvanta::playlists
