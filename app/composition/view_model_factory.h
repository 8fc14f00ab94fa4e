#pragma once

#include "screens/account/ai_command_view_model.h"
#include "screens/account/api_backends.h"
#include "screens/account/profile_view_model.h"
#include "screens/account/room_pane_view_model.h"
#include "screens/account/share_settings_view_model.h"
#include "screens/home/connect_form_view_model.h"
#include "screens/home/home_view_model.h"
#include "screens/home/linked_accounts_view_model.h"
#include "screens/home/lobby_view_model.h"
#include "screens/nowplaying/expanded_sheet_route.h"
#include "screens/nowplaying/now_playing_view_model.h"
#include "screens/nowplaying/player_port.h"
#include "screens/room/room_view_model.h"
#include "ui/library_avatar.h"
#include "ui/route_stack.h"
#include "ui/snack_bar_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

namespace korvanta {

class AppContainer;
class ConsoleTint;
class RouteStack;

// Where QML gets its view models: each is built on the container's
// notifiers (as Watched inputs) and its area's commands, and belongs to the
// view item that asked for it, so it goes away with that view (a sign-in form
// gone mid sign-in writes nothing). Everything else it hands out comes in at
// construction.
class ViewModelFactory final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Handed over by the app root")
    // The window's avatar drop zones: the rail registers its avatars here,
    // file drops ask it which avatar is under the pointer.
    Q_PROPERTY(korvanta::LibraryAvatarDropRegistry* avatarDrops READ avatarDrops CONSTANT)

public:
    using TintMaker = std::function<ConsoleTint*(QObject* owner)>;

    // What the view models get besides the container's state. The app root
    // passes all of it; a test passes what its screens use.
    struct Deps {
        SnackBarController* snackBars = nullptr;
        // Null: no expanded-player route.
        RouteStack* routes = nullptr;
        // Where the scrub row finds waveform peaks; none draws the plain slider.
        nowplaying::PeaksSource* peaks = nullptr;
        // Makes the console card's colour source for each room view; without
        // one the card uses the theme's primary colour.
        TintMaker tint;
        // Null opens addresses with the desktop's default browser.
        std::function<bool(const QUrl&)> openBrowser;
        // How a voice recorder is made; null records with the default microphone.
        std::function<std::shared_ptr<VoiceRecorder>()> makeRecorder;
    };

    ViewModelFactory(AppContainer& container, Deps deps, QObject* parent = nullptr);
    explicit ViewModelFactory(AppContainer& container) : ViewModelFactory(container, Deps{}) {}

    Q_INVOKABLE korvanta::HomeViewModel* home(QObject* owner);
    Q_INVOKABLE korvanta::ConnectFormViewModel* connectForm(QObject* owner);
    Q_INVOKABLE korvanta::LobbyViewModel* lobby(QObject* owner);
    Q_INVOKABLE korvanta::RoomViewModel* room(QObject* owner);
    Q_INVOKABLE korvanta::LinkedAccountsViewModel* linkedAccounts(QObject* owner);
    Q_INVOKABLE korvanta::nowplaying::NowPlayingViewModel* nowPlaying(QObject* owner);
    // The expanded player's route for `player`; belongs to `owner` like the
    // view models. Null without a route stack.
    Q_INVOKABLE korvanta::nowplaying::ExpandedSheetRoute* expandedSheet(
        korvanta::nowplaying::NowPlayingViewModel* player, QObject* owner);
    Q_INVOKABLE korvanta::account::RoomPaneViewModel* roomPane(QObject* owner);
    Q_INVOKABLE korvanta::account::AiCommandViewModel* aiCommand(QObject* owner);
    Q_INVOKABLE korvanta::account::ProfileViewModel* profile(QObject* owner);
    Q_INVOKABLE korvanta::account::ShareSettingsViewModel* shareSettings(QObject* owner);

    LibraryAvatarDropRegistry* avatarDrops() { return &avatarDrops_; }

private:
    AppContainer& container_;
    QPointer<SnackBarController> snackBars_;
    QPointer<RouteStack> routes_;
    nowplaying::PeaksSource* peaks_ = nullptr;
    std::function<std::shared_ptr<VoiceRecorder>()> makeRecorder_;
    // The ports the view models act through: stateless over the container,
    // so one of each serves every view model for the factory's lifetime.
    nowplaying::PlayerControllerPort playerPort_;
    account::ConnectionRoomCommands roomCommands_;
    account::ApiVoiceBackend voice_;
    account::ApiAccountBackend account_;
    account::ApiSharingBackend sharing_;
    account::QtClipboard clipboard_;
    LibraryAvatarDropRegistry avatarDrops_;
    TintMaker tintMaker_;
    std::function<bool(const QUrl&)> openBrowser_;
};

}  // namespace korvanta
