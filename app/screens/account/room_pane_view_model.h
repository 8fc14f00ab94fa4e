#pragma once

#include "account_commands.h"
#include "core/watched.h"
#include "platform/clock.h"
#include "protocol/room.h"
#include "room_pane_logic.h"
#include "ui/dialog_route.h"
#include "ui/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace korvanta {

class RouteStack;

namespace account {

// What the room pane and its dialogs follow: the room, this device's
// connection, and the addresses the invite shows.
struct RoomPaneInputs {
    Watched<std::shared_ptr<const protocol::Room>> room;
    Watched<std::optional<std::string>> connId;
    Watched<QString> httpBase;
    // The server's LAN origin once known; none while loading or after an error.
    Watched<std::optional<QString>> lanOrigin;
    // The session is on its way back into its room (the room is away).
    Watched<bool> rejoining = {};
};

// One row's menu entries, keyed by their value: when the member's state
// changes, entries leave, come in or change in place.
class MemberMenuModel : public KeyedListModel<MemberMenuEntry> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a member list")
public:
    enum Role { ValueRole = Qt::UserRole + 1, LabelRole, GlyphRole, DestructiveRole };
    using KeyedListModel::KeyedListModel;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setEntries(std::vector<MemberMenuEntry> entries);
};

// Member rows keyed by connection id, and what a row's menu does. Each row
// has its menu's entries as a list of their own, which the list keeps for
// as long as the row is there. The menu of a row is on the route stack
// while it is open.
class MemberListModel : public KeyedListModel<MemberRowView> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a room view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        ConnIdRole = Qt::UserRole + 1,
        IconRole,
        TitleRole,
        SubtitleRole,
        BadgesRole,
        ShareBadgeRole,
        ShareWriteRole,
        OfflineTextRole,
        RowOpacityRole,
        MenuRole,
    };
    using Action = std::function<void(const QString& connId, const QString& value)>;

    MemberListModel(Action action, RouteStack* routes, QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }
    void setRows(std::vector<MemberRowView> rows);

    // A choice of the menu of the row with `connId`.
    Q_INVOKABLE void act(const QString& connId, const QString& value);

Q_SIGNALS:
    void countChanged();

private:
    Action action_;
    QPointer<RouteStack> routes_;
    // By connection id; children of the list.
    QHash<QString, MemberMenuModel*> menus_;
};

// The "Room" pane: header, actions, recovery card, member rows and the
// invite section, all derived from the room and this device's connection.
class RoomPaneViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(bool hasRoom READ hasRoom NOTIFY roomChanged)
    Q_PROPERTY(QString roomId READ roomId NOTIFY roomChanged)
    Q_PROPERTY(QString roomName READ roomName NOTIFY roomChanged)
    Q_PROPERTY(QString memberCountText READ memberCountText NOTIFY roomChanged)
    Q_PROPERTY(int memberCount READ memberCount NOTIFY roomChanged)
    Q_PROPERTY(bool showDisconnectOthers READ showDisconnectOthers NOTIFY roomChanged)
    Q_PROPERTY(bool showRecovery READ showRecovery NOTIFY recoveryChanged)
    Q_PROPERTY(QString recoveryText READ recoveryText NOTIFY recoveryChanged)
    Q_PROPERTY(bool recoveryButton READ recoveryButton NOTIFY recoveryChanged)
    Q_PROPERTY(QString joinLink READ joinLink NOTIFY inviteChanged)
    Q_PROPERTY(QString serverBase READ serverBase NOTIFY inviteChanged)
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool compact READ compact NOTIFY layoutChanged)
    Q_PROPERTY(double qrTileWidth READ qrTileWidth NOTIFY layoutChanged)
    Q_PROPERTY(korvanta::account::MemberListModel* members READ members CONSTANT)
public:
    RoomPaneViewModel(RoomPaneInputs inputs, AccountCommands& commands, Clock& clock, RouteStack* routes,
                      QObject* parent = nullptr);

    bool hasRoom() const { return room_ != nullptr; }
    QString roomId() const;
    QString roomName() const;
    QString memberCountText() const;
    int memberCount() const;
    bool showDisconnectOthers() const { return memberCount() >= 2; }
    bool showRecovery() const { return recovery_.has_value(); }
    QString recoveryText() const { return recovery_ ? recovery_->text : QString(); }
    bool recoveryButton() const { return recovery_ && recovery_->offersButton; }
    QString joinLink() const;
    QString serverBase() const { return in_.httpBase(); }
    double windowWidth() const { return windowWidth_; }
    void setWindowWidth(double width);
    bool compact() const { return compactWindow(windowWidth_); }
    double qrTileWidth() const { return qrTileMaxWidth(windowWidth_); }
    MemberListModel* members() { return &members_; }

public Q_SLOTS:
    void leaveRoom();
    void makeThisDeviceMaster();
    void copyRoomId();

Q_SIGNALS:
    void roomChanged();
    void recoveryChanged();
    void inviteChanged();
    void layoutChanged();

private:
    void followRoom();
    void followConnection();
    void rebuildRows();

    RoomPaneInputs in_;
    AccountCommands& commands_;
    Clock& clock_;
    std::shared_ptr<const protocol::Room> room_;
    std::optional<RecoveryCard> recovery_;
    double windowWidth_ = 1280;
    MemberListModel members_;
};

// The members dialog: the room as it was when the dialog was made, its rows
// following this device's connection id. Once that room is no longer the
// one this device is in, its menus send nothing. It belongs to its dialog.
class MembersDialogViewModel : public DialogRoute {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(QString title READ title NOTIFY roomChanged)
    Q_PROPERTY(bool showDisconnectOthers READ showDisconnectOthers NOTIFY roomChanged)
    Q_PROPERTY(korvanta::account::MemberListModel* members READ members CONSTANT)
public:
    MembersDialogViewModel(RoomPaneInputs inputs, AccountCommands& commands, Clock& clock, RouteStack* routes,
                           QObject* dialog = nullptr);
    QString title() const;
    bool showDisconnectOthers() const { return snapshot_ && snapshot_->members.size() >= 2; }
    MemberListModel* members() { return &members_; }

Q_SIGNALS:
    void roomChanged();

private:
    void followConnection();
    void rebuildRows();
    void act(const QString& connId, const QString& value);

    RoomPaneInputs in_;
    AccountCommands& commands_;
    Clock& clock_;
    std::shared_ptr<const protocol::Room> snapshot_;
    // This device's connection id as the shown room knows it. A rejoin gives
    // the device a new one; the shown room's rows keep the id they were made
    // with until the room is back, and then the room as it is now is shown.
    std::optional<std::string> shownConnId_;
    MemberListModel members_;
};

// The room information dialog: the invite of the room as it was when the
// dialog was made (the HTTP base read once); the QR code alone follows the
// LAN origin. It closes itself 10 s after the last press inside it, that
// dialog only, whatever lies above it.
class RoomInfoDialogModel : public DialogRoute {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(QString roomName READ roomName CONSTANT)
    Q_PROPERTY(QString roomId READ roomId CONSTANT)
    Q_PROPERTY(QString serverBase READ serverBase CONSTANT)
    Q_PROPERTY(QString joinLink READ joinLink NOTIFY joinLinkChanged)
public:
    RoomInfoDialogModel(RoomPaneInputs inputs, AccountCommands& commands, Clock& clock, RouteStack* routes,
                        QObject* dialog = nullptr);
    QString roomName() const { return roomName_; }
    QString roomId() const { return roomId_; }
    QString serverBase() const { return serverBase_; }
    QString joinLink() const;
    bool timerArmed() const { return timer_.active(); }

    // A press anywhere inside the dialog.
    Q_INVOKABLE void press();
    Q_INVOKABLE void copyRoomId();

Q_SIGNALS:
    void joinLinkChanged();

private:
    void arm();

    RoomPaneInputs in_;
    AccountCommands& commands_;
    Clock& clock_;
    QString roomName_;
    QString roomId_;
    QString serverBase_;
    TimerHandle timer_;
};

}  // namespace account
}  // namespace korvanta
