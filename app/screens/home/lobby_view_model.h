#pragma once

#include "core/watched.h"
#include "protocol/room.h"
#include "screens/home/home_commands.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace korvanta {

// The lobby's texts and breakpoints (widths of the lobby body).
namespace lobby {
QString statusPillText(int roomCount);  // "No active rooms", "1 active room", "3 active rooms"
QString roomsCountText(int roomCount);  // "Standby", "2 live"
// A negative count is bad input from the server and counts as nobody.
std::int64_t shownMemberCount(std::int64_t memberCount);
QString memberCountText(std::int64_t memberCount);  // "1 user connected"
bool hasMembersDot(std::int64_t memberCount);
// Green with members in the room; none otherwise (the card's muted colour).
inline constexpr QRgb kLiveDot = 0xFF34D399;
bool isWide(double width);  // rooms and actions side by side
bool headerIsRow(double width);
bool actionRowIsRow(double width);
double emptyCardMinHeight(double width);
}  // namespace lobby

// The rooms the server lists, in its order, updated row by row by room id.
class RoomListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the lobby view model")

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, MemberCountRole, MemberTextRole, LiveRole };

    using QAbstractListModel::QAbstractListModel;

    void setRooms(const std::vector<protocol::RoomSummary>& rooms);
    const std::vector<protocol::RoomSummary>& rooms() const { return rooms_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<protocol::RoomSummary> rooms_;
};

class LobbyViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(korvanta::RoomListModel* rooms READ rooms CONSTANT)
    Q_PROPERTY(int roomCount READ roomCount NOTIFY roomsChanged)
    // The dot of a room with members in it.
    Q_PROPERTY(QColor liveDotColor READ liveDotColor CONSTANT)
    Q_PROPERTY(QString statusPillText READ statusPillText NOTIFY roomsChanged)
    Q_PROPERTY(QString roomsCountText READ roomsCountText NOTIFY roomsChanged)
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool wide READ wide NOTIFY layoutChanged)
    Q_PROPERTY(bool headerIsRow READ headerIsRow NOTIFY layoutChanged)
    Q_PROPERTY(double emptyCardMinHeight READ emptyCardMinHeight NOTIFY layoutChanged)
    // The width an action card gives its field and button.
    Q_PROPERTY(double actionRowWidth READ actionRowWidth WRITE setActionRowWidth NOTIFY actionRowChanged)
    Q_PROPERTY(bool actionRowIsRow READ actionRowIsRow NOTIFY actionRowChanged)
    Q_PROPERTY(QString roomName READ roomName WRITE setRoomName NOTIFY roomNameChanged)
    Q_PROPERTY(QString joinText READ joinText WRITE setJoinText NOTIFY joinTextChanged)

public:
    LobbyViewModel(Watched<std::vector<protocol::RoomSummary>> rooms, HomeCommands& commands,
                   QObject* parent = nullptr);

    RoomListModel* rooms() const { return model_; }
    int roomCount() const { return model_->rowCount(); }
    QColor liveDotColor() const { return QColor::fromRgba(lobby::kLiveDot); }
    QString statusPillText() const { return lobby::statusPillText(roomCount()); }
    QString roomsCountText() const { return lobby::roomsCountText(roomCount()); }
    double width() const { return width_; }
    void setWidth(double width);
    bool wide() const { return lobby::isWide(width_); }
    bool headerIsRow() const { return lobby::headerIsRow(width_); }
    double emptyCardMinHeight() const { return lobby::emptyCardMinHeight(width_); }
    double actionRowWidth() const { return actionRowWidth_; }
    void setActionRowWidth(double width);
    bool actionRowIsRow() const { return lobby::actionRowIsRow(actionRowWidth_); }
    QString roomName() const { return roomName_; }
    void setRoomName(const QString& name);
    QString joinText() const { return joinText_; }
    void setJoinText(const QString& text);

    Q_INVOKABLE void create();
    // True when it joined: the view then takes the focus away.
    Q_INVOKABLE bool joinById();
    Q_INVOKABLE void join(const QString& roomId);

Q_SIGNALS:
    void roomsChanged();
    void layoutChanged();
    void actionRowChanged();
    void roomNameChanged();
    void joinTextChanged();

private:
    Watched<std::vector<protocol::RoomSummary>> source_;
    HomeCommands& commands_;
    RoomListModel* model_;
    double width_ = 1000;
    double actionRowWidth_ = 320;
    QString roomName_;
    QString joinText_;
};

}  // namespace korvanta
