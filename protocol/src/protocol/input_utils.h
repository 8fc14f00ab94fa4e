#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvanta::protocol {

// The room id in typed or pasted text: a bare id, or an invite link that
// names the room in its query ("room", then "join") or as the path segment
// after "join". Absent for text that is empty after trimming.
std::optional<std::string> roomIdFromInput(std::string_view input);

struct ParsedTrackName {
    std::string name;
    std::optional<std::int64_t> order;
};

// "03 - Title.mp3" → name "Title.mp3", order 3. A file name without a
// leading number (or with nothing after the hyphen) comes back unchanged
// and without an order. Takes a bare file name, no directories.
ParsedTrackName parseOrderedFilename(std::string_view fileName);

}  // namespace korvanta::protocol
