#include "screens/library/library_format.h"
#include "library_builders.h"

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using testing::track;

TEST(LibraryFormat, DurationsTruncateAndShowHoursOnlyWhenThereAreAny) {
    const struct {
        std::int64_t ms;
        const char* text;
    } cases[] = {
        {0, "00:00"},           {999, "00:00"},        // never rounds up
        {187'999, "03:07"},                            // 3 min 7.999 s
        {59'999, "00:59"},      {3'599'999, "59:59"},  // just under an hour: no hour field
        {3'600'000, "1:00:00"}, {3'723'000, "1:02:03"}, {36'000'000 + 61'000, "10:01:01"}, {-5'000, "00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatDuration(c.ms), QString::fromUtf8(c.text)) << c.ms;
}

TEST(LibraryFormat, TempoLabelsRoundHalvesAwayFromZero) {
    const struct {
        std::optional<double> source, target;
        std::optional<const char*> text;
    } cases[] = {
        {124, 120, "124 → 120 BPM"},
        {std::nullopt, 120, "→ 120 BPM"},
        {124, std::nullopt, "124 BPM"},
        {127.5, std::nullopt, "128 BPM"},  // a banker's rounding would give 128 too; 126.5 tells them apart
        {126.5, std::nullopt, "127 BPM"},
        {127.49, 119.5, "127 → 120 BPM"},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto label = bpmLabel(c.source, c.target);
        ASSERT_EQ(label.has_value(), c.text.has_value());
        if (label) {
            EXPECT_EQ(*label, QString::fromUtf8(*c.text));
        }
    }
}

TEST(LibraryFormat, BpmForFieldsKeepsOneDecimalOnlyWhenNeeded) {
    const struct {
        double bpm;
        const char* text;
    } cases[] = {{128, "128"},        {128.0, "128"},  {127.46, "127.5"}, {64.25, "64.3"},
                 {133.3333, "133.3"}, {119.96, "120"}, {30, "30"}};
    for (const auto& c : cases) EXPECT_EQ(formatBpm(c.bpm), QString::fromUtf8(c.text)) << c.bpm;
}

TEST(LibraryFormat, RowsAndTilesOrderTheSubtitleDifferently) {
    const struct {
        testing::TrackFields fields;
        const char* row;
        const char* tile;
    } cases[] = {
        {{.id = "t",
          .title = "Song",
          .artist = "Ana",
          .durationMs = 187'000,
          .detectedBpm = 124,
          .targetBpm = 120},
         "Ana · 03:07 · 124 → 120 BPM",
         "Ana · 124 → 120 BPM · 03:07"},
        {{.id = "t", .title = "Song", .artist = "", .durationMs = 61'000}, "01:01", "01:01"},
        {{.id = "t", .title = "Song", .detectedBpm = 90, .manualBpm = 180}, "180 BPM", "180 BPM"},
        {{.id = "t", .title = "Song", .artist = "Ana"}, "Ana", "Ana"},
        {{.id = "t", .title = "Song"}, "", ""},
    };
    for (const auto& c : cases) {
        const auto t = track(c.fields);
        EXPECT_EQ(trackSubtitle(t, SubtitleOrder::row), QString::fromUtf8(c.row));
        EXPECT_EQ(trackSubtitle(t, SubtitleOrder::tile), QString::fromUtf8(c.tile));
    }
}

TEST(LibraryFormat, FolderTargetLineRoundsTheTarget) {
    EXPECT_EQ(folderTargetLine(testing::folder("f", "Salsa", std::nullopt, 0, 119.5)),
              QStringLiteral("Target 120 BPM"));
    EXPECT_EQ(folderTargetLine(testing::folder("f", "Salsa")), std::nullopt);
}

}  // namespace
}  // namespace korvanta::library
