#pragma once

// Valid model frames as JSON text, for codec tests and benchmarks. Every
// builder writes every key in wire order with reals carrying a fraction, so
// decoding and encoding again gives back exactly the same text. Header-only
// and free of the client's own codecs: a fault there cannot hide here.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvanta::testing {

// One JSON object as an ordered list of keys and raw JSON values, so a test
// can drop or replace one key and keep the rest in order.
class JsonFrame {
public:
    JsonFrame() = default;
    JsonFrame(std::initializer_list<std::pair<std::string, std::string>> fields) : fields_(fields) {}

    // Replaces the value in place, or appends the key when it is new.
    JsonFrame with(std::string_view key, std::string rawJson) const {
        JsonFrame out = *this;
        for (auto& field : out.fields_) {
            if (field.first == key) {
                field.second = std::move(rawJson);
                return out;
            }
        }
        out.fields_.emplace_back(std::string(key), std::move(rawJson));
        return out;
    }

    JsonFrame without(std::string_view key) const {
        JsonFrame out;
        for (const auto& field : fields_) {
            if (field.first != key) out.fields_.push_back(field);
        }
        return out;
    }

    // Keeps only the named keys, in the frame's own order.
    JsonFrame only(std::initializer_list<std::string_view> keys) const {
        JsonFrame out;
        for (const auto& field : fields_) {
            for (auto key : keys) {
                if (field.first == key) out.fields_.push_back(field);
            }
        }
        return out;
    }

    std::string text() const {
        std::string out = "{";
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (i > 0) out += ',';
            out += quote(fields_[i].first) + ':' + fields_[i].second;
        }
        return out + '}';
    }

    // A JSON string literal (the fixtures use plain ASCII; quotes and
    // backslashes are escaped).
    static std::string quote(std::string_view text) {
        std::string out = "\"";
        for (char c : text) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + '"';
    }

    static std::string array(const std::vector<std::string>& rawItems) {
        std::string out = "[";
        for (std::size_t i = 0; i < rawItems.size(); ++i) {
            if (i > 0) out += ',';
            out += rawItems[i];
        }
        return out + ']';
    }

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

namespace fixtures {

inline std::string q(std::string_view text) {
    return JsonFrame::quote(text);
}
inline std::string n(long long value) {
    return std::to_string(value);
}
// "<whole>.5": a real that always keeps its fraction when written back.
inline std::string half(long long whole) {
    return std::to_string(whole) + ".5";
}

// The four track sources on the wire.
inline const std::vector<std::string>& trackSources() {
    static const std::vector<std::string> sources{"upload", "spotify", "youtube", "appleMusic"};
    return sources;
}

// A track of `source` ("upload", "spotify", "youtube" or "appleMusic") with
// every key. An empty folderId leaves the track at the library's top level.
inline JsonFrame trackFrame(std::string_view source, int index = 0, std::string folderId = "f0") {
    const std::string id = "t" + n(index);
    JsonFrame frame{{"source", q(source)}, {"id", q(id)}, {"userId", q("u1")}};
    if (!folderId.empty()) frame = frame.with("folderId", q(folderId));
    frame = frame.with("sortOrder", half(index));
    if (source == "upload") {
        frame = frame.with("blobSha", q("sha-" + id));
    } else if (source == "spotify") {
        frame = frame.with("spotifyUri", q("spotify:track:" + id));
    } else if (source == "youtube") {
        frame = frame.with("youtubeVideoId", q("yt-" + id));
    } else {
        frame = frame.with("appleMusicSongId", q("am-" + id)).with("storefront", q("us"));
    }
    return frame.with("title", q("Song " + id))
        .with("artist", q("Artist " + n(index % 7)))
        .with("durationMs", n(180000 + index))
        .with("detectedBpm", "120.5")
        .with("manualBpm", "121.0")
        .with("targetBpm", "118.0")
        .with("coverUrl", q("https://covers.example/" + id + ".jpg"))
        .with("createdAt", n(1700000000000LL + index));
}

inline std::string trackJson(std::string_view source, int index = 0) {
    return trackFrame(source, index).text();
}

inline JsonFrame memberFrame(int index) {
    return {{"userId", q("u" + n(index))},
            {"displayName", q("Dancer " + n(index))},
            {"connId", q("c" + n(index))},
            {"deviceId", q("device-" + n(index) + "-abcdef")},
            {"deviceKind", q(index % 3 == 0   ? "desktop"
                             : index % 3 == 1 ? "phone"
                                              : "tablet")},
            {"joinedAt", n(1700000000000LL + index)},
            {"isMaster", index == 0 ? "true" : "false"},
            {"online", index % 2 == 0 ? "true" : "false"},
            {"lastSeenAt", n(1700000001000LL + index)},
            {"libraryShareLevel", q("read")},
            {"pictureUrl", q("https://pictures.example/u" + n(index))},
            {"colorSeed", n(4280391411LL)}};
}

inline JsonFrame queueDefaultsFrame() {
    return {{"fadeStartAtMs", "90000"},   {"fadeDurationMs", "5000"},  {"fadeInMs", "0"},
            {"defaultSpacerMs", "15000"}, {"fillerTrackId", q("t1")},  {"fillerPlaylistId", q("p1")},
            {"fillerFolderId", q("f1")},  {"fillerSameSong", "false"}, {"fillerVolumePercent", "60"}};
}

inline JsonFrame randomPoolTrackFrame(int index) {
    return {{"source", q("appleMusic")},
            {"ref", q("us:" + n(1000 + index))},
            {"title", q("Pool song " + n(index))},
            {"artist", q("Pool artist")},
            {"durationMs", n(200000 + index)},
            {"coverUrl", q("https://covers.example/pool" + n(index) + ".jpg")}};
}

inline JsonFrame queueRandomSourceFrame() {
    return {{"kind", q("trackPool")},
            {"folderId", q("f1")},
            {"playlistId", q("p1")},
            {"pool", JsonFrame::array({randomPoolTrackFrame(0).text(), randomPoolTrackFrame(1).text()})},
            {"ownerId", q("u1")},
            {"label", q("Waltz pool")},
            {"targetBpm", "84.0"}};
}

// Every fourth item (index 3, 7, …) is a spacer; the others carry a track,
// the sources taking turns.
inline JsonFrame queueItemFrame(int index) {
    const bool spacer = index % 4 == 3;
    JsonFrame frame{{"id", q("q" + n(index))},
                    {"addedByUserId", q("u1")},
                    {"addedAt", n(1700000002000LL + index)},
                    {"kind", q(spacer ? "spacer" : "track")}};
    if (spacer) {
        frame = frame.with(
            "spacer", JsonFrame{{"durationMs", "15000"}, {"mode", q("clap")}, {"countInBeeps", "4"}}.text());
    } else {
        frame = frame.with("track", trackFrame(trackSources()[index % 4], index).text());
    }
    return frame.with("speedMultiplier", "1.05")
        .with("fadeStartAtMs", "60000")
        .with("fadeDurationMs", "4000")
        .with("fadeInMs", "0")
        .with("fillerTrackId", q("t2"))
        .with("fillerPlaylistId", q("p2"))
        .with("fillerFolderId", q("f2"))
        .with("fillerSameSong", "true")
        .with("fillerVolumePercent", "80")
        .with("roundInstanceId", q("ri1"))
        .with("roundLabel", q("Waltz"))
        .with("roundName", q("Final"))
        .with("folderName", q("Standard"))
        .with("heatInstanceId", q("hi1"))
        .with("heatName", q("Heat 1"))
        .with("socialInstanceId", q("si1"))
        .with("socialName", q("Friday social"))
        .with("socialLabel", q("Tango"))
        .with("socialSlotId", q("ss1"))
        .with("randomSource", queueRandomSourceFrame().text());
}

inline JsonFrame activeSocialFrame() {
    return {{"instanceId", q("si1")},
            {"templateId", q("st1")},
            {"name", q("Friday social")},
            {"startedByUserId", q("u1")},
            {"startedAt", "1700000003000"}};
}

inline JsonFrame roomFrame(int queueItems, int members = 2) {
    std::vector<std::string> memberTexts;
    for (int i = 0; i < members; ++i) memberTexts.push_back(memberFrame(i).text());
    std::vector<std::string> itemTexts;
    for (int i = 0; i < queueItems; ++i) itemTexts.push_back(queueItemFrame(i).text());
    JsonFrame frame{{"id", q("r1")},
                    {"name", q("Studio A")},
                    {"hostUserId", q("u0")},
                    {"masterDeviceId", q("device-0-abcdef")},
                    {"masterConnId", q("c0")},
                    {"createdAt", "1700000000000"},
                    {"members", JsonFrame::array(memberTexts)},
                    {"queue", JsonFrame::array(itemTexts)}};
    if (queueItems > 0) frame = frame.with("activeItemId", q("q0"));
    return frame.with("playbackMode", q("play_all"))
        .with("playing", "true")
        .with("queueDefaults", queueDefaultsFrame().text())
        .with("activeSocial", activeSocialFrame().text());
}

// A room with `queueItems` items and two members, every key present.
inline std::string roomJson(int queueItems) {
    return roomFrame(queueItems).text();
}

// Folder `index`: folder 0 is top level, folder i sits below folder (i-1)/2.
inline JsonFrame folderFrame(int index) {
    JsonFrame frame{{"id", q("f" + n(index))}, {"userId", q("u1")}};
    if (index > 0) frame = frame.with("parentId", q("f" + n((index - 1) / 2)));
    return frame.with("name", q("Folder " + n(index)))
        .with("sortOrder", half(index))
        .with("targetBpm", "96.0")
        .with("previewCoverUrls",
              JsonFrame::array({q("https://covers.example/a.jpg"), q("https://covers.example/b.jpg")}))
        .with("lockedSource", q("spotify"))
        .with("lockedPlaylistId", q("sp-pl-" + n(index)))
        .with("syncedAt", n(1700000004000LL + index))
        .with("syncState", q("ok"))
        .with("createdAt", n(1700000000000LL + index));
}

// Templates and playlists with every key set.
inline JsonFrame linkedAccountFrame() {
    return {{"platform", q("appleMusic")},     {"linked", "true"},
            {"externalDisplayName", q("Ana")}, {"linkedAt", "1700000000000"},
            {"scopes", q("library playback")}, {"missingScopes", JsonFrame::array({q("playlists")})}};
}

inline JsonFrame playlistItemFrame(int index) {
    return {{"id", q("pi" + n(index))},
            {"playlistId", q("p1")},
            {"position", half(index)},
            {"track", trackFrame("spotify", index).text()},
            {"createdAt", "1700000000000"}};
}

inline JsonFrame playlistFrame() {
    return {{"id", q("p1")},
            {"userId", q("u1")},
            {"name", q("Warm-up")},
            {"sortOrder", "2.0"},
            {"items", JsonFrame::array({playlistItemFrame(0).text(), playlistItemFrame(1).text()})},
            {"createdAt", "1700000000000"},
            {"updatedAt", "1700000005000"}};
}

inline JsonFrame roundSlotFrame(std::string source) {
    return {{"id", q("rs1")},
            {"templateId", q("rt1")},
            {"position", "1.0"},
            {"label", q("Waltz")},
            {"durationMs", "95000"},
            {"breakAfterMs", "0"},
            {"fadeDurationMs", "3000"},
            {"targetBpm", "87.0"},
            {"source", std::move(source)},
            {"createdAt", "1700000000000"}};
}

inline JsonFrame roundTemplateFrame() {
    return {{"id", q("rt1")},
            {"userId", q("u1")},
            {"name", q("Standard final")},
            {"sortOrder", "1.0"},
            {"fadeStartAtMs", "90000"},
            {"fadeDurationMs", "5000"},
            {"defaultBreakMs", "20000"},
            {"defaultBreakFillerTrackId", q("t1")},
            {"defaultBreakFillerPlaylistId", q("p1")},
            {"defaultBreakFillerFolderId", q("f1")},
            {"defaultBreakFillerSameSong", "true"},
            {"defaultBreakFillerVolumePercent", "70"},
            {"defaultBreakMode", q("filler")},
            {"defaultBreakBeeps", "4"},
            {"slots", JsonFrame::array({roundSlotFrame(R"({"kind":"track","trackId":"t1"})").text(),
                                        roundSlotFrame(R"({"kind":"folder"})").text()})},
            {"createdAt", "1700000000000"},
            {"updatedAt", "1700000005000"}};
}

inline JsonFrame heatRoundRefFrame() {
    return {{"id", q("hr1")},
            {"heatId", q("h1")},
            {"position", "3.0"},
            {"roundTemplateId", q("rt1")},
            {"fadeDurationMs", "2000"},
            {"defaultBreakMs", "0"},
            {"defaultBreakFillerTrackId", q("t1")},
            {"defaultBreakFillerPlaylistId", q("p1")},
            {"defaultBreakFillerFolderId", q("f1")},
            {"defaultBreakFillerSameSong", "false"},
            {"defaultBreakFillerVolumePercent", "50"},
            {"defaultBreakMode", q("silent")},
            {"defaultBreakBeeps", "2"}};
}

inline JsonFrame heatTemplateFrame() {
    return {{"id", q("h1")},
            {"userId", q("u1")},
            {"name", q("Heat 1")},
            {"sortOrder", "1.5"},
            {"rounds", JsonFrame::array({heatRoundRefFrame().text()})},
            {"createdAt", "1700000000000"},
            {"updatedAt", "1700000005000"}};
}

inline JsonFrame socialSlotFrame() {
    return {{"id", q("ss1")},
            {"templateId", q("st1")},
            {"position", "1.0"},
            {"label", q("Tango")},
            {"weight", "2"},
            {"durationMs", "120000"},
            {"fadeDurationMs", "4000"},
            {"targetBpm", "64.0"},
            {"source", R"({"kind":"playlist","playlistId":"p1"})"},
            {"createdAt", "1700000000000"}};
}

inline JsonFrame socialTemplateFrame() {
    return {{"id", q("st1")},
            {"userId", q("u1")},
            {"name", q("Friday social")},
            {"sortOrder", "1.0"},
            {"defaultDurationMs", "150000"},
            {"fadeDurationMs", "5000"},
            {"slots", JsonFrame::array({socialSlotFrame().text()})},
            {"createdAt", "1700000000000"},
            {"updatedAt", "1700000005000"}};
}

// A library of `tracks` tracks (sources taking turns) spread over `folders`
// folders; with no folders every track sits at the top level.
inline std::string libraryJson(int tracks, int folders) {
    std::vector<std::string> folderTexts;
    for (int i = 0; i < folders; ++i) folderTexts.push_back(folderFrame(i).text());
    std::vector<std::string> trackTexts;
    for (int i = 0; i < tracks; ++i) {
        const std::string folderId = folders > 0 ? "f" + n(i % folders) : "";
        trackTexts.push_back(trackFrame(trackSources()[i % 4], i, folderId).text());
    }
    return JsonFrame{{"userId", q("u1")},
                     {"folders", JsonFrame::array(folderTexts)},
                     {"tracks", JsonFrame::array(trackTexts)}}
        .text();
}

}  // namespace fixtures
}  // namespace korvanta::testing
