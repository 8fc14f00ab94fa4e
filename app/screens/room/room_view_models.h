#pragma once

#include "screens/account/room_pane_view_model.h"
#include "screens/library/library_screen_controller.h"
#include "screens/nowplaying/now_playing_view_model.h"
#include "screens/practice/practice_view_models.h"
#include "screens/room/library_pane_keeper.h"
#include "screens/room/room_view_model.h"
#include "ui/dialog_host.h"
#include "ui/library_avatar.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace korvanta {

// What the room view and its places ask the app for: a view model for each
// place, which belongs to the item that asked for it and goes with it, and
// the window's avatar drop zones. The app's view-model factory is the one
// implementation; the room's pages declare this type, so they never depend
// on how the app is put together.
class RoomViewModels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app's view-model factory")
    // The rail registers its avatars here; file drops ask it which avatar is
    // under the pointer.
    Q_PROPERTY(korvanta::LibraryAvatarDropRegistry* avatarDrops READ avatarDrops CONSTANT)
    // The practice pane's view models; none shows the pane's name.
    Q_PROPERTY(korvanta::practice::PracticeViewModels* practice READ practice CONSTANT)
    // The window's one opener of dialogs, sheets and menus; none opens
    // nothing.
    Q_PROPERTY(korvanta::DialogHost* dialogs READ dialogs CONSTANT)
    // Holds a music pane's library while it still asks or works and the
    // room's body goes (a reconnect); none: the room keeps its own.
    Q_PROPERTY(korvanta::LibraryPaneKeeper* libraryKeeper READ libraryKeeper CONSTANT)

public:
    using QObject::QObject;

    Q_INVOKABLE virtual korvanta::RoomViewModel* room(QObject* owner) = 0;
    Q_INVOKABLE virtual korvanta::nowplaying::NowPlayingViewModel* nowPlaying(QObject* owner) = 0;
    Q_INVOKABLE virtual korvanta::account::RoomPaneViewModel* roomPane(QObject* owner) = 0;
    virtual LibraryAvatarDropRegistry* avatarDrops() = 0;
    virtual practice::PracticeViewModels* practice() { return nullptr; }
    virtual DialogHost* dialogs() const { return nullptr; }
    virtual LibraryPaneKeeper* libraryKeeper() { return nullptr; }
    // A library screen's controller owned by `owner`; none shows the pane's
    // name.
    Q_INVOKABLE virtual korvanta::library::LibraryScreenController* libraryScreen(QObject* owner) {
        Q_UNUSED(owner);
        return nullptr;
    }
};

}  // namespace korvanta
