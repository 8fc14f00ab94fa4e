#pragma once

#include "account_ports.h"
#include "core/notifier.h"
#include "platform/clock.h"
#include "protocol/room.h"
#include "room_pane_logic.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvanta {

class RoomNotifier;

namespace account {

// Member rows keyed by connection id: a push that keeps the same members
// updates their rows in place instead of rebuilding the list.
class MemberListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a room view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        ConnIdRole = Qt::UserRole + 1,
        DeviceIdRole,
        IconRole,
        TitleRole,
        SubtitleRole,
        BadgesRole,
        ShareBadgeRole,
        ShareWriteRole,
        OnlineRole,
        OfflineTextRole,
        RowOpacityRole,
        MenuRole,
    };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(rows_.size()); }
    void setRows(std::vector<MemberRowView> rows);
    const std::vector<MemberRowView>& rows() const { return rows_; }

Q_SIGNALS:
    void countChanged();

private:
    std::vector<MemberRowView> rows_;
};

// The "Room" pane: header, actions, recovery card, member rows and the
// invite section, all derived from the room and this device's connection.
class RoomPaneViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(bool hasRoom READ hasRoom NOTIFY changed)
    Q_PROPERTY(QString roomId READ roomId NOTIFY changed)
    Q_PROPERTY(QString roomName READ roomName NOTIFY changed)
    Q_PROPERTY(QString memberCountText READ memberCountText NOTIFY changed)
    Q_PROPERTY(int memberCount READ memberCount NOTIFY changed)
    Q_PROPERTY(bool showDisconnectOthers READ showDisconnectOthers NOTIFY changed)
    Q_PROPERTY(bool showRecovery READ showRecovery NOTIFY changed)
    Q_PROPERTY(QString recoveryText READ recoveryText NOTIFY changed)
    Q_PROPERTY(bool recoveryButton READ recoveryButton NOTIFY changed)
    Q_PROPERTY(QString joinLink READ joinLink NOTIFY changed)
    Q_PROPERTY(QString serverBase READ serverBase NOTIFY changed)
    Q_PROPERTY(MemberListModel* members READ members CONSTANT)
public:
    struct Dependencies {
        RoomNotifier& room;
        // This device's connection id, and the notifier announcing it.
        std::function<std::optional<std::string>()> connId = {};
        Notifier* connection = nullptr;
        std::function<QString()> httpBase = {};
        std::function<std::optional<QString>()> lanOrigin = {};
        Notifier* lanOriginChanged = nullptr;
        Notifier* serverUrlChanged = nullptr;
        RoomCommands& commands;
        Clipboard& clipboard;
        Clock& clock;
    };

    explicit RoomPaneViewModel(Dependencies dependencies, QObject* parent = nullptr);

    bool hasRoom() const;
    QString roomId() const;
    QString roomName() const;
    QString memberCountText() const;
    int memberCount() const;
    bool showDisconnectOthers() const { return memberCount() >= 2; }
    bool showRecovery() const;
    QString recoveryText() const;
    bool recoveryButton() const;
    QString joinLink() const;
    QString serverBase() const;
    MemberListModel* members() { return &members_; }

    Q_INVOKABLE bool compact(double windowWidth) const { return compactWindow(windowWidth); }
    Q_INVOKABLE double qrMaxWidth(double windowWidth) const { return qrTileMaxWidth(windowWidth); }
    Q_INVOKABLE double membersDialogWidth(double windowWidth) const {
        return account::membersDialogWidth(windowWidth);
    }
    Q_INVOKABLE double infoDialogWidth(double windowWidth) const {
        return account::infoDialogWidth(windowWidth);
    }
    Q_INVOKABLE QString closeRoomTitle() const { return closeRoomConfirmation().title; }
    Q_INVOKABLE QString closeRoomMessage() const { return closeRoomConfirmation().message; }
    Q_INVOKABLE QString disconnectOthersTitle() const { return disconnectOthersConfirmation().title; }
    Q_INVOKABLE QString disconnectOthersMessage() const { return disconnectOthersConfirmation().message; }

    // The room value a members dialog shows; the rows still follow this
    // device's connection id.
    Q_INVOKABLE QObject* openMembersDialog();
    // The information dialog's auto-close timer, armed at once.
    Q_INVOKABLE QObject* openInfoDialogTimer();

public Q_SLOTS:
    void leaveRoom();
    // Called only when the red action of its confirmation was pressed.
    void closeRoomConfirmed();
    void disconnectOthersConfirmed();
    void makeThisDeviceMaster();
    void copyRoomId();
    // True when a members dialog showing the row should close afterwards.
    bool memberAction(const QString& connId, const QString& value);

Q_SIGNALS:
    void changed();

private:
    friend class MembersDialogViewModel;
    std::shared_ptr<const protocol::Room> room() const;
    void rebuild();

    Dependencies deps_;
    MemberListModel members_;
};

// The members dialog: the room as it was when opened.
class MembersDialogViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the room pane")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool showDisconnectOthers READ showDisconnectOthers CONSTANT)
    Q_PROPERTY(MemberListModel* members READ members CONSTANT)
public:
    MembersDialogViewModel(RoomPaneViewModel& pane, std::shared_ptr<const protocol::Room> snapshot,
                           QObject* parent = nullptr);
    QString title() const;
    bool showDisconnectOthers() const { return snapshot_ && snapshot_->members.size() >= 2; }
    MemberListModel* members() { return &members_; }
    // True when the dialog closes afterwards.
    Q_INVOKABLE bool memberAction(const QString& connId, const QString& value);

private:
    void rebuild();
    RoomPaneViewModel& pane_;
    std::shared_ptr<const protocol::Room> snapshot_;
    MemberListModel members_;
};

// The room information dialog closes itself 10 s after the last press
// inside it; it closes that dialog only, whatever is on top.
class InfoDialogTimer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its dialog")
public:
    explicit InfoDialogTimer(Clock& clock, QObject* parent = nullptr);
    Q_INVOKABLE void arm();
    Q_INVOKABLE void press() { arm(); }
    Q_INVOKABLE void cancel();
    bool armed() const { return timer_.active(); }

Q_SIGNALS:
    void closeRequested();

private:
    Clock& clock_;
    TimerHandle timer_;
};

}  // namespace account
}  // namespace korvanta
