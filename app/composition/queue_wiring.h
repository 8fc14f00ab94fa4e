#pragma once

// The queue's panels and their sheets and dialogs on the container's state,
// as start-up makes them: one set of commands over the room's requests (whose
// gate says what could not be sent), the dialogs, then the panel factory
// that hands each panel its dialogs.

#include "screens/queue/queue_commands.h"
#include "screens/queue/queue_dialog_models.h"
#include "screens/queue/queue_panel_factory.h"

#include <QObject>

#include <memory>

namespace korvanta {

class AppContainer;
class DialogHost;
class RouteStack;
class SnackBarController;

class QueueWiring final : public QObject {
    Q_OBJECT
public:
    // `dialogHost` none: the queue's sheets and dialogs do not open.
    QueueWiring(AppContainer& container, RouteStack* routes, SnackBarController* snackBars,
                DialogHost* dialogHost = nullptr, QObject* parent = nullptr);
    ~QueueWiring() override;

    queue::QueuePanelFactory* panels() const { return panels_.get(); }
    queue::QueueDialogsFactory* dialogs() const { return dialogs_.get(); }

private:
    // The factories go before the commands they send through.
    std::unique_ptr<queue::QueueCommands> commands_;
    std::unique_ptr<queue::QueueDialogsFactory> dialogs_;
    std::unique_ptr<queue::QueuePanelFactory> panels_;
};

}  // namespace korvanta
