// Transport on the socket: the master reports playback to the room, and
// any member's play, pause, seek or next goes to the master as a command.

#include "cbor_fields.h"
#include "routes.h"
#include "world.h"

namespace korvanta::testing::ws::transport {

namespace {

using cbor::get;
using cbor::has;
using cbor::put;

Refusal accepted() {
    return {};
}

Refusal transportRequest(World& world, const SocketSession& c, Room& room, const QString& type,
                         const QCborMap& request) {
    if (type == u"playback_state_push") {
        // Only the master reports; a late report of a device that just lost
        // the role is dropped rather than shown to the room.
        if (c.connId != room.masterConnId) return accepted();
        QCborMap state{{"type", "room_playback_state"},
                       {"roomId", room.id},
                       {"playing", get(request, "playing")},
                       {"positionMs", get(request, "positionMs")}};
        if (has(request, "durationMs")) put(state, "durationMs", get(request, "durationMs"));
        put(state, "updatedAt", world.epochMs());
        for (const char* key : {"error", "stalled", "degraded", "loading"}) {
            if (has(request, key)) put(state, key, get(request, key));
        }
        for (int index : room.members) world.send(world.session(index), state);
        return accepted();
    }
    const SocketSession* master = world.sessionByConnId(room.masterConnId);
    if (!master || !room.members.contains(master->index))
        return {QStringLiteral("no_master"), QStringLiteral("No device is playing for this room.")};
    QCborMap command{{"type", "playback_command"}};
    put(command, "kind", type.mid(static_cast<qsizetype>(qstrlen("playback_"))));
    if (has(request, "positionMs")) put(command, "positionMs", get(request, "positionMs"));
    world.send(*master, command);
    return accepted();
}

}  // namespace

void install(Router& router, World& world) {
    for (const char* type :
         {"playback_play", "playback_pause", "playback_seek", "playback_next", "playback_state_push"}) {
        router.frame(QLatin1StringView(type), [&world](int connection, const QCborMap& request) {
            const SocketSession& c = world.session(connection);
            const QString id = get(request, "id").toString();
            Room* room = world.roomOf(c);
            if (!room) {
                world.sendError(c, id, QStringLiteral("not_in_room"),
                                QStringLiteral("You are not in a room."));
                return;
            }
            world.answer(c, id, transportRequest(world, c, *room, get(request, "type").toString(), request));
        });
    }
}

}  // namespace korvanta::testing::ws::transport
