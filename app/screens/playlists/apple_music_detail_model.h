#pragma once

// One playlist of a linked Apple Music library, one's own or a member's:
// loaded once when the view opens and again on "Try again"; a row queues
// its one song by importing its link into the room's queue, "Random song"
// hands the room every track as a pool, "Play in this room" asks the server
// to append the whole playlist.

#include "core/embedded_name.h"
#include "core/watched.h"
#include "playlist_commands.h"
#include "ui/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

namespace korvanta::playlists {

struct AppleMusicTrackRow {
    QString trackId;
    QString title;
    // Artist and duration; empty without an artist.
    QString line;
    QString coverUrl;
    bool operator==(const AppleMusicTrackRow&) const = default;
};

class AppleMusicTrackListModel : public KeyedListModel<AppleMusicTrackRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Apple Music playlist's model")
public:
    enum Role { TrackIdRole = Qt::UserRole + 1, TitleRole, LineRole, CoverUrlRole };
    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void replace(const std::vector<AppleMusicPlaylistTrack>& tracks);
};

class AppleMusicPlaylistDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString title READ title NOTIFY statusChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY statusChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY statusChanged)
    Q_PROPERTY(bool hasTracks READ hasTracks NOTIFY statusChanged)
    Q_PROPERTY(QString randomSuffix READ randomSuffix NOTIFY statusChanged)
    Q_PROPERTY(bool inRoom READ inRoom NOTIFY roomChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY canPlayChanged)
    Q_PROPERTY(AppleMusicTrackListModel* tracks READ tracks CONSTANT)

public:
    enum class Status { Loading, Failed, Loaded };
    Q_ENUM(Status)

    // `ownerUserId`: the member whose library is viewed; absent for one's own.
    AppleMusicPlaylistDetailModel(AppleMusicPlaylistSummary summary, std::optional<QString> ownerUserId,
                                  Watched<std::optional<QString>> roomId, PlaylistCommands& commands,
                                  QObject* parent = nullptr);

    Status status() const { return status_; }
    QString title() const;
    QString subtitle() const;
    QString errorMessage() const { return error_; }
    bool hasTracks() const { return detail_ && !detail_->tracks.empty(); }
    QString randomSuffix() const { return QStringLiteral("from ") + embeddedName(title()); }
    bool inRoom() const { return roomId_().has_value(); }
    bool busy() const { return busy_; }
    bool canPlay() const { return inRoom() && hasTracks() && !busy_; }
    AppleMusicTrackListModel* tracks() { return &tracks_; }

    Q_INVOKABLE void retry();
    Q_INVOKABLE void play();
    Q_INVOKABLE void addRandom();
    Q_INVOKABLE void enqueue(const QString& trackId);

Q_SIGNALS:
    void statusChanged();
    void roomChanged();
    void busyChanged();
    void canPlayChanged();

private:
    void load();
    void setBusy(bool busy);

    static QCoro::Task<> runLoad(QPointer<AppleMusicPlaylistDetailModel> self, std::optional<QString> roomId,
                                 int generation);
    static QCoro::Task<> runPlay(QPointer<AppleMusicPlaylistDetailModel> self, QString roomId);
    static QCoro::Task<> runEnqueue(QPointer<AppleMusicPlaylistDetailModel> self, QString roomId,
                                    QString title, QString link);

    AppleMusicPlaylistSummary summary_;
    std::optional<QString> ownerUserId_;
    Watched<std::optional<QString>> roomId_;
    PlaylistCommands& commands_;
    Status status_ = Status::Loading;
    std::optional<AppleMusicPlaylistDetail> detail_;
    QString error_;
    AppleMusicTrackListModel tracks_;
    int generation_ = 0;
    bool busy_ = false;
};

}  // namespace korvanta::playlists
