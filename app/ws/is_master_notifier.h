#pragma once

#include "core/notifier.h"

#include <optional>
#include <string>

namespace korvanta {

class RoomNotifier;
class ConnectionController;
namespace protocol {
struct Room;
}

// The one rule for who leads playback: the room's master connection is
// this session's connection.
bool isMasterConnection(const protocol::Room* room, const std::optional<std::string>& connId);

// Whether this device is the room's master: the room's master connection
// is the connection the last welcome gave this session. Recomputed when
// either id changes; notifies only when the answer changes.
class IsMasterNotifier final : public Notifier {
    Q_OBJECT
public:
    IsMasterNotifier(RoomNotifier& room, ConnectionController& connection, QObject* parent = nullptr);

    bool value() const { return value_; }

private:
    void recompute();

    RoomNotifier& room_;
    ConnectionController& connection_;
    std::optional<std::string> masterConnId_;
    std::optional<std::string> connId_;
    bool value_ = false;
};

}  // namespace korvanta
