#pragma once

#include "screens/account/room_pane_view_model.h"
#include "screens/library/library_screen_controller.h"
#include "screens/nowplaying/now_playing_view_model.h"
#include "screens/practice/practice_screen_model.h"
#include "screens/practice/practice_view_models.h"
#include "screens/queue/queue_panel_controller.h"
#include "screens/queue/queue_panel_factory.h"
#include "screens/room/room_view_model.h"
#include "ui/dialog_host.h"
#include "ui/library_avatar.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace korvanta {

// The screen models of the room the device is in, made as it enters the
// room and dropped as it leaves it. A layout change rebuilds the room's
// views and a reconnect unloads them, but the models stay here, so a tab,
// an open folder, a search, a question being typed and an action on its way
// outlive both. Views bind to these models and own none of them.
class RoomScope final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made as the device enters a room")
    Q_PROPERTY(korvanta::RoomViewModel* room READ room CONSTANT)
    Q_PROPERTY(korvanta::nowplaying::NowPlayingViewModel* nowPlaying READ nowPlaying CONSTANT)
    Q_PROPERTY(korvanta::account::RoomPaneViewModel* roomPane READ roomPane CONSTANT)
    // The music pane: the library and its playlists.
    Q_PROPERTY(korvanta::library::LibraryScreenController* library READ library CONSTANT)
    Q_PROPERTY(korvanta::practice::PracticeScreenModel* practice READ practice CONSTANT)
    // Where the practice editors and their dialogs get their models.
    Q_PROPERTY(korvanta::practice::PracticeViewModels* practiceViews READ practiceViews CONSTANT)
    // The queue panel of the console and the narrow Queue tab (never both
    // on screen), and the workspace's.
    Q_PROPERTY(korvanta::queue::QueuePanelController* queue READ queue CONSTANT)
    Q_PROPERTY(korvanta::queue::QueuePanelController* queueWorkspace READ queueWorkspace CONSTANT)
    // Where the queue panel on screen is announced (the library aims its
    // fly-to-queue there).
    Q_PROPERTY(korvanta::queue::QueuePanelFactory* queuePanels READ queuePanels CONSTANT)
    Q_PROPERTY(korvanta::DialogHost* dialogs READ dialogs CONSTANT)
    Q_PROPERTY(korvanta::LibraryAvatarDropRegistry* avatarDrops READ avatarDrops CONSTANT)

public:
    // What the scope shows; every model given is the scope's from then on,
    // the shared parts (practice views, panel factory, dialogs, drops) stay
    // their owners'. A part left null shows its place's name.
    struct Parts {
        RoomViewModel* room = nullptr;
        nowplaying::NowPlayingViewModel* nowPlaying = nullptr;
        account::RoomPaneViewModel* roomPane = nullptr;
        library::LibraryScreenController* library = nullptr;
        practice::PracticeScreenModel* practice = nullptr;
        queue::QueuePanelController* queue = nullptr;
        // Left null with panels to make it from, it is made the first time
        // it is asked for: until the workspace opens, a long queue's every
        // push would build the rows of a panel no one sees.
        queue::QueuePanelController* queueWorkspace = nullptr;
        practice::PracticeViewModels* practiceViews = nullptr;
        queue::QueuePanelFactory* queuePanels = nullptr;
        DialogHost* dialogs = nullptr;
        LibraryAvatarDropRegistry* avatarDrops = nullptr;
    };

    RoomScope(QString roomId, Parts parts, QObject* parent = nullptr);

    const QString& roomId() const { return roomId_; }
    RoomViewModel* room() const { return parts_.room; }
    nowplaying::NowPlayingViewModel* nowPlaying() const { return parts_.nowPlaying; }
    account::RoomPaneViewModel* roomPane() const { return parts_.roomPane; }
    library::LibraryScreenController* library() const { return parts_.library; }
    practice::PracticeScreenModel* practice() const { return parts_.practice; }
    practice::PracticeViewModels* practiceViews() const { return parts_.practiceViews; }
    queue::QueuePanelController* queue() const { return parts_.queue; }
    queue::QueuePanelController* queueWorkspace() const;
    queue::QueuePanelFactory* queuePanels() const { return parts_.queuePanels; }
    DialogHost* dialogs() const { return parts_.dialogs; }
    LibraryAvatarDropRegistry* avatarDrops() const { return parts_.avatarDrops; }

private:
    QString roomId_;
    mutable Parts parts_;
};

}  // namespace korvanta
