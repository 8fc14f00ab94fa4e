#include "composition/app_root.h"

#include "composition/app_container.h"
#include "composition/queue_wiring.h"
#include "services/account/theme_seed.h"
#include "services/http/rest_conventions.h"
#include "services/library/queue_upload_run.h"
#include "state/last_fade_memory.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"

#include "audio/player_controller.h"
#include "audio/youtube_driver.h"
#include "audio/youtube_sign_in.h"
#include "platform/web_view_data_folder.h"
#include "ws/connection_controller.h"
#include "ws/is_master_notifier.h"

namespace korvanta {

AppRoot::AppRoot(AppContainer& container, Window window, QObject* parent) : QObject(parent) {
    ActiveThemeSeedNotifier& seed = container.activeThemeSeed();
    shell_ =
        new AppShell(window.fullScreen, window.textScale, {&seed, [&seed] { return seed.value(); }}, this);
    snackBars_ = new SnackBarController(container.clock(), this);
    routes_ = new RouteStack(this);
    dialogs_ = new DialogHost(routes_, this);
    artwork_ = new ArtworkServices(container.transport(), container.clock(), this);
    ConnectionController& session = container.connection();
    ServerUrlNotifier& server = container.serverUrl();
    emptyOnSessionEnd(*artwork_, {&session, [&session] { return session.state(); }},
                      {&server, [&server] { return server.value(); }});
    peaks_ = std::make_unique<ServicePeaksSource>(artwork_->peaks());
    ViewModelFactory::Deps deps;
    deps.snackBars = snackBars_;
    deps.routes = routes_;
    deps.dialogs = dialogs_;
    deps.peaks = peaks_.get();
    deps.tint = [tints = &artwork_->tints()](QObject* owner) -> ConsoleTint* {
        return new CoverConsoleTint(*tints, owner);
    };
    deps.openBrowser = std::move(window.openBrowser);
    deps.makeRecorder = std::move(window.makeRecorder);
    queuePanels_ = (new QueueWiring(container, routes_, snackBars_, dialogs_, this))->panels();
    deps.queuePanels = queuePanels_;
    viewModels_ = new ViewModelFactory(container, std::move(deps), this);
    unfinishedWork_ = new UnfinishedWork(container, dialogs_, snackBars_, this);
    shareIntent_ = &container.shareIntent();
    IsMasterNotifier& isMaster = container.isMaster();
    RoomNotifier& room = container.room();
    // The player page is made when the master's queue is about to play a
    // video-site item, not when the device becomes master.
    youtubeHosts_ =
        new YouTubeHostsModel({container.youtubeDriver(),
                               container.youtubeSignIn(),
                               [&isMaster] { return isMaster.value(); },
                               {&isMaster, &room},
                               [&room] { return room.value(); },
                               container.videoSiteOrigin(),
                               webView2DataFolder(QStringLiteral("lumora_yt_player.WebView2")),
                               webView2DataFolder(QStringLiteral("lumora.WebView2")),
                               [&player = container.player()] {
                                   const PlayerState& music = player.state();
                                   return music.loading && music.support == PlaybackSupport::uploaded;
                               },
                               &container.player()},
                              this);
}

AppRoot::~AppRoot() {
    // The room's models first: they act through the queue's wiring.
    delete viewModels_;
}

}  // namespace korvanta
