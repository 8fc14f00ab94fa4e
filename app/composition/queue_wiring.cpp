#include "composition/queue_wiring.h"

#include "audio/player_controller.h"
#include "composition/app_container.h"
#include "services/http/rest_conventions.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"
#include "state/session_notifiers.h"
#include "ui/snack_bar_controller.h"
#include "ws/connection_controller.h"

#include <QPointer>

namespace korvanta {

namespace {

// The queue's sheets and dialogs stay open while a dropped connection comes
// back, and an edit made in them then has no socket to go on. It is not
// sent, not even patched into the room, and the user is told so instead of
// seeing it taken.
class SaidWhenNotSent final : public queue::QueueCommands {
public:
    SaidWhenNotSent(queue::QueueCommands& sent, ConnectionController& connection,
                    SnackBarController* snackBars)
        : sent_(sent), connection_(connection), snackBars_(snackBars) {}

    void selectQueueItem(const std::string& itemId) override {
        if (canSend()) sent_.selectQueueItem(itemId);
    }
    void reorderQueue(const std::string& itemId, std::int64_t toIndex) override {
        if (canSend()) sent_.reorderQueue(itemId, toIndex);
    }
    void removeFromQueue(const std::string& itemId) override {
        if (canSend()) sent_.removeFromQueue(itemId);
    }
    void rerollRandomItem(const std::string& itemId) override {
        if (canSend()) sent_.rerollRandomItem(itemId);
    }
    void addToQueue(const std::string& trackId) override {
        if (canSend()) sent_.addToQueue(trackId);
    }
    void addRandomFromFolder(std::optional<std::string> folderId, std::optional<std::string> label) override {
        if (canSend()) sent_.addRandomFromFolder(std::move(folderId), std::move(label));
    }
    void addRandomFromPlaylist(const std::string& label, const std::string& playlistId) override {
        if (canSend()) sent_.addRandomFromPlaylist(label, playlistId);
    }
    void addSpacerToQueue(std::optional<std::int64_t> durationMs,
                          std::optional<protocol::SpacerMode> mode) override {
        if (canSend()) sent_.addSpacerToQueue(durationMs, mode);
    }
    void clearQueue() override {
        if (canSend()) sent_.clearQueue();
    }
    void reshuffleRound(const std::string& id) override {
        if (canSend()) sent_.reshuffleRound(id);
    }
    void removeRoundFromQueue(const std::string& id) override {
        if (canSend()) sent_.removeRoundFromQueue(id);
    }
    void removeHeatFromQueue(const std::string& id) override {
        if (canSend()) sent_.removeHeatFromQueue(id);
    }
    void removeSocialFromQueue(const std::string& id) override {
        if (canSend()) sent_.removeSocialFromQueue(id);
    }
    void stopSocial(bool removeUpcoming) override {
        if (canSend()) sent_.stopSocial(removeUpcoming);
    }
    void updateRound(const std::string& id, std::optional<std::int64_t> breakMs,
                     std::optional<std::int64_t> musicMs) override {
        if (canSend()) sent_.updateRound(id, breakMs, musicMs);
    }
    void setPlaybackMode(protocol::PlaybackMode mode) override {
        if (canSend()) sent_.setPlaybackMode(mode);
    }
    void setQueueDefaults(QueueDefaultsChange change) override {
        if (canSend()) sent_.setQueueDefaults(std::move(change));
    }
    void setQueueItemFade(protocol::SetQueueItemFadeFields fields) override {
        if (canSend()) sent_.setQueueItemFade(std::move(fields));
    }
    void setQueueItemSpeed(const std::string& itemId, double speedMultiplier) override {
        if (canSend()) sent_.setQueueItemSpeed(itemId, speedMultiplier);
    }
    void setQueueItemSpacer(protocol::SetQueueItemSpacerFields fields) override {
        if (canSend()) sent_.setQueueItemSpacer(std::move(fields));
    }

private:
    bool canSend() {
        if (connection_.canSend()) return true;
        if (snackBars_) snackBars_->show(ConnectionController::kNotSentNotice, AppToast::error);
        return false;
    }

    queue::QueueCommands& sent_;
    ConnectionController& connection_;
    QPointer<SnackBarController> snackBars_;
};

}  // namespace

QueueWiring::QueueWiring(AppContainer& container, RouteStack* routes, SnackBarController* snackBars,
                         DialogHost* dialogHost, QObject* parent)
    : QObject(parent),
      roomRequests_(
          std::make_unique<queue::ConnectionQueueCommands>(container.roomCommands(), container.room())),
      commands_(std::make_unique<SaidWhenNotSent>(*roomRequests_, container.connection(), snackBars)) {
    RoomNotifier& room = container.room();
    ServerUrlNotifier& serverUrl = container.serverUrl();
    PlayerController& player = container.player();
    LibraryNotifier& library = container.library();
    PlaylistsNotifier& playlists = container.playlists();
    const Watched<std::shared_ptr<const protocol::Room>> watchedRoom{&room, [&room] { return room.value(); }};
    const Watched<QString> httpBase{&serverUrl, [&serverUrl] { return wsUrlToHttpBase(serverUrl.value()); }};
    dialogs_ = std::make_unique<queue::QueueDialogsFactory>(
        queue::QueueDialogsFactory::Inputs{
            watchedRoom,
            httpBase,
            {&library, &playlists},
            [&connection = container.connection()] { return connection.rejoiningRoom(); }},
        *commands_, routes);
    dialogs_->setDialogs(dialogHost);
    // A failure of a file whose panel went with a reconnect is still said.
    container.queueUploads().setReportWithoutPanel(
        [snacks = QPointer<SnackBarController>(snackBars)](const QString& text) {
            if (snacks) snacks->show(text, AppToast::error);
        });
    panels_ = std::make_unique<queue::QueuePanelFactory>(
        queue::QueuePanelInputs{watchedRoom,
                                {&player, [&player] { return player.state().positionMs; }},
                                httpBase,
                                {&library, [&library] { return library.value(); }},
                                {&playlists, [&playlists] { return playlists.shared(); }}},
        *commands_,
        queue::QueuePanelTools{container.clock(),
                               container.lastFadeMemory(),
                               &container.queueUploads(),
                               snackBars,
                               routes,
                               dialogs_.get(),
                               {}},
        &container.queuePanelAnchor());
}

QueueWiring::~QueueWiring() = default;

}  // namespace korvanta
