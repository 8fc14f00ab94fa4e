#include "ws/room_numbers.h"

#include "core/logging.h"
#include "protocol/room_ranges.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>

namespace korvanta {

namespace {

using namespace protocol;

// What a number outside its range becomes.
enum class OutOfRange {
    drop,      // left out, as if the room had not sent it
    fallback,  // the field's neutral value, where the record cannot leave it out
    nearest,   // the nearest end of the range (a position: the start or the end)
};

template <class Record, class Value>
struct Field {
    const char* what;
    Value Record::*member;
    double lo;
    double hi;
    OutOfRange outside;
    double fallback = 0.0;
};

template <class Record, class Value>
Field(const char*, Value Record::*, double, double, OutOfRange, double = 0.0) -> Field<Record, Value>;

// An ordering key: any real a server may hand out, a time in milliseconds
// included, while it still tells its neighbours apart.
constexpr double kMaxSortOrder = 1e15;
// No room holds more devices than this; a count above it is not believed.
constexpr double kMaxRoomMembers = 1e6;
constexpr double kMaxBridgeErrorCode = 999;

// Every number the room's messages carry, with the range it may take. The
// walk below only says where the records sit; what a record's numbers may
// be is said here and nowhere else.
const auto kFields = std::make_tuple(
    // A room and its lobby summary.
    Field{"creation time", &Room::createdAt, 0, kMaxEpochMs, OutOfRange::fallback},
    Field{"member count", &RoomSummary::memberCount, 0, kMaxRoomMembers, OutOfRange::fallback},
    Field{"creation time", &RoomSummary::createdAt, 0, kMaxEpochMs, OutOfRange::fallback},
    Field{"social start", &ActiveSocial::startedAt, 0, kMaxEpochMs, OutOfRange::fallback},
    // Members.
    Field{"join time", &Member::joinedAt, 0, kMaxEpochMs, OutOfRange::fallback},
    Field{"last-seen time", &Member::lastSeenAt, 0, kMaxEpochMs, OutOfRange::drop},
    Field{"colour", &Member::colorSeed, 0, kMaxColorSeed, OutOfRange::drop},
    // The queue's defaults.
    Field{"default fade start", &QueueDefaults::fadeStartAtMs, 0, kMaxFadeStartMs, OutOfRange::fallback},
    Field{"default fade length", &QueueDefaults::fadeDurationMs, 0, kMaxFadeDurationMs, OutOfRange::fallback},
    Field{"default fade-in", &QueueDefaults::fadeInMs, 0, kMaxFadeStartMs, OutOfRange::drop},
    Field{"default break", &QueueDefaults::defaultSpacerMs, 0, kMaxBreakMs, OutOfRange::fallback},
    Field{"default filler volume", &QueueDefaults::fillerVolumePercent, 0, kMaxVolumePercent,
          OutOfRange::drop},
    // Queue items.
    Field{"time added", &QueueItem::addedAt, 0, kMaxEpochMs, OutOfRange::fallback},
    Field{"speed", &QueueItem::speedMultiplier, kMinSpeedMultiplier, kMaxSpeedMultiplier,
          OutOfRange::fallback, 1.0},
    Field{"fade start", &QueueItem::fadeStartAtMs, 0, kMaxFadeStartMs, OutOfRange::drop},
    Field{"fade length", &QueueItem::fadeDurationMs, 0, kMaxFadeDurationMs, OutOfRange::drop},
    Field{"fade-in", &QueueItem::fadeInMs, 0, kMaxFadeStartMs, OutOfRange::drop},
    Field{"filler volume", &QueueItem::fillerVolumePercent, 0, kMaxVolumePercent, OutOfRange::drop},
    // A break's length 0 is as good as none; for a clap break, no limit.
    Field{"break length", &QueueItemSpacer::durationMs, 0, kMaxBreakMs, OutOfRange::fallback},
    Field{"count-in", &QueueItemSpacer::countInBeeps, 0, kMaxCountInBeeps, OutOfRange::drop},
    Field{"random pick's tempo", &QueueRandomSource::targetBpm, kMinBpm, kMaxBpm, OutOfRange::drop},
    Field{"pool song's length", &RandomPoolTrack::durationMs, 0, kMaxTrackLengthMs, OutOfRange::drop},
    // Tracks, as a queue item carries them.
    Field{"track order", &TrackCommon::sortOrder, -kMaxSortOrder, kMaxSortOrder, OutOfRange::fallback},
    Field{"track length", &TrackCommon::durationMs, 0, kMaxTrackLengthMs, OutOfRange::drop},
    Field{"detected tempo", &TrackCommon::detectedBpm, kMinBpm, kMaxBpm, OutOfRange::drop},
    Field{"corrected tempo", &TrackCommon::manualBpm, kMinBpm, kMaxBpm, OutOfRange::drop},
    Field{"target tempo", &TrackCommon::targetBpm, kMinBpm, kMaxBpm, OutOfRange::drop},
    Field{"track's upload time", &TrackCommon::createdAt, 0, kMaxEpochMs, OutOfRange::fallback},
    // Playback as the master reports it, and what it is asked to do.
    Field{"reported position", &RoomPlaybackState::positionMs, 0, kMaxTrackLengthMs, OutOfRange::nearest},
    Field{"reported length", &RoomPlaybackState::durationMs, 0, kMaxTrackLengthMs, OutOfRange::drop},
    Field{"report time", &RoomPlaybackState::updatedAt, 0, kMaxEpochMs, OutOfRange::fallback},
    Field{"seek target", &PlaybackCommand::positionMs, 0, kMaxTrackLengthMs, OutOfRange::nearest},
    // The player pages' bridges.
    Field{"video position", &YouTubeBridgeState::positionMs, 0, kMaxTrackLengthMs, OutOfRange::drop},
    Field{"video length", &YouTubeBridgeState::durationMs, 0, kMaxTrackLengthMs, OutOfRange::drop},
    Field{"video error", &YouTubeBridgeState::errorCode, 0, kMaxBridgeErrorCode, OutOfRange::drop},
    Field{"video report time", &YouTubeBridgeState::updatedAt, 0, kMaxEpochMs, OutOfRange::fallback},
    Field{"song position", &AppleMusicBridgeState::positionMs, 0, kMaxTrackLengthMs, OutOfRange::drop},
    Field{"song length", &AppleMusicBridgeState::durationMs, 0, kMaxTrackLengthMs, OutOfRange::drop},
    Field{"song report time", &AppleMusicBridgeState::updatedAt, 0, kMaxEpochMs, OutOfRange::fallback});

void logReplaced(const char* what, const std::string& where, double value) {
    const QString at = where.empty() ? QString() : QStringLiteral(" (%1)").arg(QString::fromStdString(where));
    qCDebug(lcSession).noquote() << "[session] a" << what << "of" << value
                                 << QStringLiteral("from the room is out of range%1; it is not used").arg(at);
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
    using Inner = T;
};

// The value a field holds, when it holds one, as a real; a NaN compares
// outside every range.
template <class Value>
std::optional<double> numberOf(const Value& value) {
    if constexpr (IsOptional<Value>::value) {
        if (!value) return std::nullopt;
        return static_cast<double>(*value);
    } else {
        return static_cast<double>(value);
    }
}

bool within(double value, double lo, double hi) {
    return value >= lo && value <= hi;
}

template <class Value>
void assign(Value& value, double number) {
    if constexpr (IsOptional<Value>::value) {
        using Inner = typename IsOptional<Value>::Inner;
        value = static_cast<Inner>(number);
    } else {
        value = static_cast<Value>(number);
    }
}

template <class Record, class Owner, class Value, class Fn>
void visitIfOf(const Field<Owner, Value>& field, Fn& fn) {
    if constexpr (std::is_same_v<Record, Owner>) fn(field);
}

// Calls fn with each row of the table that belongs to Record.
template <class Record, class Fn>
void forEachField(Fn&& fn) {
    std::apply([&fn](const auto&... field) { (visitIfOf<Record>(field, fn), ...); }, kFields);
}

template <class Record>
bool numbersInRange(const Record& record) {
    bool ok = true;
    forEachField<Record>([&](const auto& field) {
        const auto number = numberOf(record.*(field.member));
        if (number && !within(*number, field.lo, field.hi)) ok = false;
    });
    return ok;
}

template <class Record>
void checkNumbers(Record& record, const std::string& where) {
    forEachField<Record>([&](const auto& field) {
        auto& value = record.*(field.member);
        const auto number = numberOf(value);
        if (!number || within(*number, field.lo, field.hi)) return;
        logReplaced(field.what, where, *number);
        switch (field.outside) {
            case OutOfRange::drop:
                if constexpr (IsOptional<std::decay_t<decltype(value)>>::value) {
                    value.reset();
                } else {
                    assign(value, field.fallback);
                }
                break;
            case OutOfRange::fallback:
                assign(value, field.fallback);
                break;
            case OutOfRange::nearest:
                assign(value, std::isnan(*number) ? field.lo : std::clamp(*number, field.lo, field.hi));
                break;
        }
    });
}

// Tracks are shared and immutable: one with a number out of range is
// rebuilt with it replaced; the others are not copied.
void checkTrack(std::optional<Track>& track, const std::string& where) {
    if (!track || numbersInRange(track->common())) return;
    track = std::visit(
        [&where](const auto& kind) {
            auto copy = kind;
            checkNumbers(static_cast<TrackCommon&>(copy), where);
            return Track(std::move(copy));
        },
        track->kind());
}

void checkItem(QueueItem& item) {
    checkNumbers(item, item.id);
    checkTrack(item.track, item.id);
    if (item.spacer) checkNumbers(*item.spacer, item.id);
    if (item.randomSource) {
        checkNumbers(*item.randomSource, item.id);
        if (item.randomSource->pool) {
            for (RandomPoolTrack& song : *item.randomSource->pool) checkNumbers(song, item.id);
        }
    }
}

}  // namespace

void checkRoomNumbers(Room& room) {
    checkNumbers(room, room.id);
    for (Member& member : room.members) checkNumbers(member, room.id);
    checkNumbers(room.queueDefaults, room.id);
    for (QueueItem& item : room.queue) checkItem(item);
    if (room.activeSocial) checkNumbers(*room.activeSocial, room.id);
}

void checkRoomNumbers(RoomPlaybackState& state) {
    checkNumbers(state, state.roomId);
    // Within the item, as far as its length is known.
    if (state.durationMs && state.positionMs > *state.durationMs) {
        logReplaced("reported position", state.roomId, static_cast<double>(state.positionMs));
        state.positionMs = *state.durationMs;
    }
}

void checkRoomNumbers(PlaybackCommand& command) {
    checkNumbers(command, {});
}

void checkServerNumbers(ServerToClientMessage& message) {
    std::visit(
        [](auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, RoomState>) {
                checkRoomNumbers(m.room);
            } else if constexpr (std::is_same_v<M, Presence>) {
                checkNumbers(m.member, m.roomId);
            } else if constexpr (std::is_same_v<M, RoomList>) {
                for (RoomSummary& room : m.rooms) checkNumbers(room, room.id);
            } else if constexpr (std::is_same_v<M, RoomPlaybackState> || std::is_same_v<M, PlaybackCommand>) {
                checkRoomNumbers(m);
            } else if constexpr (std::is_same_v<M, YouTubeBridgeState> ||
                                 std::is_same_v<M, AppleMusicBridgeState>) {
                checkNumbers(m, m.deviceId.value_or(std::string()));
            }
        },
        message.kind());
}

}  // namespace korvanta
