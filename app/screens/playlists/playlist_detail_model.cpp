#include "playlist_detail_model.h"

#include "core/embedded_name.h"
#include "playlist_format.h"
#include "protocol/sort_key.h"
#include "ui/request_answer.h"

#include <QColor>
#include <QCoroTask>

#include <algorithm>

namespace korvanta::playlists {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

PlaylistItemRow rowOf(const protocol::PlaylistItem& item) {
    PlaylistItemRow row;
    row.itemId = text(item.id);
    row.title = text(item.track->title);
    row.subtitle = itemSubtitle(item.track);
    row.coverUrl = item.track->coverUrl ? text(*item.track->coverUrl) : QString();
    if (!item.track.is<protocol::UploadTrack>())
        row.sourceColor = QColor::fromRgba(item.track.sourceVisual().tintArgb).name(QColor::HexRgb);
    return row;
}

}  // namespace

QVariant PlaylistItemsModel::data(const QModelIndex& index, int role) const {
    const PlaylistItemRow* row = rowAt(index);
    if (!row) return {};
    switch (role) {
        case ItemIdRole:
            return row->itemId;
        case TitleRole:
            return row->title;
        case SubtitleRole:
            return row->subtitle;
        case CoverUrlRole:
            return row->coverUrl;
        case SourceColorRole:
            return row->sourceColor;
        default:
            return {};
    }
}

QHash<int, QByteArray> PlaylistItemsModel::roleNames() const {
    return {{ItemIdRole, "itemId"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {CoverUrlRole, "coverUrl"},
            {SourceColorRole, "sourceColor"}};
}

void PlaylistItemsModel::replace(const std::vector<protocol::PlaylistItem>& items) {
    std::vector<PlaylistItemRow> rows;
    rows.reserve(items.size());
    for (const auto& item : items) rows.push_back(rowOf(item));
    replaceRows(
        std::move(rows), [](const PlaylistItemRow& row) { return row.itemId; },
        [](const PlaylistItemRow& a, const PlaylistItemRow& b) { return a == b; });
}

PlaylistDetailModel::PlaylistDetailModel(QString playlistId, PlaylistDetailInputs inputs,
                                         PlaylistCommands& commands, QObject* parent)
    : QObject(parent),
      playlistId_(std::move(playlistId)),
      inputs_(std::move(inputs)),
      commands_(commands),
      items_(this) {
    if (inputs_.playlists.changes)
        connect(inputs_.playlists.changes, &Notifier::changed, this, &PlaylistDetailModel::refresh);
    if (inputs_.roomId.changes) {
        connect(inputs_.roomId.changes, &Notifier::changed, this, [this] {
            Q_EMIT roomChanged();
            Q_EMIT canPlayChanged();
        });
    }
    refresh();
}

// A push replaces whatever order the rows showed: the server's is the truth.
void PlaylistDetailModel::refresh() {
    pushed_.reset();
    if (const auto all = inputs_.playlists()) {
        for (const auto& p : *all) {
            if (text(p.id) == playlistId_) {
                pushed_ = p;
                break;
            }
        }
    }
    local_ = pushed_ ? pushed_->items : std::vector<protocol::PlaylistItem>{};
    showLocal();
}

void PlaylistDetailModel::showLocal() {
    items_.replace(local_);
    Q_EMIT playlistChanged();
    Q_EMIT canPlayChanged();
}

QString PlaylistDetailModel::name() const {
    return pushed_ ? text(pushed_->name) : QString();
}

QString PlaylistDetailModel::subtitle() const {
    return playlistSubtitle(static_cast<int>(local_.size()));
}

QString PlaylistDetailModel::randomSuffix() const {
    return QStringLiteral("from ") + embeddedName(name());
}

void PlaylistDetailModel::setRunning(int delta) {
    const bool was = busy();
    running_ += delta;
    if (was == busy()) return;
    Q_EMIT busyChanged();
    Q_EMIT canPlayChanged();
}

void PlaylistDetailModel::addToQueue(const QString& itemId) {
    const auto it = std::find_if(local_.begin(), local_.end(),
                                 [&](const protocol::PlaylistItem& item) { return text(item.id) == itemId; });
    if (it == local_.end()) return;
    if (!inRoom()) {
        commands_.showSnack(QStringLiteral("Join a room to add songs to the queue."), AppToast::info);
        return;
    }
    // Not sent: the room's requests have said so.
    if (!commands_.room().addToQueue(it->track->id)) return;
    commands_.showSnack(QStringLiteral("Added \"%1\" to the queue").arg(embeddedName(it->track->title)),
                        AppToast::info);
}

void PlaylistDetailModel::addRandom() {
    if (!pushed_) return;
    if (!inRoom()) {
        commands_.showSnack(QStringLiteral("Join a room to add songs to the queue."), AppToast::info);
        return;
    }
    if (!commands_.room().addRandomFromPlaylist(pushed_->name, pushed_->id)) return;
    commands_.showSnack(QStringLiteral("Adding a random song from \"%1\"…").arg(embeddedName(name())),
                        AppToast::info);
}

void PlaylistDetailModel::move(int from, int to) {
    const int n = static_cast<int>(local_.size());
    if (!commands_.signedIn() || from < 0 || from >= n || to < 0) return;
    std::vector<double> keys;
    keys.reserve(local_.size());
    for (const auto& item : local_) keys.push_back(item.position);
    const double position =
        protocol::movedSortKey(keys, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    protocol::PlaylistItem moved = local_[static_cast<std::size_t>(from)];
    moved.position = position;
    const QString itemId = text(moved.id);
    local_.erase(local_.begin() + from);
    local_.insert(local_.begin() + std::min(to, n - 1), std::move(moved));
    showLocal();
    runMove(QPointer<PlaylistDetailModel>(this), itemId, position);
}

void PlaylistDetailModel::remove(const QString& itemId) {
    // One press, one act: the item that slid under the pointer as the last
    // one went, or one whose remove is on its way, takes no press.
    if (!commands_.signedIn() || !removals_.admit(itemId.toStdString())) return;
    runRemove(QPointer<PlaylistDetailModel>(this), itemId);
}

void PlaylistDetailModel::finishRequest(const std::exception_ptr& failure, bool restoreOnFailure) {
    if (failure && restoreOnFailure) {
        local_ = pushed_ ? pushed_->items : std::vector<protocol::PlaylistItem>{};
        showLocal();
    }
    setRunning(-1);
}

QCoro::Task<> PlaylistDetailModel::runMove(QPointer<PlaylistDetailModel> self, QString itemId,
                                           double position) {
    self->setRunning(+1);
    PlaylistCommands& commands = self->commands_;
    auto answering =
        answerOf(commands.movePlaylistItem(self->playlistId_, itemId, position), errorSnacksOf(commands),
                 [](const std::exception_ptr& failure) { return humanized(failure); });
    const auto answer = co_await std::move(answering);
    if (!self) co_return;
    self->finishRequest(answer.failure, true);
}

QCoro::Task<> PlaylistDetailModel::runRemove(QPointer<PlaylistDetailModel> self, QString itemId) {
    self->setRunning(+1);
    PlaylistCommands& commands = self->commands_;
    auto removing = answerRemoval(
        self->removals_, itemId.toStdString(), commands.removePlaylistItem(self->playlistId_, itemId),
        errorSnacksOf(commands), [](const std::exception_ptr& failure) { return humanized(failure); });
    const RemovalGuard::Outcome outcome = co_await std::move(removing);
    if (!self) co_return;
    self->finishRequest(outcome.failure, false);
}

void PlaylistDetailModel::play() {
    const auto roomId = inputs_.roomId();
    if (!commands_.signedIn() || !roomId || !pushed_) return;
    runPlay(QPointer<PlaylistDetailModel>(this), *roomId);
}

QCoro::Task<> PlaylistDetailModel::runPlay(QPointer<PlaylistDetailModel> self, QString roomId) {
    self->setRunning(+1);
    PlaylistCommands& commands = self->commands_;
    const Outliving<PlaylistCommands> live(commands);
    auto answering = answerOf(commands.playPlaylist(self->playlistId_, roomId), errorSnacksOf(commands),
                              [](const std::exception_ptr& failure) { return humanized(failure); });
    const auto answer = co_await std::move(answering);
    if (answer.value && live) {
        commands.showSnack(playResultText(answer.value->appended, answer.value->skipped,
                                          QStringLiteral("track no longer in library")),
                           AppToast::info);
    }
    if (!self) co_return;
    self->finishRequest(answer.failure, false);
}

void PlaylistDetailModel::rename(const QString& name) {
    titleDraft_.settled();
    if (!commands_.signedIn()) return;
    runRename(QPointer<PlaylistDetailModel>(this), name);
}

QCoro::Task<> PlaylistDetailModel::runRename(QPointer<PlaylistDetailModel> self, QString name) {
    PlaylistCommands& commands = self->commands_;
    auto answering = answerOf(commands.renamePlaylist(self->playlistId_, name), errorSnacksOf(commands),
                              [](const std::exception_ptr& failure) {
                                  return QStringLiteral("Rename failed: ") + humanized(failure);
                              });
    const auto answer = co_await std::move(answering);
    // The title falls back to the name the playlist still has.
    if (self && answer.failure) Q_EMIT self->playlistChanged();
}

}  // namespace korvanta::playlists
