#include "screens/room/member_rail.h"

#include <algorithm>
#include <set>

namespace korvanta {

namespace {

QString shareLevelName(protocol::MemberLibraryShareLevel level) {
    switch (level) {
        case protocol::MemberLibraryShareLevel::none:
            return QStringLiteral("none");
        case protocol::MemberLibraryShareLevel::read:
            return QStringLiteral("read");
        case protocol::MemberLibraryShareLevel::write:
            return QStringLiteral("write");
    }
    return QStringLiteral("none");
}

RailSlot slotFor(const protocol::Member& member) {
    RailSlot slot;
    slot.userId = QString::fromStdString(member.userId);
    slot.name = QString::fromStdString(member.displayName);
    slot.label = slot.name;
    slot.pictureUrl = member.pictureUrl ? QString::fromStdString(*member.pictureUrl) : QString();
    slot.shareLevel = member.libraryShareLevel;
    return slot;
}

}  // namespace

std::vector<RailSlot> memberRailSlots(const protocol::Room* room, const std::optional<QString>& ownUserId) {
    if (!room || !ownUserId) return {};
    const std::string own = ownUserId->toStdString();
    std::set<std::string> seen;
    std::vector<const protocol::Member*> others;
    for (const protocol::Member& member : room->members) {
        if (member.userId == own || !seen.insert(member.userId).second) continue;
        if (member.libraryShareLevel != protocol::MemberLibraryShareLevel::none) others.push_back(&member);
    }
    if (others.empty()) return {};
    // Plain text order: case-sensitive, by character code.
    std::stable_sort(others.begin(), others.end(), [](const protocol::Member* a, const protocol::Member* b) {
        return QString::compare(QString::fromStdString(a->displayName),
                                QString::fromStdString(b->displayName), Qt::CaseSensitive) < 0;
    });

    const protocol::Member* ownMember = nullptr;
    for (const protocol::Member& member : room->members)
        if (member.userId == own) {
            ownMember = &member;
            break;
        }
    if (!ownMember) ownMember = &room->members.front();

    std::vector<RailSlot> slots;
    RailSlot you = slotFor(*ownMember);
    you.userId = *ownUserId;
    you.label = QStringLiteral("You");
    you.shareLevel = protocol::MemberLibraryShareLevel::write;
    you.own = true;
    slots.push_back(std::move(you));
    for (const protocol::Member* member : others) slots.push_back(slotFor(*member));
    return slots;
}

int memberRailSelectedSlot(const std::vector<RailSlot>& slots, const std::optional<QString>& viewedOwner) {
    if (!viewedOwner) return 0;
    for (std::size_t i = 1; i < slots.size(); ++i)
        if (slots[i].userId == *viewedOwner) return static_cast<int>(i);
    return 0;
}

double memberRailHeight(std::size_t slotCount) {
    return static_cast<double>(slotCount) * kRailSlotHeight + 24;
}

double memberRailRingY(int selectedSlot) {
    return selectedSlot * kRailSlotHeight + 7;
}

void MemberRailModel::setSlots(std::vector<RailSlot> slots) {
    // Slots gone leave, kept ones move to their new place and change in
    // place, new ones are inserted where they belong.
    for (int row = static_cast<int>(slots_.size()) - 1; row >= 0; --row) {
        const QString& id = slots_[static_cast<std::size_t>(row)].userId;
        const bool kept =
            std::any_of(slots.begin(), slots.end(), [&](const RailSlot& s) { return s.userId == id; });
        if (kept) continue;
        beginRemoveRows({}, row, row);
        slots_.erase(slots_.begin() + row);
        endRemoveRows();
    }
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const int row = static_cast<int>(i);
        const auto found = std::find_if(slots_.begin() + row, slots_.end(),
                                        [&](const RailSlot& s) { return s.userId == slots[i].userId; });
        if (found == slots_.end()) {
            beginInsertRows({}, row, row);
            slots_.insert(slots_.begin() + row, slots[i]);
            endInsertRows();
            continue;
        }
        const int from = static_cast<int>(found - slots_.begin());
        if (from != row) {
            beginMoveRows({}, from, from, {}, row);
            RailSlot moved = std::move(*found);
            slots_.erase(found);
            slots_.insert(slots_.begin() + row, std::move(moved));
            endMoveRows();
        }
        if (!(slots_[i] == slots[i])) {
            slots_[i] = slots[i];
            Q_EMIT dataChanged(index(row), index(row));
        }
    }
}

int MemberRailModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(slots_.size());
}

QVariant MemberRailModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const RailSlot& slot = slots_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case UserIdRole:
            return slot.userId;
        case LabelRole:
            return slot.label;
        case NameRole:
            return slot.name;
        case PictureRole:
            return slot.pictureUrl;
        case ShareLevelRole:
            return shareLevelName(slot.shareLevel);
        case OwnRole:
            return slot.own;
        case DropKeyRole:
            return slot.dropKey();
        default:
            return {};
    }
}

QHash<int, QByteArray> MemberRailModel::roleNames() const {
    return {{UserIdRole, "userId"},      {LabelRole, "label"},           {NameRole, "name"},
            {PictureRole, "pictureUrl"}, {ShareLevelRole, "shareLevel"}, {OwnRole, "own"},
            {DropKeyRole, "dropKey"}};
}

}  // namespace korvanta
