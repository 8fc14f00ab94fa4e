#include "playlist_dialogs.h"

#include "core/embedded_name.h"
#include "core/logging.h"
#include "playlist_format.h"

#include <QCoroTask>

namespace korvanta::playlists {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

PlaylistPickerModel::PlaylistPickerModel(QString trackTitle, Watched<PlaylistsPtr> ownPlaylists,
                                         QObject* parent)
    : KeyedListModel(parent), trackTitle_(std::move(trackTitle)), ownPlaylists_(std::move(ownPlaylists)) {
    if (ownPlaylists_.changes)
        connect(ownPlaylists_.changes, &Notifier::changed, this, &PlaylistPickerModel::refresh);
    refresh();
}

QString PlaylistPickerModel::prompt() const {
    return QStringLiteral("Pick a playlist to add \"%1\" to.").arg(embeddedName(trackTitle_));
}

void PlaylistPickerModel::refresh() {
    std::vector<PickerRow> rows;
    if (const auto all = ownPlaylists_()) {
        for (const auto& p : *all)
            rows.push_back({text(p.id), text(p.name), songCount(static_cast<int>(p.items.size()))});
    }
    replaceRows(
        std::move(rows), [](const PickerRow& row) { return row.playlistId; },
        [](const PickerRow& a, const PickerRow& b) { return a == b; });
    Q_EMIT playlistsChanged();
}

QVariant PlaylistPickerModel::data(const QModelIndex& index, int role) const {
    const PickerRow* row = rowAt(index);
    if (!row) return {};
    switch (role) {
        case PlaylistIdRole:
            return row->playlistId;
        case NameRole:
            return row->name;
        case CountRole:
            return row->count;
        default:
            return {};
    }
}

QHash<int, QByteArray> PlaylistPickerModel::roleNames() const {
    return {{PlaylistIdRole, "playlistId"}, {NameRole, "name"}, {CountRole, "count"}};
}

PlaylistDialogs::PlaylistDialogs(PlaylistCommands& commands, QObject* parent)
    : QObject(parent), commands_(commands) {}

void PlaylistDialogs::followPlaylist(const QString& playlistId, const QString& name,
                                     Watched<PlaylistsPtr> listed, QObject* reportsWhile) {
    followedId_ = playlistId;
    followedName_ = name;
    listed_ = std::move(listed);
    reportsWhile_ = reportsWhile;
    if (listed_.changes)
        following_ =
            connect(listed_.changes, &Notifier::changed, this, &PlaylistDialogs::checkPlaylistStillThere);
}

void PlaylistDialogs::checkPlaylistStillThere() {
    // No list (one being fetched again) says nothing about the playlist.
    const auto all = listed_();
    if (!all) return;
    for (const auto& p : *all)
        if (text(p.id) == followedId_) return;
    disconnect(following_);
    // Sent from here: the push is this dialog's own delete (or a delete
    // racing its rename), already on its way out.
    if (!sent_ && commands_.signedIn())
        commands_.showSnack(
            QStringLiteral("\"%1\" was deleted on another device.").arg(embeddedName(followedName_)),
            AppToast::info);
    Q_EMIT closeRequested();
}

bool PlaylistDialogs::beginAdd() {
    if (!commands_.signedIn()) {
        commands_.showSnack(QStringLiteral("Not signed in — playlists need a server connection."),
                            AppToast::error);
        return false;
    }
    qCDebug(lcApp) << "[playlists] pushing picker route";
    return true;
}

QString PlaylistDialogs::deleteQuestion(const QString& name) {
    return QStringLiteral(
               "Delete \"%1\"? The songs stay in your library; only the playlist itself goes away.")
        .arg(embeddedName(name));
}

void PlaylistDialogs::addTo(const QString& trackId, const QString& playlistId, const QString& name) {
    if (!commands_.signedIn() || trackId.isEmpty() || playlistId.isEmpty()) return;
    runAdd(QPointer<PlaylistDialogs>(this), trackId, playlistId, name);
}

void PlaylistDialogs::createAndAdd(const QString& trackId, const QString& name) {
    const QString trimmed = name.trimmed();
    if (!commands_.signedIn() || trackId.isEmpty() || trimmed.isEmpty()) return;
    runCreateAndAdd(QPointer<PlaylistDialogs>(this), trackId, trimmed);
}

QCoro::Task<> PlaylistDialogs::runCreateAndAdd(QPointer<PlaylistDialogs> self, QString trackId,
                                               QString name) {
    std::optional<protocol::Playlist> created;
    std::exception_ptr failure;
    try {
        created = co_await self->commands_.createPlaylist(name);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (!created) {
        self->commands_.showSnack(QStringLiteral("Could not create playlist: ") + humanized(failure),
                                  AppToast::error);
        co_return;
    }
    co_await runAdd(self, trackId, text(created->id), text(created->name));
}

QCoro::Task<> PlaylistDialogs::runAdd(QPointer<PlaylistDialogs> self, QString trackId, QString playlistId,
                                      QString name) {
    std::optional<QString> failure;
    try {
        co_await self->commands_.addPlaylistItem(playlistId, trackId);
    } catch (const PlaylistTrackNotFoundException& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = humanized(std::current_exception());
    }
    if (!self) co_return;
    if (failure) {
        self->commands_.showSnack(*failure, AppToast::error);
    } else {
        self->commands_.showSnack(QStringLiteral("Added to \"%1\"").arg(embeddedName(name)), AppToast::info);
    }
}

void PlaylistDialogs::rename(const QString& playlistId, const QString& name) {
    const QString trimmed = name.trimmed();
    if (!commands_.signedIn() || playlistId.isEmpty() || trimmed.isEmpty()) return;
    sent_ = true;
    runRename(reporter(), commands_, playlistId, trimmed);
}

// The dialog that sent may be gone when the answer comes; its failure is
// still said while `reporter` lives.
QCoro::Task<> PlaylistDialogs::runRename(QPointer<QObject> reporter, PlaylistCommands& commands,
                                         QString playlistId, QString name) {
    std::exception_ptr failure;
    try {
        co_await commands.renamePlaylist(playlistId, name);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!reporter || !failure) co_return;
    commands.showSnack(QStringLiteral("Rename failed: ") + humanized(failure), AppToast::error);
}

void PlaylistDialogs::remove(const QString& playlistId) {
    if (!commands_.signedIn() || playlistId.isEmpty()) return;
    sent_ = true;
    runRemove(reporter(), commands_, playlistId);
}

QCoro::Task<> PlaylistDialogs::runRemove(QPointer<QObject> reporter, PlaylistCommands& commands,
                                         QString playlistId) {
    std::exception_ptr failure;
    try {
        co_await commands.deletePlaylist(playlistId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!reporter || !failure) co_return;
    commands.showSnack(QStringLiteral("Delete failed: ") + humanized(failure), AppToast::error);
}

}  // namespace korvanta::playlists
