#include "ws/is_master_notifier.h"

#include "state/room_notifier.h"
#include "ws/connection_controller.h"

namespace korvanta {

IsMasterNotifier::IsMasterNotifier(RoomNotifier& room, ConnectionController& connection, QObject* parent)
    : Notifier(parent), room_(room), connection_(connection) {
    QObject::connect(&room_, &Notifier::changed, this, &IsMasterNotifier::recompute);
    QObject::connect(&connection_, &Notifier::changed, this, &IsMasterNotifier::recompute);
    recompute();
}

void IsMasterNotifier::recompute() {
    std::optional<std::string> master;
    if (const auto& room = room_.value(); room && !room->masterConnId.empty()) master = room->masterConnId;
    std::optional<std::string> conn;
    if (const auto& id = connection_.state().connId) conn = id->toStdString();
    // Selected one by one: unrelated changes of the room or the session
    // leave the answer alone.
    if (master == masterConnId_ && conn == connId_) return;
    masterConnId_ = std::move(master);
    connId_ = std::move(conn);
    const bool next = masterConnId_ && connId_ && *masterConnId_ == *connId_;
    if (next == value_) return;
    value_ = next;
    Q_EMIT changed();
}

}  // namespace korvanta
