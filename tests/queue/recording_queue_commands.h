#pragma once

// Records what the queue panel sends; a reorder patches the local room the
// way the app's commands do.

#include "screens/queue/queue_commands.h"
#include "state/room_notifier.h"

#include <string>
#include <vector>

namespace korvanta::testing {

class RecordingQueueCommands final : public queue::QueueCommands {
public:
    explicit RecordingQueueCommands(RoomNotifier* room = nullptr) : room_(room) {}

    std::vector<std::string> sent;  // one line per command
    std::vector<QueueDefaultsChange> defaults;
    std::vector<protocol::SetQueueItemFadeFields> fades;
    std::vector<protocol::SetQueueItemSpacerFields> spacers;

    void selectQueueItem(const std::string& id) override { sent.push_back("select " + id); }
    void reorderQueue(const std::string& id, std::int64_t to) override {
        const std::string copy = id;  // the patch replaces the room that may own `id`
        if (room_) room_->patchQueueReorder(copy, to);
        sent.push_back("reorder " + copy + " " + std::to_string(to));
    }
    void removeFromQueue(const std::string& id) override { sent.push_back("remove " + id); }
    void rerollRandomItem(const std::string& id) override { sent.push_back("reroll " + id); }
    void addToQueue(const std::string& id) override { sent.push_back("add " + id); }
    void addRandomFromFolder(std::optional<std::string> folderId, std::optional<std::string> label) override {
        sent.push_back("random-folder " + folderId.value_or("(root)") + " " + label.value_or("-"));
    }
    void addRandomFromPlaylist(const std::string& label, const std::string& playlistId) override {
        sent.push_back("random-playlist " + playlistId + " " + label);
    }
    void addSpacerToQueue(std::optional<std::int64_t> ms, std::optional<protocol::SpacerMode> mode) override {
        sent.push_back("spacer " + (ms ? std::to_string(*ms) : std::string("default")) +
                       (mode == protocol::SpacerMode::clap ? " clap" : ""));
    }
    void clearQueue() override { sent.push_back("clear"); }
    void reshuffleRound(const std::string& id) override { sent.push_back("reshuffle " + id); }
    void removeRoundFromQueue(const std::string& id) override { sent.push_back("remove-round " + id); }
    void removeHeatFromQueue(const std::string& id) override { sent.push_back("remove-heat " + id); }
    void removeSocialFromQueue(const std::string& id) override { sent.push_back("remove-social " + id); }
    void stopSocial(bool removeUpcoming) override {
        sent.push_back(removeUpcoming ? "stop-social remove" : "stop-social");
    }
    void updateRound(const std::string& id, std::optional<std::int64_t> breakMs,
                     std::optional<std::int64_t> musicMs) override {
        sent.push_back("update-round " + id + " break=" + (breakMs ? std::to_string(*breakMs) : "-") +
                       " music=" + (musicMs ? std::to_string(*musicMs) : "-"));
    }
    void setPlaybackMode(protocol::PlaybackMode mode) override {
        sent.push_back("mode " + std::to_string(static_cast<int>(mode)));
    }
    void setQueueDefaults(QueueDefaultsChange change) override {
        sent.push_back("defaults");
        defaults.push_back(std::move(change));
    }
    void setQueueItemFade(protocol::SetQueueItemFadeFields fields) override {
        sent.push_back("fade " + fields.itemId);
        fades.push_back(std::move(fields));
    }
    void setQueueItemSpeed(const std::string& id, double speed) override {
        sent.push_back("speed " + id + " " + std::to_string(speed));
    }
    void setQueueItemSpacer(protocol::SetQueueItemSpacerFields fields) override {
        sent.push_back("spacer-settings " + fields.itemId);
        spacers.push_back(std::move(fields));
    }

private:
    RoomNotifier* room_;
};

}  // namespace korvanta::testing
