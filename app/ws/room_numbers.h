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
// The same records as a REST reply brings them, checked with the same rows
// where the reply is decoded.
void checkServerNumbers(protocol::Library& library);
void checkServerNumbers(protocol::Folder& folder);
void checkServerNumbers(protocol::Track& track);
void checkServerNumbers(protocol::Playlist& playlist);
void checkServerNumbers(protocol::RoundTemplate& round);
void checkServerNumbers(protocol::HeatTemplate& heat);
void checkServerNumbers(protocol::SocialTemplate& social);

// A number a REST reply brings beside its records: how many songs a request
// added or skipped, where a warning points, a streaming song's length, how
// sure the voice assistant is. Out of its row's range (1e300, a negative
// count, a NaN) it is 0; a whole one is never cast past the integer's range.
enum class ReplyNumber { count, slotIndex, trackLength, confidence };
std::int64_t checkReplyNumber(ReplyNumber row, double value);
double checkReplyReal(ReplyNumber row, double value);
void checkRoomNumbers(protocol::Room& room);
void checkRoomNumbers(protocol::RoomPlaybackState& state);
void checkRoomNumbers(protocol::PlaybackCommand& command);

}  // namespace korvanta
