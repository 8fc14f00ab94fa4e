#pragma once

#include "protocol/room.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QString>

#include <optional>
#include <vector>

namespace korvanta {

// One avatar of the member library rail.
struct RailSlot {
    QString userId;
    QString label;  // "You" for the own library
    QString name;
    QString pictureUrl;
    protocol::MemberLibraryShareLevel shareLevel = protocol::MemberLibraryShareLevel::none;
    bool own = false;

    QString dropKey() const { return QStringLiteral("avatar-drop-") + userId; }
    bool operator==(const RailSlot&) const = default;
};

// The libraries that can be browsed in the room: "You" first, then each
// other user who shares, once per user (by their first device), sorted by
// name as plain text. Nobody sharing gives no slots at all, not even "You".
std::vector<RailSlot> memberRailSlots(const protocol::Room* room, const std::optional<QString>& ownUserId);

// The slot the ring circles: the viewed member's, or "You" (0) when the
// viewed owner is the user, nobody, or not on the rail any more.
int memberRailSelectedSlot(const std::vector<RailSlot>& slots, const std::optional<QString>& viewedOwner);

// Each avatar's slot is this high; the column of slots is inset 12 px at the
// top and bottom, and the selection ring sits 7 px into its slot.
inline constexpr double kRailSlotHeight = 72;
// The scrolled area's height for this many slots ("You" counts).
double memberRailHeight(std::size_t slotCount);
// Where the selection ring's top is for the selected slot.
double memberRailRingY(int selectedSlot);

// The rail's rows, kept by user id: a push changes, moves, adds or removes
// only the avatars it concerns, so the others keep their drop zones and
// loaded pictures.
class MemberRailModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the room view model")

public:
    enum Role {
        UserIdRole = Qt::UserRole + 1,
        LabelRole,
        NameRole,
        PictureRole,
        ShareLevelRole,
        OwnRole,
        DropKeyRole
    };

    using QAbstractListModel::QAbstractListModel;

    void setSlots(std::vector<RailSlot> slots);
    const std::vector<RailSlot>& slots() const { return slots_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<RailSlot> slots_;
};

}  // namespace korvanta
