// Rooms on the socket: creating, joining, leaving and closing them, and the
// host's hold on the room's devices (removing them, choosing the master).
// Each answers itself: the ack must precede the pushes it causes.

#include "cbor_fields.h"
#include "routes.h"
#include "world.h"

namespace korvanta::testing::ws::rooms {

namespace {

using cbor::has;
using cbor::text;

Refusal accepted() {
    return {};
}

Refusal roomRequest(World& world, SocketSession& c, const QString& type, const QCborMap& request) {
    const QString id = text(request, "id");
    Room* current = world.roomOf(c);
    const Refusal notInRoom{QStringLiteral("not_in_room"), QStringLiteral("You are not in a room.")};
    const Refusal noSuchRoom{QStringLiteral("room_not_found"), QStringLiteral("That room does not exist.")};
    const Refusal noSuchMember{QStringLiteral("member_not_found"),
                               QStringLiteral("That device is not in this room.")};

    if (type == u"create_room") {
        const QString name = text(request, "name").trimmed();
        if (name.isEmpty()) return {QStringLiteral("invalid_name"), QStringLiteral("A room needs a name.")};
        if (current) world.removeMember(*current, c, true);
        auto room = std::make_unique<Room>();
        room->id = world.newUuid();
        room->name = name;
        room->hostUserId = c.userId;
        room->createdAt = world.epochMs();
        room->queueDefaults =
            QCborMap{{"fadeStartAtMs", 90000}, {"fadeDurationMs", 0}, {"defaultSpacerMs", 10000}};
        Room& created = *room;
        world.rooms.push_back(std::move(room));
        world.addMember(created, c);
        world.sendAck(c, id);
        world.pushRoomState(created);
        world.pushRoomList();
        return accepted();
    }
    if (type == u"join_room") {
        Room* room = world.findRoom(text(request, "roomId"));
        if (!room) return noSuchRoom;
        if (current != room) {
            if (current) world.removeMember(*current, c, true);
            world.addMember(*room, c);
        }
        world.sendAck(c, id);
        world.pushRoomState(*room);
        world.pushRoomList();
        return accepted();
    }
    if (type == u"leave_room") {
        if (!current) return notInRoom;
        world.sendAck(c, id);
        world.removeMember(*current, c, true);
        return accepted();
    }
    if (type == u"close_room") {
        Room* room = has(request, "roomId") ? world.findRoom(text(request, "roomId")) : current;
        if (!room) return has(request, "roomId") ? noSuchRoom : notInRoom;
        world.sendAck(c, id);
        const QCborMap exit{{"type", "room_exit"}, {"roomId", room->id}, {"reason", "closed"}};
        for (int index : room->members) world.send(world.session(index), exit);
        std::erase_if(world.rooms, [room](const auto& r) { return r.get() == room; });
        world.pushRoomList();
        return accepted();
    }
    if (!current) return notInRoom;
    if (type == u"promote_master") {
        const QString deviceId = text(request, "deviceId");
        for (int index : current->members) {
            const SocketSession& member = world.session(index);
            if (member.deviceId != deviceId) continue;
            current->masterConnId = member.connId;
            current->masterDeviceId = member.deviceId;
            world.sendAck(c, id);
            world.pushRoomState(*current);
            return accepted();
        }
        return noSuchMember;
    }
    // disconnect_member / disconnect_others
    QList<int> targets;
    for (int index : current->members) {
        const SocketSession& member = world.session(index);
        const bool chosen =
            type == u"disconnect_others" ? index != c.index : member.connId == text(request, "connId");
        if (chosen) targets.append(index);
    }
    if (type == u"disconnect_member" && targets.isEmpty()) return noSuchMember;
    world.sendAck(c, id);
    const QCborMap exit{{"type", "room_exit"},
                        {"roomId", current->id},
                        {"reason", "removed"},
                        {"byDisplayName", world.users.value(c.userId).displayName}};
    for (int index : targets) {
        world.send(world.session(index), exit);
        world.removeMember(*current, world.session(index), true);
    }
    return accepted();
}

}  // namespace

void install(Router& router, World& world) {
    for (const char* type : {"create_room", "join_room", "leave_room", "disconnect_member",
                             "disconnect_others", "close_room", "promote_master"}) {
        router.frame(QLatin1StringView(type), [&world](int connection, const QCborMap& request) {
            SocketSession& c = world.session(connection);
            const Refusal refusal = roomRequest(world, c, text(request, "type"), request);
            if (!refusal.first.isEmpty())
                world.sendError(c, text(request, "id"), refusal.first, refusal.second);
        });
    }
}

}  // namespace korvanta::testing::ws::rooms
