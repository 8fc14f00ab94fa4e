#include "ui/filler_pick.h"
#include "picker_fixture.h"

#include <gtest/gtest.h>

namespace korvanta {
namespace {

using test::pickerLibrary;
using test::pickerPlaylists;

std::string describe(const FillerPick& pick) {
    using Kind = protocol::FillerChoice::Kind;
    if (pick.isUnresolved()) return "unresolved";
    switch (pick.choice()->kind()) {
        case Kind::none:
            return "none";
        case Kind::track:
            return "track " + pick.choice()->id();
        case Kind::playlist:
            return "playlist " + pick.choice()->id();
        case Kind::folder:
            return "folder " + pick.choice()->id() + " " + pick.name() +
                   (pick.sameSong() ? " same" : " fresh");
    }
    return "?";
}

TEST(ResolveFillerTest, FirstMatchWinsAndStaleIdsFallThrough) {
    const auto library = pickerLibrary();
    const auto playlists = pickerPlaylists();
    using Id = std::optional<std::string>;
    struct Case {
        const char* name;
        bool loaded;
        Id folder, playlist, track;
        bool sameSong;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"track wins", true, "latin", "uploads", "oye", false, "track oye"},
        {"stale track falls to the playlist", true, "latin", "uploads", "gone", false, "playlist uploads"},
        {"stale playlist falls to the folder", true, "rumba", "gone", "gone", true,
         "folder rumba Rumba same"},
        {"empty ids are absent", true, "", "", "", false, "none"},
        {"no ids", true, std::nullopt, std::nullopt, std::nullopt, false, "none"},
        {"a video track is no filler", true, std::nullopt, std::nullopt, "vid", false, "none"},
        {"before the library loads a playlist still matches", false, "latin", "uploads", "oye", false,
         "playlist uploads"},
        {"before the library loads the ids are kept", false, "latin", std::nullopt, "oye", true,
         "unresolved"},
        {"another member's filler is kept", true, "theirs", std::nullopt, std::nullopt, false, "unresolved"},
    };
    for (const auto& c : cases) {
        const auto pick = resolveFillerFromIds(c.loaded ? &library : nullptr, playlists, c.folder, c.playlist,
                                               c.track, c.sameSong);
        EXPECT_EQ(describe(pick), c.expected) << c.name;
    }
}

// A dialog sends the choice a filler holds; an unresolved one holds none, so
// the ids stored on the server stay as they are.
TEST(ResolveFillerTest, EachFillerHoldsTheOneChoiceASaveSends) {
    using protocol::FillerChoice;
    const auto library = pickerLibrary();
    const auto playlists = pickerPlaylists();
    struct Case {
        const char* name;
        FillerPick pick;
        std::optional<FillerChoice> choice;
    };
    const std::vector<Case> cases = {
        {"silence", FillerPick(), FillerChoice::none()},
        {"a track", FillerPick::track(test::upload("oye", "chacha", "Oye")), FillerChoice::track("oye")},
        {"a playlist", FillerPick::playlist(playlists[1]), FillerChoice::playlist("uploads")},
        {"a folder", FillerPick::folder("rumba", "Rumba", true), FillerChoice::folder("rumba")},
        {"stored ids naming nothing loaded",
         resolveFillerFromIds(nullptr, {}, std::string("f"), std::nullopt, std::string("t"), true),
         std::nullopt},
        {"a resolved track and folder: the track",
         resolveFillerFromIds(&library, playlists, std::string("latin"), std::nullopt, std::string("oye")),
         FillerChoice::track("oye")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.pick.choice(), c.choice) << c.name;
}

TEST(FillerPickerTest, MapsThePickAndKeepsSameSongOnlyForTheSameFolder) {
    const FillerPick current = FillerPick::folder("rumba", "Rumba", true);
    const auto again = fillerFromPick(LibrarySourcePickFolder{std::string("rumba"), "Rumba"}, current);
    EXPECT_EQ(describe(*again), "folder rumba Rumba same");
    const auto other = fillerFromPick(LibrarySourcePickFolder{std::string("chacha"), "Cha-cha"}, current);
    EXPECT_EQ(describe(*other), "folder chacha Cha-cha fresh");
    EXPECT_FALSE(fillerFromPick(std::nullopt, current).has_value());  // dismissed: the current filler stays
    EXPECT_EQ(describe(*fillerFromPick(LibrarySourcePickNone{}, current)), "none");
    EXPECT_EQ(
        describe(*fillerFromPick(LibrarySourcePickTrack{test::upload("oye", "chacha", "Oye")}, current)),
        "track oye");

    // The picker opens at the filler in effect.
    EXPECT_EQ(fillerToPick(current),
              (std::optional<LibrarySourcePick>(LibrarySourcePickFolder{std::string("rumba"), "Rumba"})));
    EXPECT_FALSE(fillerToPick(FillerPick()).has_value());
    EXPECT_FALSE(fillerToPick(FillerPick::unresolved()).has_value());
    EXPECT_TRUE(std::holds_alternative<LibrarySourcePickPlaylist>(
        *fillerToPick(FillerPick::playlist(pickerPlaylists()[1]))));
}

TEST(FillerSummaryTest, DescribesEachKind) {
    struct Case {
        FillerPick pick;
        QString title;
        QString detail;
    };
    const std::vector<Case> cases = {
        {FillerPick(), "Silent gap", "No audio plays during the spacer."},
        {FillerPick::track(test::upload("oye", "c", "Oye", "Santana")), "Oye",
         "Santana · Looped if shorter than the spacer"},
        {FillerPick::track(test::upload("c", "c", "Corazón", "")), "Corazón",
         "Looped if shorter than the spacer"},
        {FillerPick::playlist(pickerPlaylists()[1]), "Uploads",
         "1 song · shuffled, randomized in-song starts"},
        {FillerPick::playlist(pickerPlaylists()[0]), "Mixed",
         "2 songs · shuffled, randomized in-song starts"},
        {FillerPick::folder("rumba", "Rumba", false), "Random from Rumba", "A fresh random song each break"},
        {FillerPick::folder("rumba", "Rumba", true), "Random from Rumba", "Same random song for every break"},
        {FillerPick::unresolved(), "Filler not in your library", "Kept as set — pick one to change it"},
    };
    for (const auto& c : cases) {
        const auto summary = fillerSummary(c.pick);
        EXPECT_EQ(summary.title, c.title);
        EXPECT_EQ(summary.detail, c.detail) << c.title.toStdString();
    }
    EXPECT_EQ(FillerPick::folder("rumba", "Rumba", false).withSameSong(true),
              FillerPick::folder("rumba", "Rumba", true));
    // Only a folder plays one song for every break.
    EXPECT_FALSE(FillerPick::playlist(pickerPlaylists()[1]).withSameSong(true).sameSong());
}

}  // namespace
}  // namespace korvanta
