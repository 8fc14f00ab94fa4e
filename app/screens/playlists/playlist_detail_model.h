#pragma once

// One saved playlist, by its id: the header (name, song count, play in the
// room), the rows in order, and what a row does (queue its song, leave the
// playlist, move). Every change is a request; the rows follow the server's
// next push, except that a moved row shows its new place at once so the next
// move is computed from what the user sees.

#include "core/watched.h"
#include "playlist_commands.h"
#include "protocol/playlist.h"
#include "ui/keyed_list_model.h"
#include "ui/removal_guard.h"
#include "ui/title_draft.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace korvanta::playlists {

using PlaylistsPtr = std::shared_ptr<const std::vector<protocol::Playlist>>;

struct PlaylistItemRow {
    QString itemId;
    QString title;
    QString subtitle;
    QString coverUrl;
    // The source's dot colour ("#RRGGBB"); empty for an upload.
    QString sourceColor;
    bool operator==(const PlaylistItemRow&) const = default;
};

class PlaylistItemsModel : public KeyedListModel<PlaylistItemRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the playlist's model")
public:
    enum Role { ItemIdRole = Qt::UserRole + 1, TitleRole, SubtitleRole, CoverUrlRole, SourceColorRole };
    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void replace(const std::vector<protocol::PlaylistItem>& items);
};

struct PlaylistDetailInputs {
    // The playlists of the viewed library, as the server last pushed them.
    Watched<PlaylistsPtr> playlists;
    // The joined room's id; absent outside a room.
    Watched<std::optional<QString>> roomId;
};

class PlaylistDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(QString playlistId READ playlistId CONSTANT)
    Q_PROPERTY(bool exists READ exists NOTIFY playlistChanged)
    Q_PROPERTY(QString name READ name NOTIFY playlistChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY playlistChanged)
    Q_PROPERTY(bool hasItems READ hasItems NOTIFY playlistChanged)
    Q_PROPERTY(QString randomSuffix READ randomSuffix NOTIFY playlistChanged)
    Q_PROPERTY(bool inRoom READ inRoom NOTIFY roomChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY canPlayChanged)
    Q_PROPERTY(PlaylistItemsModel* items READ items CONSTANT)

public:
    PlaylistDetailModel(QString playlistId, PlaylistDetailInputs inputs, PlaylistCommands& commands,
                        QObject* parent = nullptr);

    QString playlistId() const { return playlistId_; }
    bool exists() const { return pushed_.has_value(); }
    QString name() const;
    QString subtitle() const;
    bool hasItems() const { return !local_.empty(); }
    QString randomSuffix() const;
    bool inRoom() const { return inputs_.roomId().has_value(); }
    bool busy() const { return running_ > 0; }
    bool canPlay() const { return inRoom() && hasItems() && !busy(); }
    PlaylistItemsModel* items() { return &items_; }
    // The rows' order as shown, with the keys they have there.
    const std::vector<protocol::PlaylistItem>& shownItems() const { return local_; }

    // The header's committed name.
    Q_INVOKABLE void rename(const QString& name);
    // The name as it is being typed in place; empty once it is committed or
    // cancelled. What is still typed when the page goes is `keeper`'s.
    Q_INVOKABLE void typeTitle(const QString& text) { titleDraft_.typed(text); }
    void keepTitleDraftWith(TitleDraft::Keeper keeper) { titleDraft_.setKeeper(std::move(keeper)); }
    Q_INVOKABLE void play();
    Q_INVOKABLE void addRandom();
    Q_INVOKABLE void addToQueue(const QString& itemId);
    Q_INVOKABLE void remove(const QString& itemId);
    // A finished drag: the row at `from` now stands at `to`.
    Q_INVOKABLE void move(int from, int to);

Q_SIGNALS:
    void playlistChanged();
    void roomChanged();
    void busyChanged();
    void canPlayChanged();

private:
    void refresh();
    void showLocal();
    void setRunning(int delta);

    void finishRequest(const std::exception_ptr& failure, bool restoreOnFailure);

    static QCoro::Task<> runMove(QPointer<PlaylistDetailModel> self, QString itemId, double position);
    static QCoro::Task<> runRemove(QPointer<PlaylistDetailModel> self, QString itemId);
    static QCoro::Task<> runPlay(QPointer<PlaylistDetailModel> self, QString roomId);
    static QCoro::Task<> runRename(QPointer<PlaylistDetailModel> self, QString name);

    QString playlistId_;
    PlaylistDetailInputs inputs_;
    PlaylistCommands& commands_;
    RemovalGuard removals_;
    std::optional<protocol::Playlist> pushed_;
    std::vector<protocol::PlaylistItem> local_;
    PlaylistItemsModel items_;
    int running_ = 0;
    TitleDraft titleDraft_;
};

}  // namespace korvanta::playlists
