#include "bot_member.h"

#include "test_server.h"
#include "test_server_json.h"

#include <QCborMap>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <utility>

namespace korvanta::testing {

namespace {

QString newUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

}  // namespace

BotMember::BotMember(TestServer& server, BotProfile profile, QObject* parent)
    : QObject(parent),
      server_(server),
      profile_(std::move(profile)),
      token_(QStringLiteral("bot-") + newUuid()) {
    World& world = server_.world();
    world.addUser(TestUser{profile_.userId, profile_.displayName, profile_.pictureUrl, false, std::nullopt},
                  token_);
    if (profile_.silent) world.silentUsers.insert(profile_.userId);
    // The share level comes from the profile default, as a real member's
    // would when it has no room override.
    if (profile_.shareLevel == u"none") {
        world.sharing.defaults.remove(profile_.userId);
    } else {
        world.sharing.defaults.insert(
            profile_.userId, QCborMap{{QStringLiteral("scope"), QStringLiteral("all")},
                                      {QStringLiteral("writeDefault"), profile_.shareLevel == u"write"}});
    }

    connect(&socket_, &QWebSocket::textMessageReceived, this, &BotMember::onText);
    connect(&socket_, &QWebSocket::connected, this, [this] {
        const QCborMap hello{
            {QStringLiteral("type"), QStringLiteral("hello")},
            {QStringLiteral("id"), newUuid()},
            {QStringLiteral("device"),
             QCborMap{{QStringLiteral("id"), QStringLiteral("bot-device-") + profile_.userId},
                      {QStringLiteral("kind"), profile_.deviceKind},
                      {QStringLiteral("os"), QStringLiteral("linux")},
                      {QStringLiteral("appVersion"), QStringLiteral("0.1.0")}}},
            {QStringLiteral("auth"), QCborMap{{QStringLiteral("sessionToken"), token_}}}};
        socket_.sendTextMessage(json::write(hello));
    });
    socket_.open(server_.wsUrl());
}

BotMember::~BotMember() {
    socket_.disconnect(this);
    socket_.abort();
}

std::optional<int> BotMember::connection() const {
    if (connId_.isEmpty()) return std::nullopt;
    if (const SocketSession* s = server_.world().sessionByConnId(connId_)) return s->index;
    return std::nullopt;
}

void BotMember::createRoom(const QString& name) {
    request(QStringLiteral("create_room"), {QStringLiteral("name"), name});
}

void BotMember::joinRoom(const QString& roomId) {
    request(QStringLiteral("join_room"), {QStringLiteral("roomId"), roomId});
}

void BotMember::leaveRoom() {
    leaveId_ = request(QStringLiteral("leave_room"), {});
}

void BotMember::disconnectMember(const QString& connId) {
    request(QStringLiteral("disconnect_member"), {QStringLiteral("connId"), connId});
}

void BotMember::drop() {
    pending_.clear();
    socket_.abort();
}

QString BotMember::request(const QString& type, const QStringList& keysAndValues) {
    const QString id = newUuid();
    QCborMap frame{{QStringLiteral("type"), type}, {QStringLiteral("id"), id}};
    for (qsizetype i = 0; i + 1 < keysAndValues.size(); i += 2)
        frame.insert(keysAndValues[i], keysAndValues[i + 1]);
    const QString text = json::write(frame);
    if (signedIn()) {
        socket_.sendTextMessage(text);
    } else {
        pending_.append(text);
    }
    return id;
}

void BotMember::onText(const QString& text) {
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString type = frame.value(QStringLiteral("type")).toString();
    if (type == u"welcome") {
        connId_ = frame.value(QStringLiteral("connectionId")).toString();
        for (const QString& queued : std::exchange(pending_, {})) socket_.sendTextMessage(queued);
        Q_EMIT welcomed();
    } else if (type == u"room_state") {
        const QString room =
            frame.value(QStringLiteral("room")).toObject().value(QStringLiteral("id")).toString();
        if (room != roomId_) {
            roomId_ = room;
            Q_EMIT roomChanged();
        }
    } else if (type == u"room_exit" ||
               (type == u"ack" && frame.value(QStringLiteral("id")).toString() == leaveId_)) {
        roomId_.clear();
        Q_EMIT roomChanged();
    }
}

}  // namespace korvanta::testing
