#include "screens/room/master_status.h"

#include "core/embedded_name.h"
#include "protocol/member_labels.h"

namespace korvanta {

namespace {

QString titleOf(const protocol::Member& member) {
    return embeddedName(protocol::memberTitle(member, false));
}

const protocol::Member* flaggedMaster(const protocol::Room& room) {
    const protocol::Member* found = nullptr;
    for (const protocol::Member& member : room.members)
        if (member.isMaster) found = &member;
    return found;
}

}  // namespace

MasterStatusLine masterStatusLine(const protocol::Room* room, const std::optional<QString>& ownConnId,
                                  bool hideHealthy) {
    MasterStatusLine line;
    if (!room) return line;
    const protocol::Member* own = nullptr;
    const protocol::Member* byDevice = nullptr;
    const protocol::Member* flagged = nullptr;
    const std::optional<std::string> connId =
        ownConnId ? std::optional<std::string>(ownConnId->toStdString()) : std::nullopt;
    // The last match wins in each case.
    for (const protocol::Member& member : room->members) {
        if (connId && member.connId == *connId && member.isOnline()) own = &member;
        if (member.deviceId == room->masterDeviceId) byDevice = &member;
        if (member.isMaster) flagged = &member;
    }
    if (flagged) {
        if (hideHealthy) return line;
        line.shown = true;
        if (connId && *connId == room->masterConnId) {
            line.text = QStringLiteral("Master: This device · You control playback");
            line.icon = MasterStatusLine::Icon::speaker;
        } else {
            line.text = QStringLiteral("Audio playing on ") + titleOf(*flagged);
            line.icon = MasterStatusLine::Icon::cast;
        }
        return line;
    }
    if (room->members.empty()) return line;
    line.shown = true;
    line.icon = MasterStatusLine::Icon::castOutlined;
    line.text = byDevice ? QStringLiteral("Master ") + titleOf(*byDevice) +
                               QStringLiteral(" disconnected — playback is paused.")
                         : QStringLiteral("No master device — set one to control playback.");
    if (own) line.promoteDeviceId = own->deviceId;
    return line;
}

std::optional<QString> degradedHintText(const RoomPlaybackSnapshot* snapshot, bool isMaster) {
    if (isMaster || !snapshot || !snapshot->degraded || snapshot->error) return std::nullopt;
    const std::string& code = *snapshot->degraded;
    if (code == "apple_fallback_youtube")
        return QStringLiteral(
            "Apple Music playback is unavailable on the master — playing the YouTube version instead.");
    if (code == "youtube_bridge_offline")
        return QStringLiteral(
            "The master's YouTube player isn't running — playback can't start until it's reopened there.");
    if (code == "youtube_signin_required")
        return QStringLiteral("YouTube needs a sign-in on the master before this video will play.");
    return QStringLiteral("Playback is running in a reduced mode on the master.");
}

StallHintTracker::StallHintTracker(Clock& clock) : clock_(clock), lastChangeMs_(clock.nowMs()) {}

void StallHintTracker::remember(const RoomPlaybackSnapshot* snapshot) {
    lastPositionMs_ = snapshot ? std::optional<std::int64_t>(snapshot->positionMs) : std::nullopt;
    lastChangeMs_ = clock_.nowMs();
}

bool StallHintTracker::evaluate(const protocol::Room* room, bool isMaster,
                                const RoomPlaybackSnapshot* snapshot) {
    const protocol::QueueItem* active = nullptr;
    if (room && room->activeItemId) {
        for (const protocol::QueueItem& item : room->queue)
            if (item.id == *room->activeItemId) {
                active = &item;
                break;
            }
    }
    if (isMaster || !room || !snapshot || snapshot->error) {
        remember(snapshot);
        return false;
    }
    if (snapshot->stalled == true) return true;
    if (snapshot->stalled == false || !snapshot->playing || !active ||
        active->kind == protocol::QueueItemKind::spacer) {
        remember(snapshot);
        return false;
    }
    if (lastPositionMs_ == snapshot->positionMs) return clock_.nowMs() - lastChangeMs_ >= kStallAfterMs;
    remember(snapshot);
    return false;
}

QString stallHintText(const protocol::Room* room) {
    const protocol::Member* master = room ? flaggedMaster(*room) : nullptr;
    return QStringLiteral("Playback looks stalled on ") +
           (master ? titleOf(*master) : QStringLiteral("the master device")) +
           QStringLiteral(" — check that device.");
}

}  // namespace korvanta
