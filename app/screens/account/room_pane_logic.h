#pragma once

// What the room pane, its member rows and the room dialogs show, decided
// from the room and this device's connection id.

#include "protocol/room.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::account {

// "just now", "5m ago", "3h ago", "2d ago"; nothing without a time.
std::optional<QString> formatLastSeen(std::optional<std::int64_t> lastSeenAt, std::int64_t nowEpochMs);

// The member of this device: same connection and online.
const protocol::Member* selfMember(const protocol::Room& room, const std::optional<std::string>& connId);
// The last member flagged master, or none.
const protocol::Member* masterMember(const protocol::Room& room);

QString memberCountText(std::size_t count);

struct MemberMenuEntry {
    QString value;  // "copy-details", "master", "disconnect"
    QString label;
    QString glyph;  // its icon's code point in the icon font
    bool destructive = false;
};

struct MemberRowView {
    QString connId;
    QString deviceId;
    QString iconGlyph;  // a phone, a tablet or a desktop monitor, in the icon font
    QString title;
    QString subtitle;
    QStringList badges;  // "This device", "MASTER"
    QString shareBadge;  // "Library R+W", "Library R" or empty
    bool shareWrite = false;
    bool online = true;
    std::optional<QString> offlineText;  // "offline" or "offline · <age>"
    double opacity = 1.0;
    std::vector<MemberMenuEntry> menu;
};

MemberRowView memberRowView(const protocol::Member& member, const std::optional<std::string>& connId,
                            std::int64_t nowEpochMs);

// The join link carries the LAN origin for a loopback server; the "Server"
// line keeps the HTTP base.
QString joinLink(const QString& httpBase, const std::optional<QString>& lanOrigin, const std::string& roomId);

// The icon of a device kind, as a code point of the icon font.
QString deviceGlyph(protocol::DeviceKind kind);

bool compactWindow(double windowWidth);
double qrTileMaxWidth(double windowWidth);
double membersDialogWidth(double windowWidth);
double infoDialogWidth(double windowWidth);
double infoDialogQrSize(double windowWidth);

struct RecoveryCard {
    QString text;
    bool offersButton = false;
};
// Shown only when nobody is master in a room with members.
std::optional<RecoveryCard> recoveryCard(const protocol::Room& room,
                                         const std::optional<std::string>& connId);

struct RoomConfirmation {
    QString title;
    QString message;
    QString actionLabel;
};
RoomConfirmation closeRoomConfirmation();
RoomConfirmation disconnectOthersConfirmation();
RoomConfirmation signOutEverywhereConfirmation();

// Auto-close delay of the room information dialog.
inline constexpr std::int64_t kInfoDialogAutoCloseMs = 10'000;

}  // namespace korvanta::account
