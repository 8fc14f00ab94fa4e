#include "queue_panel_factory.h"

#include "audio/player_controller.h"
#include "queue_dialog_models.h"

namespace korvanta::queue {

QueuePanelFactory::QueuePanelFactory(Services services, QObject* parent)
    : QObject(parent), services_(services), commands_(services.connection, services.room) {}

QueuePanelController* QueuePanelFactory::create(bool workspaceMode, QObject* owner) {
    auto* controller = new QueuePanelController({services_.room, commands_, services_.clock,
                                                 services_.lastFade, services_.uploads, services_.snackBars},
                                                workspaceMode, owner ? owner : this);
    if (dialogs_) dialogs_->attach(controller);
    if (auto* player = services_.player) {
        controller->setPositionMs(player->state().positionMs);
        connect(player, &Notifier::changed, controller,
                [controller, player] { controller->setPositionMs(player->state().positionMs); });
    }
    return controller;
}

}  // namespace korvanta::queue
