#include "screens/library/folder_view.h"
#include "library_builders.h"

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using testing::folder;
using testing::track;

std::vector<std::string> ids(const std::vector<const protocol::Folder*>& folders) {
    std::vector<std::string> out;
    for (const auto* f : folders) out.push_back(f->id);
    return out;
}

TEST(FolderView, CrumbPathWalksUpAndStopsWherePartsAreMissingOrLoop) {
    protocol::Library lib;
    lib.folders = {
        folder("dance", "Dance"),
        folder("latin", "Latin", "dance"),
        folder("salsa", "Salsa", "latin"),
        folder("orphan", "Orphan", "gone"),  // its parent is not in the library
        folder("a", "A", "b"),
        folder("b", "B", "a"),  // a loop the server should never send
        folder("self", "Self", "self"),
    };
    const struct {
        FolderId open;
        std::vector<std::string> path;
    } cases[] = {
        {std::nullopt, {}},     {"dance", {"dance"}}, {"salsa", {"dance", "latin", "salsa"}},
        {"orphan", {"orphan"}}, {"missing", {}},      {"a", {"b", "a"}},
        {"self", {"self"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(crumbPath(lib, c.open)), c.path) << c.open.value_or("<root>");
}

TEST(FolderView, ContentsAreTheDirectChildrenBySortOrder) {
    protocol::Library lib;
    lib.folders = {folder("b", "B", std::nullopt, 2), folder("a", "A", std::nullopt, 1),
                   folder("sub", "Sub", "a", 0)};
    lib.tracks = {track({.id = "t3", .title = "3", .sortOrder = 3}),
                  track({.id = "t1", .title = "1", .sortOrder = 1}),
                  track({.id = "in-a", .title = "x", .folderId = "a"}),
                  track({.id = "in-sub", .title = "y", .folderId = "sub"})};
    const auto root = folderContents(lib, std::nullopt);
    EXPECT_EQ(ids(root.folders), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(root.tracks.size(), 2u);
    EXPECT_EQ((*root.tracks[0])->id, "t1");
    EXPECT_EQ((*root.tracks[1])->id, "t3");

    const auto a = folderContents(lib, "a");
    EXPECT_EQ(ids(a.folders), (std::vector<std::string>{"sub"}));
    ASSERT_EQ(a.tracks.size(), 1u);  // the subfolder's track stays there
    EXPECT_EQ((*a.tracks[0])->id, "in-a");
}

TEST(FolderView, QuickPickCountsUploadsDirectlyInsideAndOrdersByCountThenName) {
    const auto upload = [](std::string id, std::string folderId) {
        return track({.id = std::move(id), .title = "t", .folderId = std::move(folderId)});
    };
    struct Case {
        const char* name;
        protocol::Library lib;
        std::vector<std::pair<std::string, int>> chips;
    };
    Case one{"one root folder", {}, {}};
    one.lib.folders = {folder("salsa", "salsa")};
    one.lib.tracks = {upload("1", "salsa")};

    Case ties{"equal counts by name ignoring case", {}, {{"bachata", 0}, {"salsa", 0}}};
    ties.lib.folders = {folder("salsa", "salsa"), folder("bachata", "Bachata")};

    Case counted{"more uploads first; other sources and subfolders do not count", {}, {{"b", 2}, {"a", 1}}};
    counted.lib.folders = {folder("a", "A"), folder("b", "B"), folder("a-sub", "Sub", "a")};
    counted.lib.tracks = {upload("1", "a"),
                          upload("2", "b"),
                          upload("3", "b"),
                          upload("4", "a-sub"),
                          upload("5", "a-sub"),
                          upload("6", "a-sub"),
                          track<protocol::SpotifyTrack>({.id = "s1", .title = "s", .folderId = "a"}),
                          track<protocol::SpotifyTrack>({.id = "s2", .title = "s", .folderId = "a"})};

    for (const Case& c : {one, ties, counted}) {
        std::vector<std::pair<std::string, int>> got;
        for (const auto& chip : quickPick(c.lib)) got.emplace_back(chip.folderId, chip.count);
        EXPECT_EQ(got, c.chips) << c.name;
    }
}

TEST(FolderView, GridColumnsFitTilesWithTheirGapsAndNeverDropBelowOne) {
    const struct {
        double width, tile;
        int columns;
    } cases[] = {
        {1000, 168, 5}, {1000, 280, 3}, {344, 168, 2}, {343, 168, 1},
        {100, 168, 1},  {0, 120, 1},    {720, 120, 5}, {1280, 220, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gridColumns(c.width, c.tile), c.columns) << c.width << " " << c.tile;
}

TEST(FolderView, ZoomStartsFromTheOpeningItemOnlyWhenGoingDeeper) {
    const Rect body{100, 50, 800, 600};
    const struct {
        const char* name;
        bool deeper;
        std::optional<Rect> from;
        std::optional<Rect> box;
        ZoomOrigin origin;
    } cases[] = {
        {"tile in the top-left quarter", true, Rect{180, 120, 40, 40}, body, {-0.75, -0.7}},
        {"centre of the body", true, Rect{480, 330, 40, 40}, body, {0, 0}},
        {"item outside the body is clamped", true, Rect{2000, -500, 10, 10}, body, {1, -1}},
        {"going up", false, Rect{180, 110, 40, 40}, body, {0, 0}},
        {"opened without an item", true, std::nullopt, body, {0, 0}},
        {"body not laid out", true, Rect{180, 110, 40, 40}, std::nullopt, {0, 0}},
        {"body without height", true, Rect{180, 110, 40, 40}, Rect{0, 0, 800, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        const auto o = zoomOrigin(c.deeper, c.from, c.box);
        EXPECT_NEAR(o.x, c.origin.x, 1e-9) << c.name;
        EXPECT_NEAR(o.y, c.origin.y, 1e-9) << c.name;
    }
}

TEST(FolderView, SubtreeGathersEveryLevelAndSurvivesALoop) {
    const std::vector<protocol::Folder> folders = {folder("a", "A"),      folder("b", "B", "a"),
                                                   folder("c", "C", "b"), folder("d", "D"),
                                                   folder("x", "X", "y"), folder("y", "Y", "x")};
    EXPECT_EQ(folderSubtree(folders, "a"), (std::unordered_set<std::string>{"a", "b", "c"}));
    EXPECT_EQ(folderSubtree(folders, "d"), (std::unordered_set<std::string>{"d"}));
    EXPECT_EQ(folderSubtree(folders, "x"), (std::unordered_set<std::string>{"x", "y"}));
}

}  // namespace
}  // namespace korvanta::library
