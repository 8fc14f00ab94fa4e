#pragma once

#include "server_core.h"

#include "platform/clock.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTcpSocket>

#include <cstdint>
#include <random>
#include <vector>

namespace korvanta::testing {

class TestServer;

// The faults a venue network and a busy server produce.
enum class FaultKind {
    restartServer,    // the server dies and comes back on the same port
    dropAbort,        // the socket is cut without a close frame
    dropClose,        // the server closes the socket with a close frame
    halfOpen,         // nothing is read or written, the TCP connection stays
    delayPushes,      // pushes are held back, then sent in order
    duplicatePushes,  // every state push arrives twice
    reorderPushes,    // pushes of different kinds overtake each other
    garbageFrame,     // a frame that cannot be decoded between good ones
    refuseHello,      // the next hello is refused and the socket closed
    restFail,         // the next REST calls answer 500
    restLate,         // the next REST calls answer late
    restSilent,       // the next REST calls are never answered
};

const char* faultName(FaultKind kind);

struct Fault {
    FaultKind kind = FaultKind::dropAbort;
    int connection = -1;  // -1: every open connection
    std::int64_t durationMs = 0;
};

// Scripted, seeded faults on one connection of the test server or on all.
// A fault starts at inject() and heals after its duration on the given clock
// (virtual in the suite, real in the soak run); what a fault held back is
// released at its heal in the order it came.
class ChaosDriver final : public QObject, public ConnectionListener {
    Q_OBJECT
public:
    ChaosDriver(TestServer& server, Clock& clock, QObject* parent = nullptr);
    ~ChaosDriver() override;

    void inject(const Fault& fault);
    // Heals every running fault at once.
    void healAll();
    bool active() const { return !running_.empty(); }
    // Whether a running fault keeps what the server says from reaching this
    // connection for now: its frames are held, or the server is down.
    bool holdsBack(int connection) const;

    // A fault drawn from every kind (or the given ones) with a duration past
    // the client's time-outs where the kind has one.
    static Fault draw(std::mt19937_64& random, const QList<int>& connections,
                      const std::vector<FaultKind>& kinds = {});

    // --- record -------------------------------------------------------------
    int injected() const { return injected_; }
    int restarts() const { return restarts_; }

    // ConnectionListener: sits in front of the world.
    void connected(int connection) override;
    void received(int connection, const QString& text) override;
    void receivedBinary(int connection) override;
    void closed(int connection) override;

private:
    struct Running {
        int id = 0;
        Fault fault;
        TimerHandle heal;
    };

    bool applies(const Fault& fault, int connection) const;
    bool takeOutgoing(int connection, const QString& text);
    void heal(int id);
    void release(const Fault& fault);

    TestServer& server_;
    Clock& clock_;
    ConnectionListener* world_ = nullptr;
    std::vector<Running> running_;
    int nextId_ = 1;
    int injected_ = 0;
    int restarts_ = 0;
    // Frames held by a fault, per fault id, in arrival order.
    QHash<int, QList<QPair<int, QString>>> heldOut_;
    QHash<int, QList<QPair<int, QString>>> heldIn_;
    // REST requests held by a late or silent fault, per fault id, answered
    // or cut at its heal.
    QHash<int, QList<QPair<QPointer<QTcpSocket>, HttpRequest>>> heldRest_;
};

}  // namespace korvanta::testing
