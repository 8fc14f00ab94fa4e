#pragma once

#include <string>

namespace korvanta::protocol {

// A fresh random UUID (version 4, RFC 4122 variant) in lower-case text form,
// 8-4-4-4-12 hex digits. Every request gets one; the server quotes it back in
// "ack" and "error". Safe to call from any thread.
std::string newMessageId();

}  // namespace korvanta::protocol
