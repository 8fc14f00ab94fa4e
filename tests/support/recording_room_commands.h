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
    // What every request answers: false as on a closed socket, where nothing
    // goes out.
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
    bool createRoom(const std::string& name) override { return record("createRoom", {name}); }
    bool joinRoom(const std::string& roomId) override { return record("joinRoom", {roomId}); }
    bool leaveRoom() override { return record("leaveRoom", {}); }
    bool closeRoom(std::optional<std::string> roomId) override { return record("closeRoom", {text(roomId)}); }
    bool disconnectMember(const std::string& connId) override { return record("disconnectMember", {connId}); }
    bool disconnectOthers() override { return record("disconnectOthers", {}); }
    bool promoteMaster(const std::string& deviceId) override { return record("promoteMaster", {deviceId}); }

    // --- queue content --------------------------------------------------
    bool addToQueue(const std::string& trackId) override { return record("addToQueue", {trackId}); }
    bool addRandomFromFolder(std::optional<std::string> folderId, std::optional<std::string> label,
                             std::optional<std::string> ownerId) override {
        return record("addRandomFromFolder", {text(folderId), text(label), text(ownerId)});
    }
    bool addRandomFromPlaylist(const std::string& label, const std::string& playlistId) override {
        return record("addRandomFromPlaylist", {label, playlistId});
    }
    bool addRandomFromTrackPool(const std::string& label,
                                const std::vector<protocol::RandomPoolTrack>& pool) override {
        pools.push_back(pool);
        return record("addRandomFromTrackPool", {label, std::to_string(pool.size())});
    }
    bool rerollRandomItem(const std::string& itemId) override { return record("rerollRandomItem", {itemId}); }
    bool addSpacerToQueue(std::optional<std::int64_t> durationMs,
                          std::optional<protocol::SpacerMode> mode) override {
        return record("addSpacerToQueue", {text(durationMs), text(mode)});
    }
    bool removeFromQueue(const std::string& itemId) override { return record("removeFromQueue", {itemId}); }
    bool clearQueue() override { return record("clearQueue", {}); }
    bool removeRoundFromQueue(const std::string& id) override { return record("removeRoundFromQueue", {id}); }
    bool removeHeatFromQueue(const std::string& id) override { return record("removeHeatFromQueue", {id}); }
    bool removeSocialFromQueue(const std::string& id) override {
        return record("removeSocialFromQueue", {id});
    }
    bool stopSocial(bool removeUpcoming) override { return record("stopSocial", {text(removeUpcoming)}); }
    bool reshuffleRound(const std::string& id) override { return record("reshuffleRound", {id}); }
    bool updateRound(const std::string& id, std::optional<std::int64_t> breakMs,
                     std::optional<std::int64_t> musicMs) override {
        return record("updateRound", {id, text(breakMs), text(musicMs)});
    }
    bool reorderQueue(const std::string& itemId, std::int64_t toIndex) override {
        return record("reorderQueue", {itemId, std::to_string(toIndex)});
    }
    bool selectQueueItem(const std::string& itemId) override { return record("selectQueueItem", {itemId}); }

    // --- item and queue settings ---------------------------------------
    bool setQueueItemFade(protocol::SetQueueItemFadeFields fields) override {
        const std::string itemId = fields.itemId;
        fades.push_back(std::move(fields));
        return record("setQueueItemFade", {itemId});
    }
    bool setQueueItemSpeed(const std::string& itemId, double speedMultiplier) override {
        return record("setQueueItemSpeed", {itemId, std::to_string(speedMultiplier)});
    }
    bool setQueueItemSpacer(protocol::SetQueueItemSpacerFields fields) override {
        const std::string itemId = fields.itemId;
        spacers.push_back(std::move(fields));
        return record("setQueueItemSpacer", {itemId});
    }
    bool setQueueDefaults(QueueDefaultsChange change) override {
        defaults.push_back(std::move(change));
        return record("setQueueDefaults", {});
    }
    bool setPlaybackMode(protocol::PlaybackMode mode) override {
        return record("setPlaybackMode", {text(mode)});
    }

    // --- playback --------------------------------------------------------
    bool setPlaying(bool playing) override { return record("setPlaying", {text(playing)}); }
    bool playbackPlay() override { return record("playbackPlay", {}); }
    bool playbackPause() override { return record("playbackPause", {}); }
    bool playbackSeek(std::int64_t positionMs) override {
        return record("playbackSeek", {std::to_string(positionMs)});
    }
    bool playbackNext() override { return record("playbackNext", {}); }
    bool pushPlaybackState(bool playing, std::chrono::microseconds position,
                           std::optional<std::chrono::microseconds> duration,
                           std::optional<std::string> error, std::optional<bool> stalled,
                           std::optional<std::string> degraded, std::optional<bool> loading) override {
        std::optional<std::int64_t> durationUs;
        if (duration) durationUs = duration->count();
        return record("pushPlaybackState", {text(playing), std::to_string(position.count()), text(durationUs),
                                            text(error), text(stalled), text(degraded), text(loading)});
    }

private:
    bool record(std::string name, std::vector<std::string> args) {
        calls.push_back({std::move(name), std::move(args)});
        return connected;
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
