#pragma once

// One queue panel (the console's, the narrow tab's or the workspace's): its
// parts, each the one owner of its concern, made together on the same
// inputs. The rows hold the room, the groups and the drop gaps; the follow
// part keeps the active item in view; the drop part takes files in; the
// pinned header, the toolbar and the workspace read the rows. QML binds to
// the part that owns the state it shows.

#include "queue_drop_controller.h"
#include "queue_follow_controller.h"
#include "queue_panel_inputs.h"
#include "queue_pinned_controller.h"
#include "queue_rows_controller.h"
#include "queue_toolbar_controller.h"
#include "queue_workspace_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace korvanta::queue {

class QueueCommands;
class QueueDialogsFactory;

class QueuePanelController final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Queue panels are made by the queue panel factory")
    Q_PROPERTY(bool workspaceMode READ workspaceMode CONSTANT)
    Q_PROPERTY(korvanta::queue::QueueRowsController* rows READ rows CONSTANT)
    Q_PROPERTY(korvanta::queue::QueueFollowController* follow READ follow CONSTANT)
    Q_PROPERTY(korvanta::queue::QueueDropController* drop READ drop CONSTANT)
    Q_PROPERTY(korvanta::queue::QueuePinnedController* pinned READ pinned CONSTANT)
    Q_PROPERTY(korvanta::queue::QueueToolbarController* toolbar READ toolbar CONSTANT)
    Q_PROPERTY(korvanta::queue::QueueWorkspaceController* workspace READ workspace CONSTANT)
    // The sheets and dialogs the panel opens.
    Q_PROPERTY(korvanta::queue::QueueDialogsFactory* dialogs READ dialogs CONSTANT)

public:
    QueuePanelController(const QueuePanelInputs& inputs, QueueCommands& commands,
                         const QueuePanelTools& tools, bool workspaceMode, QObject* parent = nullptr);
    ~QueuePanelController() override;

    bool workspaceMode() const { return workspaceMode_; }
    QueueRowsController* rows() const { return rows_; }
    QueueFollowController* follow() const { return follow_; }
    QueueDropController* drop() const { return drop_; }
    QueuePinnedController* pinned() const { return pinned_; }
    QueueToolbarController* toolbar() const { return toolbar_; }
    QueueWorkspaceController* workspace() const { return workspace_; }
    QueueDialogsFactory* dialogs() const { return dialogs_; }

private:
    bool workspaceMode_;
    QueueRowsController* rows_;
    QueueFollowController* follow_;
    QueueDropController* drop_;
    QueuePinnedController* pinned_;
    QueueToolbarController* toolbar_;
    QueueWorkspaceController* workspace_;
    QueueDialogsFactory* dialogs_;
};

}  // namespace korvanta::queue
