// The handshake: a hello signs a socket in by session token or developer
// id, and the welcome is followed by the user's state, derived from the world.

#include "cbor_fields.h"
#include "routes.h"
#include "world.h"

namespace korvanta::testing::ws::session {

namespace {

using cbor::get;
using cbor::has;
using cbor::put;
using cbor::text;

void sendWelcomePushes(World& world, const SocketSession& c) {
    world.send(c, world.roomListMessage());
    const QStringList derived{"library_state", "playlists_state", "rounds_state", "heats_state",
                              "socials_state"};
    for (const QString& type : derived) world.send(c, world.statePush(c.userId, type));
    const QHash<QString, QCborMap> scripted = world.pushes.value(c.userId);
    world.send(c, scripted.value(QStringLiteral("linked_accounts_state"),
                                 QCborMap{{"type", "linked_accounts_state"}, {"accounts", QCborArray()}}));
    for (auto it = scripted.constBegin(); it != scripted.constEnd(); ++it) {
        if (it.key() != u"linked_accounts_state") world.send(c, it.value());
    }
}

void hello(World& world, SocketSession& c, const QCborMap& hello) {
    const QString id = text(hello, "id");
    if (world.refuseNextHello) {
        const auto [code, why] = *world.refuseNextHello;
        world.refuseNextHello.reset();
        world.sendError(c, id, code, why);
        return;
    }
    QString userId;
    if (has(hello, "auth")) {
        const QString token = text(get(hello, "auth").toMap(), "sessionToken");
        const auto it = world.tokens.constFind(token);
        if (it == world.tokens.constEnd()) {
            world.sendError(c, id, QStringLiteral("invalid_session"),
                            QStringLiteral("Your session is no longer valid."));
            return;
        }
        if (!world.users.contains(*it)) {
            world.sendError(c, id, QStringLiteral("user_not_found"),
                            QStringLiteral("This account no longer exists."));
            return;
        }
        userId = *it;
    } else if (has(hello, "devAuth")) {
        if (!world.devAuthAllowed) {
            world.sendError(c, id, QStringLiteral("dev_auth_disabled"),
                            QStringLiteral("Developer sign-in is turned off on this server."));
            return;
        }
        const QCborMap dev = get(hello, "devAuth").toMap();
        userId = text(dev, "fakeUserId");
        if (userId.isEmpty()) {
            world.sendError(c, id, QStringLiteral("user_not_found"),
                            QStringLiteral("This account no longer exists."));
            return;
        }
        if (!world.users.contains(userId))
            world.addUser(TestUser{userId, text(dev, "displayName"), {}, false, std::nullopt});
    } else {
        world.sendError(c, id, QStringLiteral("missing_auth"), QStringLiteral("Sign-in is required."));
        return;
    }

    const QCborMap device = get(hello, "device").toMap();
    c.welcomed = true;
    c.userId = userId;
    c.deviceId = text(device, "id");
    c.deviceKind = text(device, "kind");

    const TestUser u = world.users.value(userId);
    QCborMap userJson{{"id", u.id}, {"displayName", u.displayName}};
    if (!u.pictureUrl.isEmpty()) put(userJson, "pictureUrl", u.pictureUrl);
    if (u.isAdmin) put(userJson, "isAdmin", true);
    if (u.colorSeed) put(userJson, "colorSeed", *u.colorSeed);
    QCborMap welcome{
        {"type", "welcome"}, {"user", userJson}, {"serverTime", world.epochMs()}, {"connectionId", c.connId}};
    if (world.protocolVersion) put(welcome, "protocolVersion", *world.protocolVersion);
    world.send(c, welcome);
    sendWelcomePushes(world, c);
}

}  // namespace

void install(Router& router, World& world) {
    router.frame(QStringLiteral("hello"), [&world](int connection, const QCborMap& request) {
        hello(world, world.session(connection), request);
    });
    router.frame(QStringLiteral("client_info"), [&world](int connection, const QCborMap& request) {
        world.sendAck(world.session(connection), text(request, "id"));
    });
}

}  // namespace korvanta::testing::ws::session
