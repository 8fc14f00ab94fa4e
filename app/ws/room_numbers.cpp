#include "ws/room_numbers.h"

#include "core/logging.h"
#include "protocol/speed_range.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <variant>

namespace korvanta {

namespace {

void logReplaced(const char* what, const std::string& id, double value) {
    qCDebug(lcSession).noquote() << "[session] a" << what << "of" << value
                                 << "from the room is out of range (" << QString::fromStdString(id)
                                 << "); it is not used";
}

// A negative length or fade from the room counts as unknown.
void dropNegative(std::optional<std::int64_t>& value, const char* what, const std::string& itemId) {
    if (!value || *value >= 0) return;
    logReplaced(what, itemId, static_cast<double>(*value));
    value.reset();
}

void zeroNegative(std::int64_t& value, const char* what, const std::string& itemId) {
    if (value >= 0) return;
    logReplaced(what, itemId, static_cast<double>(value));
    value = 0;
}

// Tracks are shared and immutable: one with a negative length is rebuilt
// without it.
void checkTrackLength(std::optional<protocol::Track>& track, const std::string& itemId) {
    if (!track) return;
    const auto length = (*track)->durationMs;
    if (!length || *length >= 0) return;
    logReplaced("track length", itemId, static_cast<double>(*length));
    track = std::visit(
        [](const auto& kind) {
            auto copy = kind;
            copy.durationMs.reset();
            return protocol::Track(std::move(copy));
        },
        track->kind());
}

}  // namespace

void checkRoomNumbers(protocol::Room& room) {
    auto& defaults = room.queueDefaults;
    zeroNegative(defaults.fadeStartAtMs, "default fade start", room.id);
    zeroNegative(defaults.fadeDurationMs, "default fade length", room.id);
    dropNegative(defaults.fadeInMs, "default fade-in", room.id);
    zeroNegative(defaults.defaultSpacerMs, "default break", room.id);
    for (protocol::QueueItem& item : room.queue) {
        if (item.speedMultiplier) {
            const double speed = *item.speedMultiplier;
            if (!std::isfinite(speed) || speed < protocol::kMinSpeedMultiplier ||
                speed > protocol::kMaxSpeedMultiplier) {
                logReplaced("speed", item.id, speed);
                item.speedMultiplier = 1.0;
            }
        }
        dropNegative(item.fadeStartAtMs, "fade start", item.id);
        dropNegative(item.fadeDurationMs, "fade length", item.id);
        dropNegative(item.fadeInMs, "fade-in", item.id);
        checkTrackLength(item.track, item.id);
    }
}

void checkRoomNumbers(protocol::RoomPlaybackState& state) {
    dropNegative(state.durationMs, "reported length", state.roomId);
    const std::int64_t end = state.durationMs.value_or(std::numeric_limits<std::int64_t>::max());
    const std::int64_t position = std::clamp<std::int64_t>(state.positionMs, 0, end);
    if (position != state.positionMs) {
        logReplaced("reported position", state.roomId, static_cast<double>(state.positionMs));
        state.positionMs = position;
    }
}

void checkRoomNumbers(protocol::PlaybackCommand& command) {
    if (command.positionMs && *command.positionMs < 0) {
        logReplaced("seek target", {}, static_cast<double>(*command.positionMs));
        command.positionMs = 0;
    }
}

}  // namespace korvanta
