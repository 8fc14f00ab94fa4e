#include "room_pane_view_model.h"

#include "protocol/member_labels.h"
#include "state/room_notifier.h"

#include <QVariantMap>

namespace korvanta::account {

// --- MemberListModel ----------------------------------------------------------

int MemberListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant MemberListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const MemberRowView& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case ConnIdRole:
            return row.connId;
        case DeviceIdRole:
            return row.deviceId;
        case IconRole:
            return row.icon;
        case TitleRole:
            return row.title;
        case SubtitleRole:
            return row.subtitle;
        case BadgesRole:
            return row.badges;
        case ShareBadgeRole:
            return row.shareBadge;
        case ShareWriteRole:
            return row.shareWrite;
        case OnlineRole:
            return row.online;
        case OfflineTextRole:
            return row.offlineText.value_or(QString());
        case RowOpacityRole:
            return row.opacity;
        case MenuRole: {
            QVariantList entries;
            for (const auto& entry : row.menu) {
                entries.push_back(QVariantMap{{QStringLiteral("value"), entry.value},
                                              {QStringLiteral("label"), entry.label},
                                              {QStringLiteral("icon"), entry.icon},
                                              {QStringLiteral("destructive"), entry.destructive}});
            }
            return entries;
        }
        default:
            return {};
    }
}

QHash<int, QByteArray> MemberListModel::roleNames() const {
    return {{ConnIdRole, "connId"},         {DeviceIdRole, "deviceId"},
            {IconRole, "deviceIcon"},       {TitleRole, "title"},
            {SubtitleRole, "subtitle"},     {BadgesRole, "badges"},
            {ShareBadgeRole, "shareBadge"}, {ShareWriteRole, "shareWrite"},
            {OnlineRole, "online"},         {OfflineTextRole, "offlineText"},
            {RowOpacityRole, "rowOpacity"}, {MenuRole, "menu"}};
}

namespace {
bool sameRow(const MemberRowView& a, const MemberRowView& b) {
    auto menuEq = [](const std::vector<MemberMenuEntry>& x, const std::vector<MemberMenuEntry>& y) {
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (x[i].value != y[i].value || x[i].label != y[i].label) return false;
        }
        return true;
    };
    return a.connId == b.connId && a.deviceId == b.deviceId && a.icon == b.icon && a.title == b.title &&
           a.subtitle == b.subtitle && a.badges == b.badges && a.shareBadge == b.shareBadge &&
           a.online == b.online && a.offlineText == b.offlineText && menuEq(a.menu, b.menu);
}
}  // namespace

void MemberListModel::setRows(std::vector<MemberRowView> rows) {
    bool sameIds = rows.size() == rows_.size();
    for (std::size_t i = 0; sameIds && i < rows.size(); ++i) sameIds = rows[i].connId == rows_[i].connId;
    if (!sameIds) {
        const bool countMoved = rows.size() != rows_.size();
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        if (countMoved) Q_EMIT countChanged();
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (sameRow(rows[i], rows_[i])) continue;
        rows_[i] = std::move(rows[i]);
        const QModelIndex at = index(static_cast<int>(i));
        Q_EMIT dataChanged(at, at);
    }
}

// --- RoomPaneViewModel ----------------------------------------------------------

RoomPaneViewModel::RoomPaneViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), deps_(std::move(dependencies)) {
    connect(&deps_.room, &Notifier::changed, this, &RoomPaneViewModel::rebuild);
    for (Notifier* source : {deps_.connection, deps_.lanOriginChanged, deps_.serverUrlChanged}) {
        if (source) connect(source, &Notifier::changed, this, &RoomPaneViewModel::rebuild);
    }
    rebuild();
}

std::shared_ptr<const protocol::Room> RoomPaneViewModel::room() const {
    return deps_.room.value();
}

void RoomPaneViewModel::rebuild() {
    std::vector<MemberRowView> rows;
    if (const auto current = room()) {
        const auto connId = deps_.connId ? deps_.connId() : std::nullopt;
        for (const auto& member : current->members) {
            rows.push_back(memberRowView(member, connId, deps_.clock.epochMs()));
        }
    }
    members_.setRows(std::move(rows));
    Q_EMIT changed();
}

bool RoomPaneViewModel::hasRoom() const {
    return room() != nullptr;
}

QString RoomPaneViewModel::roomId() const {
    return room() ? QString::fromStdString(room()->id) : QString();
}

QString RoomPaneViewModel::roomName() const {
    return room() ? QString::fromStdString(room()->name) : QString();
}

int RoomPaneViewModel::memberCount() const {
    return room() ? static_cast<int>(room()->members.size()) : 0;
}

QString RoomPaneViewModel::memberCountText() const {
    return account::memberCountText(static_cast<std::size_t>(memberCount()));
}

bool RoomPaneViewModel::showRecovery() const {
    return room() && recoveryCard(*room(), deps_.connId ? deps_.connId() : std::nullopt).has_value();
}

QString RoomPaneViewModel::recoveryText() const {
    if (!room()) return {};
    const auto card = recoveryCard(*room(), deps_.connId ? deps_.connId() : std::nullopt);
    return card ? card->text : QString();
}

bool RoomPaneViewModel::recoveryButton() const {
    if (!room()) return false;
    const auto card = recoveryCard(*room(), deps_.connId ? deps_.connId() : std::nullopt);
    return card && card->offersButton;
}

QString RoomPaneViewModel::joinLink() const {
    if (!room()) return {};
    return account::joinLink(serverBase(), deps_.lanOrigin ? deps_.lanOrigin() : std::nullopt, room()->id);
}

QString RoomPaneViewModel::serverBase() const {
    return deps_.httpBase ? deps_.httpBase() : QString();
}

void RoomPaneViewModel::leaveRoom() {
    deps_.commands.leaveRoom();
}

void RoomPaneViewModel::closeRoomConfirmed() {
    deps_.commands.closeRoom();
}

void RoomPaneViewModel::disconnectOthersConfirmed() {
    deps_.commands.disconnectOthers();
}

void RoomPaneViewModel::makeThisDeviceMaster() {
    if (!room()) return;
    if (const auto* self = selfMember(*room(), deps_.connId ? deps_.connId() : std::nullopt)) {
        deps_.commands.promoteMaster(self->deviceId);
    }
}

void RoomPaneViewModel::copyRoomId() {
    if (room()) deps_.clipboard.setText(roomId());
}

namespace {
// Runs one member-menu choice against the member in `room`; true when a
// members dialog closes afterwards.
bool runMemberAction(const protocol::Room* room, const QString& connId, const QString& value,
                     RoomCommands& commands, Clipboard& clipboard) {
    if (!room) return false;
    const std::string id = connId.toStdString();
    for (const auto& member : room->members) {
        if (member.connId != id) continue;
        if (value == QLatin1String("copy-details")) {
            clipboard.setText(QString::fromStdString(protocol::memberDebugDetails(member)));
            return false;
        }
        if (value == QLatin1String("master")) {
            commands.promoteMaster(member.deviceId);
            return true;
        }
        if (value == QLatin1String("disconnect")) {
            commands.disconnectMember(member.connId);
            return false;
        }
        return false;
    }
    return false;
}
}  // namespace

bool RoomPaneViewModel::memberAction(const QString& connId, const QString& value) {
    return runMemberAction(room().get(), connId, value, deps_.commands, deps_.clipboard);
}

// --- MembersDialogViewModel -------------------------------------------------------

MembersDialogViewModel::MembersDialogViewModel(QObject* parent) : QObject(parent) {}

void MembersDialogViewModel::setPane(RoomPaneViewModel* pane) {
    if (pane == pane_) return;
    QObject::disconnect(connectionWatch_);
    pane_ = pane;
    if (pane_) {
        snapshot_ = pane_->room();
        if (pane_->deps_.connection)
            connectionWatch_ =
                connect(pane_->deps_.connection, &Notifier::changed, this, &MembersDialogViewModel::rebuild);
        rebuild();
    }
    Q_EMIT changed();
}

QString MembersDialogViewModel::title() const {
    return QStringLiteral("Members (%1)").arg(snapshot_ ? snapshot_->members.size() : 0);
}

void MembersDialogViewModel::rebuild() {
    if (!pane_) return;
    std::vector<MemberRowView> rows;
    if (snapshot_) {
        const auto connId = pane_->deps_.connId ? pane_->deps_.connId() : std::nullopt;
        for (const auto& member : snapshot_->members) {
            rows.push_back(memberRowView(member, connId, pane_->deps_.clock.epochMs()));
        }
    }
    members_.setRows(std::move(rows));
}

bool MembersDialogViewModel::memberAction(const QString& connId, const QString& value) {
    if (!pane_) return false;
    return runMemberAction(snapshot_.get(), connId, value, pane_->deps_.commands, pane_->deps_.clipboard);
}

// --- InfoDialogTimer ---------------------------------------------------------------

InfoDialogTimer::InfoDialogTimer(QObject* parent) : QObject(parent) {}

void InfoDialogTimer::setPane(RoomPaneViewModel* pane) {
    if (pane == pane_) return;
    pane_ = pane;
    if (pane_ && !clock_) {
        clock_ = &pane_->deps_.clock;
        arm();
    }
    Q_EMIT paneChanged();
}

void InfoDialogTimer::arm() {
    if (!clock_) return;
    timer_ = clock_->singleShot(kInfoDialogAutoCloseMs, [this] { Q_EMIT closeRequested(); });
}

void InfoDialogTimer::cancel() {
    timer_.cancel();
}

}  // namespace korvanta::account
