// The models as the rest of the client sees them: through their public
// headers only, decoded from and encoded to text. This file must not include
// json_decode.h, so that the check below stays meaningful.

#include "model_fixtures.h"
#include "protocol/client_messages.h"
#include "protocol/json.h"
#include "protocol/library.h"
#include "protocol/playlist.h"
#include "protocol/room.h"
#include "protocol/server_messages.h"
#include "protocol/templates.h"
#include "protocol/track.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every app file reaches the models through these headers; if one of them
// brings the JSON parser back, every one of those files compiles it again.
#ifdef SIMDJSON_H
#error "a public protocol header includes the JSON parser; only the codec sources include json_decode.h"
#endif

namespace korvanta::protocol {
namespace {

using namespace testing::fixtures;

TEST(ModelText, DecodesFromTextAndEncodesBackUnchanged) {
    const std::string room = roomJson(2);
    EXPECT_EQ(encodeJson(decodeJson<Room>(room)), room);
    const std::string track = trackJson("upload", 1);
    EXPECT_EQ(encodeJson(decodeJson<Track>(track)), track);
    const std::string folder = folderFrame(0).text();
    EXPECT_EQ(encodeJson(decodeJson<Folder>(folder)), folder);
}

enum class Fails { format, type };

struct BadText {
    std::string what;
    std::string text;
    Fails fails;
};

// Text that is not a usable model fails with the decoder's own errors and
// no half-built value escapes.
TEST(ModelText, BadTextFailsWithTheDecodersErrors) {
    const std::vector<BadText> cases = {
        {"empty", "", Fails::format},
        {"not JSON", "{\"id\":", Fails::format},
        {"a list", "[1,2]", Fails::type},
        {"a string", "\"room\"", Fails::type},
        {"a key missing", folderFrame(0).without("id").text(), Fails::type},
        {"a key of the wrong type", folderFrame(0).with("id", "7").text(), Fails::type},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fails == Fails::format) {
            EXPECT_THROW(decodeJson<Folder>(c.text), FormatError);
        } else {
            EXPECT_THROW(decodeJson<Folder>(c.text), JsonTypeError);
        }
    }
}

// A failed decode leaves the per-thread parser usable for the next one.
TEST(ModelText, DecodesAgainAfterAFailure) {
    EXPECT_THROW(decodeJson<Room>(roomFrame(1).without("queue").text()), JsonTypeError);
    const std::string room = roomJson(1);
    EXPECT_EQ(encodeJson(decodeJson<Room>(room)), room);
}

}  // namespace
}  // namespace korvanta::protocol
