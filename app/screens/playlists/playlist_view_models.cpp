#include "playlist_view_models.h"

#include "ui/dialog_host.h"
#include "ui/route_stack.h"

namespace korvanta::playlists {

PlaylistViewModels::PlaylistViewModels(PlaylistSourceInputs inputs, PlaylistCommands& commands,
                                       RouteStack* routes, QObject* parent)
    : QObject(parent), inputs_(std::move(inputs)), commands_(commands), routes_(routes) {}

DialogRoute* PlaylistViewModels::route(const QString& name, QObject* popup) {
    return new DialogRoute(routes_, name, popup);
}

PlaylistDetailModel* PlaylistViewModels::playlistDetail(const QString& playlistId, QObject* owner) {
    if (!owner) return nullptr;
    return new PlaylistDetailModel(playlistId, {inputs_.viewed, inputs_.roomId}, commands_, owner);
}

AppleMusicPlaylistDetailModel* PlaylistViewModels::appleMusicDetail(const QString& playlistId,
                                                                    const QString& name,
                                                                    const QString& ownerUserId,
                                                                    QObject* owner) {
    if (!owner) return nullptr;
    return new AppleMusicPlaylistDetailModel(
        AppleMusicPlaylistSummary{playlistId.toStdString(), name.toStdString(), std::nullopt},
        ownerUserId.isEmpty() ? std::nullopt : std::optional<QString>(ownerUserId), inputs_.roomId, commands_,
        owner);
}

PlaylistPickerModel* PlaylistViewModels::picker(const QString& trackTitle, QObject* owner) {
    if (!owner) return nullptr;
    return new PlaylistPickerModel(trackTitle, inputs_.own, owner);
}

PlaylistDialogs* PlaylistViewModels::dialogs(QObject* owner) {
    if (!owner) return nullptr;
    return new PlaylistDialogs(commands_, owner);
}

void PlaylistViewModels::setDialogs(DialogHost* dialogs) {
    host_ = dialogs;
    if (!dialogs) return;
    for (const char* kind : {"rename-playlist", "delete-playlist"}) {
        const QString file = QString::fromLatin1(kind) == QLatin1String("rename-playlist")
                                 ? QStringLiteral("RenamePlaylistDialog.qml")
                                 : QStringLiteral("DeletePlaylistDialog.qml");
        dialogs->addKind(QString::fromLatin1(kind),
                         {QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Playlists/") + file),
                          {},
                          DialogHost::Keep::withModel,
                          [this](const QVariantMap& args) -> QObject* {
                              auto* model = new PlaylistDialogs(commands_);
                              model->followPlaylist(args.value(QStringLiteral("playlistId")).toString(),
                                                    args.value(QStringLiteral("playlistName")).toString(),
                                                    inputs_.viewed);
                              return model;
                          }});
    }
    // Asked by the picker with its own model: it lives while that does.
    dialogs->addKind(QStringLiteral("new-playlist"),
                     {QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Playlists/NewPlaylistPrompt.qml")),
                      {},
                      DialogHost::Keep::withModel,
                      {}});
}

void PlaylistViewModels::openDialog(const QString& kind, QObject* asker, const QVariantMap& args) {
    if (host_) host_->open(kind, asker, args);
}

}  // namespace korvanta::playlists
