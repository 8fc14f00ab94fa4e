#pragma once

// A library track of one of four kinds. `Track` holds exactly one kind in a
// variant; every kind derives from `TrackCommon`, so the shared fields are
// read without a visit (`track->title`, `track.common().sourceBpm()`), and the
// kind's own keys through `track.as<UploadTrack>()` or `std::visit`.

#include "protocol/json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace korvanta::protocol {

// The fields every track kind has, in wire order (the kind's own keys go
// between "sortOrder" and "title").
struct TrackCommon {
    std::string id;
    std::string userId;
    std::optional<std::string> folderId;
    double sortOrder = 0.0;
    std::string title;
    std::optional<std::string> artist;
    std::optional<std::int64_t> durationMs;
    std::optional<double> detectedBpm;
    std::optional<double> manualBpm;
    std::optional<double> targetBpm;
    std::optional<std::string> coverUrl;
    std::int64_t createdAt = 0;

    // The tempo used for matching: the user's correction wins over detection.
    std::optional<double> sourceBpm() const { return manualBpm ? manualBpm : detectedBpm; }

    bool operator==(const TrackCommon&) const = default;
};

struct UploadTrack : TrackCommon {
    static constexpr std::string_view source = "upload";
    std::string blobSha;

    static UploadTrack fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const UploadTrack&) const = default;
};

struct SpotifyTrack : TrackCommon {
    static constexpr std::string_view source = "spotify";
    std::string spotifyUri;

    static SpotifyTrack fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const SpotifyTrack&) const = default;
};

struct YouTubeTrack : TrackCommon {
    static constexpr std::string_view source = "youtube";
    std::string youtubeVideoId;

    static YouTubeTrack fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const YouTubeTrack&) const = default;
};

struct AppleMusicTrack : TrackCommon {
    static constexpr std::string_view source = "appleMusic";
    std::string appleMusicSongId;
    std::string storefront;

    static AppleMusicTrack fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const AppleMusicTrack&) const = default;
};

// What copyCommon changes. The folder needs three states: left out (keep),
// given as a folder id, or given as no folder (move to the library root) —
// hence the nested optional; use CommonChanges::toRoot() for the last.
struct CommonChanges {
    std::optional<std::optional<std::string>> folderId = std::nullopt;
    std::optional<double> sortOrder = std::nullopt;

    static std::optional<std::optional<std::string>> toRoot() {
        return std::optional<std::optional<std::string>>(std::in_place, std::nullopt);
    }
};

// How a track's source is shown. The icon is named here and drawn by the
// views, so the protocol stays free of any toolkit.
enum class TrackSourceIcon { audioNote, spotifyMark, youtubeMark, appleMusicMark };

struct TrackSourceVisual {
    TrackSourceIcon icon;
    std::uint32_t tintArgb;
};

// Immutable, and shared by its copies: copying a track (a library of ten
// thousand rebuilt around one changed track, a queue item taken over) costs
// a reference, never the track's fields. A track moved from still holds its
// value.
class Track {
public:
    using Kind = std::variant<UploadTrack, SpotifyTrack, YouTubeTrack, AppleMusicTrack>;

    Track(UploadTrack track) : kind_(std::make_shared<const Kind>(std::move(track))) {}
    Track(SpotifyTrack track) : kind_(std::make_shared<const Kind>(std::move(track))) {}
    Track(YouTubeTrack track) : kind_(std::make_shared<const Kind>(std::move(track))) {}
    Track(AppleMusicTrack track) : kind_(std::make_shared<const Kind>(std::move(track))) {}
    Track(const Track&) = default;
    Track& operator=(const Track&) = default;

    // Picks the kind by "source"; anything else is a FormatError.
    static Track fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;

    const TrackCommon& common() const;
    const TrackCommon* operator->() const { return &common(); }
    const Kind& kind() const { return *kind_; }
    // The wire name of the kind ("upload", "spotify", "youtube", "appleMusic").
    std::string_view source() const;

    template <class T>
    const T* as() const {
        return std::get_if<T>(kind_.get());
    }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(*kind_);
    }

    // Same kind, every field kept except what `changes` gives.
    Track copyCommon(const CommonChanges& changes) const;

    // One constant per kind: the icon and the tint of its source.
    TrackSourceVisual sourceVisual() const;

    // Equal fields, whether shared or not.
    bool operator==(const Track& other) const { return kind_ == other.kind_ || *kind_ == *other.kind_; }

private:
    std::shared_ptr<const Kind> kind_;
};

}  // namespace korvanta::protocol
