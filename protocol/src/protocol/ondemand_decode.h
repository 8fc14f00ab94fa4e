#pragma once

// The fast path of the largest server frames: a room or a library decoded
// with simdjson's On-Demand front end, straight into the models, without
// building a document first. It only takes frames written the way the
// server writes them ("type" first, known keys, each once); anything else,
// and anything wrong, is left to the document decoder, which then gives the
// same result or the same error it always gave.

#include "protocol/server_messages.h"

#include <optional>
#include <string_view>

namespace korvanta::protocol::detail {

// The decoded frame, or nothing when the frame is not one the fast path takes
// or not one it could read to the end: decode it the ordinary way then.
std::optional<ServerToClientMessage> decodeOnDemand(std::string_view text);

}  // namespace korvanta::protocol::detail
