// A round or heat reference whose break mode was cleared comes back from the
// server as "defaultBreakMode": "" (the client itself sends that form when
// automatic breaks are switched off). It must read as "no mode" without
// taking the rest of the frame down with it.

#include "protocol/json_decode.h"
#include "protocol/server_messages.h"
#include "protocol/templates.h"

#include "model_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace korvanta::protocol {
namespace {

using namespace testing::fixtures;

TEST(ClearedBreakMode, RoundReadsAsNoModeAndKeepsItsOtherBreakKeys) {
    const std::string text = roundTemplateFrame()
                                 .with("defaultBreakMode", q(""))
                                 .with("defaultBreakFillerTrackId", q(""))
                                 .with("defaultBreakFillerPlaylistId", q(""))
                                 .with("defaultBreakFillerFolderId", q(""))
                                 .with("defaultBreakBeeps", "0")
                                 .text();
    const RoundTemplate round = parseJsonObject(text, RoundTemplate::fromJson);
    EXPECT_FALSE(round.defaultBreakMode.has_value());
    EXPECT_EQ(round.defaultBreakBeeps, 0);
    EXPECT_EQ(round.defaultBreakMs, 20000);
    EXPECT_EQ(round.defaultBreakFillerFolderId, std::optional<std::string>(""));
    // Empty filler ids are no filler: the breaks are silent.
    EXPECT_EQ(round.effectiveBreakMode(), SpacerMode::silent);
    EXPECT_EQ(round.slots.size(), 2u);
}

TEST(ClearedBreakMode, HeatReferenceReadsAsNoMode) {
    const std::string text = heatRoundRefFrame().with("defaultBreakMode", q("")).text();
    const HeatRoundRef ref = parseJsonObject(text, HeatRoundRef::fromJson);
    EXPECT_FALSE(ref.defaultBreakMode.has_value());
    EXPECT_EQ(ref.defaultBreakBeeps, 2);
}

// Only the empty text is forgiven: a mode the client does not know still
// rejects the frame, as before.
TEST(ClearedBreakMode, UnknownModesStillFail) {
    for (const char* mode : {" ", "Silent", "none"}) {
        SCOPED_TRACE(mode);
        const std::string text = roundTemplateFrame().with("defaultBreakMode", q(mode)).text();
        EXPECT_THROW(parseJsonObject(text, RoundTemplate::fromJson), StateError);
    }
}

// The whole list push stays readable, so the rounds list is not left stale
// (or empty after a welcome) by one cleared round.
TEST(ClearedBreakMode, RoundsPushWithAClearedRoundKeepsEveryRound) {
    const std::string cleared =
        roundTemplateFrame().with("id", q("rt2")).with("defaultBreakMode", q("")).with("slots", "[]").text();
    const std::string plain = roundTemplateFrame().with("slots", "[]").text();
    const std::string frame = R"({"type":"rounds_state","rounds":[)" + plain + "," + cleared + "]}";
    const ServerToClientMessage message = ServerToClientMessage::fromJson(frame);
    const auto* rounds = std::get_if<RoundsState>(&message.kind());
    ASSERT_NE(rounds, nullptr);
    ASSERT_EQ(rounds->rounds.size(), 2u);
    EXPECT_EQ(rounds->rounds[0].defaultBreakMode, SpacerMode::filler);
    EXPECT_EQ(rounds->rounds[1].id, "rt2");
    EXPECT_FALSE(rounds->rounds[1].defaultBreakMode.has_value());
}

}  // namespace
}  // namespace korvanta::protocol
