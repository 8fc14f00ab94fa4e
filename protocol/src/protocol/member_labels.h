#pragma once

#include "protocol/room.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvanta::protocol {

// The display name worth showing: trimmed; absent when empty or when it
// starts like a UUID (servers fall back to ids for nameless devices).
std::optional<std::string> cleanMemberDisplayName(std::optional<std::string_view> name);

// First line of a member row: "You", the name, or "Tablet device".
std::string memberTitle(const Member& member, bool isSelf);

// Second line: "This desktop - Ana", or "Phone - device 1a2b3c4d...".
std::string memberSubtitle(const Member& member, bool isSelf);

// Ids longer than 8 characters as their first 8 followed by "...".
std::string shortDeviceId(std::string_view deviceId);

// The member's ids, one per line, for copying into a bug report.
std::string memberDebugDetails(const Member& member);

}  // namespace korvanta::protocol
