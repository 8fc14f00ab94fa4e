#pragma once

// Makes the queue panel's controller for each of its placements (the
// console, the narrow queue tab, the workspace): each placement has its own
// collapse, follow and drop state, all of them share the room, the commands,
// the uploads and the fade memory.

#include "queue_commands.h"
#include "queue_panel_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <functional>

namespace korvanta {
class PlayerController;
class QueuePanelAnchor;
class ServerUrlNotifier;
}  // namespace korvanta

namespace korvanta::queue {

class QueueDialogsFactory;

class QueuePanelFactory final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by start-up")
public:
    struct Services {
        RoomNotifier& room;
        RoomCommands& roomCommands;
        Clock& clock;
        LastFadeMemory& lastFade;
        QueueUploadRun* uploads = nullptr;
        SnackBarController* snackBars = nullptr;
        PlayerController* player = nullptr;      // the position the groups' progress reads
        ServerUrlNotifier* serverUrl = nullptr;  // the base of the rows' cover addresses
        QueuePanelAnchor* anchor = nullptr;      // where the library's fly-to-queue aims
        LibrarySource* library = nullptr;        // what break rows name their filler from
        PlaylistSource* playlists = nullptr;
    };

    explicit QueuePanelFactory(Services services, QObject* parent = nullptr);

    // A controller owned by `owner` (the placement's view), so it goes with it.
    Q_INVOKABLE korvanta::queue::QueuePanelController* create(bool workspaceMode, QObject* owner);
    // The panel now on screen; a panel that goes takes only itself away.
    Q_INVOKABLE void attachAnchor(QObject* panel);
    Q_INVOKABLE void detachAnchor(QObject* panel);

    // The sheets and dialogs every panel made from here opens.
    void setDialogs(QueueDialogsFactory* dialogs) { dialogs_ = dialogs; }
    QueueCommands& commands() { return commands_; }

private:
    QueueDialogsFactory* dialogs_ = nullptr;
    Services services_;
    ConnectionQueueCommands commands_;
};

}  // namespace korvanta::queue
