#include "screens/library/library_search.h"
#include "library_builders.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace korvanta::library {
namespace {

using testing::folder;
using testing::track;

std::shared_ptr<const protocol::Library> danceLibrary() {
    auto lib = std::make_shared<protocol::Library>();
    lib->userId = "u1";
    lib->folders = {folder("dance", "Dance"), folder("latin", "Latin", "dance"),
                    folder("salsa", "Salsa", "latin"), folder("waltz", "Waltz")};
    lib->tracks = {
        track({.id = "t1",
               .title = "Quimbara",
               .folderId = "salsa",
               .artist = "Celia Cruz",
               .detectedBpm = 127.6}),
        track({.id = "t2", .title = "Slow one", .folderId = "waltz", .detectedBpm = 90, .targetBpm = 128.4}),
        track({.id = "t3", .title = "Root song", .artist = "  Ben  ", .detectedBpm = 1280}),
        track<protocol::AppleMusicTrack>({.id = "t4", .title = "Apple tune", .folderId = "waltz"}),
        track<protocol::SpotifyTrack>({.id = "t5", .title = "Lost", .folderId = "missing-folder"}),
        track({.id = "t6", .title = "Manual wins", .folderId = "waltz", .detectedBpm = 128, .manualBpm = 64}),
    };
    return lib;
}

QStringList folderNames(const SearchResults& r) {
    QStringList out;
    for (const auto& hit : r.folders) out << QString::fromStdString(hit.folder->name);
    return out;
}
QStringList trackIds(const SearchResults& r) {
    QStringList out;
    for (const auto& hit : r.tracks) out << QString::fromStdString((*hit.track)->id);
    return out;
}

TEST(LibrarySearch, MatchesEveryFieldItNames) {
    const LibrarySearchIndex index(danceLibrary());
    const struct {
        const char* query;
        QStringList folders;
        QStringList tracks;  // in title order
    } cases[] = {
        // Rounded source and target tempos, as text; the manual tempo hides the detected one.
        {"128", {}, {"t1", "t3", "t2"}},
        {"apple", {}, {"t4"}},  // by the source label "apple music"
        // "Library root": the root's tracks, and tracks whose folder is gone.
        {"root", {}, {"t5", "t3"}},
        {"dance", {"Dance", "Latin", "Salsa"}, {"t1"}},  // by full path
        {"  CELIA ", {}, {"t1"}},
        {"ben", {}, {"t3"}},
        {"spotify", {}, {"t5"}},
        {"64", {}, {"t6"}},
        {"zzz", {}, {}},
        {"   ", {}, {}},
    };
    for (const auto& c : cases) {
        const auto r = index.search(QString::fromUtf8(c.query));
        EXPECT_EQ(folderNames(r), c.folders) << c.query;
        EXPECT_EQ(trackIds(r), c.tracks) << c.query;
    }
}

TEST(LibrarySearch, PathsAndSubtitlesNameTheFolders) {
    const auto lib = danceLibrary();
    const LibrarySearchIndex index(lib);
    const auto r = index.search(QStringLiteral("latin"));
    ASSERT_EQ(folderNames(r), (QStringList{"Latin", "Salsa"}));
    EXPECT_EQ(r.folders[0].path, QStringLiteral("Dance / Latin"));
    EXPECT_EQ(r.folders[1].path, QStringLiteral("Dance / Latin / Salsa"));
    ASSERT_EQ(trackIds(r), (QStringList{"t1"}));
    EXPECT_EQ(r.tracks[0].subtitle, QStringLiteral("Celia Cruz · upload · 128 BPM · Dance / Latin / Salsa"));

    EXPECT_EQ(index.search(QStringLiteral("root")).tracks.back().subtitle,
              QStringLiteral("Ben · upload · 1280 BPM · Library root"));
}

TEST(LibrarySearch, ShowsTheFirstThirtyFoldersAndEightyTracksInOrder) {
    auto lib = std::make_shared<protocol::Library>();
    for (int i = 0; i < 100; ++i) {
        const auto n = std::to_string(199 - i);  // created in reverse title order
        lib->folders.push_back(folder("f" + n, "Match " + n));
        lib->tracks.push_back(track({.id = "t" + n, .title = "match " + n}));
    }
    const auto r = LibrarySearchIndex(lib).search(QStringLiteral("match"));
    ASSERT_EQ(r.folders.size(), 30u);
    ASSERT_EQ(r.tracks.size(), 80u);
    EXPECT_EQ(r.folders.front().folder->name, "Match 100");
    EXPECT_EQ(r.folders.back().folder->name, "Match 129");
    EXPECT_EQ((*r.tracks.front().track)->title, "match 100");
    EXPECT_EQ((*r.tracks.back().track)->title, "match 179");
}

TEST(LibrarySearch, LoopingParentsEndThePath) {
    auto lib = std::make_shared<protocol::Library>();
    lib->folders = {folder("x", "X", "y"), folder("y", "Y", "x")};
    lib->tracks = {track({.id = "t", .title = "t", .folderId = "x"})};
    const auto r = LibrarySearchIndex(lib).search(QStringLiteral("x"));
    EXPECT_EQ(r.folders.size(), 2u);
    EXPECT_EQ(r.tracks.size(), 1u);

    // A loop hanging below a proper folder, and one of a single folder.
    lib->folders = {folder("top", "Top"), folder("a", "A", "b"), folder("b", "B", "a"),
                    folder("self", "Self", "self"), folder("under", "Under", "a")};
    const LibrarySearchIndex looped(lib);
    EXPECT_EQ(looped.search(QStringLiteral("under")).folders.size(), 1u);
    EXPECT_EQ(looped.search(QStringLiteral("self")).folders.size(), 1u);
    EXPECT_EQ(looped.search(QStringLiteral("a")).folders.size(), 3u) << "A, and B and Under below it";
}

// A chain of folders, each inside the one before: matches that span the
// names of several folders are found at every depth, and a shown path stays
// one line's worth, however deep the folder.
TEST(LibrarySearch, DeepChainsMatchAcrossNamesAndShowAShortPath) {
    constexpr int kDepth = 3'000;
    auto lib = std::make_shared<protocol::Library>();
    for (int i = 0; i < kDepth; ++i) {
        const auto n = std::to_string(i);
        lib->folders.push_back(
            folder("f" + n, "L" + n,
                   i > 0 ? std::optional<std::string>("f" + std::to_string(i - 1)) : std::nullopt));
    }
    lib->tracks = {track({.id = "deep", .title = "Bottom", .folderId = "f" + std::to_string(kDepth - 1)}),
                   track({.id = "top", .title = "Top", .folderId = "f0"})};
    const LibrarySearchIndex index(lib);
    const struct {
        const char* query;
        std::size_t folders;
        QStringList tracks;
    } cases[] = {
        {"l2998 / l2999", 1, {"deep"}},    // the last two names only
        {"l0 / l1 / l2 /", 30, {"deep"}},  // from the top, across three names
        {"8 / l29", 30, {"deep"}},         // the end of one name and the start of the next
        {"l0", 30, {"deep", "top"}},       // every path starts with it
        {"l2999 / ", 0, {}},               // nothing lies below the last folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto r = index.search(QString::fromUtf8(c.query));
        EXPECT_EQ(r.folders.size(), c.folders);
        EXPECT_EQ(trackIds(r), c.tracks);
    }
    const auto bottom = index.search(QStringLiteral("l2999"));
    ASSERT_EQ(bottom.folders.size(), 1u);
    EXPECT_TRUE(bottom.folders[0].path.startsWith(QStringLiteral("L0 / L1 / L2 / ")));
    EXPECT_LE(bottom.folders[0].path.size(), LibrarySearchIndex::kMaxShownPath + 1);
    EXPECT_TRUE(bottom.folders[0].path.endsWith(QChar(0x2026)));
    ASSERT_EQ(bottom.tracks.size(), 1u);
    EXPECT_LE(bottom.tracks[0].subtitle.size(), LibrarySearchIndex::kMaxShownPath + 20);
}

}  // namespace
}  // namespace korvanta::library
