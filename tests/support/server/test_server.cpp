#include "test_server.h"

#include "routes.h"

namespace korvanta::testing {

TestServer::TestServer(Clock* clock, QObject* parent) : ServerCore(parent), world_(*this, clock) {
    setListener(&world_);
    ws::session::install(router(), world_);
    ws::rooms::install(router(), world_);
    ws::queue::install(router(), world_);
    ws::transport::install(router(), world_);
}

TestServer::~TestServer() {
    setListener(nullptr);
}

void TestServer::addUser(const TestUser& user, const QString& token) {
    world_.addUser(user, token);
}

void TestServer::addUser(const QString& id, const QString& displayName, const QString& token) {
    addUser(TestUser{id, displayName, {}, false, std::nullopt}, token);
}

void TestServer::removeUser(const QString& id) {
    world_.users.remove(id);
}

std::optional<TestUser> TestServer::user(const QString& id) const {
    const auto it = world_.users.constFind(id);
    if (it == world_.users.constEnd()) return std::nullopt;
    return *it;
}

void TestServer::refuseNextHello(const QString& code, const QString& message) {
    world_.refuseNextHello =
        qMakePair(code, message.isEmpty() ? QStringLiteral("Sign-in refused (%1).").arg(code) : message);
}

void TestServer::setUserStatePush(const QString& userId, const QCborMap& message) {
    world_.setStatePush(userId, message);
}

QCborMap TestServer::userStatePush(const QString& userId, const QString& type) const {
    return world_.statePush(userId, type);
}

QString TestServer::connectionId(int connection) const {
    const SocketSession* s = world_.sessionAt(connection);
    return s ? s->connId : QString();
}

QString TestServer::connectionUserId(int connection) const {
    const SocketSession* s = world_.sessionAt(connection);
    return s ? s->userId : QString();
}

void TestServer::push(int connection, const QCborMap& message) {
    if (const SocketSession* s = world_.sessionAt(connection)) world_.send(*s, message);
}

void TestServer::pushToUser(const QString& userId, const QCborMap& message) {
    world_.pushToUser(userId, message);
}

QStringList TestServer::roomIds() const {
    QStringList ids;
    for (const auto& room : world_.rooms) ids.append(room->id);
    return ids;
}

QCborMap TestServer::roomJson(const QString& roomId) const {
    const Room* room = world_.findRoom(roomId);
    return room ? world_.roomToJson(*room) : QCborMap();
}

void TestServer::appendQueueItem(const QString& roomId, const QCborMap& item) {
    if (Room* room = world_.findRoom(roomId)) {
        room->queue.append(item);
        world_.pushRoomState(*room);
    }
}

qsizetype TestServer::insertQueueItems(const QString& roomId, qsizetype at, const QList<QCborMap>& items) {
    return world_.insertQueueItems(roomId, at, items);
}

void TestServer::setActiveSocial(const QString& roomId, const QCborMap& social) {
    world_.setActiveSocial(roomId, social);
}

std::optional<QString> TestServer::authenticatedUserId(const HttpRequest& request) const {
    return world_.authenticatedUserId(request);
}

}  // namespace korvanta::testing
