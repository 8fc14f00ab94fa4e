#include "screens/home/lobby_view_model.h"

#include "protocol/input_utils.h"

#include <algorithm>

namespace korvanta {

namespace lobby {

QString statusPillText(int roomCount) {
    if (roomCount == 0) return QStringLiteral("No active rooms");
    return QStringLiteral("%1 active %2").arg(roomCount).arg(roomCount == 1 ? "room" : "rooms");
}

QString roomsCountText(int roomCount) {
    return roomCount == 0 ? QStringLiteral("Standby") : QStringLiteral("%1 live").arg(roomCount);
}

std::int64_t shownMemberCount(std::int64_t memberCount) {
    return std::max<std::int64_t>(memberCount, 0);
}

QString memberCountText(std::int64_t memberCount) {
    const std::int64_t shown = shownMemberCount(memberCount);
    return QStringLiteral("%1 %2 connected").arg(shown).arg(shown == 1 ? "user" : "users");
}

bool hasMembersDot(std::int64_t memberCount) {
    return memberCount >= 1;
}
bool isWide(double width) {
    return width >= 900;
}
bool headerIsRow(double width) {
    return width >= 720;
}
bool actionRowIsRow(double width) {
    return width >= 460;
}
double emptyCardMinHeight(double width) {
    return isWide(width) ? 420 : 260;
}

}  // namespace lobby

void RoomListModel::setRooms(const std::vector<protocol::RoomSummary>& rooms) {
    // Rows gone from the list leave, kept rows change in place, new ones are
    // inserted at their position; the server's order rules.
    for (int row = static_cast<int>(rooms_.size()) - 1; row >= 0; --row) {
        const std::string& id = rooms_[static_cast<std::size_t>(row)].id;
        const bool kept = std::any_of(rooms.begin(), rooms.end(), [&](const auto& r) { return r.id == id; });
        if (kept) continue;
        beginRemoveRows({}, row, row);
        rooms_.erase(rooms_.begin() + row);
        endRemoveRows();
    }
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const int row = static_cast<int>(i);
        auto found = std::find_if(rooms_.begin() + row, rooms_.end(),
                                  [&](const auto& r) { return r.id == rooms[i].id; });
        if (found == rooms_.end()) {
            beginInsertRows({}, row, row);
            rooms_.insert(rooms_.begin() + row, rooms[i]);
            endInsertRows();
            continue;
        }
        const int from = static_cast<int>(found - rooms_.begin());
        if (from != row) {
            beginMoveRows({}, from, from, {}, row);
            protocol::RoomSummary moved = *found;
            rooms_.erase(found);
            rooms_.insert(rooms_.begin() + row, std::move(moved));
            endMoveRows();
        }
        if (!(rooms_[i] == rooms[i])) {
            rooms_[i] = rooms[i];
            Q_EMIT dataChanged(index(row), index(row));
        }
    }
}

int RoomListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rooms_.size());
}

QVariant RoomListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const protocol::RoomSummary& room = rooms_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case IdRole:
            return QString::fromStdString(room.id);
        case NameRole:
            return QString::fromStdString(room.name);
        case MemberCountRole:
            return static_cast<int>(lobby::shownMemberCount(room.memberCount));
        case MemberTextRole:
            return lobby::memberCountText(room.memberCount);
        case LiveRole:
            return lobby::hasMembersDot(room.memberCount);
        default:
            return {};
    }
}

QHash<int, QByteArray> RoomListModel::roleNames() const {
    return {{IdRole, "roomId"},
            {NameRole, "name"},
            {MemberCountRole, "memberCount"},
            {MemberTextRole, "memberText"},
            {LiveRole, "live"}};
}

LobbyViewModel::LobbyViewModel(Watched<std::vector<protocol::RoomSummary>> rooms, HomeCommands& commands,
                               QObject* parent)
    : QObject(parent), source_(std::move(rooms)), commands_(commands), model_(new RoomListModel(this)) {
    const auto refresh = [this] {
        model_->setRooms(source_());
        Q_EMIT roomsChanged();
    };
    if (source_.changes) connect(source_.changes, &Notifier::changed, this, refresh);
    refresh();
}

void LobbyViewModel::setWidth(double width) {
    if (width == width_) return;
    width_ = width;
    Q_EMIT layoutChanged();
}

void LobbyViewModel::setActionRowWidth(double width) {
    if (width == actionRowWidth_) return;
    actionRowWidth_ = width;
    Q_EMIT actionRowChanged();
}

void LobbyViewModel::setRoomName(const QString& name) {
    if (name == roomName_) return;
    roomName_ = name;
    Q_EMIT roomNameChanged();
}

void LobbyViewModel::setJoinText(const QString& text) {
    if (text == joinText_) return;
    joinText_ = text;
    Q_EMIT joinTextChanged();
}

void LobbyViewModel::create() {
    const QString name = roomName_.trimmed();
    if (name.isEmpty()) return;
    commands_.createRoom(name.toStdString());
}

bool LobbyViewModel::joinById() {
    const std::optional<std::string> id = protocol::roomIdFromInput(joinText_.toStdString());
    if (!id || id->empty()) return false;
    commands_.joinRoom(*id);
    setJoinText(QString());
    return true;
}

void LobbyViewModel::join(const QString& roomId) {
    if (!roomId.isEmpty()) commands_.joinRoom(roomId.toStdString());
}

}  // namespace korvanta
