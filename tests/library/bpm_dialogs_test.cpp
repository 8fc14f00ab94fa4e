#include "screens/library/bpm_dialogs.h"
#include "library_builders.h"

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using testing::folder;
using testing::track;

TEST(BpmDialogs, TypedTempoMustLieFrom30To300) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"30", 30},
                 {"300", 300},
                 {" 128.5 ", 128.5},
                 {"29.9", std::nullopt},
                 {"300.1", std::nullopt},
                 {"", std::nullopt},
                 {"fast", std::nullopt},
                 {"nan", std::nullopt},
                 {"120bpm", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(parseBpm(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(BpmDialogs, TapTempoInVirtualTime) {
    // Each row: ms since the previous tap, the field's text after the tap
    // (unchanged when the tap yields no tempo) and the pad's text.
    const struct {
        std::int64_t gapMs;
        const char* field;
        const char* pad;
    } taps[] = {
        {0, "", "Tap along with the beat"},         {500, "120", "Keep tapping · 2 taps"},
        {400, "133.3", "Keep tapping · 3 taps"},     // 2 × 60000 / 900
        {2001, "133.3", "Tap along with the beat"},  // a pause starts over and keeps the text
        {0, "300", "Keep tapping · 2 taps"},         // the same millisecond: clamped, not infinite
        {2000, "60", "Keep tapping · 3 taps"},       // exactly 2 s is no pause
    };
    CorrectBpmModel model(track({.id = "t", .title = "Song"}));
    std::int64_t now = 1000;
    for (std::size_t i = 0; i < std::size(taps); ++i) {
        now += taps[i].gapMs;
        model.tap(now);
        EXPECT_EQ(model.text(), QString::fromUtf8(taps[i].field)) << "tap " << i;
        EXPECT_EQ(model.padText(), QString::fromUtf8(taps[i].pad)) << "tap " << i;
    }
}

TEST(BpmDialogs, TapTempoKeepsTheLastNineTaps) {
    TapTempo taps;
    std::optional<double> bpm;
    for (int i = 0; i < 10; ++i) bpm = taps.tap(i * 500);
    EXPECT_EQ(taps.taps(), 9u);
    EXPECT_EQ(taps.padText(), QStringLiteral("Keep tapping · 9 taps"));
    EXPECT_DOUBLE_EQ(*bpm, 120);
    // A slowing series: the dropped first tap no longer counts.
    TapTempo slowing;
    slowing.tap(0);
    for (int i = 1; i <= 9; ++i) bpm = slowing.tap(100 + i * 1000);
    EXPECT_DOUBLE_EQ(*bpm, 60);
}

TEST(BpmDialogs, CorrectDialogStartsFromTheManualThenTheDetectedTempo) {
    const struct {
        testing::TrackFields fields;
        const char* text;
        bool useDetected;
        const char* explanationStart;
    } cases[] = {
        {{.id = "t", .title = "A", .detectedBpm = 120, .manualBpm = 64.25},
         "64.3",
         true,
         "Detected 120 BPM."},
        {{.id = "t", .title = "A", .detectedBpm = 128.0}, "128", false, "Detected 128 BPM."},
        {{.id = "t", .title = "A"}, "", false, "No detected tempo for this song."},
    };
    for (const auto& c : cases) {
        const CorrectBpmModel model(track(c.fields));
        EXPECT_EQ(model.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(model.offersUseDetected(), c.useDetected);
        EXPECT_TRUE(model.explanation().startsWith(QString::fromUtf8(c.explanationStart)))
            << model.explanation().toStdString();
        EXPECT_EQ(model.title(), QStringLiteral("Correct BPM — A"));
    }
    CorrectBpmModel typed(track({.id = "t", .title = "A"}));
    EXPECT_FALSE(typed.canSave());
    typed.setText(QStringLiteral("300"));
    EXPECT_TRUE(typed.canSave());
}

TEST(BpmDialogs, TargetDialogsStartClampedAndNudgeWithinRange) {
    const struct {
        const char* name;
        TargetBpmModel model;
        double start;
        bool clear;
    } cases[] = {
        {"track target above the range",
         TargetBpmModel::forTrack(track({.id = "t", .title = "A", .targetBpm = 250})), 220, true},
        {"track without target uses its tempo",
         TargetBpmModel::forTrack(track({.id = "t", .title = "A", .detectedBpm = 90, .manualBpm = 95.5})),
         95.5, false},
        {"track without any tempo", TargetBpmModel::forTrack(track({.id = "t", .title = "A"})), 120, false},
        {"folder without target", TargetBpmModel::forFolder(folder("f", "Salsa")), 120, false},
        {"folder target below the range",
         TargetBpmModel::forFolder(folder("f", "Salsa", std::nullopt, 0, 40)), 60, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.model.value(), c.start) << c.name;
        EXPECT_EQ(c.model.offersClear(), c.clear) << c.name;
    }
    auto model = TargetBpmModel::forFolder(folder("f", "Salsa", std::nullopt, 0, 219.5));
    EXPECT_EQ(model.valueText(), QStringLiteral("220 BPM"));
    model.nudge(+1);
    EXPECT_EQ(model.value(), 220);
    model.setValue(60.4);
    model.nudge(-1);
    EXPECT_EQ(model.value(), 60);
    EXPECT_EQ(model.title(), QStringLiteral("Target BPM — Salsa"));
}

}  // namespace
}  // namespace korvanta::library
