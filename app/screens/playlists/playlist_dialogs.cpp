#include "playlist_dialogs.h"

#include "core/embedded_name.h"
#include "core/logging.h"
#include "playlist_format.h"
#include "ui/request_answer.h"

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
                                     Watched<PlaylistsPtr> listed) {
    followedId_ = playlistId;
    followedName_ = name;
    listed_ = std::move(listed);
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
    runAdd(commands_, trackId, playlistId, name);
}

void PlaylistDialogs::createAndAdd(const QString& trackId, const QString& name) {
    const QString trimmed = name.trimmed();
    if (!commands_.signedIn() || trackId.isEmpty() || trimmed.isEmpty()) return;
    runCreateAndAdd(commands_, trackId, trimmed);
}

QCoro::Task<> PlaylistDialogs::runCreateAndAdd(PlaylistCommands& commands, QString trackId, QString name) {
    const Outliving<PlaylistCommands> live(commands);
    auto answering = answerOf(commands.createPlaylist(name), errorSnacksOf(commands),
                              [](const std::exception_ptr& failure) {
                                  return QStringLiteral("Could not create playlist: ") + humanized(failure);
                              });
    const auto created = co_await std::move(answering);
    if (!created.value || !live) co_return;
    auto adding = runAdd(commands, trackId, text(created.value->id), text(created.value->name));
    co_await std::move(adding);
}

QCoro::Task<> PlaylistDialogs::runAdd(PlaylistCommands& commands, QString trackId, QString playlistId,
                                      QString name) {
    const Outliving<PlaylistCommands> live(commands);
    auto answering = answerOf(commands.addPlaylistItem(playlistId, trackId), errorSnacksOf(commands),
                              [](const std::exception_ptr& failure) {
                                  try {
                                      std::rethrow_exception(failure);
                                  } catch (const PlaylistTrackNotFoundException& e) {
                                      return QString::fromUtf8(e.what());
                                  } catch (...) {
                                  }
                                  return humanized(failure);
                              });
    const auto added = co_await std::move(answering);
    if (!added.failure && live)
        commands.showSnack(QStringLiteral("Added to \"%1\"").arg(embeddedName(name)), AppToast::info);
}

void PlaylistDialogs::rename(const QString& playlistId, const QString& name) {
    const QString trimmed = name.trimmed();
    if (!commands_.signedIn() || playlistId.isEmpty() || trimmed.isEmpty()) return;
    sent_ = true;
    runRename(commands_, playlistId, trimmed);
}

QCoro::Task<> PlaylistDialogs::runRename(PlaylistCommands& commands, QString playlistId, QString name) {
    auto answering = answerOf(commands.renamePlaylist(playlistId, name), errorSnacksOf(commands),
                              [](const std::exception_ptr& failure) {
                                  return QStringLiteral("Rename failed: ") + humanized(failure);
                              });
    co_await std::move(answering);
}

void PlaylistDialogs::remove(const QString& playlistId) {
    if (!commands_.signedIn() || playlistId.isEmpty()) return;
    sent_ = true;
    runRemove(commands_, playlistId);
}

QCoro::Task<> PlaylistDialogs::runRemove(PlaylistCommands& commands, QString playlistId) {
    auto answering = answerOf(commands.deletePlaylist(playlistId), errorSnacksOf(commands),
                              [](const std::exception_ptr& failure) {
                                  return QStringLiteral("Delete failed: ") + humanized(failure);
                              });
    co_await std::move(answering);
}

}  // namespace korvanta::playlists
