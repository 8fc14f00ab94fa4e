#include "protocol/ondemand_decode.h"

#include "protocol/enum_names.h"

#include <simdjson.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korvanta::protocol::detail {
namespace {

namespace od = simdjson::ondemand;

// Anything the fast path does not take: an unknown or repeated key, a value
// of another type, a required key missing or null, text that is not JSON.
// The document decoder then reads the frame and decides.
struct NotTaken {};

[[noreturn]] void notTaken() {
    throw NotTaken{};
}

void check(simdjson::error_code error) {
    if (error != simdjson::SUCCESS) notTaken();
}

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The value's own text; the iterator stays where it is.
std::string_view tokenOf(od::value& value) {
    std::string_view token = value.raw_json_token();
    while (!token.empty() && isSpace(token.back())) token.remove_suffix(1);
    if (token.empty()) notTaken();
    return token;
}

bool hasBackslash(std::string_view text) {
    // Most strings are short ids and names: a plain loop beats the call.
    if (text.size() > 32) return std::memchr(text.data(), '\\', text.size()) != nullptr;
    bool found = false;
    for (char c : text) found |= c == '\\';
    return found;
}

// A string's text as it stands in the frame when it has no escapes (the
// parse has already checked its UTF-8 and control characters), else its
// unescaped text in the parser's buffer, valid until the next string.
std::string_view stringOf(od::value& value) {
    const std::string_view token = tokenOf(value);
    if (token.size() < 2 || token.front() != '"' || token.back() != '"') notTaken();
    const std::string_view text = token.substr(1, token.size() - 2);
    if (!hasBackslash(text)) return text;
    std::string_view unescaped;
    check(value.get_string().get(unescaped));
    return unescaped;
}

void readString(od::value& value, std::string& out) {
    out.assign(stringOf(value));
}

void readString(od::value& value, std::optional<std::string>& out) {
    out.emplace(stringOf(value));
}

std::int64_t readInt(od::value& value) {
    std::int64_t number = 0;
    check(value.get_int64().get(number));
    return number;
}

void readInt(od::value& value, std::optional<std::int64_t>& out) {
    out = readInt(value);
}

double readReal(od::value& value) {
    // An integer past 18 digits may be one the document decoder reads
    // another way; leave it to that one.
    const std::string_view token = tokenOf(value);
    if (token.size() > 18 && token.find_first_of(".eE") == std::string_view::npos) notTaken();
    double number = 0;
    check(value.get_double().get(number));
    return number;
}

void readReal(od::value& value, std::optional<double>& out) {
    out = readReal(value);
}

bool readBool(od::value& value) {
    bool flag = false;
    check(value.get_bool().get(flag));
    return flag;
}

void readBool(od::value& value, std::optional<bool>& out) {
    out = readBool(value);
}

template <class E>
E readEnum(od::value& value) {
    return enumFromName<E>(stringOf(value));
}

template <class E>
void readEnum(od::value& value, std::optional<E>& out) {
    out = readEnum<E>(value);
}

// A key as it stands in the frame; a key with an escape is not taken.
std::string_view keyText(const char* start) {
    // The parse has found where every string ends, so the quote is there.
    const char* end = start;
    while (*end != '"') ++end;
    const std::string_view key(start, static_cast<std::size_t>(end - start));
    if (std::memchr(key.data(), '\\', key.size()) != nullptr) notTaken();
    return key;
}

// The known keys of one record, in the order the server writes them.
template <std::size_t N>
struct Keys {
    static_assert(N <= 64);
    std::array<std::string_view, N> names;
    std::uint64_t required;

    constexpr Keys(std::array<std::string_view, N> keyNames, std::initializer_list<std::size_t> requiredKeys)
        : names(keyNames), required(0) {
        for (std::size_t index : requiredKeys) required |= std::uint64_t{1} << index;
    }

    // The index of the key that starts at `start`. The key after the
    // previous one is tried first, in place: the frame is padded past its
    // end, and a name followed by the closing quote is the whole key.
    std::size_t indexOf(const char* start, std::size_t& cursor) const {
        if (cursor < N) {
            const std::string_view next = names[cursor];
            if (std::memcmp(start, next.data(), next.size()) == 0 && start[next.size()] == '"')
                return cursor++;
        }
        const std::string_view key = keyText(start);
        for (std::size_t i = 0; i < N; ++i) {
            if (names[i] == key) {
                cursor = i + 1;
                return i;
            }
        }
        notTaken();
    }
};

// Reads an object of known keys, each at most once; a null counts as
// absent. `onField(index, value)` reads one present value; returns the keys
// seen (null ones included).
template <std::size_t N, class OnField>
std::uint64_t readObject(od::value& value, const Keys<N>& keys, OnField&& onField) {
    od::object object;
    check(value.get_object().get(object));
    std::uint64_t seen = 0;
    std::uint64_t present = 0;
    std::size_t cursor = 0;
    for (auto result : object) {
        od::field field;
        check(std::move(result).get(field));
        const std::size_t index = keys.indexOf(field.key().raw(), cursor);
        const std::uint64_t bit = std::uint64_t{1} << index;
        if ((seen & bit) != 0) notTaken();
        seen |= bit;
        od::value& fieldValue = field.value();
        if (tokenOf(fieldValue).front() == 'n') {
            bool null = false;
            check(fieldValue.is_null().get(null));
            if (!null) notTaken();
            continue;
        }
        present |= bit;
        onField(index, fieldValue);
    }
    if ((present & keys.required) != keys.required) notTaken();
    return present;
}

template <class T, class Read>
void readList(od::value& value, std::vector<T>& out, Read&& read) {
    od::array array;
    check(value.get_array().get(array));
    for (auto result : array) {
        od::value element;
        check(std::move(result).get(element));
        read(element, out.emplace_back());
    }
}

void readStringList(od::value& value, std::optional<std::vector<std::string>>& out) {
    auto& list = out.emplace();
    readList(value, list, [](od::value& element, std::string& text) { readString(element, text); });
}

// --- Track ---

// Every kind's keys in one table, the kinds' own between "sortOrder" and
// "title" as on the wire.
constexpr Keys<18> kTrackKeys{
    {"source", "id", "userId", "folderId", "sortOrder", "blobSha", "spotifyUri", "youtubeVideoId",
     "appleMusicSongId", "storefront", "title", "artist", "durationMs", "detectedBpm", "manualBpm",
     "targetBpm", "coverUrl", "createdAt"},
    {0, 1, 2, 4, 10, 17}};
constexpr std::uint64_t kTrackOwnKeys = 0b11111u << 5;

template <class T>
Track finishTrack(TrackCommon&& common, std::uint64_t present, std::uint64_t own, std::string* values,
                  std::initializer_list<std::string T::*> fields) {
    if ((present & kTrackOwnKeys) != own) notTaken();
    T track;
    static_cast<TrackCommon&>(track) = std::move(common);
    std::size_t i = 0;
    for (auto field : fields) track.*field = std::move(values[i++]);
    return Track(std::move(track));
}

Track readTrack(od::value& value) {
    TrackCommon t;
    std::string_view source;
    // The kind's own strings, in table order (blobSha … storefront).
    std::array<std::string, 5> own;
    const std::uint64_t present = readObject(value, kTrackKeys, [&](std::size_t index, od::value& v) {
        switch (index) {
            case 0:
                source = stringOf(v);
                break;
            case 1:
                readString(v, t.id);
                break;
            case 2:
                readString(v, t.userId);
                break;
            case 3:
                readString(v, t.folderId);
                break;
            case 4:
                t.sortOrder = readReal(v);
                break;
            case 5:
            case 6:
            case 7:
            case 8:
            case 9:
                readString(v, own[index - 5]);
                break;
            case 10:
                readString(v, t.title);
                break;
            case 11:
                readString(v, t.artist);
                break;
            case 12:
                readInt(v, t.durationMs);
                break;
            case 13:
                readReal(v, t.detectedBpm);
                break;
            case 14:
                readReal(v, t.manualBpm);
                break;
            case 15:
                readReal(v, t.targetBpm);
                break;
            case 16:
                readString(v, t.coverUrl);
                break;
            case 17:
                t.createdAt = readInt(v);
                break;
        }
    });
    // `source` points into the frame or into the parser's string buffer,
    // both valid for the whole frame.
    if (source == UploadTrack::source) {
        return finishTrack<UploadTrack>(std::move(t), present, 1u << 5, &own[0], {&UploadTrack::blobSha});
    }
    if (source == SpotifyTrack::source) {
        return finishTrack<SpotifyTrack>(std::move(t), present, 1u << 6, &own[1],
                                         {&SpotifyTrack::spotifyUri});
    }
    if (source == YouTubeTrack::source) {
        return finishTrack<YouTubeTrack>(std::move(t), present, 1u << 7, &own[2],
                                         {&YouTubeTrack::youtubeVideoId});
    }
    if (source == AppleMusicTrack::source) {
        return finishTrack<AppleMusicTrack>(
            std::move(t), present, 0b11u << 8, &own[3],
            {&AppleMusicTrack::appleMusicSongId, &AppleMusicTrack::storefront});
    }
    notTaken();
}

// --- Room ---

void readMember(od::value& value, Member& m) {
    static constexpr Keys<12> keys{
        {"userId", "displayName", "connId", "deviceId", "deviceKind", "joinedAt", "isMaster", "online",
         "lastSeenAt", "libraryShareLevel", "pictureUrl", "colorSeed"},
        {0, 1, 2, 3, 4, 5, 6, 9}};
    readObject(value, keys, [&](std::size_t index, od::value& v) {
        switch (index) {
            case 0:
                readString(v, m.userId);
                break;
            case 1:
                readString(v, m.displayName);
                break;
            case 2:
                readString(v, m.connId);
                break;
            case 3:
                readString(v, m.deviceId);
                break;
            case 4:
                m.deviceKind = readEnum<DeviceKind>(v);
                break;
            case 5:
                m.joinedAt = readInt(v);
                break;
            case 6:
                m.isMaster = readBool(v);
                break;
            case 7:
                readBool(v, m.online);
                break;
            case 8:
                readInt(v, m.lastSeenAt);
                break;
            case 9:
                m.libraryShareLevel = readEnum<MemberLibraryShareLevel>(v);
                break;
            case 10:
                readString(v, m.pictureUrl);
                break;
            case 11:
                readInt(v, m.colorSeed);
                break;
        }
    });
}

void readSpacer(od::value& value, QueueItemSpacer& s) {
    static constexpr Keys<3> keys{{"durationMs", "mode", "countInBeeps"}, {0}};
    readObject(value, keys, [&](std::size_t index, od::value& v) {
        switch (index) {
            case 0:
                s.durationMs = readInt(v);
                break;
            case 1:
                readEnum(v, s.mode);
                break;
            case 2:
                readInt(v, s.countInBeeps);
                break;
        }
    });
}

void readPoolTrack(od::value& value, RandomPoolTrack& t) {
    static constexpr Keys<6> keys{{"source", "ref", "title", "artist", "durationMs", "coverUrl"}, {0, 1, 2}};
    readObject(value, keys, [&](std::size_t index, od::value& v) {
        switch (index) {
            case 0:
                t.source = readEnum<RandomPoolTrackSource>(v);
                break;
            case 1:
                readString(v, t.ref);
                break;
            case 2:
                readString(v, t.title);
                break;
            case 3:
                readString(v, t.artist);
                break;
            case 4:
                readInt(v, t.durationMs);
                break;
            case 5:
                readString(v, t.coverUrl);
                break;
        }
    });
}

void readRandomSource(od::value& value, QueueRandomSource& s) {
    static constexpr Keys<7> keys{{"kind", "folderId", "playlistId", "pool", "ownerId", "label", "targetBpm"},
                                  {0, 4}};
    readObject(value, keys, [&](std::size_t index, od::value& v) {
        switch (index) {
            case 0:
                s.kind = readEnum<QueueRandomSourceKind>(v);
                break;
            case 1:
                readString(v, s.folderId);
                break;
            case 2:
                readString(v, s.playlistId);
                break;
            case 3:
                readList(v, s.pool.emplace(), readPoolTrack);
                break;
            case 4:
                readString(v, s.ownerId);
                break;
            case 5:
                readString(v, s.label);
                break;
            case 6:
                readReal(v, s.targetBpm);
                break;
        }
    });
}

void readQueueItem(od::value& value, QueueItem& q) {
    static constexpr Keys<26> keys{{"id",
                                    "addedByUserId",
                                    "addedAt",
                                    "kind",
                                    "track",
                                    "spacer",
                                    "speedMultiplier",
                                    "fadeStartAtMs",
                                    "fadeDurationMs",
                                    "fadeInMs",
                                    "fillerTrackId",
                                    "fillerPlaylistId",
                                    "fillerFolderId",
                                    "fillerSameSong",
                                    "fillerVolumePercent",
                                    "roundInstanceId",
                                    "roundLabel",
                                    "roundName",
                                    "folderName",
                                    "heatInstanceId",
                                    "heatName",
                                    "socialInstanceId",
                                    "socialName",
                                    "socialLabel",
                                    "socialSlotId",
                                    "randomSource"},
                                   {0, 1, 2, 3}};
    readObject(value, keys, [&](std::size_t index, od::value& v) {
        switch (index) {
            case 0:
                readString(v, q.id);
                break;
            case 1:
                readString(v, q.addedByUserId);
                break;
            case 2:
                q.addedAt = readInt(v);
                break;
            case 3:
                q.kind = readEnum<QueueItemKind>(v);
                break;
            case 4:
                q.track.emplace(readTrack(v));
                break;
            case 5:
                readSpacer(v, q.spacer.emplace());
                break;
            case 6:
                readReal(v, q.speedMultiplier);
                break;
            case 7:
                readInt(v, q.fadeStartAtMs);
                break;
            case 8:
                readInt(v, q.fadeDurationMs);
                break;
            case 9:
                readInt(v, q.fadeInMs);
                break;
            case 10:
                readString(v, q.fillerTrackId);
                break;
            case 11:
                readString(v, q.fillerPlaylistId);
                break;
            case 12:
                readString(v, q.fillerFolderId);
                break;
            case 13:
                readBool(v, q.fillerSameSong);
                break;
            case 14:
                readInt(v, q.fillerVolumePercent);
                break;
            case 15:
                readString(v, q.roundInstanceId);
                break;
            case 16:
                readString(v, q.roundLabel);
                break;
            case 17:
                readString(v, q.roundName);
                break;
            case 18:
                readString(v, q.folderName);
                break;
            case 19:
                readString(v, q.heatInstanceId);
                break;
            case 20:
                readString(v, q.heatName);
                break;
            case 21:
                readString(v, q.socialInstanceId);
                break;
            case 22:
                readString(v, q.socialName);
                break;
            case 23:
                readString(v, q.socialLabel);
                break;
            case 24:
                readString(v, q.socialSlotId);
                break;
            case 25:
                readRandomSource(v, q.randomSource.emplace());
                break;
        }
    });
}

void readQueueDefaults(od::value& value, QueueDefaults& d) {
    static constexpr Keys<9> keys{
        {"fadeStartAtMs", "fadeDurationMs", "fadeInMs", "defaultSpacerMs", "fillerTrackId",
         "fillerPlaylistId", "fillerFolderId", "fillerSameSong", "fillerVolumePercent"},
        {0, 1, 3}};
    readObject(value, keys, [&](std::size_t index, od::value& v) {
        switch (index) {
            case 0:
                d.fadeStartAtMs = readInt(v);
                break;
            case 1:
                d.fadeDurationMs = readInt(v);
                break;
            case 2:
                readInt(v, d.fadeInMs);
                break;
            case 3:
                d.defaultSpacerMs = readInt(v);
                break;
            case 4:
                readString(v, d.fillerTrackId);
                break;
            case 5:
                readString(v, d.fillerPlaylistId);
                break;
            case 6:
                readString(v, d.fillerFolderId);
                break;
            case 7:
                readBool(v, d.fillerSameSong);
                break;
            case 8:
                readInt(v, d.fillerVolumePercent);
                break;
        }
    });
}

void readActiveSocial(od::value& value, ActiveSocial& s) {
    static constexpr Keys<5> keys{{"instanceId", "templateId", "name", "startedByUserId", "startedAt"},
                                  {0, 1, 2, 3, 4}};
    readObject(value, keys, [&](std::size_t index, od::value& v) {
        switch (index) {
            case 0:
                readString(v, s.instanceId);
                break;
            case 1:
                readString(v, s.templateId);
                break;
            case 2:
                readString(v, s.name);
                break;
            case 3:
                readString(v, s.startedByUserId);
                break;
            case 4:
                s.startedAt = readInt(v);
                break;
        }
    });
}

void readRoom(od::value& value, Room& r) {
    static constexpr Keys<13> keys{
        {"id", "name", "hostUserId", "masterDeviceId", "masterConnId", "createdAt", "members", "queue",
         "activeItemId", "playbackMode", "playing", "queueDefaults", "activeSocial"},
        {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11}};
    readObject(value, keys, [&](std::size_t index, od::value& v) {
        switch (index) {
            case 0:
                readString(v, r.id);
                break;
            case 1:
                readString(v, r.name);
                break;
            case 2:
                readString(v, r.hostUserId);
                break;
            case 3:
                readString(v, r.masterDeviceId);
                break;
            case 4:
                readString(v, r.masterConnId);
                break;
            case 5:
                r.createdAt = readInt(v);
                break;
            case 6:
                readList(v, r.members, readMember);
                break;
            case 7:
                readList(v, r.queue, readQueueItem);
                break;
            case 8:
                readString(v, r.activeItemId);
                break;
            case 9:
                r.playbackMode = readEnum<PlaybackMode>(v);
                break;
            case 10:
                r.playing = readBool(v);
                break;
            case 11:
                readQueueDefaults(v, r.queueDefaults);
                break;
            case 12:
                readActiveSocial(v, r.activeSocial.emplace());
                break;
        }
    });
}

// --- Library ---

void readFolder(od::value& value, Folder& f) {
    static constexpr Keys<12> keys{
        {"id", "userId", "parentId", "name", "sortOrder", "targetBpm", "previewCoverUrls", "lockedSource",
         "lockedPlaylistId", "syncedAt", "syncState", "createdAt"},
        {0, 1, 3, 4, 11}};
    readObject(value, keys, [&](std::size_t index, od::value& v) {
        switch (index) {
            case 0:
                readString(v, f.id);
                break;
            case 1:
                readString(v, f.userId);
                break;
            case 2:
                readString(v, f.parentId);
                break;
            case 3:
                readString(v, f.name);
                break;
            case 4:
                f.sortOrder = readReal(v);
                break;
            case 5:
                readReal(v, f.targetBpm);
                break;
            case 6:
                readStringList(v, f.previewCoverUrls);
                break;
            case 7:
                readEnum(v, f.lockedSource);
                break;
            case 8:
                readString(v, f.lockedPlaylistId);
                break;
            case 9:
                readInt(v, f.syncedAt);
                break;
            case 10:
                readEnum(v, f.syncState);
                break;
            case 11:
                f.createdAt = readInt(v);
                break;
        }
    });
}

void readLibrary(od::value& value, Library& l) {
    static constexpr Keys<3> keys{{"userId", "folders", "tracks"}, {0, 1, 2}};
    readObject(value, keys, [&](std::size_t index, od::value& v) {
        switch (index) {
            case 0:
                readString(v, l.userId);
                break;
            case 1:
                readList(v, l.folders, readFolder);
                break;
            case 2: {
                od::array array;
                check(v.get_array().get(array));
                for (auto result : array) {
                    od::value element;
                    check(std::move(result).get(element));
                    l.tracks.push_back(readTrack(element));
                }
                break;
            }
        }
    });
}

// --- The frame ---

enum class FrameKind { other, room, library };

// The frames the fast path takes begin exactly as the server writes them.
FrameKind frameKind(std::string_view text) {
    constexpr std::string_view room = R"({"type":"room_state",)";
    constexpr std::string_view library = R"({"type":"library_state",)";
    if (text.substr(0, room.size()) == room) return FrameKind::room;
    if (text.substr(0, library.size()) == library) return FrameKind::library;
    return FrameKind::other;
}

// The frame copied with the padding the parser reads past its end.
class PaddedCopy {
public:
    simdjson::padded_string_view of(std::string_view text) {
        const std::size_t needed = text.size() + simdjson::SIMDJSON_PADDING;
        if (needed > capacity_) {
            buffer_ = std::make_unique<char[]>(needed);
            capacity_ = needed;
        }
        std::memcpy(buffer_.get(), text.data(), text.size());
        std::memset(buffer_.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
        return simdjson::padded_string_view(buffer_.get(), text.size(), capacity_);
    }

private:
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
};

template <class Message, class Read>
ServerToClientMessage decodeFrame(od::document& document, std::string_view payloadKey, Read&& read) {
    od::object root;
    check(document.get_object().get(root));
    Message message;
    bool typeSeen = false;
    bool payloadSeen = false;
    for (auto result : root) {
        od::field field;
        check(std::move(result).get(field));
        const std::string_view key = keyText(field.key().raw());
        if (!typeSeen && key == "type") {
            // The prefix has already shown which type it names.
            typeSeen = true;
        } else if (typeSeen && !payloadSeen && key == payloadKey) {
            payloadSeen = true;
            read(field.value(), message);
        } else {
            notTaken();
        }
    }
    if (!payloadSeen) notTaken();
    // Nothing may follow the object.
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS) notTaken();
    return ServerToClientMessage(std::move(message));
}

}  // namespace

std::optional<ServerToClientMessage> decodeOnDemand(std::string_view text) {
    const FrameKind kind = frameKind(text);
    if (kind == FrameKind::other) return std::nullopt;
    // One parser and one buffer per thread, kept for the next frame.
    thread_local od::parser parser;
    thread_local PaddedCopy copy;
    try {
        od::document document;
        check(parser.iterate(copy.of(text)).get(document));
        if (kind == FrameKind::room) {
            return decodeFrame<RoomState>(document, "room",
                                          [](od::value& v, RoomState& m) { readRoom(v, m.room); });
        }
        return decodeFrame<LibraryState>(document, "library",
                                         [](od::value& v, LibraryState& m) { readLibrary(v, m.library); });
    } catch (...) {
        // Whatever went wrong, the document decoder reads the frame again
        // and gives its own answer.
        return std::nullopt;
    }
}

}  // namespace korvanta::protocol::detail
