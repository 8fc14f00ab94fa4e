#include "room_pane_logic.h"

#include "protocol/member_labels.h"
#include "services/links/pending_links.h"

#include <algorithm>

namespace korvanta::account {

using protocol::Member;
using protocol::Room;

std::optional<QString> formatLastSeen(std::optional<std::int64_t> lastSeenAt, std::int64_t nowEpochMs) {
    if (!lastSeenAt) return std::nullopt;
    const std::int64_t age = nowEpochMs - *lastSeenAt;
    if (age < 60'000) return QStringLiteral("just now");
    const std::int64_t minutes = age / 60'000;
    if (minutes < 60) return QStringLiteral("%1m ago").arg(minutes);
    const std::int64_t hours = minutes / 60;
    if (hours >= 24) return QStringLiteral("%1d ago").arg(hours / 24);
    return QStringLiteral("%1h ago").arg(hours);
}

const Member* selfMember(const Room& room, const std::optional<std::string>& connId) {
    if (!connId) return nullptr;
    for (const Member& member : room.members) {
        if (member.connId == *connId && member.isOnline()) return &member;
    }
    return nullptr;
}

const Member* masterMember(const Room& room) {
    const Member* master = nullptr;
    for (const Member& member : room.members) {
        if (member.isMaster) master = &member;
    }
    return master;
}

QString memberCountText(std::size_t count) {
    return count == 1 ? QStringLiteral("1 member") : QStringLiteral("%1 members").arg(count);
}

MemberRowView memberRowView(const Member& member, const std::optional<std::string>& connId,
                            std::int64_t nowEpochMs) {
    MemberRowView row;
    const bool isSelf = connId && *connId == member.connId;
    row.connId = QString::fromStdString(member.connId);
    row.deviceId = QString::fromStdString(member.deviceId);
    row.iconGlyph = deviceGlyph(member.deviceKind);
    row.title = QString::fromStdString(protocol::memberTitle(member, isSelf));
    row.subtitle = QString::fromStdString(protocol::memberSubtitle(member, isSelf));
    row.online = member.isOnline();
    if (isSelf) row.badges << QStringLiteral("This device");
    if (member.isMaster) row.badges << QStringLiteral("MASTER");
    switch (member.libraryShareLevel) {
        case protocol::MemberLibraryShareLevel::write:
            row.shareBadge = QStringLiteral("Library R+W");
            row.shareWrite = true;
            break;
        case protocol::MemberLibraryShareLevel::read:
            row.shareBadge = QStringLiteral("Library R");
            break;
        case protocol::MemberLibraryShareLevel::none:
            break;
    }
    if (!row.online) {
        const auto age = formatLastSeen(member.lastSeenAt, nowEpochMs);
        row.offlineText = age ? QStringLiteral("offline · ") + *age : QStringLiteral("offline");
        row.opacity = 0.55;
    }
    row.menu.push_back(
        {QStringLiteral("copy-details"), QStringLiteral("Copy details"), QStringLiteral("\ue14d"), false});
    if (row.online && !member.isMaster) {
        row.menu.push_back(
            {QStringLiteral("master"), QStringLiteral("Make master"), QStringLiteral("\ue32d"), false});
    }
    if (!isSelf) {
        row.menu.push_back(
            row.online ? MemberMenuEntry{QStringLiteral("disconnect"), QStringLiteral("Disconnect"),
                                         QStringLiteral("\ue16f"), true}
                       : MemberMenuEntry{QStringLiteral("disconnect"), QStringLiteral("Remove from room"),
                                         QStringLiteral("\uef66"), true});
    }
    return row;
}

QString joinLink(const QString& httpBase, const std::optional<QString>& lanOrigin,
                 const std::string& roomId) {
    return joinQrBase(httpBase, lanOrigin) + QStringLiteral("/join/") + QString::fromStdString(roomId);
}

QString deviceGlyph(protocol::DeviceKind kind) {
    switch (kind) {
        case protocol::DeviceKind::phone:
            return QStringLiteral("\ue32c");
        case protocol::DeviceKind::tablet:
            return QStringLiteral("\ue32f");
        case protocol::DeviceKind::desktop:
            return QStringLiteral("\ue30c");
    }
    return QStringLiteral("\ue30c");
}

bool compactWindow(double windowWidth) {
    return windowWidth < 600.0;
}

double qrTileMaxWidth(double windowWidth) {
    return compactWindow(windowWidth) ? 190.0 : 260.0;
}

double membersDialogWidth(double windowWidth) {
    return std::clamp(windowWidth - 88.0, 260.0, 480.0);
}

double infoDialogWidth(double windowWidth) {
    return std::clamp(windowWidth - 88.0, 220.0, 320.0);
}

double infoDialogQrSize(double windowWidth) {
    return infoDialogWidth(windowWidth) - 24.0;
}

std::optional<RecoveryCard> recoveryCard(const Room& room, const std::optional<std::string>& connId) {
    if (room.members.empty() || masterMember(room)) return std::nullopt;
    if (selfMember(room, connId)) {
        return RecoveryCard{
            QStringLiteral("No device is currently producing audio. Make this device master to "
                           "resume control."),
            true};
    }
    return RecoveryCard{
        QStringLiteral(
            "No device is currently producing audio. Use a member action below to choose a master."),
        false};
}

RoomConfirmation closeRoomConfirmation() {
    return {QStringLiteral("Close this room?"),
            QStringLiteral("This ends the room for everyone and clears its queue. This cannot be undone."),
            QStringLiteral("Close room")};
}

RoomConfirmation disconnectOthersConfirmation() {
    return {
        QStringLiteral("Disconnect other clients?"),
        QStringLiteral("Every other device in this room is sent back to the lobby. They can rejoin from the "
                       "room list or a fresh invite."),
        QStringLiteral("Disconnect others")};
}

RoomConfirmation signOutEverywhereConfirmation() {
    return {QStringLiteral("Sign out all devices?"),
            QStringLiteral(
                "This signs you out everywhere — including this device. Use it if you lost a device or "
                "used a shared computer."),
            QStringLiteral("Sign out everywhere")};
}

}  // namespace korvanta::account
