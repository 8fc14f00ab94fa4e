#include "chaos_driver.h"

#include "test_server.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <array>

namespace korvanta::testing {

namespace {

const QString kRefusalCode = QStringLiteral("server_busy");

// Pushes that replace a whole value: receiving one twice, or one kind ahead
// of another, is what a slow network does to them. Commands and errors are
// events (a repeated "next" is a second skip), so they are never doubled.
bool isStatePush(const QString& text) {
    static const std::array<QString, 4> kinds{
        QStringLiteral("\"type\":\"room_state\""), QStringLiteral("\"type\":\"room_playback_state\""),
        QStringLiteral("\"type\":\"room_list\""), QStringLiteral("\"type\":\"presence\"")};
    return std::any_of(kinds.begin(), kinds.end(), [&](const QString& kind) { return text.contains(kind); });
}

QString typeOf(const QString& text) {
    const qsizetype at = text.indexOf(QStringLiteral("\"type\":\""));
    if (at < 0) return {};
    const qsizetype from = at + 8;
    return text.mid(from, text.indexOf(u'"', from) - from);
}

void writeRaw(QTcpSocket* socket, const HttpReply& reply) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Chaos\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto& [key, value] : reply.headers) out += key + ": " + value + "\r\n";
    out += "\r\n" + reply.body;
    socket->write(out);
}

}  // namespace

const char* faultName(FaultKind kind) {
    switch (kind) {
        case FaultKind::restartServer:
            return "restart server";
        case FaultKind::dropAbort:
            return "drop without close frame";
        case FaultKind::dropClose:
            return "drop with close frame";
        case FaultKind::halfOpen:
            return "half-open";
        case FaultKind::delayPushes:
            return "delay pushes";
        case FaultKind::duplicatePushes:
            return "duplicate pushes";
        case FaultKind::reorderPushes:
            return "reorder pushes";
        case FaultKind::garbageFrame:
            return "undecodable frame";
        case FaultKind::refuseHello:
            return "refuse next hello";
        case FaultKind::restFail:
            return "REST 500";
        case FaultKind::restLate:
            return "REST late";
        case FaultKind::restSilent:
            return "REST never answers";
    }
    return "?";
}

ChaosDriver::ChaosDriver(TestServer& server, Clock& clock, QObject* parent)
    : QObject(parent), server_(server), clock_(clock), world_(server.listener()) {
    server_.setListener(this);
    server_.setOutgoingFilter(
        [this](int connection, const QString& text) { return takeOutgoing(connection, text); });
    server_.addRawHandler([this](const HttpRequest& request, QTcpSocket* socket) {
        if (!request.path.startsWith(u"/api/")) return false;
        // A server that is down answers nobody, also not on a connection the
        // client kept open from before: that connection is reset.
        if (std::any_of(running_.begin(), running_.end(),
                        [](const Running& r) { return r.fault.kind == FaultKind::restartServer; })) {
            socket->abort();
            return true;
        }
        const auto it = std::find_if(running_.begin(), running_.end(), [](const Running& r) {
            return r.fault.kind == FaultKind::restFail || r.fault.kind == FaultKind::restLate ||
                   r.fault.kind == FaultKind::restSilent;
        });
        if (it == running_.end()) return false;
        if (it->fault.kind == FaultKind::restFail) {
            writeRaw(socket, HttpReply::message(500, QStringLiteral("Internal error")));
            return true;
        }
        // Late: answered for real at the heal. Silent: the socket stays open
        // and hears nothing, until the heal cuts it (a server that hangs and
        // is then restarted), so no request waits on it for good.
        heldRest_[it->id].append({QPointer<QTcpSocket>(socket), request});
        return true;
    });
}

ChaosDriver::~ChaosDriver() {
    server_.setOutgoingFilter({});
    if (server_.listener() == this) server_.setListener(world_);
}

bool ChaosDriver::applies(const Fault& fault, int connection) const {
    return fault.connection < 0 || fault.connection == connection;
}

void ChaosDriver::inject(const Fault& fault) {
    ++injected_;
    const int id = nextId_++;
    const QList<int> targets =
        fault.connection < 0 ? server_.openConnections() : QList<int>{fault.connection};
    switch (fault.kind) {
        case FaultKind::restartServer: {
            ++restarts_;
            server_.stopListening();
            Running r{id, fault, {}};
            r.heal = clock_.singleShot(fault.durationMs, [this, id] { heal(id); });
            running_.push_back(std::move(r));
            return;
        }
        case FaultKind::dropAbort:
            for (int c : targets) server_.dropConnection(c);
            return;
        case FaultKind::dropClose:
            for (int c : targets) server_.closeConnection(c);
            return;
        case FaultKind::garbageFrame:
            for (int c : targets) server_.sendNow(c, QStringLiteral("{\"type\":\"room_state\",\"room\":"));
            return;
        case FaultKind::refuseHello:
            server_.refuseNextHello(kRefusalCode, QStringLiteral("The server is busy."));
            for (int c : targets) server_.dropConnection(c);
            return;
        default:
            break;
    }
    Running r{id, fault, {}};
    r.heal = clock_.singleShot(fault.durationMs, [this, id] { heal(id); });
    running_.push_back(std::move(r));
}

bool ChaosDriver::holdsBack(int connection) const {
    return std::any_of(running_.begin(), running_.end(), [&](const Running& r) {
        switch (r.fault.kind) {
            case FaultKind::restartServer:
                return true;
            case FaultKind::halfOpen:
            case FaultKind::delayPushes:
            case FaultKind::reorderPushes:
                return applies(r.fault, connection);
            default:
                return false;
        }
    });
}

void ChaosDriver::healAll() {
    while (!running_.empty()) heal(running_.front().id);
}

void ChaosDriver::heal(int id) {
    const auto it =
        std::find_if(running_.begin(), running_.end(), [id](const Running& r) { return r.id == id; });
    if (it == running_.end()) return;
    Running r = std::move(*it);
    running_.erase(it);
    r.heal.cancel();
    if (r.fault.kind == FaultKind::restartServer) {
        (void)server_.resumeListening();
        return;
    }
    if (r.fault.kind == FaultKind::restLate || r.fault.kind == FaultKind::restSilent) {
        for (auto& [socket, request] : heldRest_.take(id)) {
            if (!socket) continue;
            if (r.fault.kind == FaultKind::restSilent) {
                socket->abort();
                continue;
            }
            QStringList segments = request.path.split(u'/', Qt::SkipEmptyParts);
            auto reply = server_.router().answer(request, segments);
            writeRaw(socket, reply ? *reply : HttpReply::message(404, QStringLiteral("Not found")));
        }
        return;
    }
    QList<QPair<int, QString>> out = heldOut_.take(id);
    if (r.fault.kind == FaultKind::reorderPushes) {
        // Kinds overtake each other; within a kind the order stays.
        std::stable_sort(out.begin(), out.end(),
                         [](const auto& a, const auto& b) { return typeOf(a.second) > typeOf(b.second); });
    }
    // What the server wrote while nothing got through reaches the client
    // first: it was on the wire before any answer to what the client sent.
    for (const auto& [connection, text] : out) server_.sendNow(connection, text);
    // Frames the client sent while the connection was half-open arrive now.
    for (const auto& [connection, text] : heldIn_.take(id)) {
        if (server_.isOpen(connection) && world_) world_->received(connection, text);
    }
}

bool ChaosDriver::takeOutgoing(int connection, const QString& text) {
    if (text.contains(QStringLiteral("\"code\":\"") + kRefusalCode + u'"')) {
        // A server that refuses a hello hangs up after saying why.
        server_.sendNow(connection, text);
        QTimer::singleShot(0, this, [this, connection] { server_.closeConnection(connection); });
        return true;
    }
    for (Running& r : running_) {
        if (!applies(r.fault, connection)) continue;
        switch (r.fault.kind) {
            case FaultKind::halfOpen:
            case FaultKind::delayPushes:
            case FaultKind::reorderPushes:
                heldOut_[r.id].append({connection, text});
                return true;
            case FaultKind::duplicatePushes:
                if (!isStatePush(text)) return false;
                server_.sendNow(connection, text);
                server_.sendNow(connection, text);
                return true;
            default:
                break;
        }
    }
    return false;
}

void ChaosDriver::connected(int connection) {
    if (world_) world_->connected(connection);
}

void ChaosDriver::received(int connection, const QString& text) {
    for (Running& r : running_) {
        if (r.fault.kind == FaultKind::halfOpen && applies(r.fault, connection)) {
            heldIn_[r.id].append({connection, text});
            return;
        }
    }
    if (world_) world_->received(connection, text);
}

void ChaosDriver::receivedBinary(int connection) {
    if (world_) world_->receivedBinary(connection);
}

void ChaosDriver::closed(int connection) {
    if (world_) world_->closed(connection);
}

Fault ChaosDriver::draw(std::mt19937_64& random, const QList<int>& connections,
                        const std::vector<FaultKind>& kinds) {
    static const std::vector<FaultKind> kAll{
        FaultKind::restartServer, FaultKind::dropAbort,    FaultKind::dropClose,
        FaultKind::halfOpen,      FaultKind::delayPushes,  FaultKind::duplicatePushes,
        FaultKind::reorderPushes, FaultKind::garbageFrame, FaultKind::refuseHello};
    const auto& from = kinds.empty() ? kAll : kinds;
    Fault fault;
    fault.kind = from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    if (!connections.isEmpty() && std::uniform_int_distribution<int>(0, 2)(random) != 0) {
        fault.connection =
            connections[std::uniform_int_distribution<qsizetype>(0, connections.size() - 1)(random)];
    }
    // Half-open outlasts the 10 s open time-out; the rest are short hiccups.
    fault.durationMs = fault.kind == FaultKind::halfOpen
                           ? std::uniform_int_distribution<std::int64_t>(11'000, 20'000)(random)
                           : std::uniform_int_distribution<std::int64_t>(200, 3'000)(random);
    return fault;
}

}  // namespace korvanta::testing
