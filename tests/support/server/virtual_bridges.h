#pragma once

#include "platform/clock.h"

#include <QCborMap>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <map>
#include <optional>

namespace korvanta::testing {

class World;

// A player page as the server sees it through its relay: one per user and
// player ("youtube" or "apple"). Its position runs on the server's clock, so
// a test that advances a FakeClock for server and client sees both move
// together. Every change is pushed to the user's sockets as the matching
// bridge-state push, and every 500 ms while it plays.
struct VirtualBridge {
    // --- knobs ---------------------------------------------------------------
    // How long after a play the page reports playing; nothing: never.
    std::optional<qint64> startDelayMs = 0;
    // Reports buffering while a start is pending.
    bool buffersOnStart = false;
    // Keeps reporting the same position while "playing" (a stuck page); set
    // through VirtualBridges::setFrozen, which holds the position of that moment.
    bool frozen = false;
    // The player error a play ends in (2, 5, 100, 101, 150) instead of playing.
    std::optional<qint64> errorOnPlay;
    // Apple Music only.
    bool authorized = true;
    bool subscribed = true;
    // A page that resets its volume to 1.0 on each play; otherwise it keeps
    // the last one, as the real player does.
    bool resetsVolumeOnPlay = false;
    qint64 mediaDurationMs = 180000;

    // --- what the page holds --------------------------------------------------
    bool online = false;
    QString deviceId = QStringLiteral("virtual-page");
    bool playing = false;
    bool buffering = false;
    QString mediaId;  // video or song id
    std::optional<qint64> errorCode;
    QString errorMessage;
    double volume = 1.0;
    double rate = 1.0;
    qint64 anchorPositionMs = 0;
    qint64 anchorEpochMs = 0;
    // Every relayed command: (command, body).
    QList<QPair<QString, QCborMap>> relays;

    TimerHandle startTimer;
    TimerHandle reportTimer;
};

class VirtualBridges {
public:
    VirtualBridges(World& world, Clock& clock);

    static constexpr qint64 reportIntervalMs = 500;

    VirtualBridge& youtube(const QString& userId) { return youtube_[userId]; }
    VirtualBridge& apple(const QString& userId) { return apple_[userId]; }
    // The queries the player page was loaded with, oldest first.
    QList<QUrlQuery> playerPageQueries;
    // The watch page's <video> shows up this long after load.
    qint64 watchVideoDelayMs = 2000;

    void setOnline(const QString& player, const QString& userId, bool online);
    void setFrozen(const QString& player, const QString& userId, bool frozen);
    // Applies one relayed command; an empty string when it was taken, the
    // fault in words when the body does not fit the command.
    QString relay(const QString& player, const QString& userId, const QString& command, const QCborMap& body);
    qint64 positionMs(const VirtualBridge& bridge) const;
    void push(const QString& player, const QString& userId);

private:
    VirtualBridge& bridge(const QString& player, const QString& userId) {
        return player == u"apple" ? apple_[userId] : youtube_[userId];
    }
    void start(const QString& player, const QString& userId);
    void setPlaying(const QString& player, const QString& userId, bool playing);
    void reportWhilePlaying(const QString& player, const QString& userId);

    World& world_;
    Clock& clock_;
    std::map<QString, VirtualBridge> youtube_;
    std::map<QString, VirtualBridge> apple_;
};

}  // namespace korvanta::testing
