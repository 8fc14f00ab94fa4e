#include "composition/app_root.h"

#include "composition/app_container.h"
#include "screens/queue/queue_dialog_models.h"
#include "services/account/theme_seed.h"
#include "services/http/rest_conventions.h"
#include "services/library/queue_upload_run.h"
#include "state/last_fade_memory.h"
#include "state/library_notifier.h"
#include "state/server_url_notifier.h"

#include "audio/youtube_driver.h"
#include "audio/youtube_sign_in.h"
#include "platform/web_view_data_folder.h"
#include "ws/is_master_notifier.h"

namespace korvanta {

AppRoot::AppRoot(AppContainer& container, Window window, QObject* parent) : QObject(parent) {
    ActiveThemeSeedNotifier& seed = container.activeThemeSeed();
    shell_ = new AppShell(window.fullScreen, window.textScale,
                          ThemeSeedSource{&seed, [&seed] { return seed.value(); }}, this);
    snackBars_ = new SnackBarController(container.clock(), this);
    routes_ = new RouteStack(this);
    viewModels_ = new ViewModelFactory(container, snackBars_, this);
    queuePanels_ = new queue::QueuePanelFactory(
        {container.room(), container.roomCommands(), container.clock(), container.lastFadeMemory(),
         &container.queueUploads(), snackBars_, &container.player(), &container.serverUrl(),
         &container.queuePanelAnchor(), &container.library(), &container.playlists()},
        this);
    // The queue's sheets and dialogs, reached by each panel through its controller.
    ServerUrlNotifier& serverUrl = container.serverUrl();
    queuePanels_->setDialogs(
        new queue::QueueDialogsFactory({container.room(),
                                        queuePanels_->commands(),
                                        routes_,
                                        {&container.library(), &container.playlists()},
                                        [&serverUrl] { return wsUrlToHttpBase(serverUrl.value()); }},
                                       this));
    IsMasterNotifier& isMaster = container.isMaster();
    youtubeHosts_ = new YouTubeHostsModel({container.youtubeDriver(),
                                           container.youtubeSignIn(),
                                           [&isMaster] { return isMaster.value(); },
                                           {&isMaster},
                                           container.videoSiteOrigin(),
                                           webView2DataFolder(QStringLiteral("lumora_yt_player.WebView2")),
                                           webView2DataFolder(QStringLiteral("lumora.WebView2"))},
                                          this);
    viewModels_->setRoutes(routes_);
}

}  // namespace korvanta
