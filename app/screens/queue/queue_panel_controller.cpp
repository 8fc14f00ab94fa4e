#include "queue_panel_controller.h"

#include "queue_dialog_models.h"

namespace korvanta::queue {

QueuePanelController::QueuePanelController(const QueuePanelInputs& inputs, QueueCommands& commands,
                                           const QueuePanelTools& tools, bool workspaceMode, QObject* parent)
    : QObject(parent),
      workspaceMode_(workspaceMode),
      rows_(new QueueRowsController(inputs, commands, tools.clock, tools.snackBars, this)),
      follow_(new QueueFollowController(*rows_, commands, this)),
      drop_(new QueueDropController(*rows_, tools, this)),
      pinned_(new QueuePinnedController(*rows_, *drop_, this)),
      toolbar_(
          new QueueToolbarController(*rows_, commands, tools.lastFade, workspaceMode, this)),
      workspace_(new QueueWorkspaceController(*rows_, commands, workspaceMode, this)),
      dialogs_(tools.dialogs) {}

// The parts watch the rows: they go first.
QueuePanelController::~QueuePanelController() {
    delete workspace_;
    delete toolbar_;
    delete pinned_;
    delete drop_;
    delete follow_;
    delete rows_;
}

}  // namespace korvanta::queue
