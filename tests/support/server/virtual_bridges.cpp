#include "virtual_bridges.h"

#include "rest/rest_support.h"
#include "world.h"

#include <algorithm>

namespace korvanta::testing {

namespace {

bool isApple(const QString& player) {
    return player == u"apple";
}

std::optional<qint64> wholeMs(const QCborValue& value) {
    if (value.isInteger()) return value.toInteger();
    if (value.isDouble() && value.toDouble() == static_cast<double>(static_cast<qint64>(value.toDouble())))
        return static_cast<qint64>(value.toDouble());
    return std::nullopt;
}

}  // namespace

VirtualBridges::VirtualBridges(World& world, Clock& clock) : world_(world), clock_(clock) {}

qint64 VirtualBridges::positionMs(const VirtualBridge& b) const {
    if (!b.playing || b.frozen) return b.anchorPositionMs;
    const auto run = static_cast<qint64>(static_cast<double>(clock_.epochMs() - b.anchorEpochMs) * b.rate);
    return std::min(b.anchorPositionMs + run, b.mediaDurationMs);
}

void VirtualBridges::push(const QString& player, const QString& userId) {
    VirtualBridge& b = bridge(player, userId);
    QCborMap m;
    m.insert(QStringLiteral("type"), isApple(player) ? QStringLiteral("apple_music_bridge_state")
                                                     : QStringLiteral("youtube_bridge_state"));
    m.insert(QStringLiteral("online"), b.online);
    if (b.online) {
        m.insert(QStringLiteral("deviceId"), b.deviceId);
        if (isApple(player)) {
            m.insert(QStringLiteral("authorized"), b.authorized);
            m.insert(QStringLiteral("subscribed"), b.subscribed);
        }
        m.insert(QStringLiteral("playing"), b.playing);
        if (!isApple(player)) m.insert(QStringLiteral("buffering"), b.buffering);
        if (!b.mediaId.isEmpty()) {
            m.insert(QStringLiteral("positionMs"), positionMs(b));
            m.insert(QStringLiteral("durationMs"), b.mediaDurationMs);
            m.insert(isApple(player) ? QStringLiteral("songId") : QStringLiteral("videoId"), b.mediaId);
        }
        if (!isApple(player) && b.errorCode) m.insert(QStringLiteral("errorCode"), *b.errorCode);
        if (isApple(player) && !b.errorMessage.isEmpty())
            m.insert(QStringLiteral("errorMessage"), b.errorMessage);
    }
    m.insert(QStringLiteral("updatedAt"), static_cast<qint64>(clock_.epochMs()));
    world_.pushToUser(userId, m);
}

void VirtualBridges::setOnline(const QString& player, const QString& userId, bool online) {
    VirtualBridge& b = bridge(player, userId);
    b.online = online;
    if (!online) {
        b.startTimer.cancel();
        b.reportTimer.cancel();
        b.anchorPositionMs = positionMs(b);
        b.playing = false;
        b.buffering = false;
    }
    push(player, userId);
}

void VirtualBridges::setFrozen(const QString& player, const QString& userId, bool frozen) {
    VirtualBridge& b = bridge(player, userId);
    b.anchorPositionMs = positionMs(b);
    b.anchorEpochMs = clock_.epochMs();
    b.frozen = frozen;
}

void VirtualBridges::setPlaying(const QString& player, const QString& userId, bool playing) {
    VirtualBridge& b = bridge(player, userId);
    b.anchorPositionMs = positionMs(b);
    b.anchorEpochMs = clock_.epochMs();
    b.playing = playing && !b.mediaId.isEmpty();
    b.buffering = false;
    b.reportTimer.cancel();
    if (b.playing) {
        b.reportTimer =
            clock_.periodic(reportIntervalMs, [this, player, userId] { reportWhilePlaying(player, userId); });
    }
    push(player, userId);
}

void VirtualBridges::reportWhilePlaying(const QString& player, const QString& userId) {
    VirtualBridge& b = bridge(player, userId);
    if (!b.frozen && positionMs(b) >= b.mediaDurationMs) {
        setPlaying(player, userId, false);
        return;
    }
    push(player, userId);
}

void VirtualBridges::start(const QString& player, const QString& userId) {
    VirtualBridge& b = bridge(player, userId);
    if (b.errorOnPlay) {
        b.errorCode = b.errorOnPlay;
        b.playing = false;
        b.buffering = false;
        b.reportTimer.cancel();
        push(player, userId);
        return;
    }
    setPlaying(player, userId, true);
}

QString VirtualBridges::relay(const QString& player, const QString& userId, const QString& command,
                              const QCborMap& body) {
    using rest::checkKeys;
    using rest::isNumber;
    VirtualBridge& b = bridge(player, userId);
    const QString mediaKey = isApple(player) ? QStringLiteral("songId") : QStringLiteral("videoId");
    QString fault;
    if (command == u"play" || command == u"cue-next") {
        fault = checkKeys(body, {mediaKey, "positionMs"}, {mediaKey});
        if (fault.isEmpty() &&
            (!body.value(mediaKey).isString() || body.value(mediaKey).toString().isEmpty()))
            fault = QStringLiteral("\"%1\" must be a non-empty string.").arg(mediaKey);
        if (fault.isEmpty() && body.contains(QStringLiteral("positionMs")) &&
            (!wholeMs(body.value(QStringLiteral("positionMs"))) ||
             *wholeMs(body.value(QStringLiteral("positionMs"))) < 0))
            fault = QStringLiteral("\"positionMs\" must be a whole number of milliseconds.");
    } else if (command == u"pause" || command == u"resume") {
        fault = checkKeys(body, {});
    } else if (command == u"seek") {
        fault = checkKeys(body, {"positionMs"}, {"positionMs"});
        if (fault.isEmpty() && (!wholeMs(body.value(QStringLiteral("positionMs"))) ||
                                *wholeMs(body.value(QStringLiteral("positionMs"))) < 0))
            fault = QStringLiteral("\"positionMs\" must be a whole number of milliseconds.");
    } else if (command == u"volume" || command == u"rate") {
        fault = checkKeys(body, {command}, {command});
        if (fault.isEmpty() && !isNumber(body.value(command)))
            fault = QStringLiteral("\"%1\" must be a number.").arg(command);
    } else {
        fault = QStringLiteral("Unknown command \"%1\".").arg(command);
    }
    if (!fault.isEmpty()) return fault;
    if (!b.online) return {};
    b.relays.append({command, body});

    if (command == u"play") {
        b.startTimer.cancel();
        b.reportTimer.cancel();
        b.mediaId = body.value(mediaKey).toString();
        b.anchorPositionMs = body.value(QStringLiteral("positionMs")).toInteger(0);
        b.anchorEpochMs = clock_.epochMs();
        b.playing = false;
        b.errorCode.reset();
        b.errorMessage.clear();
        b.rate = 1.0;
        if (b.resetsVolumeOnPlay) b.volume = 1.0;
        if (b.startDelayMs && *b.startDelayMs <= 0) {
            start(player, userId);
        } else {
            b.buffering = b.buffersOnStart;
            push(player, userId);
            if (b.startDelayMs)
                b.startTimer =
                    clock_.singleShot(*b.startDelayMs, [this, player, userId] { start(player, userId); });
        }
    } else if (command == u"pause") {
        b.startTimer.cancel();
        setPlaying(player, userId, false);
    } else if (command == u"resume") {
        setPlaying(player, userId, true);
    } else if (command == u"seek") {
        b.anchorPositionMs =
            std::min(body.value(QStringLiteral("positionMs")).toInteger(), b.mediaDurationMs);
        b.anchorEpochMs = clock_.epochMs();
        push(player, userId);
    } else if (command == u"volume") {
        b.volume = std::clamp(body.value(command).toDouble(), 0.0, 1.0);
    } else if (command == u"rate") {
        b.anchorPositionMs = positionMs(b);
        b.anchorEpochMs = clock_.epochMs();
        b.rate = body.value(command).toDouble();
    }
    return {};
}

}  // namespace korvanta::testing
