#pragma once

#include "state/protocol_messages.h"
#include "ws/connection_controller.h"

namespace korvanta {

// Hands a push of the server to the notifier that holds its value. The
// decoded value moves into the notifier as it is: a room of a thousand items
// or a library of ten thousand tracks changes hands without a copy. The
// session's own messages (welcome, error, room exit) and those no notifier
// keeps (ack, presence, state patch) are left alone.
void deliverPush(const ConnectionController::Notifiers& notifiers, protocol::ServerToClientMessage&& message);

}  // namespace korvanta
