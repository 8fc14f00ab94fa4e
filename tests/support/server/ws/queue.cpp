// The room's queue on the socket: adding tracks, random draws and breaks,
// removing and moving items, the round, heat and social groups, and the
// queue's and items' settings. An accepted change is acked and the room
// pushed to its members.

#include "cbor_fields.h"
#include "routes.h"
#include "world.h"

#include <algorithm>
#include <functional>

namespace korvanta::testing::ws::queue {

namespace {

using cbor::drop;
using cbor::get;
using cbor::has;
using cbor::put;
using cbor::text;

Refusal accepted() {
    return {};
}

QList<QCborMap> randomCandidates(const World& world, const QCborMap& source) {
    QList<QCborMap> tracks;
    const QString kind = text(source, "kind");
    const QString owner = text(source, "ownerId");
    if (kind == u"folder") {
        for (const QCborMap& track : world.libraries.value(owner).tracks) {
            if (!has(source, "folderId") || text(track, "folderId") == text(source, "folderId"))
                tracks.append(track);
        }
    } else if (kind == u"playlist") {
        for (const QCborMap& playlist : world.playlists.value(owner)) {
            if (text(playlist, "id") != text(source, "playlistId")) continue;
            for (const QCborValue& item : get(playlist, "items").toArray())
                tracks.append(get(item.toMap(), "track").toMap());
        }
    } else {
        for (const QCborValue& entry : get(source, "pool").toArray()) {
            const QCborMap candidate = entry.toMap();
            const QString poolSource = text(candidate, "source");
            const QString ref = text(candidate, "ref");
            QCborMap track{{"source", poolSource},
                           {"id", QStringLiteral("pool:") + ref},
                           {"userId", owner},
                           {"sortOrder", 0.0}};
            if (poolSource == u"spotify") {
                put(track, "spotifyUri", ref);
            } else if (poolSource == u"youtube") {
                put(track, "youtubeVideoId", ref);
            } else {
                // Apple Music references are "<storefront>:<song id>".
                put(track, "appleMusicSongId", ref.section(u':', 1));
                put(track, "storefront", ref.section(u':', 0, 0));
            }
            put(track, "title", get(candidate, "title"));
            for (const char* key : {"artist", "durationMs", "coverUrl"}) {
                if (has(candidate, key)) put(track, key, get(candidate, key));
            }
            put(track, "createdAt", world.epochMs());
            tracks.append(track);
        }
    }
    return tracks;
}

// The next candidate of the item's random source after its current song
// (the first when the song is not among them); false when there is none.
bool drawAgain(const World& world, QCborMap& item) {
    const QList<QCborMap> candidates = randomCandidates(world, get(item, "randomSource").toMap());
    if (candidates.isEmpty()) return false;
    const QString currentId = text(get(item, "track").toMap(), "id");
    qsizetype next = 0;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (text(candidates[i], "id") == currentId) next = (i + 1) % candidates.size();
    }
    put(item, "track", candidates[next]);
    return true;
}

Refusal queueRequest(World& world, const SocketSession& c, Room& room, const QString& type,
                     const QCborMap& request) {
    const Refusal noSuchItem{QStringLiteral("item_not_found"),
                             QStringLiteral("That queue item does not exist.")};
    const auto itemIndex = [&room](const QString& itemId) -> qsizetype {
        for (qsizetype i = 0; i < room.queue.size(); ++i) {
            if (text(room.queue[i], "id") == itemId) return i;
        }
        return -1;
    };
    const auto newItem = [&](const char* kind) {
        return world.newQueueItem(c.userId, kind, world.newUuid());
    };
    const auto append = [&room](const QCborMap& item) {
        room.queue.append(item);
        if (room.activeItemId.isEmpty()) room.activeItemId = text(item, "id");
    };
    const auto removeWhere = [&room](const std::function<bool(const QCborMap&)>& predicate) {
        for (qsizetype i = room.queue.size() - 1; i >= 0; --i) {
            if (!predicate(room.queue[i])) continue;
            if (text(room.queue[i], "id") == room.activeItemId) {
                // The item that moves into its place becomes active.
                room.activeItemId = i + 1 < room.queue.size() ? text(room.queue[i + 1], "id") : QString();
            }
            room.queue.removeAt(i);
        }
    };
    const auto copyKeys = [](const QCborMap& from, QCborMap& to, std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            if (has(from, key)) put(to, key, get(from, key));
        }
    };
    const qsizetype target = has(request, "itemId") ? itemIndex(text(request, "itemId")) : -1;
    if (has(request, "itemId") && target < 0) return noSuchItem;

    if (type == u"queue_add") {
        const auto track = world.findTrack(text(request, "trackId"));
        if (!track) return {QStringLiteral("track_not_found"), QStringLiteral("That track does not exist.")};
        QCborMap item = newItem("track");
        put(item, "track", *track);
        append(item);
    } else if (type == u"queue_add_random") {
        QCborMap source{{"kind", get(request, "kind")}};
        copyKeys(request, source, {"folderId", "playlistId", "pool"});
        put(source, "ownerId", has(request, "ownerId") ? text(request, "ownerId") : c.userId);
        copyKeys(request, source, {"label"});
        const QList<QCborMap> candidates = randomCandidates(world, source);
        if (candidates.isEmpty())
            return {QStringLiteral("no_tracks"), QStringLiteral("There are no songs to choose from.")};
        // The first candidate, so that tests know which song was drawn.
        QCborMap item = newItem("track");
        put(item, "track", candidates.first());
        put(item, "randomSource", source);
        append(item);
    } else if (type == u"queue_reroll_random") {
        QCborMap& item = room.queue[target];
        if (!has(item, "randomSource"))
            return {QStringLiteral("not_random"), QStringLiteral("That item was not drawn at random.")};
        if (!drawAgain(world, item))
            return {QStringLiteral("no_tracks"), QStringLiteral("There are no songs to choose from.")};
    } else if (type == u"queue_reshuffle_round" || type == u"queue_update_round") {
        const QString round = text(request, "roundInstanceId");
        bool found = false;
        for (QCborMap& item : room.queue) {
            if (text(item, "roundInstanceId") != round) continue;
            found = true;
            if (type == u"queue_reshuffle_round") {
                // Fresh songs for the round's random picks; its other items stay.
                if (has(item, "randomSource")) drawAgain(world, item);
                continue;
            }
            if (text(item, "kind") == u"track" && has(request, "musicMs"))
                put(item, "fadeStartAtMs", get(request, "musicMs"));
            if (text(item, "kind") == u"spacer" && has(request, "breakMs")) {
                QCborMap spacer = get(item, "spacer").toMap();
                put(spacer, "durationMs", get(request, "breakMs"));
                put(item, "spacer", spacer);
            }
        }
        if (!found)
            return {QStringLiteral("round_not_found"), QStringLiteral("That round is not in the queue.")};
    } else if (type == u"queue_remove") {
        const QString itemId = text(request, "itemId");
        removeWhere([&](const QCborMap& item) { return text(item, "id") == itemId; });
    } else if (type == u"queue_remove_round" || type == u"queue_remove_heat" ||
               type == u"queue_remove_social") {
        const char* key = type == u"queue_remove_round"  ? "roundInstanceId"
                          : type == u"queue_remove_heat" ? "heatInstanceId"
                                                         : "socialInstanceId";
        const QString group = text(request, key);
        removeWhere([&](const QCborMap& item) { return text(item, key) == group; });
    } else if (type == u"social_stop") {
        if (room.activeSocial.isEmpty())
            return {QStringLiteral("no_social"), QStringLiteral("No social is running in this room.")};
        const QString social = text(room.activeSocial, "instanceId");
        if (has(request, "removeUpcoming")) {
            const qsizetype active = itemIndex(room.activeItemId);
            QStringList upcoming;
            for (qsizetype i = active + 1; i < room.queue.size(); ++i) {
                if (text(room.queue[i], "socialInstanceId") == social)
                    upcoming.append(text(room.queue[i], "id"));
            }
            removeWhere([&](const QCborMap& item) { return upcoming.contains(text(item, "id")); });
        }
        room.activeSocial = QCborMap();
    } else if (type == u"queue_reorder") {
        const qsizetype to =
            std::clamp<qint64>(get(request, "toIndex").toInteger(), 0, room.queue.size() - 1);
        room.queue.move(target, to);
    } else if (type == u"queue_select") {
        room.activeItemId = text(request, "itemId");
    } else if (type == u"queue_add_spacer") {
        QCborMap spacer{{"durationMs", has(request, "durationMs")
                                           ? get(request, "durationMs")
                                           : get(room.queueDefaults, "defaultSpacerMs")}};
        copyKeys(request, spacer, {"mode"});
        QCborMap item = newItem("spacer");
        put(item, "spacer", spacer);
        append(item);
    } else if (type == u"set_queue_defaults") {
        for (const char* key : {"fillerTrackId", "fillerPlaylistId", "fillerFolderId"}) {
            // The empty string clears that filler source.
            if (has(request, key) && text(request, key).isEmpty())
                drop(room.queueDefaults, key);
            else
                copyKeys(request, room.queueDefaults, {key});
        }
        copyKeys(
            request, room.queueDefaults,
            {"fadeStartAtMs", "fadeDurationMs", "defaultSpacerMs", "fillerSameSong", "fillerVolumePercent"});
    } else if (type == u"set_queue_item_speed") {
        if (!(get(request, "speedMultiplier").toDouble() > 0))
            return {QStringLiteral("invalid_speed"), QStringLiteral("The speed must be above zero.")};
        copyKeys(request, room.queue[target], {"speedMultiplier"});
    } else if (type == u"set_queue_item_fade") {
        QCborMap& item = room.queue[target];
        copyKeys(request, item, {"fadeStartAtMs", "fadeDurationMs"});
        if (has(request, "clearFadeStart")) drop(item, "fadeStartAtMs");
        if (has(request, "clearFadeDuration")) drop(item, "fadeDurationMs");
    } else if (type == u"set_queue_item_spacer") {
        QCborMap& item = room.queue[target];
        if (text(item, "kind") != u"spacer")
            return {QStringLiteral("not_a_spacer"), QStringLiteral("That queue item is not a break.")};
        QCborMap spacer = get(item, "spacer").toMap();
        copyKeys(request, spacer, {"durationMs", "mode", "countInBeeps"});
        put(item, "spacer", spacer);
        copyKeys(
            request, item,
            {"fillerTrackId", "fillerPlaylistId", "fillerFolderId", "fillerSameSong", "fillerVolumePercent"});
        if (has(request, "clearFillerTrack")) drop(item, "fillerTrackId");
        if (has(request, "clearFillerPlaylist")) drop(item, "fillerPlaylistId");
        if (has(request, "clearFillerFolder")) drop(item, "fillerFolderId");
        if (has(request, "clearFillerVolume")) drop(item, "fillerVolumePercent");
    } else if (type == u"set_playback_mode") {
        room.playbackMode = text(request, "mode");
    } else if (type == u"set_playing") {
        room.playing = get(request, "playing").isTrue();
    } else {
        return {QStringLiteral("bad_request"), QStringLiteral("Unsupported request.")};
    }
    return accepted();
}

}  // namespace

void install(Router& router, World& world) {
    for (const char* type :
         {"queue_add", "queue_add_random", "queue_reroll_random", "queue_reshuffle_round",
          "queue_update_round", "queue_remove", "queue_remove_round", "queue_remove_heat",
          "queue_remove_social", "social_stop", "queue_reorder", "queue_select", "queue_add_spacer",
          "set_queue_defaults", "set_queue_item_speed", "set_queue_item_fade", "set_queue_item_spacer",
          "set_playback_mode", "set_playing"}) {
        router.frame(QLatin1StringView(type), [&world](int connection, const QCborMap& request) {
            const SocketSession& c = world.session(connection);
            const QString id = text(request, "id");
            Room* room = world.roomOf(c);
            if (!room) {
                world.sendError(c, id, QStringLiteral("not_in_room"),
                                QStringLiteral("You are not in a room."));
                return;
            }
            const Refusal refusal = queueRequest(world, c, *room, text(request, "type"), request);
            world.answer(c, id, refusal);
            if (refusal.first.isEmpty()) world.pushRoomState(*room);
        });
    }
}

}  // namespace korvanta::testing::ws::queue
