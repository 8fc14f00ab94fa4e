#pragma once

// Records every room request a screen, a port or the player makes, in order,
// as the request's name and its arguments in text; the arguments that are
// whole structures are also kept as they were given.

#include "protocol/enum_names.h"
#include "ws/room_commands.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace korvanta::testing {

// One request: its name as RoomCommands spells it and its arguments in
// declaration order. An absent optional argument reads "-", a flag "true" or
// "false", an enumeration its wire name, a structure its own list below.
struct RoomCommandCall {
    std::string name;
    std::vector<std::string> args;
    bool operator==(const RoomCommandCall&) const = default;
};

inline void PrintTo(const RoomCommandCall& call, std::ostream* out) {
    *out << call.name << "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) *out << (i ? ", " : "") << call.args[i];
    *out << ")";
}

class RecordingRoomCommands : public RoomCommands {
public:
    std::vector<RoomCommandCall> calls;
    // The structured arguments, one entry per call that carried one.
    std::vector<protocol::SetQueueItemFadeFields> fades;
    std::vector<protocol::SetQueueItemSpacerFields> spacers;
    std::vector<QueueDefaultsChange> defaults;
    std::vector<std::vector<protocol::RandomPoolTrack>> pools;
    // What the adds answer: false as on a closed socket, where nothing goes out.
    bool connected = true;

    // The names of the calls so far, in order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& call : calls) out.push_back(call.name);
        return out;
    }
    void clear() {
        calls.clear();
        fades.clear();
        spacers.clear();
        defaults.clear();
        pools.clear();
    }

    // --- room and membership ------------------------------------------
    void createRoom(const std::string& name) override { record("createRoom", {name}); }
    void joinRoom(const std::string& roomId) override { record("joinRoom", {roomId}); }
    void leaveRoom() override { record("leaveRoom", {}); }
    void closeRoom(std::optional<std::string> roomId) override { record("closeRoom", {text(roomId)}); }
    void disconnectMember(const std::string& connId) override { record("disconnectMember", {connId}); }
    void disconnectOthers() override { record("disconnectOthers", {}); }
    void promoteMaster(const std::string& deviceId) override { record("promoteMaster", {deviceId}); }

    // --- queue content --------------------------------------------------
    bool addToQueue(const std::string& trackId) override {
        record("addToQueue", {trackId});
        return connected;
    }
    bool addRandomFromFolder(std::optional<std::string> folderId, std::optional<std::string> label,
                             std::optional<std::string> ownerId) override {
        record("addRandomFromFolder", {text(folderId), text(label), text(ownerId)});
        return connected;
    }
    bool addRandomFromPlaylist(const std::string& label, const std::string& playlistId) override {
        record("addRandomFromPlaylist", {label, playlistId});
        return connected;
    }
    bool addRandomFromTrackPool(const std::string& label,
                                const std::vector<protocol::RandomPoolTrack>& pool) override {
        record("addRandomFromTrackPool", {label, std::to_string(pool.size())});
        pools.push_back(pool);
        return connected;
    }
    void rerollRandomItem(const std::string& itemId) override { record("rerollRandomItem", {itemId}); }
    void addSpacerToQueue(std::optional<std::int64_t> durationMs,
                          std::optional<protocol::SpacerMode> mode) override {
        record("addSpacerToQueue", {text(durationMs), text(mode)});
    }
    bool removeFromQueue(const std::string& itemId) override {
        record("removeFromQueue", {itemId});
        return connected;
    }
    void clearQueue() override { record("clearQueue", {}); }
    void removeRoundFromQueue(const std::string& id) override { record("removeRoundFromQueue", {id}); }
    void removeHeatFromQueue(const std::string& id) override { record("removeHeatFromQueue", {id}); }
    void removeSocialFromQueue(const std::string& id) override { record("removeSocialFromQueue", {id}); }
    void stopSocial(bool removeUpcoming) override { record("stopSocial", {text(removeUpcoming)}); }
    void reshuffleRound(const std::string& id) override { record("reshuffleRound", {id}); }
    void updateRound(const std::string& id, std::optional<std::int64_t> breakMs,
                     std::optional<std::int64_t> musicMs) override {
        record("updateRound", {id, text(breakMs), text(musicMs)});
    }
    void reorderQueue(const std::string& itemId, std::int64_t toIndex) override {
        record("reorderQueue", {itemId, std::to_string(toIndex)});
    }
    void selectQueueItem(const std::string& itemId) override { record("selectQueueItem", {itemId}); }

    // --- item and queue settings ---------------------------------------
    void setQueueItemFade(protocol::SetQueueItemFadeFields fields) override {
        record("setQueueItemFade", {fields.itemId});
        fades.push_back(std::move(fields));
    }
    void setQueueItemSpeed(const std::string& itemId, double speedMultiplier) override {
        record("setQueueItemSpeed", {itemId, std::to_string(speedMultiplier)});
    }
    void setQueueItemSpacer(protocol::SetQueueItemSpacerFields fields) override {
        record("setQueueItemSpacer", {fields.itemId});
        spacers.push_back(std::move(fields));
    }
    void setQueueDefaults(QueueDefaultsChange change) override {
        record("setQueueDefaults", {});
        defaults.push_back(std::move(change));
    }
    void setPlaybackMode(protocol::PlaybackMode mode) override { record("setPlaybackMode", {text(mode)}); }

    // --- playback --------------------------------------------------------
    void setPlaying(bool playing) override { record("setPlaying", {text(playing)}); }
    void playbackPlay() override { record("playbackPlay", {}); }
    void playbackPause() override { record("playbackPause", {}); }
    void playbackSeek(std::int64_t positionMs) override {
        record("playbackSeek", {std::to_string(positionMs)});
    }
    void playbackNext() override { record("playbackNext", {}); }
    void pushPlaybackState(bool playing, std::chrono::microseconds position,
                           std::optional<std::chrono::microseconds> duration,
                           std::optional<std::string> error, std::optional<bool> stalled,
                           std::optional<std::string> degraded, std::optional<bool> loading) override {
        std::optional<std::int64_t> durationUs;
        if (duration) durationUs = duration->count();
        record("pushPlaybackState", {text(playing), std::to_string(position.count()), text(durationUs),
                                     text(error), text(stalled), text(degraded), text(loading)});
    }

private:
    void record(std::string name, std::vector<std::string> args) {
        calls.push_back({std::move(name), std::move(args)});
    }
    static std::string text(const std::string& value) { return value; }
    static std::string text(std::int64_t value) { return std::to_string(value); }
    static std::string text(bool value) { return value ? "true" : "false"; }
    template <class E>
    requires std::is_enum_v<E>
    static std::string text(E value) { return std::string(protocol::enumName(value)); }
    template <class T>
    static std::string text(const std::optional<T>& value) {
        return value ? text(*value) : "-";
    }
};

}  // namespace korvanta::testing
