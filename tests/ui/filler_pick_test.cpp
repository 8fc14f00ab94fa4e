#include "ui/filler_pick.h"
#include "picker_fixture.h"

#include <gtest/gtest.h>

namespace korvanta {
namespace {

using test::pickerLibrary;
using test::pickerPlaylists;

std::string describe(const FillerPick& pick) {
    if (std::holds_alternative<FillerNone>(pick)) return "none";
    if (const auto* t = std::get_if<FillerTrack>(&pick)) return "track " + t->track.id;
    if (const auto* p = std::get_if<FillerPlaylist>(&pick)) return "playlist " + p->playlist.id;
    if (const auto* f = std::get_if<FillerFolder>(&pick)) {
        return "folder " + f->folderId + " " + f->folderName.toStdString() +
               (f->sameSong ? " same" : " fresh");
    }
    const auto& u = std::get<FillerUnresolved>(pick);
    return "unresolved " + u.folderId.value_or("-") + "/" + u.playlistId.value_or("-") + "/" +
           u.trackId.value_or("-");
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
         "unresolved latin/-/oye"},
        {"another member's filler is kept", true, "theirs", std::nullopt, std::nullopt, false,
         "unresolved theirs/-/-"},
    };
    for (const auto& c : cases) {
        const auto pick = resolveFillerFromIds(c.loaded ? &library : nullptr, playlists, c.folder, c.playlist,
                                               c.track, c.sameSong);
        EXPECT_EQ(describe(pick), c.expected) << c.name;
    }
}

TEST(ResolveFillerTest, AnUnresolvedFillerSavesTheIdsItWasMadeFrom) {
    const auto kept =
        resolveFillerFromIds(nullptr, {}, std::string("f"), std::nullopt, std::string("t"), true);
    EXPECT_EQ(fillerIds(kept), (FillerIds{std::string("f"), std::nullopt, std::string("t"), true}));
    EXPECT_EQ(fillerIds(FillerNone{}), FillerIds{});
    EXPECT_EQ(fillerIds(FillerFolder{"rumba", "Rumba", true}),
              (FillerIds{std::string("rumba"), {}, {}, true}));
}

TEST(FillerPickerTest, MapsThePickAndKeepsSameSongOnlyForTheSameFolder) {
    const FillerPick current = FillerFolder{"rumba", "Rumba", true};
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
    EXPECT_FALSE(fillerToPick(FillerNone{}).has_value());
    EXPECT_TRUE(std::holds_alternative<LibrarySourcePickPlaylist>(
        *fillerToPick(FillerPlaylist{pickerPlaylists()[1]})));
}

TEST(FillerSummaryTest, DescribesEachKind) {
    struct Case {
        FillerPick pick;
        QString title;
        QString detail;
    };
    const std::vector<Case> cases = {
        {FillerNone{}, "Silent gap", "No audio plays during the spacer."},
        {FillerTrack{test::upload("oye", "c", "Oye", "Santana")}, "Oye",
         "Santana · Looped if shorter than the spacer"},
        {FillerTrack{test::upload("c", "c", "Corazón", "")}, "Corazón", "Looped if shorter than the spacer"},
        {FillerPlaylist{pickerPlaylists()[1]}, "Uploads", "1 song · shuffled, randomized in-song starts"},
        {FillerPlaylist{pickerPlaylists()[0]}, "Mixed", "2 songs · shuffled, randomized in-song starts"},
        {FillerFolder{"rumba", "Rumba", false}, "Random from Rumba", "A fresh random song each break"},
        {FillerFolder{"rumba", "Rumba", true}, "Random from Rumba", "Same random song for every break"},
        {FillerUnresolved{std::string("x"), {}, {}, false}, "Filler not in your library",
         "Kept as set — pick one to change it"},
    };
    for (const auto& c : cases) {
        const auto summary = fillerSummary(c.pick);
        EXPECT_EQ(summary.title, c.title);
        EXPECT_EQ(summary.detail, c.detail) << c.title.toStdString();
    }
    EXPECT_EQ((FillerFolder{"rumba", "Rumba", false}.withSameSong(true)),
              (FillerFolder{"rumba", "Rumba", true}));
}

}  // namespace
}  // namespace korvanta
