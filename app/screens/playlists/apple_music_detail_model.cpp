#include "apple_music_detail_model.h"

#include "core/embedded_name.h"
#include "playlist_format.h"

#include <QCoroTask>

namespace korvanta::playlists {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

const QString kJoinRoom = QStringLiteral("Join a room to add songs to the queue.");

}  // namespace

QVariant AppleMusicTrackListModel::data(const QModelIndex& index, int role) const {
    const AppleMusicTrackRow* row = rowAt(index);
    if (!row) return {};
    switch (role) {
        case TrackIdRole:
            return row->trackId;
        case TitleRole:
            return row->title;
        case LineRole:
            return row->line;
        case CoverUrlRole:
            return row->coverUrl;
        default:
            return {};
    }
}

QHash<int, QByteArray> AppleMusicTrackListModel::roleNames() const {
    return {{TrackIdRole, "trackId"}, {TitleRole, "title"}, {LineRole, "line"}, {CoverUrlRole, "coverUrl"}};
}

void AppleMusicTrackListModel::replace(const std::vector<AppleMusicPlaylistTrack>& tracks) {
    std::vector<AppleMusicTrackRow> rows;
    rows.reserve(tracks.size());
    for (const auto& t : tracks) {
        rows.push_back({text(t.id), text(t.title), appleMusicTrackLine(text(t.artist), t.durationMs),
                        t.coverUrl ? text(*t.coverUrl) : QString()});
    }
    replaceRows(
        std::move(rows), [](const AppleMusicTrackRow& row) { return row.trackId; },
        [](const AppleMusicTrackRow& a, const AppleMusicTrackRow& b) { return a == b; });
}

AppleMusicPlaylistDetailModel::AppleMusicPlaylistDetailModel(AppleMusicPlaylistSummary summary,
                                                             std::optional<QString> ownerUserId,
                                                             Watched<std::optional<QString>> roomId,
                                                             PlaylistCommands& commands, QObject* parent)
    : QObject(parent),
      summary_(std::move(summary)),
      ownerUserId_(std::move(ownerUserId)),
      roomId_(std::move(roomId)),
      commands_(commands),
      tracks_(this) {
    // A new room or sign-in does not load again: only "Try again" does.
    if (roomId_.changes) {
        connect(roomId_.changes, &Notifier::changed, this, [this] {
            Q_EMIT roomChanged();
            Q_EMIT canPlayChanged();
        });
    }
    load();
}

QString AppleMusicPlaylistDetailModel::title() const {
    return status_ == Status::Loaded && detail_ ? text(detail_->name) : text(summary_.name);
}

QString AppleMusicPlaylistDetailModel::subtitle() const {
    if (status_ == Status::Loaded && detail_)
        return appleMusicSubtitle(static_cast<int>(detail_->tracks.size()), detail_->skipped);
    return QStringLiteral("Apple Music");
}

void AppleMusicPlaylistDetailModel::retry() {
    load();
}

void AppleMusicPlaylistDetailModel::load() {
    const int generation = ++generation_;
    status_ = Status::Loading;
    detail_.reset();
    error_.clear();
    tracks_.replace({});
    Q_EMIT statusChanged();
    Q_EMIT canPlayChanged();
    if (!commands_.signedIn()) {
        status_ = Status::Failed;
        error_ = QStringLiteral("Couldn't load this Apple Music playlist:\nNot signed in.");
        Q_EMIT statusChanged();
        return;
    }
    // The room's id goes along only for a member's playlist, which is seen
    // through the room.
    const std::optional<QString> roomId = ownerUserId_ ? roomId_() : std::nullopt;
    runLoad(QPointer<AppleMusicPlaylistDetailModel>(this), roomId, generation);
}

QCoro::Task<> AppleMusicPlaylistDetailModel::runLoad(QPointer<AppleMusicPlaylistDetailModel> self,
                                                     std::optional<QString> roomId, int generation) {
    std::optional<AppleMusicPlaylistDetail> detail;
    std::exception_ptr failure;
    try {
        detail = co_await self->commands_.fetchAppleMusicPlaylist(text(self->summary_.id), self->ownerUserId_,
                                                                  roomId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || generation != self->generation_) co_return;
    if (detail) {
        self->detail_ = std::move(detail);
        self->status_ = Status::Loaded;
        self->tracks_.replace(self->detail_->tracks);
    } else {
        self->status_ = Status::Failed;
        self->error_ = QStringLiteral("Couldn't load this Apple Music playlist:\n") + humanized(failure);
    }
    Q_EMIT self->statusChanged();
    Q_EMIT self->canPlayChanged();
}

void AppleMusicPlaylistDetailModel::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    Q_EMIT busyChanged();
    Q_EMIT canPlayChanged();
}

void AppleMusicPlaylistDetailModel::play() {
    const auto roomId = roomId_();
    if (!commands_.signedIn() || !roomId || busy_) return;
    runPlay(QPointer<AppleMusicPlaylistDetailModel>(this), *roomId);
}

QCoro::Task<> AppleMusicPlaylistDetailModel::runPlay(QPointer<AppleMusicPlaylistDetailModel> self,
                                                     QString roomId) {
    self->setBusy(true);
    std::optional<PlayInRoomResult> result;
    std::exception_ptr failure;
    try {
        result = co_await self->commands_.playAppleMusicPlaylist(self->ownerUserId_, text(self->summary_.id),
                                                                 roomId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (result) {
        self->commands_.showSnack(
            playResultText(result->appended, result->skipped, QStringLiteral("no Apple catalog match")),
            AppToast::info);
    } else {
        self->commands_.showSnack(humanized(failure), AppToast::error);
    }
    self->setBusy(false);
}

void AppleMusicPlaylistDetailModel::addRandom() {
    if (!hasTracks()) return;
    if (!inRoom()) {
        commands_.showSnack(kJoinRoom, AppToast::info);
        return;
    }
    std::vector<protocol::RandomPoolTrack> pool;
    pool.reserve(detail_->tracks.size());
    for (const auto& t : detail_->tracks) {
        protocol::RandomPoolTrack entry;
        entry.source = protocol::RandomPoolTrackSource::appleMusic;
        entry.ref = t.storefront + ":" + t.id;
        entry.title = t.title;
        entry.artist = t.artist;
        entry.durationMs = t.durationMs;
        entry.coverUrl = t.coverUrl;
        pool.push_back(std::move(entry));
    }
    // Not sent: the room's requests have said so.
    commands_.room().addRandomFromTrackPool(summary_.name, pool);
}

void AppleMusicPlaylistDetailModel::enqueue(const QString& trackId) {
    if (!detail_) return;
    const AppleMusicPlaylistTrack* track = nullptr;
    for (const auto& t : detail_->tracks)
        if (text(t.id) == trackId) track = &t;
    if (!track) return;
    const auto roomId = roomId_();
    if (!roomId) {
        commands_.showSnack(kJoinRoom, AppToast::info);
        return;
    }
    if (!commands_.signedIn()) return;
    runEnqueue(QPointer<AppleMusicPlaylistDetailModel>(this), *roomId, text(track->title),
               text(track->appleMusicUrl()));
}

QCoro::Task<> AppleMusicPlaylistDetailModel::runEnqueue(QPointer<AppleMusicPlaylistDetailModel> self,
                                                        QString roomId, QString title, QString link) {
    PlaylistCommands& commands = self->commands_;
    std::exception_ptr failure;
    try {
        co_await commands.enqueueLink(roomId, link);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        commands.showSnack(QStringLiteral("Could not enqueue Apple Music track: ") + humanized(failure),
                           AppToast::error);
    } else {
        commands.showSnack(QStringLiteral("Added \"%1\" to the queue").arg(embeddedName(title)),
                           AppToast::info);
    }
}

}  // namespace korvanta::playlists
