#include "screens/practice/practice_sources.h"
#include "practice_fixtures.h"

#include <gtest/gtest.h>

namespace korvanta::practice {
namespace {

using namespace korvanta::testing::practice_fixtures;
using protocol::RoundSlotSource;
using protocol::RoundSlotSourceFolder;
using protocol::RoundSlotSourcePlaylist;
using protocol::RoundSlotSourceTrack;

// latin > cha (one upload, one streaming track); stream holds only a
// streaming track; empty holds nothing; lost hangs from a folder that is
// gone; one upload sits at the root.
std::shared_ptr<const protocol::Library> fixtureLibrary() {
    protocol::Library library;
    library.userId = "ann";
    library.folders = {folder("lost", "gone", "Lost"), folder("cha", "latin", "Cha Cha"),
                       folder("latin", std::nullopt, "Latin"), folder("stream", std::nullopt, "Spotify mix"),
                       folder("empty", std::nullopt, "Empty")};
    library.tracks = {upload("u1", "cha", "Corazón", "Ana"), streaming("s1", "cha", "Sway", "Dean"),
                      streaming("s2", "stream", "Ritmo"), upload("u2", std::nullopt, "Loose", ""),
                      upload("u3", "lost", "Orphaned")};
    return std::make_shared<const protocol::Library>(std::move(library));
}

std::shared_ptr<const std::vector<protocol::Playlist>> fixturePlaylists() {
    return std::make_shared<const std::vector<protocol::Playlist>>(std::vector<protocol::Playlist>{
        playlist("p1", "Warm-up", 2), playlist("p0", "Nothing yet", 0), playlist("p3", "Single", 1)});
}

TEST(PracticeSources, UploadsInAFolderAndBelowIt) {
    const auto library = fixtureLibrary();
    const SourceIndex index(library, fixturePlaylists());
    struct Case {
        std::optional<std::string> folderId;
        std::int64_t uploads;
    };
    const Case cases[] = {
        // The root reaches what hangs from the top level: the nested and the
        // root upload, not the folder whose parent is gone.
        {std::nullopt, 2}, {"latin", 1}, {"cha", 1},  {"stream", 0},  // streaming tracks never count
        {"empty", 0},      {"lost", 1},  {"gone", 1},  // a missing folder still gathers what hangs from it
        {"nowhere", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folderId.value_or("(root)"));
        EXPECT_EQ(countUploadsInFolder(*library, c.folderId), c.uploads);
        EXPECT_EQ(index.uploadsUnder(c.folderId), c.uploads);
    }
}

TEST(PracticeSources, FolderLoopsEndTheWalk) {
    protocol::Library library;
    library.folders = {folder("a", "b"), folder("b", "a")};
    library.tracks = {upload("u1", "b")};
    const auto shared = std::make_shared<const protocol::Library>(library);
    EXPECT_EQ(countUploadsInFolder(library, "a"), 1);
    EXPECT_EQ(SourceIndex(shared, nullptr).uploadsUnder("a"), 1);
    EXPECT_EQ(SourceIndex(shared, nullptr).uploadsUnder(std::nullopt), 0);
}

TEST(PracticeSources, Resolvability) {
    const auto library = fixtureLibrary();
    const auto playlists = fixturePlaylists();
    const SourceIndex index(library, playlists);
    const SourceIndex unloaded(nullptr, playlists);
    struct Case {
        const char* what;
        RoundSlotSource source;
        bool resolvable;
    };
    const Case cases[] = {
        {"upload track", RoundSlotSourceTrack{"u1"}, true},
        {"streaming track of the library", RoundSlotSourceTrack{"s1"}, true},
        {"missing track", RoundSlotSourceTrack{"gone"}, false},
        {"whole library", RoundSlotSourceFolder{}, true},
        {"nested upload", RoundSlotSourceFolder{"latin"}, true},
        {"streaming-only folder", RoundSlotSourceFolder{"stream"}, false},
        {"empty folder", RoundSlotSourceFolder{"empty"}, false},
        {"missing folder", RoundSlotSourceFolder{"nowhere"}, false},
        {"playlist with items", RoundSlotSourcePlaylist{"p1"}, true},
        {"empty playlist", RoundSlotSourcePlaylist{"p0"}, false},
        {"missing playlist", RoundSlotSourcePlaylist{"p9"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(roundSlotResolvable(c.source, library.get(), *playlists), c.resolvable);
        EXPECT_EQ(index.resolvable(c.source), c.resolvable);
        // Before the library loads, the server decides.
        EXPECT_TRUE(roundSlotResolvable(c.source, nullptr, *playlists));
        EXPECT_TRUE(unloaded.resolvable(c.source));
    }
}

TEST(PracticeSources, OnlyARootUploadMakesTheWholeLibraryPlayable) {
    protocol::Library library;
    library.tracks = {upload("u1", std::nullopt)};
    EXPECT_TRUE(roundSlotResolvable(RoundSlotSourceFolder{}, &library, {}));
    library.tracks = {streaming("s1", std::nullopt)};
    EXPECT_FALSE(roundSlotResolvable(RoundSlotSourceFolder{}, &library, {}));
}

TEST(PracticeSources, LabelsAndChips) {
    const SourceIndex index(fixtureLibrary(), fixturePlaylists());
    const SourceIndex unloaded(nullptr, fixturePlaylists());
    struct Case {
        const char* what;
        const SourceIndex* index;
        RoundSlotSource source;
        const char* label;
        SourceIcon icon;
        const char* title;
        const char* subtitle;
    };
    const Case cases[] = {
        {"upload with artist", &index, RoundSlotSourceTrack{"u1"}, "Corazón", SourceIcon::musicNote,
         "Corazón", "Ana"},
        {"streaming track", &index, RoundSlotSourceTrack{"s1"}, "Sway", SourceIcon::musicNote, "Sway",
         "Dean"},
        {"empty artist", &index, RoundSlotSourceTrack{"u2"}, "Loose", SourceIcon::musicNote, "Loose",
         "Always this song"},
        {"missing track", &index, RoundSlotSourceTrack{"gone"}, "Dance", SourceIcon::musicNote,
         "Specific track", "Always this song"},
        {"track before the library", &unloaded, RoundSlotSourceTrack{"u1"}, "Dance", SourceIcon::musicNote,
         "Specific track", "Always this song"},
        {"whole library", &index, RoundSlotSourceFolder{}, "Library", SourceIcon::openFolder,
         "Random from Root", "2 tracks"},
        {"folder", &index, RoundSlotSourceFolder{"latin"}, "Latin", SourceIcon::openFolder,
         "Random from Latin", "1 track"},
        {"folder of streams", &index, RoundSlotSourceFolder{"stream"}, "Spotify mix", SourceIcon::openFolder,
         "Random from Spotify mix", "No upload tracks — slot will be skipped"},
        {"missing folder", &index, RoundSlotSourceFolder{"nowhere"}, "Dance", SourceIcon::openFolder,
         "Random from Root", "No upload tracks — slot will be skipped"},
        {"folder before the library", &unloaded, RoundSlotSourceFolder{"latin"}, "Dance",
         SourceIcon::openFolder, "Random from Root", "No upload tracks — slot will be skipped"},
        {"whole library before it loads", &unloaded, RoundSlotSourceFolder{}, "Dance", SourceIcon::openFolder,
         "Random from Root", "No upload tracks — slot will be skipped"},
        {"playlist", &index, RoundSlotSourcePlaylist{"p1"}, "Warm-up", SourceIcon::queueMusic,
         "Random from Warm-up", "2 items"},
        {"one item", &index, RoundSlotSourcePlaylist{"p3"}, "Single", SourceIcon::queueMusic,
         "Random from Single", "1 item"},
        {"empty playlist", &index, RoundSlotSourcePlaylist{"p0"}, "Nothing yet", SourceIcon::queueMusic,
         "Random from Nothing yet", "Playlist is empty"},
        {"missing playlist", &index, RoundSlotSourcePlaylist{"p9"}, "Dance", SourceIcon::queueMusic,
         "Playlist", "Playlist is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(deriveSlotLabel(c.source, *c.index), c.label);
        const SourceDescription d = describeSource(c.source, *c.index);
        EXPECT_EQ(d.icon, c.icon);
        EXPECT_EQ(d.title, c.title);
        EXPECT_EQ(d.subtitle, c.subtitle);
    }
}

TEST(PracticeSources, ReasonsByKind) {
    EXPECT_EQ(unresolvableReason(RoundSlotSourceTrack{"t"}),
              "The chosen track is missing — pick another song.");
    EXPECT_EQ(unresolvableReason(RoundSlotSourceFolder{}),
              "No uploaded songs in this folder — pick a folder that has uploads.");
    EXPECT_EQ(unresolvableReason(RoundSlotSourcePlaylist{"p"}),
              "This playlist is empty or missing — pick another.");
}

}  // namespace
}  // namespace korvanta::practice
