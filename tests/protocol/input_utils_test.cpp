#include "protocol/input_utils.h"

#include <gtest/gtest.h>

namespace korvanta::protocol {
namespace {

TEST(RoomIdFromInput, FindsTheRoomInBareIdsAndInviteLinks) {
    struct Case {
        const char* input;
        std::optional<std::string> room;
    };
    const Case cases[] = {
        {"  r-42  ", "r-42"},
        {"", std::nullopt},
        {" \t \n", std::nullopt},
        {"https://lumora.example/app?room=r1&join=r2", "r1"},
        {"https://lumora.example/app?room=%20%20&join=r2", "r2"},
        {"https://lumora.example/app?join=+r3+", "r3"},
        {"https://lumora.example/join/r4", "r4"},
        {"https://lumora.example/x/join/r%205/more", "r 5"},
        {"lumora://open/join/r6?x=1", "r6"},
        {"/join/r7", "r7"},
        {"join/r8", "r8"},
        // A "join" with nothing after it, or neither form: the whole text.
        {"https://lumora.example/join/", "https://lumora.example/join/"},
        {"https://lumora.example/rooms/r9", "https://lumora.example/rooms/r9"},
        {"https://lumora.example/app?room=", "https://lumora.example/app?room="},
        // Not a URI at all (bad port, bad scheme): the trimmed text.
        {" https://host:port/join/r10 ", "https://host:port/join/r10"},
        {"1x:/join/r11", "1x:/join/r11"},
        {"50%", "50%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roomIdFromInput(c.input), c.room) << c.input;
    }
}

TEST(ParseOrderedFilename, TakesALeadingOrderNumberOffTheName) {
    struct Case {
        const char* file;
        std::string name;
        std::optional<std::int64_t> order;
    };
    const Case cases[] = {
        {"03 - Waltz.mp3", "Waltz.mp3", 3},
        {"03-Waltz.mp3", "Waltz.mp3", 3},
        {"12  -   Slow Foxtrot  .flac", "Slow Foxtrot.flac", 12},
        {"7 - 2-step", "2-step", 7},
        {"1-2-3.mp3", "2-3.mp3", 1},
        {"Waltz.mp3", "Waltz.mp3", std::nullopt},
        {"03 Waltz.mp3", "03 Waltz.mp3", std::nullopt},
        {"03 - .mp3", "03 - .mp3", std::nullopt},
        {"03 -   .mp3", "03 -   .mp3", std::nullopt},
        {"-03 - Waltz.mp3", "-03 - Waltz.mp3", std::nullopt},
        {"99999999999999999999 - Too big.mp3", "99999999999999999999 - Too big.mp3", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const ParsedTrackName parsed = parseOrderedFilename(c.file);
        EXPECT_EQ(parsed.name, c.name) << c.file;
        EXPECT_EQ(parsed.order, c.order) << c.file;
    }
}

}  // namespace
}  // namespace korvanta::protocol
