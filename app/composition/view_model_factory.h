#pragma once

#include "screens/account/ai_command_view_model.h"
#include "screens/account/confirmation_model.h"
#include "screens/account/profile_view_model.h"
#include "screens/account/room_pane_view_model.h"
#include "screens/account/service_account_commands.h"
#include "screens/account/share_settings_view_model.h"
#include "screens/home/connect_form_view_model.h"
#include "screens/home/home_view_model.h"
#include "screens/home/home_view_models.h"
#include "screens/home/linked_accounts_view_model.h"
#include "screens/home/lobby_view_model.h"
#include "screens/home/service_home_commands.h"
#include "screens/nowplaying/now_playing_view_model.h"
#include "screens/nowplaying/player_commands.h"
#include "screens/playlists/playlist_view_models.h"
#include "screens/room/room_scope.h"
#include "screens/room/room_view_commands.h"
#include "screens/room/room_view_model.h"
#include "ui/dialog_host.h"
#include "ui/dialog_route.h"
#include "ui/library_avatar.h"
#include "ui/route_stack.h"
#include "ui/snack_bar_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

namespace korvanta {

class AppContainer;
class ConsoleTint;
class PlaylistWiring;
class LibraryWiring;
class PracticeWiring;
class RouteStack;

// Where QML gets its view models: each is built on the container's
// notifiers (as Watched inputs) and its area's commands. A view model of the
// home screen belongs to the view item that asked for it, so it goes away
// with that view (a sign-in form gone mid sign-in writes nothing); the room's
// belong to the room scope, which the factory makes as the device enters a
// room and drops as it leaves it. Everything else it hands out comes in at
// construction.
class ViewModelFactory final : public HomeViewModels {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Handed over by the app root")
    // The playlist views and dialogs the library opens.
    Q_PROPERTY(korvanta::playlists::PlaylistViewModels* playlists READ playlists CONSTANT)

public:
    using TintMaker = std::function<ConsoleTint*(QObject* owner)>;

    // What the view models get besides the container's state. The app root
    // passes all of it; a test passes what its screens use.
    struct Deps {
        SnackBarController* snackBars = nullptr;
        // Null: no expanded-player route.
        RouteStack* routes = nullptr;
        // Null: the home screen's dialogs do not open. The factory adds the
        // kinds of the home screen and its room.
        DialogHost* dialogs = nullptr;
        // Where the scrub row finds waveform peaks; none draws the plain slider.
        nowplaying::PeaksSource* peaks = nullptr;
        // Makes the console card's colour source for each room view; without
        // one the card uses the theme's primary colour.
        TintMaker tint;
        // Null opens addresses with the desktop's default browser.
        std::function<bool(const QUrl&)> openBrowser;
        // Makes the room's queue panels; none shows their places' names.
        queue::QueuePanelFactory* queuePanels = nullptr;
        // How a voice recorder is made; null records with the default microphone.
        std::function<std::shared_ptr<VoiceRecorder>()> makeRecorder;
    };

    ViewModelFactory(AppContainer& container, Deps deps, QObject* parent = nullptr);
    explicit ViewModelFactory(AppContainer& container) : ViewModelFactory(container, Deps{}) {}
    ~ViewModelFactory() override;

    korvanta::HomeViewModel* home(QObject* owner) override;
    korvanta::ConnectFormViewModel* connectForm(QObject* owner) override;
    korvanta::LobbyViewModel* lobby(QObject* owner) override;
    korvanta::LinkedAccountsViewModel* linkedAccounts(QObject* owner) override;
    // The room scope's models, each owned by `owner`.
    korvanta::RoomViewModel* room(QObject* owner);
    korvanta::nowplaying::NowPlayingViewModel* nowPlaying(QObject* owner);
    korvanta::account::RoomPaneViewModel* roomPane(QObject* owner);
    // The dialogs' own models below belong to the dialog (`owner`) and are
    // its place on the route stack.
    Q_INVOKABLE korvanta::account::MembersDialogViewModel* membersDialog(QObject* owner);
    Q_INVOKABLE korvanta::account::RoomInfoDialogModel* roomInfoDialog(QObject* owner);
    // "close-room", "disconnect-others" (`asker`: the members dialog that
    // asked, closed after a yes) or "sign-out-everywhere" (`asker`: the
    // profile sheet's model).
    Q_INVOKABLE korvanta::account::ConfirmationModel* confirmation(const QString& kind, QObject* asker,
                                                                   QObject* owner);
    Q_INVOKABLE korvanta::account::AiCommandViewModel* aiCommand(QObject* owner);
    Q_INVOKABLE korvanta::account::ProfileViewModel* profile(QObject* owner);
    korvanta::account::ShareSettingsViewModel* shareSettings(QObject* owner) override;
    // The route of any other popup of the home screen (a message, a menu).
    Q_INVOKABLE korvanta::DialogRoute* dialogRoute(const QString& name, QObject* owner);

    DialogHost* dialogs() const override { return dialogs_; }
    RoomScope* roomScope() const override { return roomScope_; }
    LibraryAvatarDropRegistry* avatarDrops() { return &avatarDrops_; }
    practice::PracticeViewModels* practice();
    playlists::PlaylistViewModels* playlists();
    // A library page's own screen (the lobby's, a shared link's); the
    // room's music pane is the room scope's.
    korvanta::library::LibraryScreenController* libraryScreen(QObject* owner) override;

private:
    AppContainer& container_;
    QPointer<SnackBarController> snackBars_;
    QPointer<RouteStack> routes_;
    QPointer<DialogHost> dialogs_;
    nowplaying::PeaksSource* peaks_ = nullptr;
    void addDialogKinds(DialogHost& dialogs);
    // Makes the scope as the device enters a room, keeps it while the
    // session joins the same room again, drops it once out of the room.
    void followRoom();
    RoomScope* makeRoomScope(const QString& roomId);
    std::function<std::shared_ptr<VoiceRecorder>()> makeRecorder_;
    bool openBrowser(const QUrl& url) const;
    account::RoomPaneInputs roomPaneInputs();

    // The ports the view models act through: stateless over the container,
    // so one of each serves every view model for the factory's lifetime.
    nowplaying::PlayerControllerCommands playerCommands_;
    AppRoomViewCommands roomViewCommands_;
    ServiceHomeCommands homeCommands_;
    account::ServiceAccountCommands accountCommands_;
    LibraryAvatarDropRegistry avatarDrops_;
    PracticeWiring* practice_ = nullptr;
    PlaylistWiring* playlists_ = nullptr;
    LibraryWiring* library_ = nullptr;
    TintMaker tintMaker_;
    std::function<bool(const QUrl&)> openBrowser_;
    QPointer<queue::QueuePanelFactory> queuePanels_;
    // The scope of the room the device is in; the destructor drops it
    // first, so its models go before the wirings they act through.
    QPointer<RoomScope> roomScope_;
};

}  // namespace korvanta
