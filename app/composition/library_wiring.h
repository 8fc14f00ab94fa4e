#pragma once

// The library browser on the container's state, as start-up makes it: room
// commands on the session's socket, its reports on the snack bar, and one
// controller (with its dialogs on the route stack) per screen that asks.

#include "screens/library/library_commands.h"
#include "screens/library/library_screen_controller.h"
#include "screens/library/library_view_commands.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace korvanta {

class AppContainer;
class DialogHost;
class LibraryAvatarDropRegistry;
class RouteStack;
class SnackBarController;

class LibraryWiring final : public QObject {
    Q_OBJECT
public:
    LibraryWiring(AppContainer& container, SnackBarController* snackBars, RouteStack* routes = nullptr,
                  QObject* parent = nullptr);
    ~LibraryWiring() override;

    // A screen's controller, owned by `owner` (the room scope's music pane,
    // or a library page); its dialogs go with it. A drag drops on the
    // avatars of `avatarDrops`.
    library::LibraryScreenController* screen(QObject* owner,
                                             LibraryAvatarDropRegistry* avatarDrops = nullptr);
    // Where the screens' opened playlists get their views' models.
    void setPlaylistViews(QObject* playlistViews) { playlistViews_ = playlistViews; }
    // The playlists' verbs, which outlive the screens: "New playlist" goes
    // through them.
    void setPlaylistCommands(playlists::PlaylistCommands* commands) { playlistCommands_ = commands; }
    // The window's dialog host: the screens' dialogs and menus open there.
    void setDialogs(DialogHost* dialogs);

private:
    AppContainer& container_;
    QPointer<RouteStack> routes_;
    QPointer<QObject> playlistViews_;
    playlists::PlaylistCommands* playlistCommands_ = nullptr;
    QPointer<DialogHost> dialogs_;
    std::unique_ptr<library::LibraryFeedback> feedback_;
    // Drops and imports carried on once the user let go, whatever becomes
    // of the screen that took them.
    std::unique_ptr<library::LibraryUploadWork> uploadWork_;
    // The library's verbs, one for every screen.
    std::unique_ptr<LibraryCommands> verbs_;
    // What the screens tell the app: whose library, the narrow search,
    // being up, the hidden Apple Music playlists.
    std::unique_ptr<library::AppLibraryViewCommands> view_;
};

}  // namespace korvanta
