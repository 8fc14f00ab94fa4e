#include "queue_panel_factory.h"

#include "state/ui_signals.h"

namespace korvanta::queue {

QueuePanelFactory::QueuePanelFactory(QueuePanelInputs inputs, QueueCommands& commands, QueuePanelTools tools,
                                     QueuePanelAnchor* anchor, QObject* parent)
    : QObject(parent),
      inputs_(std::move(inputs)),
      commands_(commands),
      tools_(std::move(tools)),
      anchor_(anchor) {}

QueuePanelController* QueuePanelFactory::create(bool workspaceMode, QObject* owner) {
    return new QueuePanelController(inputs_, commands_, tools_, workspaceMode, owner ? owner : this);
}

void QueuePanelFactory::attachAnchor(QObject* panel) {
    if (anchor_) anchor_->attach(panel);
}

void QueuePanelFactory::detachAnchor(QObject* panel) {
    if (anchor_) anchor_->detach(panel);
}

}  // namespace korvanta::queue
