#pragma once

// The templates that drive a session: rounds (ordered dances), heats (rounds
// interleaved dance by dance) and socials (a weighted rotation of dances),
// plus where a slot takes its songs from.

#include "protocol/enums.h"
#include "protocol/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvanta::protocol {

struct RoundSlotSourceTrack {
    static constexpr std::string_view kind = "track";
    std::string trackId;

    static RoundSlotSourceTrack fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const RoundSlotSourceTrack&) const = default;
};

// No folder id: a random song from the whole library.
struct RoundSlotSourceFolder {
    static constexpr std::string_view kind = "folder";
    std::optional<std::string> folderId;

    static RoundSlotSourceFolder fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const RoundSlotSourceFolder&) const = default;
};

struct RoundSlotSourcePlaylist {
    static constexpr std::string_view kind = "playlist";
    std::string playlistId;

    static RoundSlotSourcePlaylist fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const RoundSlotSourcePlaylist&) const = default;
};

// Exactly one of the three kinds, told apart on the wire by "kind". The
// round and social clients send it in request bodies through writeJson.
class RoundSlotSource {
public:
    using Kind = std::variant<RoundSlotSourceTrack, RoundSlotSourceFolder, RoundSlotSourcePlaylist>;

    RoundSlotSource(RoundSlotSourceTrack source) : kind_(std::move(source)) {}
    RoundSlotSource(RoundSlotSourceFolder source) : kind_(std::move(source)) {}
    RoundSlotSource(RoundSlotSourcePlaylist source) : kind_(std::move(source)) {}

    // Picks the kind by "kind"; anything else is a FormatError.
    static RoundSlotSource fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;

    const Kind& kind() const { return kind_; }
    std::string_view kindName() const;
    template <class T>
    const T* as() const {
        return std::get_if<T>(&kind_);
    }

    bool operator==(const RoundSlotSource&) const = default;

private:
    Kind kind_;
};

// How long a round slot plays when neither the slot nor the round says.
inline constexpr std::int64_t kDefaultSlotPlayTimeMs = 90000;

struct RoundTemplate;

struct RoundSlot {
    std::string id;
    std::string templateId;
    double position = 0.0;
    std::string label;
    std::optional<std::int64_t> durationMs;
    std::int64_t breakAfterMs = 0;
    std::optional<std::int64_t> fadeDurationMs;
    std::optional<double> targetBpm;
    RoundSlotSource source;
    std::int64_t createdAt = 0;

    // The slot's play time, else the round's, else 1:30.
    std::int64_t effectivePlayTimeMs(const RoundTemplate& round) const;
    // The slot's fade, else the round's; absent: the room's defaults decide.
    std::optional<std::int64_t> effectiveFadeDurationMs(const RoundTemplate& round) const;
    // A fade of 0 means the song plays in full.
    bool playsFullSong(const RoundTemplate& round) const;
    // Absent: no break after this dance. A clap break may be 0 (no limit).
    std::optional<std::int64_t> effectiveBreakAfterMs(const RoundTemplate& round) const;

    static RoundSlot fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const RoundSlot&) const = default;
};

struct RoundTemplate {
    std::string id;
    std::string userId;
    std::string name;
    double sortOrder = 0.0;
    std::optional<std::int64_t> fadeStartAtMs;
    std::optional<std::int64_t> fadeDurationMs;
    std::optional<std::int64_t> defaultBreakMs;
    std::optional<std::string> defaultBreakFillerTrackId;
    std::optional<std::string> defaultBreakFillerPlaylistId;
    std::optional<std::string> defaultBreakFillerFolderId;
    std::optional<bool> defaultBreakFillerSameSong;
    std::optional<std::int64_t> defaultBreakFillerVolumePercent;
    std::optional<SpacerMode> defaultBreakMode;
    std::optional<std::int64_t> defaultBreakBeeps;
    std::vector<RoundSlot> slots;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;

    // Without an explicit mode, breaks play filler when a filler is chosen.
    SpacerMode effectiveBreakMode() const;

    static RoundTemplate fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const RoundTemplate&) const = default;
};

struct HeatRoundRef {
    std::string id;
    std::string heatId;
    double position = 0.0;
    std::string roundTemplateId;
    std::optional<std::int64_t> fadeDurationMs;
    std::optional<std::int64_t> defaultBreakMs;
    std::optional<std::string> defaultBreakFillerTrackId;
    std::optional<std::string> defaultBreakFillerPlaylistId;
    std::optional<std::string> defaultBreakFillerFolderId;
    std::optional<bool> defaultBreakFillerSameSong;
    std::optional<std::int64_t> defaultBreakFillerVolumePercent;
    std::optional<SpacerMode> defaultBreakMode;
    std::optional<std::int64_t> defaultBreakBeeps;

    // Any break value here replaces the round's break settings in this heat.
    bool overridesBreaks() const;
    // The reference's fade, else the round's; absent: the room's defaults.
    std::optional<std::int64_t> effectiveFadeDurationMs(const RoundTemplate& round) const;

    static HeatRoundRef fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const HeatRoundRef&) const = default;
};

struct HeatTemplate {
    std::string id;
    std::string userId;
    std::string name;
    double sortOrder = 0.0;
    std::vector<HeatRoundRef> rounds;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;

    static HeatTemplate fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const HeatTemplate&) const = default;
};

struct SocialTemplate;

struct SocialSlot {
    std::string id;
    std::string templateId;
    double position = 0.0;
    std::string label;
    std::optional<std::int64_t> weight;
    std::optional<std::int64_t> durationMs;
    std::optional<std::int64_t> fadeDurationMs;
    std::optional<double> targetBpm;
    RoundSlotSource source;
    std::int64_t createdAt = 0;

    // How many times the dance comes up per pass of the rotation.
    std::int64_t effectiveWeight() const { return weight.value_or(1); }
    // Absent: the songs play in full.
    std::optional<std::int64_t> effectiveDurationMs(const SocialTemplate& social) const;

    static SocialSlot fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const SocialSlot&) const = default;
};

struct SocialTemplate {
    std::string id;
    std::string userId;
    std::string name;
    double sortOrder = 0.0;
    std::optional<std::int64_t> defaultDurationMs;
    std::optional<std::int64_t> fadeDurationMs;
    std::vector<SocialSlot> slots;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;

    static SocialTemplate fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const SocialTemplate&) const = default;
};

}  // namespace korvanta::protocol
