#pragma once

#include "state/protocol_messages.h"

namespace korvanta {

// Numbers another device put into the room are checked once, where they
// arrive, so that nothing downstream (the player, the mirrors, the readouts)
// meets a rate or a length no one could play. Sane values pass unchanged;
// each one replaced is logged.
//
// - a speed that is not finite or lies outside the player's range plays at
//   normal speed (1.0);
// - a length or a fade below 0 is unknown (absent), or 0 where the room
//   cannot leave it out;
// - a position lies within the item: from 0 to its length when known.
void checkRoomNumbers(protocol::Room& room);
void checkRoomNumbers(protocol::RoomPlaybackState& state);
void checkRoomNumbers(protocol::PlaybackCommand& command);

}  // namespace korvanta
