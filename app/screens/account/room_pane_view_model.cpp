#include "room_pane_view_model.h"

#include "protocol/member_labels.h"
#include "ui/route_stack.h"

#include <QQmlEngine>

#include <algorithm>
#include <utility>

namespace korvanta::account {

namespace {

// The menu is not compared: it changes in the row's own menu list.
bool sameRow(const MemberRowView& a, const MemberRowView& b) {
    return a.connId == b.connId && a.deviceId == b.deviceId && a.iconGlyph == b.iconGlyph &&
           a.title == b.title && a.subtitle == b.subtitle && a.badges == b.badges &&
           a.shareBadge == b.shareBadge && a.shareWrite == b.shareWrite && a.online == b.online &&
           a.offlineText == b.offlineText && a.opacity == b.opacity;
}

bool sameEntry(const MemberMenuEntry& a, const MemberMenuEntry& b) {
    return a.value == b.value && a.label == b.label && a.glyph == b.glyph && a.destructive == b.destructive;
}

std::vector<MemberRowView> rowsOf(const protocol::Room* room, const std::optional<std::string>& connId,
                                  std::int64_t nowEpochMs) {
    std::vector<MemberRowView> rows;
    if (!room) return rows;
    for (const auto& member : room->members) rows.push_back(memberRowView(member, connId, nowEpochMs));
    return rows;
}

// Runs one member-menu choice on `member`; true when it was made master.
bool runMemberChoice(const protocol::Member& member, const QString& value, AccountCommands& commands) {
    if (value == QLatin1String("copy-details")) {
        commands.copyText(QString::fromStdString(protocol::memberDebugDetails(member)));
    } else if (value == QLatin1String("master")) {
        commands.promoteMaster(member.deviceId);
        return true;
    } else if (value == QLatin1String("disconnect")) {
        commands.disconnectMember(member.connId);
    }
    return false;
}

const protocol::Member* memberWithConnId(const protocol::Room* room, const QString& connId) {
    if (!room) return nullptr;
    const std::string id = connId.toStdString();
    for (const auto& member : room->members)
        if (member.connId == id) return &member;
    return nullptr;
}

// Runs one member-menu choice against the member in `room`; true when the
// member was made master.
bool runMemberAction(const protocol::Room* room, const QString& connId, const QString& value,
                     AccountCommands& commands) {
    const protocol::Member* member = memberWithConnId(room, connId);
    return member && runMemberChoice(*member, value, commands);
}

}  // namespace

// --- MemberMenuModel ----------------------------------------------------------

QVariant MemberMenuModel::data(const QModelIndex& index, int role) const {
    const MemberMenuEntry* entry = rowAt(index);
    if (!entry) return {};
    switch (role) {
        case ValueRole:
            return entry->value;
        case LabelRole:
            return entry->label;
        case GlyphRole:
            return entry->glyph;
        case DestructiveRole:
            return entry->destructive;
        default:
            return {};
    }
}

QHash<int, QByteArray> MemberMenuModel::roleNames() const {
    return {
        {ValueRole, "value"}, {LabelRole, "label"}, {GlyphRole, "glyph"}, {DestructiveRole, "destructive"}};
}

void MemberMenuModel::setEntries(std::vector<MemberMenuEntry> entries) {
    replaceRows(
        std::move(entries), [](const MemberMenuEntry& entry) { return entry.value; }, sameEntry);
}

// --- MemberListModel ----------------------------------------------------------

MemberListModel::MemberListModel(Action action, RouteStack* routes, QObject* parent)
    : KeyedListModel(parent), action_(std::move(action)), routes_(routes) {}

QVariant MemberListModel::data(const QModelIndex& index, int role) const {
    const MemberRowView* row = rowAt(index);
    if (!row) return {};
    switch (role) {
        case ConnIdRole:
            return row->connId;
        case IconRole:
            return row->iconGlyph;
        case TitleRole:
            return row->title;
        case SubtitleRole:
            return row->subtitle;
        case BadgesRole:
            return row->badges;
        case ShareBadgeRole:
            return row->shareBadge;
        case ShareWriteRole:
            return row->shareWrite;
        case OfflineTextRole:
            return row->offlineText.value_or(QString());
        case RowOpacityRole:
            return row->opacity;
        case MenuRole:
            return QVariant::fromValue(menus_.value(row->connId));
        default:
            return {};
    }
}

QHash<int, QByteArray> MemberListModel::roleNames() const {
    return {{ConnIdRole, "connId"},         {IconRole, "iconGlyph"},
            {TitleRole, "title"},           {SubtitleRole, "subtitle"},
            {BadgesRole, "badges"},         {ShareBadgeRole, "shareBadge"},
            {ShareWriteRole, "shareWrite"}, {OfflineTextRole, "offlineText"},
            {RowOpacityRole, "rowOpacity"}, {MenuRole, "menu"}};
}

void MemberListModel::setRows(std::vector<MemberRowView> rows) {
    // Menus first, so that a row coming in finds its menu.
    QHash<QString, MemberMenuModel*> kept;
    for (const MemberRowView& row : rows) {
        MemberMenuModel* menu = menus_.take(row.connId);
        if (!menu) menu = kept.value(row.connId);
        if (!menu) {
            menu = new MemberMenuModel(this);
            QQmlEngine::setObjectOwnership(menu, QQmlEngine::CppOwnership);
        }
        menu->setEntries(row.menu);
        kept.insert(row.connId, menu);
    }
    const QHash<QString, MemberMenuModel*> gone = std::exchange(menus_, std::move(kept));
    const int before = count();
    replaceRows(
        std::move(rows), [](const MemberRowView& row) { return row.connId; }, sameRow);
    // Later, not now: a row's delegate that is going may still read it.
    for (MemberMenuModel* menu : gone) menu->deleteLater();
    if (count() != before) Q_EMIT countChanged();
}

void MemberListModel::act(const QString& connId, const QString& value) {
    if (action_) action_(connId, value);
}

// --- RoomPaneViewModel ----------------------------------------------------------

RoomPaneViewModel::RoomPaneViewModel(RoomPaneInputs inputs, AccountCommands& commands, Clock& clock,
                                     RouteStack* routes, QObject* parent)
    : QObject(parent),
      in_(std::move(inputs)),
      commands_(commands),
      clock_(clock),
      members_([this](const QString& connId,
                      const QString& value) { runMemberAction(room_.get(), connId, value, commands_); },
               routes) {
    room_ = in_.room();
    recovery_ = room_ ? recoveryCard(*room_, in_.connId()) : std::nullopt;
    rebuildRows();
    if (in_.room.changes) connect(in_.room.changes, &Notifier::changed, this, &RoomPaneViewModel::followRoom);
    if (in_.connId.changes)
        connect(in_.connId.changes, &Notifier::changed, this, &RoomPaneViewModel::followConnection);
    for (Notifier* source : {in_.httpBase.changes, in_.lanOrigin.changes}) {
        if (source) connect(source, &Notifier::changed, this, &RoomPaneViewModel::inviteChanged);
    }
}

void RoomPaneViewModel::followRoom() {
    room_ = in_.room();
    followConnection();
    Q_EMIT roomChanged();
    Q_EMIT inviteChanged();
}

void RoomPaneViewModel::followConnection() {
    auto recovery = room_ ? recoveryCard(*room_, in_.connId()) : std::nullopt;
    const bool same = recovery.has_value() == recovery_.has_value() &&
                      (!recovery || (recovery->text == recovery_->text &&
                                     recovery->offersButton == recovery_->offersButton));
    rebuildRows();
    if (same) return;
    recovery_ = std::move(recovery);
    Q_EMIT recoveryChanged();
}

void RoomPaneViewModel::rebuildRows() {
    members_.setRows(rowsOf(room_.get(), in_.connId(), clock_.epochMs()));
}

QString RoomPaneViewModel::roomId() const {
    return room_ ? QString::fromStdString(room_->id) : QString();
}

QString RoomPaneViewModel::roomName() const {
    return room_ ? QString::fromStdString(room_->name) : QString();
}

int RoomPaneViewModel::memberCount() const {
    return room_ ? static_cast<int>(room_->members.size()) : 0;
}

QString RoomPaneViewModel::memberCountText() const {
    return account::memberCountText(static_cast<std::size_t>(memberCount()));
}

QString RoomPaneViewModel::joinLink() const {
    if (!room_) return {};
    return account::joinLink(in_.httpBase(), in_.lanOrigin(), room_->id);
}

void RoomPaneViewModel::setWindowWidth(double width) {
    if (width == windowWidth_) return;
    windowWidth_ = width;
    Q_EMIT layoutChanged();
}

void RoomPaneViewModel::leaveRoom() {
    commands_.leaveRoom();
}

void RoomPaneViewModel::makeThisDeviceMaster() {
    if (!room_) return;
    if (const auto* self = selfMember(*room_, in_.connId())) commands_.promoteMaster(self->deviceId);
}

void RoomPaneViewModel::copyRoomId() {
    if (room_) commands_.copyText(roomId());
}

// --- MembersDialogViewModel -------------------------------------------------------

MembersDialogViewModel::MembersDialogViewModel(RoomPaneInputs inputs, AccountCommands& commands, Clock& clock,
                                               RouteStack* routes, QObject* dialog)
    : DialogRoute(routes, QStringLiteral("members"), dialog),
      in_(std::move(inputs)),
      commands_(commands),
      clock_(clock),
      snapshot_(in_.room()),
      shownConnId_(in_.connId()),
      members_([this](const QString& connId, const QString& value) { act(connId, value); }, routes) {
    rebuildRows();
    if (in_.connId.changes)
        connect(in_.connId.changes, &Notifier::changed, this, &MembersDialogViewModel::followConnection);
    if (in_.room.changes)
        connect(in_.room.changes, &Notifier::changed, this, &MembersDialogViewModel::followConnection);
}

// The room shown stays as it was when the dialog opened; its rows follow
// this device's connection. A rejoin gives the device a new connection id
// that the room shown does not hold: while the room is away the rows keep
// the id they were made with (this device stays itself, not a stranger to
// disconnect), and once the same room is back on the new connection the
// rows are those of the room as it is now, each with an id the server knows.
void MembersDialogViewModel::followConnection() {
    const auto connId = in_.connId();
    if (connId == shownConnId_) return;
    const auto current = in_.room();
    const bool back = current && snapshot_ && current->id == snapshot_->id && connId &&
                      memberWithConnId(current.get(), QString::fromStdString(*connId));
    if (!back && !current && in_.rejoining()) return;
    shownConnId_ = connId;
    if (back) snapshot_ = current;
    rebuildRows();
    if (back) Q_EMIT roomChanged();
}

QString MembersDialogViewModel::title() const {
    return QStringLiteral("Members (%1)").arg(snapshot_ ? snapshot_->members.size() : 0);
}

void MembersDialogViewModel::rebuildRows() {
    members_.setRows(rowsOf(snapshot_.get(), shownConnId_, clock_.epochMs()));
}

void MembersDialogViewModel::act(const QString& connId, const QString& value) {
    const protocol::Member* shown = memberWithConnId(snapshot_.get(), connId);
    if (!shown) return;
    if (value == QLatin1String("copy-details")) {
        runMemberChoice(*shown, value, commands_);
        return;
    }
    const auto current = in_.room();
    const bool sameRoom = current && current->id == snapshot_->id;
    // The room shown is gone (left, closed, another joined): nothing to act
    // on. Away for a rejoin, the request is made, and not sent (and said).
    if (!sameRoom && !in_.rejoining()) return;
    const protocol::Member* member = shown;
    if (sameRoom) {
        // The member as the room holds it now: a device that came back holds
        // a new connection id, and the one shown would name nobody.
        const auto now =
            std::find_if(current->members.begin(), current->members.end(), [&](const protocol::Member& m) {
                return m.connId == shown->connId ||
                       (m.deviceId == shown->deviceId && m.userId == shown->userId);
            });
        if (now == current->members.end()) return;
        member = &*now;
    }
    // This device is never sent away from here, under any id it had.
    const auto self = in_.connId();
    if (value == QLatin1String("disconnect") &&
        (shown->connId == shownConnId_ || (self && member->connId == *self)))
        return;
    if (!runMemberChoice(*member, value, commands_)) return;
    // After the menu that carried the choice has closed: then this dialog
    // is the top route unless something opened above it.
    QMetaObject::invokeMethod(
        this, [this] { closeIfTop(); }, Qt::QueuedConnection);
}

// --- RoomInfoDialogModel -------------------------------------------------------------

RoomInfoDialogModel::RoomInfoDialogModel(RoomPaneInputs inputs, AccountCommands& commands, Clock& clock,
                                         RouteStack* routes, QObject* dialog)
    : DialogRoute(routes, QStringLiteral("room-info"), dialog),
      in_(std::move(inputs)),
      commands_(commands),
      clock_(clock),
      serverBase_(in_.httpBase()) {
    if (const auto room = in_.room()) {
        roomName_ = QString::fromStdString(room->name);
        roomId_ = QString::fromStdString(room->id);
    }
    if (in_.lanOrigin.changes)
        connect(in_.lanOrigin.changes, &Notifier::changed, this, &RoomInfoDialogModel::joinLinkChanged);
    // Gone from the screen, it no longer closes anything.
    connect(this, &DialogRoute::openChanged, this, [this] {
        if (!isOpen()) timer_.cancel();
    });
    arm();
}

QString RoomInfoDialogModel::joinLink() const {
    if (roomId_.isEmpty()) return {};
    return account::joinLink(serverBase_, in_.lanOrigin(), roomId_.toStdString());
}

void RoomInfoDialogModel::arm() {
    timer_ = clock_.singleShot(kInfoDialogAutoCloseMs, [this] { close(); });
}

void RoomInfoDialogModel::press() {
    arm();
}

void RoomInfoDialogModel::copyRoomId() {
    if (!roomId_.isEmpty()) commands_.copyText(roomId_);
}

}  // namespace korvanta::account
