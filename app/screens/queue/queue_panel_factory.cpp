#include "queue_panel_factory.h"

#include "audio/player_controller.h"
#include "queue_dialog_models.h"
#include "services/http/rest_conventions.h"
#include "state/server_url_notifier.h"
#include "state/ui_signals.h"

namespace korvanta::queue {

QueuePanelFactory::QueuePanelFactory(Services services, QObject* parent)
    : QObject(parent), services_(services), commands_(services.roomCommands, services.room) {}

QueuePanelController* QueuePanelFactory::create(bool workspaceMode, QObject* owner) {
    auto* controller = new QueuePanelController({services_.room, commands_, services_.clock,
                                                 services_.lastFade, services_.uploads, services_.snackBars},
                                                workspaceMode, owner ? owner : this);
    if (dialogs_) dialogs_->attach(controller);
    if (services_.library || services_.playlists)
        controller->setFillerSources(services_.library, services_.playlists);
    if (auto* player = services_.player) {
        controller->setPositionMs(player->state().positionMs);
        connect(player, &Notifier::changed, controller,
                [controller, player] { controller->setPositionMs(player->state().positionMs); });
    }
    if (auto* serverUrl = services_.serverUrl) {
        controller->setHttpBase(wsUrlToHttpBase(serverUrl->value()));
        connect(serverUrl, &Notifier::changed, controller,
                [controller, serverUrl] { controller->setHttpBase(wsUrlToHttpBase(serverUrl->value())); });
    }
    return controller;
}

void QueuePanelFactory::attachAnchor(QObject* panel) {
    if (services_.anchor) services_.anchor->attach(panel);
}

void QueuePanelFactory::detachAnchor(QObject* panel) {
    if (services_.anchor) services_.anchor->detach(panel);
}

}  // namespace korvanta::queue
