#pragma once

// Makes the queue panel's controller for each of its placements (the
// console, the narrow queue tab, the workspace): each placement has its own
// collapse, follow and drop state, all of them share the inputs, the
// commands, the uploads, the fade memory and the dialogs.

#include "queue_panel_controller.h"
#include "queue_panel_inputs.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace korvanta {
class QueuePanelAnchor;
}

namespace korvanta::queue {

class QueueCommands;

class QueuePanelFactory final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by start-up")
public:
    // `anchor`: where the library's fly-to-queue aims; none aims nowhere.
    QueuePanelFactory(QueuePanelInputs inputs, QueueCommands& commands, QueuePanelTools tools,
                      QueuePanelAnchor* anchor = nullptr, QObject* parent = nullptr);

    // A controller owned by `owner` (the placement's view), so it goes with it.
    Q_INVOKABLE korvanta::queue::QueuePanelController* create(bool workspaceMode, QObject* owner);
    // The panel now on screen; a panel that goes takes only itself away.
    Q_INVOKABLE void attachAnchor(QObject* panel);
    Q_INVOKABLE void detachAnchor(QObject* panel);

private:
    QueuePanelInputs inputs_;
    QueueCommands& commands_;
    QueuePanelTools tools_;
    QueuePanelAnchor* anchor_;
};

}  // namespace korvanta::queue
