#include "screens/practice/round_defaults_state.h"
#include "patch_bodies.h"
#include "practice_fixtures.h"
#include "spacer_checks.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvanta::practice {
namespace {

using namespace korvanta::testing::practice_fixtures;
using korvanta::testing::bodyOf;
using protocol::SpacerMode;

TEST(RoundFadeState, SeedsAndSaves) {
    auto round = roundWith({});
    RoundFadeState state(round);
    EXPECT_FALSE(state.custom());
    EXPECT_EQ(state.playTimeValueText(), "1:30");
    EXPECT_EQ(state.fadeValueText(), "5.0 s");
    EXPECT_EQ(bodyOf(state.save()), "{}") << "nothing changed";
    state.setCustom(true);
    EXPECT_EQ(bodyOf(state.save()), R"({"fadeStartAtMs":90000,"fadeDurationMs":5000})");
    state.movePlayTime(125.0);
    state.moveFade(2.5);
    EXPECT_EQ(bodyOf(state.save()), R"({"fadeStartAtMs":125000,"fadeDurationMs":2500})");

    // Custom as it opened: only the value moved; turned off: both cleared.
    round.fadeStartAtMs = 60000;
    round.fadeDurationMs = 4000;
    RoundFadeState custom(round);
    custom.moveFade(6.0);
    EXPECT_EQ(bodyOf(custom.save()), R"({"fadeDurationMs":6000})");
    custom.setCustom(false);
    EXPECT_EQ(bodyOf(custom.save()), R"({"fadeStartAtMs":null,"fadeDurationMs":null})");
    round = roundWith({});

    round.fadeDurationMs = 0;
    RoundFadeState zero(round);
    EXPECT_TRUE(zero.custom());
    EXPECT_EQ(zero.fadeValueText(), "0.0 s");
}

RoundBreakState openBreak(std::optional<std::int64_t> ms, std::optional<SpacerMode> mode,
                          FillerPick filler = FillerPick(), std::optional<std::int64_t> volume = std::nullopt,
                          std::optional<std::int64_t> beeps = std::nullopt) {
    auto round = roundWith({}, std::nullopt, ms);
    round.defaultBreakMode = mode;
    round.defaultBreakFillerVolumePercent = volume;
    round.defaultBreakBeeps = beeps;
    return RoundBreakState(round, std::move(filler));
}

protocol::UploadTrack fillerTrack() {
    return *upload("t1", std::nullopt, "Interlude").as<protocol::UploadTrack>();
}

// One row per shape of the saved patch: breaks turned on send every value,
// breaks kept on only what changed, breaks turned off clear every value.
TEST(RoundBreakState, EverySaveShape) {
    using Edit = std::function<void(RoundBreakState&)>;
    struct Case {
        const char* what;
        RoundBreakState state;
        Edit edit;
        QByteArray body;
    };
    const auto turnedOn = [](Edit then) {
        return [then](RoundBreakState& s) {
            s.setOn(true);
            then(s);
        };
    };
    const Case cases[] = {
        {"off", openBreak(30000, SpacerMode::filler, FillerPick::folder("f1", "Fillers"), 60, 3),
         [](RoundBreakState& s) { s.setOn(false); },
         R"({"defaultBreakMs":null,"defaultBreakFillerTrackId":"","defaultBreakFillerPlaylistId":"",)"
         R"("defaultBreakFillerFolderId":"","defaultBreakFillerVolumePercent":null,"defaultBreakMode":"",)"
         R"("defaultBreakBeeps":0})"},
        {"turned on, silent", openBreak(std::nullopt, SpacerMode::silent, FillerPick(), std::nullopt, 2),
         turnedOn([](RoundBreakState&) {}),
         R"({"defaultBreakMs":30000,"defaultBreakFillerTrackId":"","defaultBreakFillerPlaylistId":"",)"
         R"("defaultBreakFillerFolderId":"","defaultBreakFillerVolumePercent":null,"defaultBreakMode":"silent",)"
         R"("defaultBreakBeeps":2})"},
        {"turned on, clap until the clap", openBreak(std::nullopt, SpacerMode::silent),
         turnedOn([](RoundBreakState& s) {
             s.spacer().chooseMode(SpacerMode::clap);
             s.spacer().moveLength(0);
         }),
         R"({"defaultBreakMs":0,"defaultBreakFillerTrackId":"","defaultBreakFillerPlaylistId":"",)"
         R"("defaultBreakFillerFolderId":"","defaultBreakFillerVolumePercent":null,"defaultBreakMode":"clap",)"
         R"("defaultBreakBeeps":0})"},
        {"turned on, filler, none picked", openBreak(std::nullopt, SpacerMode::filler),
         turnedOn([](RoundBreakState&) {}),
         R"({"defaultBreakMs":30000,"defaultBreakFillerTrackId":"","defaultBreakFillerPlaylistId":"",)"
         R"("defaultBreakFillerFolderId":"","defaultBreakFillerVolumePercent":100,"defaultBreakMode":"filler",)"
         R"("defaultBreakBeeps":0})"},
        {"turned on, filler, a track", openBreak(std::nullopt, SpacerMode::filler, FillerPick(), 40),
         turnedOn([](RoundBreakState& s) { s.spacer().setFiller(FillerPick::track(fillerTrack())); }),
         R"({"defaultBreakMs":30000,"defaultBreakFillerTrackId":"t1","defaultBreakFillerVolumePercent":40,)"
         R"("defaultBreakMode":"filler","defaultBreakBeeps":0})"},
        {"turned on, an unresolved filler keeps the stored ids",
         openBreak(std::nullopt, SpacerMode::filler, FillerPick::unresolved()), turnedOn([](RoundBreakState&) {}),
         R"({"defaultBreakMs":30000,"defaultBreakFillerVolumePercent":100,"defaultBreakMode":"filler",)"
         R"("defaultBreakBeeps":0})"},
        {"on, nothing changed", openBreak(45000, SpacerMode::silent, FillerPick(), std::nullopt, 2),
         [](RoundBreakState&) {}, "{}"},
        {"on, only the beeps", openBreak(45000, SpacerMode::silent, FillerPick(), std::nullopt, 2),
         [](RoundBreakState& s) { s.spacer().more(); }, R"({"defaultBreakBeeps":3})"},
        {"on, filler, a playlist", openBreak(20000, SpacerMode::filler),
         [](RoundBreakState& s) { s.spacer().setFiller(FillerPick::playlist(playlist("p1", "Chill", 1))); },
         R"({"defaultBreakFillerPlaylistId":"p1"})"},
        {"on, filler, a folder of the same song", openBreak(20000, SpacerMode::filler),
         [](RoundBreakState& s) {
             s.spacer().setFiller(FillerPick::folder("f1", "Fillers"));
             s.spacer().setSameSong(true);
             s.spacer().moveVolume(72.4);
         },
         R"({"defaultBreakFillerFolderId":"f1","defaultBreakFillerSameSong":true,)"
         R"("defaultBreakFillerVolumePercent":72})"},
        {"on, filler cleared", openBreak(20000, SpacerMode::filler, FillerPick::folder("f1", "Fillers")),
         [](RoundBreakState& s) { s.spacer().clearFiller(); },
         R"({"defaultBreakFillerTrackId":"","defaultBreakFillerPlaylistId":"","defaultBreakFillerFolderId":""})"},
        {"on, filler to clap", openBreak(20000, SpacerMode::filler, FillerPick::folder("f1", "Fillers"), 60),
         [](RoundBreakState& s) { s.spacer().chooseMode(SpacerMode::clap); },
         R"({"defaultBreakFillerTrackId":"","defaultBreakFillerPlaylistId":"","defaultBreakFillerFolderId":"",)"
         R"("defaultBreakFillerVolumePercent":null,"defaultBreakMode":"clap"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RoundBreakState state = c.state;
        c.edit(state);
        EXPECT_EQ(bodyOf(state.save()), c.body);
    }
}

TEST(RoundBreakState, SeedsModesAndBeeps) {
    {
        SCOPED_TRACE("clap at 0");
        auto s = openBreak(0, SpacerMode::clap);
        EXPECT_TRUE(s.on());
        EXPECT_EQ(s.spacer().mode(), SpacerMode::clap);
        EXPECT_EQ(s.lengthValueText(), "until clap");
        EXPECT_EQ(s.lengthLabel(), "Max wait (0 = until clap)");
        EXPECT_EQ(s.lengthRange().from, 0.0);
        // A timed mode never keeps a length under 5 s.
        s.spacer().chooseMode(SpacerMode::silent);
        EXPECT_EQ(s.spacer().lengthMs(), 30000);
        EXPECT_EQ(s.lengthValueText(), "0:30");
        EXPECT_EQ(s.lengthRange().from, 5.0);
    }
    {
        SCOPED_TRACE("silent at 0:45 to clap");
        auto s = openBreak(45000, SpacerMode::silent);
        s.spacer().chooseMode(SpacerMode::clap);
        EXPECT_EQ(s.spacer().lengthMs(), 45000);
    }
    {
        SCOPED_TRACE("nothing stored");
        const auto s = openBreak(std::nullopt, std::nullopt);
        EXPECT_FALSE(s.on());
        EXPECT_EQ(s.spacer().lengthMs(), 30000);
        EXPECT_EQ(s.spacer().mode(), SpacerMode::silent);
        EXPECT_EQ(s.spacer().volume(), 100);
        EXPECT_EQ(s.spacer().pickFillerLabel(), "Pick filler…");
    }
    {
        SCOPED_TRACE("filler ids without a mode");
        auto round = roundWith({}, std::nullopt, 20000);
        round.defaultBreakFillerFolderId = "f1";
        const RoundBreakState s(round, FillerPick::folder("f1", "Fillers"));
        EXPECT_EQ(s.spacer().mode(), SpacerMode::filler);
        EXPECT_EQ(s.spacer().pickFillerLabel(), "Change…");
    }
    {
        SCOPED_TRACE("empty filler ids, as the server stores no filler");
        auto round = roundWith({}, std::nullopt, 20000);
        round.defaultBreakFillerTrackId = "";
        round.defaultBreakFillerPlaylistId = "";
        round.defaultBreakFillerFolderId = "";
        const RoundBreakState s(round, FillerPick());
        EXPECT_EQ(s.spacer().mode(), SpacerMode::silent);
    }
    {
        SCOPED_TRACE("volume out of range");
        EXPECT_EQ(openBreak(1000, std::nullopt, FillerPick(), 150).spacer().volume(), 100);
        EXPECT_EQ(openBreak(1000, std::nullopt, FillerPick(), -5).spacer().volume(), 0);
    }
    {
        SCOPED_TRACE("beeps stay within 0..8");
        auto s = openBreak(1000, SpacerMode::silent);
        EXPECT_FALSE(s.spacer().canFewer());
        expectBeepsFromOffUpToEight(s.spacer());
    }
}

}  // namespace
}  // namespace korvanta::practice
