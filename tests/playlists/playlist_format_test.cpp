#include "screens/playlists/playlist_format.h"
#include "fake_playlist_commands.h"
#include "protocol/sort_key.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvanta::playlists {
namespace {

using namespace korvanta::testing::playlist_fixtures;

TEST(PlaylistFormat, LibraryDurationsAreCutToWholeSecondsWithHoursOnlyWhenThereAreAny) {
    const std::vector<std::pair<std::int64_t, QString>> cases{
        {3'725'000, "1:02:05"}, {59'999, "00:59"},        {0, "00:00"},      {3'599'999, "59:59"},
        {3'600'000, "1:00:00"}, {36'000'000, "10:00:00"}, {61'000, "01:01"}, {-5, "00:00"}};
    for (const auto& [ms, text] : cases) EXPECT_EQ(formatLibraryDuration(ms), text) << ms;
}

TEST(PlaylistFormat, RowSubtitleJoinsOnlyWhatIsKnown) {
    auto withBpm = [](protocol::Track track, std::optional<double> detected, std::optional<double> manual) {
        protocol::UploadTrack t = *track.as<protocol::UploadTrack>();
        t.detectedBpm = detected;
        t.manualBpm = manual;
        return protocol::Track(t);
    };
    const std::vector<std::pair<protocol::Track, QString>> cases{
        {song("a", "A"), ""},
        {song("a", "A", "Ella", 125'000), "Ella · 02:05"},
        {song("a", "A", "", 125'000), "02:05"},
        {withBpm(song("a", "A", "Ella"), 120.5, std::nullopt), "Ella · 121 BPM"},
        // The manual tempo wins over the detected one.
        {withBpm(song("a", "A", std::nullopt, 3'725'000), 90.0, 128.4), "1:02:05 · 128 BPM"},
    };
    for (const auto& [track, text] : cases) EXPECT_EQ(itemSubtitle(track), text);
}

TEST(PlaylistFormat, Counts) {
    EXPECT_EQ(playlistSubtitle(0), "No songs yet — add from your library");
    EXPECT_EQ(playlistSubtitle(1), "1 song");
    EXPECT_EQ(playlistSubtitle(7), "7 songs");
    const std::vector<std::tuple<int, std::int64_t, QString>> apple{
        {12, 3, "12 songs · Apple Music  (3 unavailable)"},
        {1, 3, "1 song · Apple Music"},
        {0, 2, "Empty playlist"},
        {4, 0, "4 songs · Apple Music"},
    };
    for (const auto& [songs, skipped, text] : apple) EXPECT_EQ(appleMusicSubtitle(songs, skipped), text);
}

TEST(PlaylistFormat, AppleMusicRowsHaveASecondLineOnlyWithAnArtist) {
    EXPECT_EQ(appleMusicTrackLine("Nat King Cole", 170'000), "Nat King Cole · 02:50");
    EXPECT_EQ(appleMusicTrackLine("", 170'000), "");
}

TEST(PlaylistFormat, PlayResults) {
    const QString why = "track no longer in library";
    EXPECT_EQ(playResultText(5, 2, why), "Added 5 · skipped 2 (track no longer in library)");
    EXPECT_EQ(playResultText(5, 0, why), "Added 5 songs to the queue");
    EXPECT_EQ(playResultText(1, 0, why), "Added 1 song to the queue");
    EXPECT_EQ(playResultText(7, 1, "no Apple catalog match"), "Added 7 · skipped 1 (no Apple catalog match)");
}

// The index a row has once the move is done; the key lands between its new
// neighbours.
TEST(MovedSortKey, AGapBetweenTheNewNeighbours) {
    struct Case {
        std::vector<double> keys;
        std::size_t from, to;
        double expected;
    };
    const std::vector<Case> cases{
        {{1, 2, 3}, 0, 2, 4},   {{1, 2, 3}, 2, 0, 0}, {{1, 2, 3}, 0, 1, 2.5},
        {{1, 2, 3}, 2, 1, 1.5}, {{1, 2, 3}, 1, 1, 2}, {{7}, 0, 0, 7},
        {{7}, 0, 3, 7},         {{1, 2, 3}, 0, 9, 4}, {{-4, 0.5}, 1, 0, -5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(protocol::movedSortKey(c.keys, c.from, c.to), c.expected)
            << "from " << c.from << " to " << c.to;
    }
}

}  // namespace
}  // namespace korvanta::playlists
