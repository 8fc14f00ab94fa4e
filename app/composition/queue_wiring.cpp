#include "composition/queue_wiring.h"

#include "audio/player_controller.h"
#include "composition/app_container.h"
#include "services/http/rest_conventions.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"
#include "state/session_notifiers.h"
#include "ui/snack_bar_controller.h"
#include "ws/connection_controller.h"

#include <QPointer>

namespace korvanta {

QueueWiring::QueueWiring(AppContainer& container, RouteStack* routes, SnackBarController* snackBars,
                         DialogHost* dialogHost, QObject* parent)
    : QObject(parent),
      commands_(std::make_unique<queue::ConnectionQueueCommands>(
          container.roomCommands(), container.room(), container.clock(),
          [snacks = QPointer<SnackBarController>(snackBars)](const QString& text) {
              if (snacks) snacks->show(text, AppToast::info);
          })) {
    RoomNotifier& room = container.room();
    ServerUrlNotifier& serverUrl = container.serverUrl();
    PlayerController& player = container.player();
    LibraryNotifier& library = container.library();
    PlaylistsNotifier& playlists = container.playlists();
    const Watched<std::shared_ptr<const protocol::Room>> watchedRoom{&room, [&room] { return room.value(); }};
    const Watched<QString> httpBase{&serverUrl, [&serverUrl] { return wsUrlToHttpBase(serverUrl.value()); }};
    dialogs_ = std::make_unique<queue::QueueDialogsFactory>(
        queue::QueueDialogsFactory::Inputs{
            watchedRoom,
            httpBase,
            {&library, &playlists},
            [&connection = container.connection()] { return connection.rejoiningRoom(); },
            [snacks = QPointer<SnackBarController>(snackBars)](const QString& text) {
                if (snacks) snacks->show(text, AppToast::info);
            }},
        *commands_, routes);
    dialogs_->setDialogs(dialogHost);
    // A failure of a file whose panel went with a reconnect is still said.
    container.queueUploads().setReportWithoutPanel(
        [snacks = QPointer<SnackBarController>(snackBars)](const QString& text) {
            if (snacks) snacks->show(text, AppToast::error);
        });
    panels_ = std::make_unique<queue::QueuePanelFactory>(
        queue::QueuePanelInputs{watchedRoom,
                                {&player, [&player] { return player.state().positionMs; }},
                                httpBase,
                                {&library, [&library] { return library.value(); }},
                                {&playlists, [&playlists] { return playlists.shared(); }}},
        *commands_,
        queue::QueuePanelTools{container.clock(),
                               container.lastFadeMemory(),
                               &container.queueUploads(),
                               snackBars,
                               routes,
                               dialogs_.get(),
                               {}},
        &container.queuePanelAnchor());
}

QueueWiring::~QueueWiring() = default;

}  // namespace korvanta
