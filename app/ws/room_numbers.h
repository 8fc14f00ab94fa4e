#pragma once

#include "state/protocol_messages.h"

namespace korvanta {

// Numbers from outside (a device in the room, or a broken server or a
// proxy in between, in the room and in the user's own templates, library and
// playlists) are checked once, where they arrive, against one table of the
// ranges they may take, so that nothing downstream (the player, the mirrors,
// the readouts, the count-in, the editors) meets a rate, a length or a count
// no one could play, nor works or allocates in proportion to one. Sane
// values pass unchanged; each one replaced is logged: an optional number out
// of range is left out, a required one takes its neutral value (a speed
// plays at 1.0, a length or fade is 0), and a position lies within the item.
void checkServerNumbers(protocol::ServerToClientMessage& message);
void checkRoomNumbers(protocol::Room& room);
void checkRoomNumbers(protocol::RoomPlaybackState& state);
void checkRoomNumbers(protocol::PlaybackCommand& command);

}  // namespace korvanta
