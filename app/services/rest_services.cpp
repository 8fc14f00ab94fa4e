#include "services/rest_services.h"

#include "state/app_container.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"
#include "ws/connection_controller.h"

namespace korvanta {

RestServices::RestServices(AppContainer& app, AuthService::BrowserOpener openBrowser, QObject* parent)
    : QObject(parent), app_(app), transport_(app.transport()) {
    ConnectionController& connection = app_.connection();
    const SessionSource session{&connection,
                                [&connection]() -> const ConnectionState& { return connection.state(); }};
    ServerUrlNotifier& serverUrl = app_.serverUrl();
    const ServerUrlSource url{&serverUrl, [&serverUrl] { return serverUrl.value(); }};

    viewedOwner_ = std::make_unique<ViewedLibraryOwnerNotifier>(app_.room());
    apis_ = std::make_unique<ApiProviders>(transport_);
    auth_ = std::make_unique<AuthService>(app_.store(), app_.clock(), transport_, std::move(openBrowser));
    uploadQueue_ = std::make_unique<UploadQueueController>(
        app_.clock(), [apis = apis_.get()] { return apis->library.value(); });

    // Clients first, so that everything below reads the client of the moment.
    const auto clients = [this] { updateClients(); };
    QObject::connect(&connection, &Notifier::changed, this, clients);
    QObject::connect(&serverUrl, &Notifier::changed, this, clients);
    QObject::connect(viewedOwner_.get(), &Notifier::changed, this, clients);
    QObject::connect(&app_.room(), &Notifier::changed, this, clients);
    updateClients();

    viewedLibrary_ =
        std::make_unique<ViewedLibraryNotifier>(session, *viewedOwner_, app_.library(), app_.room(),
                                                [apis = apis_.get()] { return apis->library.value(); });
    viewedPlaylists_ = std::make_unique<ViewedPlaylistsNotifier>(session, *viewedOwner_, apis_->playlists,
                                                                 app_.room(), app_.playlists());
    viewedSpotify_ = std::make_unique<ViewedSpotifyPlaylistsNotifier>(*viewedOwner_, apis_->playlists,
                                                                      app_.room(), fetchSpotifyPlaylists);
    viewedAppleMusic_ = std::make_unique<ViewedAppleMusicPlaylistsNotifier>(
        *viewedOwner_, apis_->playlists, app_.room(), fetchAppleMusicPlaylists);
    myThemeColor_ = std::make_unique<MyThemeColorNotifier>(session);
    activeThemeSeed_ =
        std::make_unique<ActiveThemeSeedNotifier>(session, *viewedOwner_, *myThemeColor_, app_.room());
    appleMusicConfigured_ = std::make_unique<AppleMusicConfiguredNotifier>(session, url, transport_);
    lanOrigin_ = std::make_unique<LanOriginNotifier>(session, url, transport_, app_.clock());
}

RestServices::~RestServices() = default;

void RestServices::updateClients() {
    const ConnectionState& state = app_.connection().state();
    ApiInputs inputs;
    inputs.serverUrl = app_.serverUrl().value();
    if (state.user) inputs.userId = QString::fromStdString(state.user->id);
    inputs.bearerToken = state.bearerToken;
    inputs.viewedOwner = viewedOwner_->value();
    if (app_.room().value()) inputs.roomId = QString::fromStdString(app_.room().value()->id);
    apis_->update(inputs);
}

}  // namespace korvanta
