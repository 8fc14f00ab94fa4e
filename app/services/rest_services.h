#pragma once

#include "services/api_providers.h"
#include "services/auth_service.h"
#include "services/upload_queue_controller.h"
#include "state/server_facts.h"
#include "state/theme_seed.h"
#include "state/viewed_library.h"
#include "state/viewed_playlists.h"

#include <QObject>

#include <memory>

namespace korvanta {

class AppContainer;

// The REST side of the application state: the HTTP layer, the client
// providers, sign-in, the upload queue and the values derived from the
// viewed library. Built once the session entries of the container exist,
// and wired to them here.
class RestServices final : public QObject {
    Q_OBJECT
public:
    // Requests go through the container's HTTP layer. Opening the browser
    // belongs to the GUI; without an opener a browser sign-in fails with its
    // own message.
    explicit RestServices(AppContainer& app, AuthService::BrowserOpener openBrowser = {},
                          QObject* parent = nullptr);
    ~RestServices() override;

    HttpTransport& transport() const { return transport_; }
    ApiProviders& apis() const { return *apis_; }
    AuthService& auth() const { return *auth_; }
    UploadQueueController& uploadQueue() const { return *uploadQueue_; }
    ViewedLibraryOwnerNotifier& viewedLibraryOwner() const { return *viewedOwner_; }
    ViewedLibraryNotifier& viewedLibrary() const { return *viewedLibrary_; }
    ViewedPlaylistsNotifier& viewedPlaylists() const { return *viewedPlaylists_; }
    ViewedSpotifyPlaylistsNotifier& viewedSpotifyPlaylists() const { return *viewedSpotify_; }
    ViewedAppleMusicPlaylistsNotifier& viewedAppleMusicPlaylists() const { return *viewedAppleMusic_; }
    MyThemeColorNotifier& myThemeColor() const { return *myThemeColor_; }
    ActiveThemeSeedNotifier& activeThemeSeed() const { return *activeThemeSeed_; }
    AppleMusicConfiguredNotifier& appleMusicConfigured() const { return *appleMusicConfigured_; }
    LanOriginNotifier& lanOrigin() const { return *lanOrigin_; }

private:
    void updateClients();

    AppContainer& app_;
    HttpTransport& transport_;
    std::unique_ptr<ViewedLibraryOwnerNotifier> viewedOwner_;
    std::unique_ptr<ApiProviders> apis_;
    std::unique_ptr<AuthService> auth_;
    std::unique_ptr<UploadQueueController> uploadQueue_;
    std::unique_ptr<ViewedLibraryNotifier> viewedLibrary_;
    std::unique_ptr<ViewedPlaylistsNotifier> viewedPlaylists_;
    std::unique_ptr<ViewedSpotifyPlaylistsNotifier> viewedSpotify_;
    std::unique_ptr<ViewedAppleMusicPlaylistsNotifier> viewedAppleMusic_;
    std::unique_ptr<MyThemeColorNotifier> myThemeColor_;
    std::unique_ptr<ActiveThemeSeedNotifier> activeThemeSeed_;
    std::unique_ptr<AppleMusicConfiguredNotifier> appleMusicConfigured_;
    std::unique_ptr<LanOriginNotifier> lanOrigin_;
};

}  // namespace korvanta
