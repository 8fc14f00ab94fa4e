#pragma once

#include "account_ports.h"
#include "core/notifier.h"
#include "platform/clock.h"
#include "protocol/room.h"
#include "room_pane_logic.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>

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
    Q_INVOKABLE QString closeRoomActionLabel() const { return closeRoomConfirmation().actionLabel; }
    Q_INVOKABLE QString disconnectOthersTitle() const { return disconnectOthersConfirmation().title; }
    Q_INVOKABLE QString disconnectOthersMessage() const { return disconnectOthersConfirmation().message; }
    Q_INVOKABLE QString disconnectOthersActionLabel() const {
        return disconnectOthersConfirmation().actionLabel;
    }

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
    friend class InfoDialogTimer;
    std::shared_ptr<const protocol::Room> room() const;
    void rebuild();

    Dependencies deps_;
    MemberListModel members_;
};

// The members dialog: the room as it was when the dialog got its pane. The
// dialog declares it, so it goes with the dialog. Once the pane is gone (the
// room left) the rows stay as they were and the actions send nothing.
class MembersDialogViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(korvanta::account::RoomPaneViewModel* pane READ pane WRITE setPane NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool showDisconnectOthers READ showDisconnectOthers NOTIFY changed)
    Q_PROPERTY(MemberListModel* members READ members CONSTANT)
public:
    explicit MembersDialogViewModel(QObject* parent = nullptr);
    RoomPaneViewModel* pane() const { return pane_; }
    // A pane takes its room as the one shown; none keeps what is shown.
    void setPane(RoomPaneViewModel* pane);
    QString title() const;
    bool showDisconnectOthers() const { return snapshot_ && snapshot_->members.size() >= 2; }
    MemberListModel* members() { return &members_; }
    // True when the dialog closes afterwards.
    Q_INVOKABLE bool memberAction(const QString& connId, const QString& value);

Q_SIGNALS:
    void changed();

private:
    void rebuild();
    QPointer<RoomPaneViewModel> pane_;
    QMetaObject::Connection connectionWatch_;
    std::shared_ptr<const protocol::Room> snapshot_;
    MemberListModel members_;
};

// The room information dialog closes itself 10 s after the last press
// inside it; it closes that dialog only, whatever is on top. The dialog
// declares it; it runs on the pane's clock from the moment it has a pane,
// and stops when the dialog goes.
class InfoDialogTimer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(korvanta::account::RoomPaneViewModel* pane READ pane WRITE setPane NOTIFY paneChanged)
public:
    explicit InfoDialogTimer(QObject* parent = nullptr);
    RoomPaneViewModel* pane() const { return pane_; }
    // The first pane arms it.
    void setPane(RoomPaneViewModel* pane);
    Q_INVOKABLE void arm();
    Q_INVOKABLE void press() { arm(); }
    Q_INVOKABLE void cancel();
    bool armed() const { return timer_.active(); }

Q_SIGNALS:
    void paneChanged();
    void closeRequested();

private:
    QPointer<RoomPaneViewModel> pane_;
    Clock* clock_ = nullptr;
    TimerHandle timer_;
};

}  // namespace account
}  // namespace korvanta
