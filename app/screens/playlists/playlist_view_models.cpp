#include "playlist_view_models.h"

#include "core/embedded_name.h"
#include "ui/dialog_host.h"
#include "ui/route_stack.h"

#include <QTimer>

namespace korvanta::playlists {

PlaylistViewModels::PlaylistViewModels(PlaylistSourceInputs inputs, PlaylistCommands& commands,
                                       RouteStack* routes, QObject* parent)
    : QObject(parent),
      inputs_(std::move(inputs)),
      commands_(commands),
      routes_(routes),
      answers_(new PlaylistDialogs(commands, this)) {}

DialogRoute* PlaylistViewModels::route(const QString& name, QObject* popup) {
    return new DialogRoute(routes_, name, popup);
}

PlaylistDetailModel* PlaylistViewModels::playlistDetail(const QString& playlistId, QObject* owner) {
    if (!owner) return nullptr;
    auto* detail = new PlaylistDetailModel(playlistId, {inputs_.viewed, inputs_.roomId}, commands_, owner);
    detail->keepTitleDraftWith([self = QPointer<PlaylistViewModels>(this), playlistId](const QString& typed) {
        if (self) self->offerTitleDraft(playlistId, typed);
    });
    return detail;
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
    dialogs->addKind(QStringLiteral("delete-playlist"),
                     {QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Playlists/DeletePlaylistDialog.qml")),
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

void PlaylistViewModels::openDialog(const QString& kind, QObject* asker, const QVariantMap& args) {
    if (host_) host_->open(kind, asker, args);
}

NamePrompt* PlaylistViewModels::askName(NamePrompt::Texts texts,
                                        std::function<void(const QString& name)> answered, QObject* asker) {
    // The prompt is this session's: its answer needs nothing of the view
    // that asked, only the verbs, which live as long as this.
    auto* prompt = NamePrompt::open(
        host_, std::move(texts),
        [this, answered = std::move(answered)](const QString& name) {
            if (!commands_.signedIn()) {
                commands_.showSnack(QStringLiteral("Signed out: \"%1\" was not saved.").arg(embeddedName(name)),
                                    AppToast::error);
                return;
            }
            answered(name);
        },
        this, asker);
    // Signed out, nothing could be saved, and a name typed for one user
    // must not go to the next: the prompt goes with the session.
    if (inputs_.own.changes)
        connect(inputs_.own.changes, &Notifier::changed, prompt, [this, prompt] {
            if (!commands_.signedIn()) prompt->dismiss();
        });
    return prompt;
}

NamePrompt* PlaylistViewModels::askNewPlaylist(const QString& trackId, QObject* asker) {
    if (trackId.isEmpty()) return nullptr;
    return askName({QStringLiteral("New playlist"), QStringLiteral("Playlist name"), QString(),
                    QStringLiteral("Save"), QStringLiteral("newPlaylistPrompt")},
                   [this, trackId](const QString& name) { answers_->createAndAdd(trackId, name); }, asker);
}

NamePrompt* PlaylistViewModels::askRename(const QString& playlistId, const QString& playlistName,
                                          QObject* asker) {
    return askRenameFrom(playlistId, playlistName, playlistName, asker);
}

void PlaylistViewModels::offerTitleDraft(const QString& playlistId, const QString& typed) {
    // After the page has finished going; never while the app closes.
    QTimer::singleShot(0, this, [this, playlistId, typed] {
        if (!commands_.signedIn()) return;
        const auto own = inputs_.own();
        if (!own) return;
        for (const auto& p : *own) {
            if (QString::fromStdString(p.id) != playlistId) continue;
            const QString current = QString::fromStdString(p.name);
            const QString name = typed.trimmed();
            if (!name.isEmpty() && name != current) askRenameFrom(playlistId, current, typed, nullptr);
            return;
        }
    });
}

NamePrompt* PlaylistViewModels::askRenameFrom(const QString& playlistId, const QString& playlistName,
                                              const QString& initial, QObject* asker) {
    if (playlistId.isEmpty()) return nullptr;
    // The rename follows the playlist as the delete dialog does; it is the
    // prompt's and goes with it.
    auto* following = new PlaylistDialogs(commands_);
    following->followPlaylist(playlistId, playlistName, inputs_.viewed);
    QPointer<PlaylistDialogs> renaming(following);
    NamePrompt* prompt =
        askName({QStringLiteral("Rename playlist"), QStringLiteral("Playlist name"), initial,
                 QStringLiteral("Save"), QStringLiteral("renamePlaylistDialog"), playlistName},
                [renaming, playlistId](const QString& name) {
                    if (renaming) renaming->rename(playlistId, name);
                },
                asker);
    following->setParent(prompt);
    connect(following, &PlaylistDialogs::closeRequested, prompt, &NamePrompt::dismiss);
    return prompt;
}

}  // namespace korvanta::playlists
