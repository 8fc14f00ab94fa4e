#include "fake_practice_commands.h"
#include "practice_fixtures.h"
#include "protocol/json.h"
#include "screens/practice/heat_ref_settings_model.h"
#include "screens/practice/heat_ref_settings_state.h"
#include "spacer_checks.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace korvanta::practice {
namespace {

using namespace korvanta::testing::practice_fixtures;
using korvanta::testing::RecordingPracticeCommands;
using protocol::SpacerMode;

protocol::HeatRoundRef plainRef() {
    protocol::HeatRoundRef r;
    r.id = "x";
    r.heatId = "h1";
    r.roundTemplateId = "r1";
    r.position = 1.0;
    return r;
}

protocol::UploadTrack fillerTrack() {
    return *upload("t1", std::nullopt, "Interlude").as<protocol::UploadTrack>();
}

// The fields of the last reference update asked for, as the patch writes
// them, or "" when none was asked.
QByteArray sentBody(RecordingPracticeCommands& commands) {
    if (commands.calls.empty()) return {};
    EXPECT_EQ(commands.calls.last(), "updateHeatRound h1 x");
    protocol::JsonWriter w;
    w.beginObject();
    commands.lastPatch<BreakSettingsPatch>().write(w);
    w.endObject();
    return QByteArray::fromStdString(w.take());
}

TEST(HeatRefSettingsState, SeedsFromTheReferenceElseTheRound) {
    struct Case {
        const char* what;
        std::function<void(protocol::HeatRoundRef&, protocol::RoundTemplate&)> set;
        bool customSpacer;
        SpacerMode mode;
        std::int64_t breakMs;
        std::int64_t volume;
        std::int64_t beeps;
        std::int64_t fadeMs;
    };
    const std::vector<Case> cases{
        {"nothing set anywhere", [](auto&, auto&) {}, false, SpacerMode::silent, 30000, 100, 0, 5000},
        {"a filler id on the round", [](auto&, auto& round) { round.defaultBreakFillerFolderId = "f1"; },
         false, SpacerMode::filler, 30000, 100, 0, 5000},
        {"an empty filler id on the round", [](auto&, auto& round) { round.defaultBreakFillerFolderId = ""; },
         false, SpacerMode::silent, 30000, 100, 0, 5000},
        {"a clap round without a length",
         [](auto&, auto& round) { round.defaultBreakMode = SpacerMode::clap; }, false, SpacerMode::clap, 0,
         100, 0, 5000},
        {"the round's values",
         [](auto&, auto& round) {
             round.defaultBreakMs = 45000;
             round.defaultBreakBeeps = 2;
             round.defaultBreakFillerVolumePercent = 140;
             round.fadeDurationMs = 3000;
         },
         false, SpacerMode::silent, 45000, 100, 2, 3000},
        {"only a volume on the reference",
         [](auto& ref, auto& round) {
             ref.defaultBreakFillerVolumePercent = 60;
             round.defaultBreakMs = 20000;
             round.defaultBreakBeeps = 4;
         },
         true, SpacerMode::filler, 20000, 60, 0, 5000},
        {"only a volume on the reference of a clap round",
         [](auto& ref, auto& round) {
             ref.defaultBreakFillerVolumePercent = 60;
             round.defaultBreakMode = SpacerMode::clap;
         },
         true, SpacerMode::filler, 0, 60, 0, 5000},
        {"the reference's own",
         [](auto& ref, auto& round) {
             ref.defaultBreakMode = SpacerMode::clap;
             ref.defaultBreakMs = 15000;
             ref.defaultBreakBeeps = 3;
             ref.fadeDurationMs = 2500;
             round.defaultBreakMs = 45000;
             round.fadeDurationMs = 3000;
         },
         true, SpacerMode::clap, 15000, 100, 3, 2500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto ref = plainRef();
        auto round = roundWith({});
        c.set(ref, round);
        const HeatRefSettingsState s(ref, round, FillerPick());
        EXPECT_EQ(s.customSpacer(), c.customSpacer);
        EXPECT_EQ(s.spacer().mode(), c.mode);
        EXPECT_EQ(s.spacer().lengthMs(), c.breakMs);
        EXPECT_EQ(s.spacer().volume(), c.volume);
        EXPECT_EQ(s.spacer().beeps(), c.beeps);
        EXPECT_EQ(s.fadeMs(), c.fadeMs);
        EXPECT_EQ(s.customFade(), ref.fadeDurationMs.has_value());
    }
}

TEST(HeatRefSettingsState, ATimedModeNeverKeepsALengthUnderFiveSeconds) {
    auto round = roundWith({});
    round.defaultBreakMode = SpacerMode::clap;
    HeatRefSettingsState s(plainRef(), round, FillerPick());
    s.setCustomSpacer(true);  // clap, 0: stays
    EXPECT_EQ(s.spacer().lengthMs(), 0);
    EXPECT_EQ(s.lengthValueText(), "until clap");
    EXPECT_EQ(s.lengthLabel(), "Max wait");
    s.spacer().chooseMode(SpacerMode::silent);
    EXPECT_EQ(s.spacer().lengthMs(), 30000);
    s.spacer().moveLength(45);
    s.spacer().chooseMode(SpacerMode::clap);
    EXPECT_EQ(s.spacer().lengthMs(), 45000);
    EXPECT_EQ(s.lengthValueText(), "0:45");

    HeatRefSettingsState silent(plainRef(), roundWith({}, std::nullopt, 2000), FillerPick());
    EXPECT_EQ(silent.spacer().lengthMs(), 2000);
    silent.setCustomSpacer(true);
    EXPECT_EQ(silent.spacer().lengthMs(), 30000);
    silent.spacer().moveLength(0);
    EXPECT_EQ(silent.lengthValueText(), "No breaks");
    EXPECT_EQ(silent.spacerNote(), "No automatic spacers for this round in this heat.");
}

TEST(HeatRefSettingsState, BeepsStopAtZeroAndEight) {
    HeatRefSettingsState s(plainRef(), roundWith({}), FillerPick());
    s.spacer().fewer();
    EXPECT_EQ(s.spacer().beeps(), 0);
    expectBeepsFromOffUpToEight(s.spacer());
}

TEST(HeatRefSettingsState, Notes) {
    auto round = roundWith({}, std::nullopt, 45000, 3000);
    HeatRefSettingsState s(plainRef(), round, FillerPick());
    EXPECT_EQ(s.fadeNote(), "Inheriting round fade · 3.0 s.");
    EXPECT_EQ(s.spacerNote(), "Inheriting round spacers · 0:45.");
    s.setCustomFade(true);
    EXPECT_EQ(s.fadeNote(), "Custom fade just for this round in this heat.");
    s.setCustomSpacer(true);
    EXPECT_EQ(s.spacerNote(), "Heat spacer settings replace this round's spacer settings.");

    const HeatRefSettingsState bare(plainRef(), roundWith({}), FillerPick());
    EXPECT_EQ(bare.fadeNote(),
              "Inheriting from the room — the round will fade however the room is currently set.");
    EXPECT_EQ(bare.spacerNote(), "Inheriting the round spacer settings.");
}

TEST(HeatRefSettingsState, PlayTimeReadout) {
    struct Case {
        std::vector<std::optional<std::int64_t>> slotMs;  // absent: no slots
        std::optional<std::int64_t> fadeStartAtMs;
        std::string value;
        std::string detail;
    };
    using Ms = std::optional<std::int64_t>;
    const std::vector<Case> cases{
        {{},
         std::nullopt,
         "1:30",
         "No slots yet; new slots use the 1:30 fallback until the round sets a play time."},
        {{}, 75000, "1:15", "No slots yet; new slots inherit the round play time."},
        {{Ms(60000), Ms(90000)},
         std::nullopt,
         "1:00-1:30",
         "Varies by slot. Heat fade only changes the ramp length."},
        {{Ms(60000), Ms()}, 60000, "1:00", "All slots resolve to this play time. Slot settings still win."},
        {{Ms(), Ms()},
         std::nullopt,
         "1:30",
         "Using the 1:30 fallback. Heat fade only changes the ramp length."},
        {{Ms()}, 120000, "2:00", "Inherited from the round. Heat fade only changes the ramp length."},
    };
    for (const auto& c : cases) {
        std::vector<protocol::RoundSlot> slots;
        for (std::size_t i = 0; i < c.slotMs.size(); ++i)
            slots.push_back(slot("s" + std::to_string(i), c.slotMs[i]));
        const auto round = roundWith(std::move(slots), c.fadeStartAtMs);
        EXPECT_EQ(heatRefPlayTimeValue(round), c.value);
        EXPECT_EQ(heatRefPlayTimeDetail(round), c.detail);
    }
}

class HeatRefSettingsModelTest : public ::testing::Test {
public:
    RecordingPracticeCommands commands;

    std::unique_ptr<HeatRefSettingsModel> open(protocol::HeatRoundRef ref,
                                               protocol::RoundTemplate round = roundWith({}),
                                               FillerPick filler = FillerPick()) {
        return std::make_unique<HeatRefSettingsModel>("h1", ref, round, std::move(filler), commands);
    }
};

// Every shape "Save" can send, as the exact body.
TEST_F(HeatRefSettingsModelTest, SaveSendsTheSpacer) {
    using Edit = std::function<void(HeatRefSettingsModel&)>;
    auto withSpacer = plainRef();
    withSpacer.defaultBreakMs = 20000;
    withSpacer.defaultBreakMode = SpacerMode::filler;
    withSpacer.defaultBreakBeeps = 1;
    withSpacer.defaultBreakFillerVolumePercent = 40;
    struct Case {
        const char* what;
        protocol::HeatRoundRef ref;
        Edit edit;
        QByteArray body;
    };
    const std::vector<Case> cases{
        {"nothing changed", withSpacer, [](auto&) {}, ""},
        {"filler, a track", withSpacer,
         [](auto& m) { m.spacer()->setFiller(FillerPick::track(fillerTrack())); },
         R"({"defaultBreakFillerTrackId":"t1"})"},
        {"filler, a playlist", withSpacer,
         [](auto& m) { m.spacer()->setFiller(FillerPick::playlist(playlist("p1", "Chill", 1))); },
         R"({"defaultBreakFillerPlaylistId":"p1"})"},
        {"filler, a folder", withSpacer,
         [](auto& m) {
             m.spacer()->setFiller(FillerPick::folder("f1", "Fillers"));
             m.spacer()->setSameSong(true);
         },
         R"({"defaultBreakFillerFolderId":"f1","defaultBreakFillerSameSong":true})"},
        {"silent", withSpacer, [](auto& m) { m.spacer()->chooseMode("silent"); },
         R"({"defaultBreakFillerTrackId":"","defaultBreakFillerPlaylistId":"","defaultBreakFillerFolderId":"",)"
         R"("defaultBreakFillerVolumePercent":null,"defaultBreakMode":"silent"})"},
        {"clap", withSpacer, [](auto& m) { m.spacer()->chooseMode("clap"); },
         R"({"defaultBreakFillerTrackId":"","defaultBreakFillerPlaylistId":"","defaultBreakFillerFolderId":"",)"
         R"("defaultBreakFillerVolumePercent":null,"defaultBreakMode":"clap"})"},
        {"overridden anew: every value", plainRef(),
         [](auto& m) {
             m.setCustomSpacer(true);
             m.spacer()->more();
         },
         R"({"defaultBreakMs":30000,"defaultBreakFillerTrackId":"","defaultBreakFillerPlaylistId":"",)"
         R"("defaultBreakFillerFolderId":"","defaultBreakFillerVolumePercent":null,"defaultBreakMode":"silent",)"
         R"("defaultBreakBeeps":1})"},
        {"off after an override", withSpacer, [](auto& m) { m.setCustomSpacer(false); },
         R"({"defaultBreakMs":null,"defaultBreakFillerTrackId":"","defaultBreakFillerPlaylistId":"",)"
         R"("defaultBreakFillerFolderId":"","defaultBreakFillerVolumePercent":null,"defaultBreakMode":"",)"
         R"("defaultBreakBeeps":0})"},
        {"off with no override before", plainRef(),
         [](auto& m) {
             m.setCustomSpacer(true);
             m.spacer()->more();
             m.setCustomSpacer(false);
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        commands.calls.clear();
        auto model = open(c.ref);
        QSignalSpy closed(model.get(), &HeatRefSettingsModel::closeRequested);
        c.edit(*model);
        model->save();
        EXPECT_EQ(sentBody(commands), c.body);
        EXPECT_EQ(closed.count(), 1);
    }
}

TEST_F(HeatRefSettingsModelTest, LeavingWithCloseSendsNothing) {
    auto model = open(plainRef());
    model->setCustomSpacer(true);
    model->spacer()->chooseMode("clap");
    model->spacer()->more();
    model->lengthSlider()->move(100);
    EXPECT_TRUE(commands.calls.empty());
}

TEST_F(HeatRefSettingsModelTest, AFailedSaveKeepsTheDialogAndItsValues) {
    auto model = open(plainRef());
    QSignalSpy closed(model.get(), &HeatRefSettingsModel::closeRequested);
    model->setCustomSpacer(true);
    model->spacer()->more();
    commands.refuse("updateHeatRound");
    model->save();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(model->error().startsWith("Update failed: ")) << model->error().toStdString();
    EXPECT_TRUE(model->customSpacer());
    EXPECT_EQ(model->spacer()->beeps(), 1);
    EXPECT_FALSE(model->saving());
    model->save();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(model->error().isEmpty());
}

TEST_F(HeatRefSettingsModelTest, TheFadeIsSentAtOnce) {
    auto model = open(plainRef(), roundWith({}, std::nullopt, std::nullopt, 3000));
    model->setCustomFade(true);
    EXPECT_EQ(sentBody(commands), R"({"fadeDurationMs":3000})");
    model->fadeSlider()->move(7.5);
    model->fadeSlider()->move(8);
    EXPECT_EQ(commands.calls.size(), 1);
    model->fadeSlider()->release(8);
    EXPECT_EQ(sentBody(commands), R"({"fadeDurationMs":8000})");
    model->fadeSlider()->less();
    EXPECT_EQ(sentBody(commands), R"({"fadeDurationMs":7500})");
    model->setCustomFade(false);
    EXPECT_EQ(sentBody(commands), R"({"fadeDurationMs":null})");
    EXPECT_EQ(commands.calls.size(), 4);
}

TEST_F(HeatRefSettingsModelTest, ALongFadeSitsAtTheEndAndStepsBackIntoRange) {
    auto ref = plainRef();
    ref.fadeDurationMs = 45000;
    auto model = open(ref);
    auto* fade = model->fadeSlider();
    EXPECT_EQ(fade->valueText(), "45.0 s");
    EXPECT_EQ(fade->sliderValue(), 30.0);
    EXPECT_FALSE(fade->canMore());
    fade->less();
    EXPECT_EQ(sentBody(commands), R"({"fadeDurationMs":30000})");
}

TEST_F(HeatRefSettingsModelTest, ARefusedFadeReturnsToTheStoredValue) {
    auto ref = plainRef();
    ref.fadeDurationMs = 2000;
    auto model = open(ref);
    commands.refuse("updateHeatRound");
    model->fadeSlider()->release(9);
    EXPECT_EQ(model->fadeSlider()->valueText(), "2.0 s");
    EXPECT_TRUE(model->customFade());
    EXPECT_TRUE(model->error().startsWith("Update failed: ")) << model->error().toStdString();

    commands.succeed("updateHeatRound");
    commands.refuse("updateHeatRound");
    model->fadeSlider()->release(4);
    model->setCustomFade(false);
    EXPECT_TRUE(model->customFade());
    EXPECT_EQ(model->fadeSlider()->valueText(), "4.0 s");
}

TEST_F(HeatRefSettingsModelTest, AFadeRefusedAfterTheDialogClosedIsSaid) {
    auto model = open(plainRef());
    commands.holdNext();
    model->setCustomFade(true);
    model.reset();
    commands.refuse("updateHeatRound", 409, R"({"message":"This heat is playing."})");
    commands.release();
    EXPECT_EQ(commands.snacks, QStringList{"error: Update failed: This heat is playing."});
}

TEST_F(HeatRefSettingsModelTest, SignedOutNothingIsSentAndSaveCloses) {
    commands.loggedIn = false;
    auto ref = plainRef();
    ref.defaultBreakMs = 0;
    auto model = open(ref);
    QSignalSpy closed(model.get(), &HeatRefSettingsModel::closeRequested);
    model->setCustomFade(true);
    model->save();
    EXPECT_TRUE(commands.calls.empty());
    EXPECT_EQ(closed.count(), 1);
}

}  // namespace
}  // namespace korvanta::practice
