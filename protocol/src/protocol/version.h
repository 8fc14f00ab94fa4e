#pragma once

namespace korvanta::protocol {

// The protocol version this client speaks.
inline constexpr int kProtocolVersion = 3;

}  // namespace korvanta::protocol
