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
// How often a dance comes up in a pass of a social: the editor offers 1 to 3;
// a rotation of more than this is no rotation a floor dances.
constexpr double kMaxSocialWeight = 100;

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
    Field{"song report time", &AppleMusicBridgeState::updatedAt, 0, kMaxEpochMs, OutOfRange::fallback},
    // The user's rounds: what their editor and the dialogs over it show and
    // what playing one in a room starts from.
    Field{"round order", &RoundTemplate::sortOrder, -kMaxSortOrder, kMaxSortOrder, OutOfRange::fallback},
    Field{"round's play time", &RoundTemplate::fadeStartAtMs, 0, kMaxFadeStartMs, OutOfRange::drop},
    Field{"round's fade length", &RoundTemplate::fadeDurationMs, 0, kMaxFadeDurationMs, OutOfRange::drop},
    Field{"round's break", &RoundTemplate::defaultBreakMs, 0, kMaxBreakMs, OutOfRange::drop},
    Field{"round's filler volume", &RoundTemplate::defaultBreakFillerVolumePercent, 0, kMaxVolumePercent,
          OutOfRange::drop},
    Field{"round's count-in", &RoundTemplate::defaultBreakBeeps, 0, kMaxCountInBeeps, OutOfRange::drop},
    Field{"round's creation time", &RoundTemplate::createdAt, 0, kMaxEpochMs, OutOfRange::fallback},
    Field{"round's change time", &RoundTemplate::updatedAt, 0, kMaxEpochMs, OutOfRange::fallback},
    Field{"slot order", &RoundSlot::position, -kMaxSortOrder, kMaxSortOrder, OutOfRange::fallback},
    Field{"slot's play time", &RoundSlot::durationMs, 0, kMaxFadeStartMs, OutOfRange::drop},
    // 0 is the round's own break.
    Field{"slot's break", &RoundSlot::breakAfterMs, 0, kMaxBreakMs, OutOfRange::fallback},
    Field{"slot's fade length", &RoundSlot::fadeDurationMs, 0, kMaxFadeDurationMs, OutOfRange::drop},
    Field{"slot's tempo", &RoundSlot::targetBpm, kMinBpm, kMaxBpm, OutOfRange::drop},
    Field{"slot's creation time", &RoundSlot::createdAt, 0, kMaxEpochMs, OutOfRange::fallback},
    // Heats and the rounds they list.
    Field{"heat order", &HeatTemplate::sortOrder, -kMaxSortOrder, kMaxSortOrder, OutOfRange::fallback},
    Field{"heat's creation time", &HeatTemplate::createdAt, 0, kMaxEpochMs, OutOfRange::fallback},
    Field{"heat's change time", &HeatTemplate::updatedAt, 0, kMaxEpochMs, OutOfRange::fallback},
    Field{"heat round order", &HeatRoundRef::position, -kMaxSortOrder, kMaxSortOrder, OutOfRange::fallback},
    Field{"heat round's fade length", &HeatRoundRef::fadeDurationMs, 0, kMaxFadeDurationMs, OutOfRange::drop},
    Field{"heat round's break", &HeatRoundRef::defaultBreakMs, 0, kMaxBreakMs, OutOfRange::drop},
    Field{"heat round's filler volume", &HeatRoundRef::defaultBreakFillerVolumePercent, 0, kMaxVolumePercent,
          OutOfRange::drop},
    Field{"heat round's count-in", &HeatRoundRef::defaultBreakBeeps, 0, kMaxCountInBeeps, OutOfRange::drop},
    // Socials and their dances.
    Field{"social order", &SocialTemplate::sortOrder, -kMaxSortOrder, kMaxSortOrder, OutOfRange::fallback},
    Field{"social's play time", &SocialTemplate::defaultDurationMs, 0, kMaxFadeStartMs, OutOfRange::drop},
    Field{"social's fade length", &SocialTemplate::fadeDurationMs, 0, kMaxFadeDurationMs, OutOfRange::drop},
    Field{"social's creation time", &SocialTemplate::createdAt, 0, kMaxEpochMs, OutOfRange::fallback},
    Field{"social's change time", &SocialTemplate::updatedAt, 0, kMaxEpochMs, OutOfRange::fallback},
    Field{"dance order", &SocialSlot::position, -kMaxSortOrder, kMaxSortOrder, OutOfRange::fallback},
    Field{"dance's weight", &SocialSlot::weight, 1, kMaxSocialWeight, OutOfRange::drop},
    Field{"dance's play time", &SocialSlot::durationMs, 0, kMaxFadeStartMs, OutOfRange::drop},
    Field{"dance's fade length", &SocialSlot::fadeDurationMs, 0, kMaxFadeDurationMs, OutOfRange::drop},
    Field{"dance's tempo", &SocialSlot::targetBpm, kMinBpm, kMaxBpm, OutOfRange::drop},
    Field{"dance's creation time", &SocialSlot::createdAt, 0, kMaxEpochMs, OutOfRange::fallback},
    // Libraries and playlists (their tracks are the tracks above).
    Field{"folder order", &Folder::sortOrder, -kMaxSortOrder, kMaxSortOrder, OutOfRange::fallback},
    Field{"folder's tempo", &Folder::targetBpm, kMinBpm, kMaxBpm, OutOfRange::drop},
    Field{"folder's sync time", &Folder::syncedAt, 0, kMaxEpochMs, OutOfRange::drop},
    Field{"folder's creation time", &Folder::createdAt, 0, kMaxEpochMs, OutOfRange::fallback},
    Field{"playlist order", &Playlist::sortOrder, -kMaxSortOrder, kMaxSortOrder, OutOfRange::fallback},
    Field{"playlist's creation time", &Playlist::createdAt, 0, kMaxEpochMs, OutOfRange::fallback},
    Field{"playlist's change time", &Playlist::updatedAt, 0, kMaxEpochMs, OutOfRange::fallback},
    Field{"playlist song order", &PlaylistItem::position, -kMaxSortOrder, kMaxSortOrder,
          OutOfRange::fallback},
    Field{"playlist song's time added", &PlaylistItem::createdAt, 0, kMaxEpochMs, OutOfRange::fallback},
    Field{"link time", &LinkedAccount::linkedAt, 0, kMaxEpochMs, OutOfRange::drop});

void logReplaced(const char* what, const std::string& where, double value) {
    const QString at = where.empty() ? QString() : QStringLiteral(" (%1)").arg(QString::fromStdString(where));
    qCDebug(lcSession).noquote()
        << "[session] a" << what << "of" << value
        << QStringLiteral("from the server is out of range%1; it is not used").arg(at);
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
void checkTrack(Track& track, const std::string& where) {
    if (numbersInRange(track.common())) return;
    track = std::visit(
        [&where](const auto& kind) {
            auto copy = kind;
            checkNumbers(static_cast<TrackCommon&>(copy), where);
            return Track(std::move(copy));
        },
        track.kind());
}

void checkTrack(std::optional<Track>& track, const std::string& where) {
    if (track) checkTrack(*track, where);
}

void checkRound(RoundTemplate& round) {
    checkNumbers(round, round.id);
    for (RoundSlot& slot : round.slots) checkNumbers(slot, round.id);
}

void checkHeat(HeatTemplate& heat) {
    checkNumbers(heat, heat.id);
    for (HeatRoundRef& ref : heat.rounds) checkNumbers(ref, heat.id);
}

void checkSocial(SocialTemplate& social) {
    checkNumbers(social, social.id);
    for (SocialSlot& dance : social.slots) checkNumbers(dance, social.id);
}

void checkPlaylist(Playlist& playlist) {
    checkNumbers(playlist, playlist.id);
    for (PlaylistItem& item : playlist.items) {
        checkNumbers(item, playlist.id);
        checkTrack(item.track, item.id);
    }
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

// How many songs, folders or slots one request may say it touched: far
// above any library or queue, far below where a count stops meaning one.
constexpr double kMaxReplyCount = 10'000'000;

struct ReplyRow {
    ReplyNumber row;
    const char* what;
    double hi;
};

// The rows of the numbers REST replies bring beside their records.
constexpr ReplyRow kReplyRows[] = {
    {ReplyNumber::count, "count", kMaxReplyCount},
    {ReplyNumber::slotIndex, "slot number", kMaxReplyCount},
    {ReplyNumber::trackLength, "song length", static_cast<double>(kMaxTrackLengthMs)},
    {ReplyNumber::confidence, "confidence", 1.0},
};

}  // namespace

double checkReplyReal(ReplyNumber row, double value) {
    for (const ReplyRow& r : kReplyRows) {
        if (r.row != row) continue;
        // A NaN compares outside every range.
        if (within(value, 0, r.hi)) return value;
        logReplaced(r.what, {}, value);
        return 0;
    }
    return 0;
}

std::int64_t checkReplyNumber(ReplyNumber row, double value) {
    // Checked before the cast: a real past the integer's range has no
    // integer.
    return static_cast<std::int64_t>(checkReplyReal(row, value));
}

void checkServerNumbers(Library& library) {
    for (Folder& folder : library.folders) checkNumbers(folder, folder.id);
    for (Track& track : library.tracks) checkTrack(track, library.userId);
}

void checkServerNumbers(Folder& folder) {
    checkNumbers(folder, folder.id);
}

void checkServerNumbers(Track& track) {
    checkTrack(track, {});
}

void checkServerNumbers(Playlist& playlist) {
    checkPlaylist(playlist);
}

void checkServerNumbers(RoundTemplate& round) {
    checkRound(round);
}

void checkServerNumbers(HeatTemplate& heat) {
    checkHeat(heat);
}

void checkServerNumbers(SocialTemplate& social) {
    checkSocial(social);
}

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
            } else if constexpr (std::is_same_v<M, RoundsState>) {
                for (RoundTemplate& round : m.rounds) checkRound(round);
            } else if constexpr (std::is_same_v<M, HeatsState>) {
                for (HeatTemplate& heat : m.heats) checkHeat(heat);
            } else if constexpr (std::is_same_v<M, SocialsState>) {
                for (SocialTemplate& social : m.socials) checkSocial(social);
            } else if constexpr (std::is_same_v<M, PlaylistsState>) {
                for (Playlist& playlist : m.playlists) checkPlaylist(playlist);
            } else if constexpr (std::is_same_v<M, LibraryState>) {
                checkServerNumbers(m.library);
            } else if constexpr (std::is_same_v<M, LibraryDelta>) {
                for (Folder& folder : m.folderUpserts) checkNumbers(folder, folder.id);
                for (Track& track : m.trackUpserts) checkTrack(track, m.userId);
            } else if constexpr (std::is_same_v<M, LinkedAccountsState>) {
                for (LinkedAccount& account : m.accounts) checkNumbers(account, {});
            }
        },
        message.kind());
}

}  // namespace korvanta
