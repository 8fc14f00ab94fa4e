#include "composition/library_wiring.h"

#include "audio/apple_music_driver.h"
#include "composition/app_container.h"
#include "screens/library/library_dialog_host.h"
#include "services/api/api_providers.h"
#include "services/api/server_facts.h"
#include "services/http/rest_conventions.h"
#include "services/library/upload_queue_controller.h"
#include "services/library/viewed_library.h"
#include "services/library/viewed_playlists.h"
#include "services/links/pending_links.h"
#include "state/library_notifier.h"
#include "state/preferences.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"
#include "state/session_notifiers.h"
#include "state/ui_signals.h"
#include "ui/dialog_host.h"
#include "ui/name_prompt.h"
#include "ui/route_stack.h"
#include "ui/snack_bar_controller.h"
#include "ws/connection_controller.h"

#include <algorithm>

namespace korvanta {

namespace {

// The screen's reports on the window's snack bar; an undo is its action.
class SnackBarLibraryFeedback final : public library::LibraryFeedback {
public:
    explicit SnackBarLibraryFeedback(SnackBarController* snackBars) : snackBars_(snackBars) {}
    void report(const QString& message, AppToast tone, std::function<void()> undo) override {
        if (!snackBars_) return;
        if (undo)
            snackBars_->show(message, tone, QStringLiteral("Undo"), std::move(undo));
        else
            snackBars_->show(message, tone);
    }

private:
    QPointer<SnackBarController> snackBars_;
};

}  // namespace

LibraryWiring::LibraryWiring(AppContainer& container, SnackBarController* snackBars, RouteStack* routes,
                             QObject* parent)
    : QObject(parent),
      container_(container),
      routes_(routes),
      feedback_(std::make_unique<SnackBarLibraryFeedback>(snackBars)),
      verbs_(std::make_unique<ApiLibraryCommands>([&container] { return container.apis().library.value(); },
                                                  &container.library(), &container.libraryTileSize(),
                                                  &container.libraryRowDensity(),
                                                  [&container] { return container.apis().sharing.value(); })),
      view_(std::make_unique<library::AppLibraryViewCommands>()) {
    uploadWork_ = std::make_unique<library::LibraryUploadWork>(&container.uploadQueue(), *feedback_);
    // The library's name prompts are kept here, past their screens; a name
    // typed for one user must never go to the next one's library, so at a
    // sign-out they close, as the other areas' prompts do.
    connect(&container.apis().library, &Notifier::changed, this, [this, &container] {
        if (container.apis().library.value()) return;
        for (NamePrompt* prompt : findChildren<NamePrompt*>(Qt::FindDirectChildrenOnly)) prompt->dismiss();
    });
    view_->owner = &container.viewedLibraryOwner();
    view_->searchActive = &container.librarySearchActive();
    view_->mounted = &container.libraryMounted();
    view_->hiddenAppleMusic = &container.hiddenAppleMusicPlaylistIds();
    view_->pendingImport = &container.pendingImportUrl();
    view_->importFolders = &container.lastImportFolder();
}

LibraryWiring::~LibraryWiring() = default;

void LibraryWiring::setDialogs(DialogHost* dialogs) {
    dialogs_ = dialogs;
    if (dialogs_) library::LibraryDialogHost::addKinds(*dialogs_);
}

library::LibraryScreenController* LibraryWiring::screen(QObject* owner,
                                                        LibraryAvatarDropRegistry* avatarDrops) {
    AppContainer& c = container_;
    library::LibraryScreenInputs in;
    in.viewed = {&c.viewedLibrary(), [&c] { return c.viewedLibrary().state(); }};
    in.room = {&c.room(), [&c] { return c.room().value(); }};
    in.userId = {&c.connection(), [&c] {
                     const auto& user = c.connection().state().user;
                     return user ? QString::fromStdString(user->id) : QString();
                 }};
    in.ownLibrary = {&c.library(), [&c] { return c.library().value(); }};
    in.api = [&c] { return c.apis().library.value(); };
    ServerUrlNotifier& serverUrl = c.serverUrl();
    in.httpBase = {&serverUrl, [&serverUrl] { return wsUrlToHttpBase(serverUrl.value()); }};
    in.playlists = {&c.viewedPlaylists(), [&c] {
                        const auto& state = c.viewedPlaylists().state();
                        return state.finished() && state.value ? *state.value
                                                               : std::vector<protocol::Playlist>{};
                    }};
    in.appleMusicConfigured = {&c.appleMusicConfigured(), [&c] {
                                   const auto& state = c.appleMusicConfigured().state();
                                   return state.finished() && state.value.value_or(false);
                               }};
    in.appleMusicLinked = {&c.linkedAccounts(), [&c] {
                               const auto& accounts = c.linkedAccounts().value();
                               return std::any_of(accounts.begin(), accounts.end(), [](const auto& a) {
                                   return a.platform == protocol::LinkedAccountPlatform::appleMusic &&
                                          a.linked;
                               });
                           }};
    in.playlistPanes.playlists = {&c.viewedPlaylists(), [&c] { return c.viewedPlaylists().state(); }};
    in.playlistPanes.appleMusic = {&c.viewedAppleMusicPlaylists(),
                                   [&c] { return c.viewedAppleMusicPlaylists().state(); }};
    HiddenPlaylistIdsNotifier& hidden = c.hiddenAppleMusicPlaylistIds();
    in.playlistPanes.hiddenAppleMusic = {&hidden, [&hidden] { return hidden.value(); }};
    in.playlistPanes.playlistCommands = playlistCommands_;
    in.openAppleMusicPlayer = [&c] { c.appleMusicDriver().openPlayerTab(); };
    in.playlistPanes.openAppleMusicPlayer = in.openAppleMusicPlayer;
    LibraryTileSizeNotifier& tileSize = c.libraryTileSize();
    in.tileSize = {&tileSize, [&tileSize] { return tileSize.value(); }};
    LibraryRowDensityNotifier& density = c.libraryRowDensity();
    in.density = {&density, [&density] { return density.value(); }};
    in.viewedOwner = watchValue(c.viewedLibraryOwner());
    in.pendingImport = watchValue(c.pendingImportUrl());

    // The dialogs go with the controller, after it: a flow waiting on one
    // ends with the screen.
    auto* dialogs = new library::LibraryDialogHost(c.clock(), routes_);
    dialogs->setPlaylistViews(playlistViews_);
    // A new playlist's name is the user's, not the screen's: its prompt
    // stays with the session when the room ends under it.
    dialogs->setNameKeeper(this);
    dialogs->setLateFailures(feedback_.get());
    dialogs->setKit(dialogs_);
    library::LibraryScreenTools tools{container_.roomCommands(), *dialogs, *feedback_, view_.get(),
                                      &c.librarySearchFocus()};
    tools.clock = &c.clock();
    tools.queuePanel = &c.queuePanelAnchor();
    tools.apiChanges = &c.apis().library;
    tools.playlistViews = playlistViews_;
    tools.uploads = &c.uploadQueue();
    tools.uploadWork = uploadWork_.get();
    tools.avatarDrops = avatarDrops;
    tools.menuDialogs = dialogs;
    tools.libraryCommands = verbs_.get();
    auto* controller = new library::LibraryScreenController(std::move(in), tools, owner);
    dialogs->setParent(controller);
    return controller;
}

}  // namespace korvanta
