#pragma once

#include "platform/clock.h"
#include "protocol/room.h"
#include "state/session_notifiers.h"

#include <QString>

#include <optional>
#include <string>

namespace korvanta {

// The line above the now-playing bar that names the device playing.
struct MasterStatusLine {
    enum class Icon { speaker, cast, castOutlined };

    bool shown = false;
    QString text;
    Icon icon = Icon::cast;
    // "Use this device" is offered with this device's id.
    std::optional<std::string> promoteDeviceId;

    bool operator==(const MasterStatusLine&) const = default;
};

// `hideHealthy`: the narrow layout shows only the warnings.
MasterStatusLine masterStatusLine(const protocol::Room* room, const std::optional<QString>& ownConnId,
                                  bool hideHealthy);

// The hint on a device that is not the master while the master plays in a
// reduced mode; absent when there is nothing to say.
std::optional<QString> degradedHintText(const RoomPlaybackSnapshot* snapshot, bool isMaster);

// Watches the master's reported position for a track that stops moving.
// It has no timer: each evaluation compares against the last movement, so
// the owner evaluates on every new report and room change. One tracker per
// placed view; a new view starts the wait again.
class StallHintTracker {
public:
    static constexpr std::int64_t kStallAfterMs = 6000;

    explicit StallHintTracker(Clock& clock);

    // Whether the hint shows now.
    bool evaluate(const protocol::Room* room, bool isMaster, const RoomPlaybackSnapshot* snapshot);

private:
    void remember(const RoomPlaybackSnapshot* snapshot);

    Clock& clock_;
    std::optional<std::int64_t> lastPositionMs_;
    std::int64_t lastChangeMs_;
};

// "Playback looks stalled on <master> — check that device."
QString stallHintText(const protocol::Room* room);

}  // namespace korvanta
