#pragma once

// What the library does with saved playlists through dialogs: add one track
// to one of one's own playlists (picked from a full-window list, or a new one
// made on the way), rename a playlist, delete one once confirmed. Nothing
// changes locally; the server's next playlist push updates every list.

#include "core/watched.h"
#include "playlist_commands.h"
#include "playlist_detail_model.h"
#include "ui/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

namespace korvanta::playlists {

struct PickerRow {
    QString playlistId;
    QString name;
    QString count;
    bool operator==(const PickerRow&) const = default;
};

// The picker's list: one's own playlists in the server's order, also while
// a member's library is browsed.
class PlaylistPickerModel : public KeyedListModel<PickerRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(QString prompt READ prompt CONSTANT)
    Q_PROPERTY(int playlistCount READ playlistCount NOTIFY playlistsChanged)
public:
    enum Role { PlaylistIdRole = Qt::UserRole + 1, NameRole, CountRole };

    PlaylistPickerModel(QString trackTitle, Watched<PlaylistsPtr> ownPlaylists, QObject* parent = nullptr);

    QString prompt() const;
    int playlistCount() const { return rowCount(); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void playlistsChanged();

private:
    void refresh();

    QString trackTitle_;
    Watched<PlaylistsPtr> ownPlaylists_;
};

class PlaylistDialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")

public:
    explicit PlaylistDialogs(PlaylistCommands& commands, QObject* parent = nullptr);

    // A rename or delete dialog's own: closes (saying so) once `listed`, the
    // list its row was in (a member's playlists too), no longer holds the
    // playlist, unless this dialog already sent. Its failures are still said
    // after the dialog has gone.
    void followPlaylist(const QString& playlistId, const QString& name, Watched<PlaylistsPtr> listed);

    // Whether the picker may open; signed out it says why and stays shut.
    Q_INVOKABLE bool beginAdd();
    // The picker's choice of an existing playlist.
    Q_INVOKABLE void addTo(const QString& trackId, const QString& playlistId, const QString& name);
    // "New playlist…" answered with a name: made, then the track added to it.
    // An empty name makes nothing.
    Q_INVOKABLE void createAndAdd(const QString& trackId, const QString& name);
    // Sent even when it equals the current name; an empty name sends nothing.
    Q_INVOKABLE void rename(const QString& playlistId, const QString& name);
    // Called once the user confirmed.
    Q_INVOKABLE void remove(const QString& playlistId);

    Q_INVOKABLE static QString deleteQuestion(const QString& name);

Q_SIGNALS:
    void closeRequested();

private:
    void checkPlaylistStillThere();

    // The commands live with the session: each answer is said there, after
    // the dialog or picker that asked has gone too.
    static QCoro::Task<> runAdd(PlaylistCommands& commands, QString trackId, QString playlistId,
                                QString name);
    static QCoro::Task<> runCreateAndAdd(PlaylistCommands& commands, QString trackId, QString name);
    static QCoro::Task<> runRename(PlaylistCommands& commands, QString playlistId, QString name);
    static QCoro::Task<> runRemove(PlaylistCommands& commands, QString playlistId);

    PlaylistCommands& commands_;
    QString followedId_;
    QString followedName_;
    Watched<PlaylistsPtr> listed_;
    QMetaObject::Connection following_;
    bool sent_ = false;
};

}  // namespace korvanta::playlists
