#include "library_builders.h"
#include "screens/library/library_body_model.h"
#include "screens/library/library_drag.h"
#include "screens/library/library_view_cache.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using testing::folder;
using testing::track;

TEST(ReorderGapTest, TheItemsBetweenSlideTowardsTheDraggedOnesPlace) {
    struct Case {
        ReorderGap gap;
        std::vector<int> shifts;  // for the places 0…4
    };
    const std::vector<Case> cases = {
        {{false, 1, 1}, {0, 0, 0, 0, 0}},
        {{false, 0, 3}, {3, -1, -1, -1, 0}},
        {{false, 3, 1}, {0, 1, 1, -2, 0}},
        {{false, 4, 0}, {1, 1, 1, 1, -4}},
    };
    for (const auto& k : cases) {
        std::vector<int> shifts;
        for (int i = 0; i < 5; ++i) shifts.push_back(gapShift(k.gap, i));
        EXPECT_EQ(shifts, k.shifts) << k.gap.from << "→" << k.gap.to;
    }
}

TEST(ReorderGapTest, TilesStepOverTheUploadPlaceholdersCell) {
    // Tracks 0…4; the placeholder takes the cell before track 2.
    const ReorderGap gap{false, 0, 3};
    std::vector<int> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(gapCellShift(gap, i, 2));
    EXPECT_EQ(cells, (std::vector<int>{4, -1, -2, -1, 0}));
    cells.clear();
    for (int i = 0; i < 5; ++i) cells.push_back(gapCellShift(gap, i, std::nullopt));
    EXPECT_EQ(cells, (std::vector<int>{3, -1, -1, -1, 0}));
}

protocol::Library sixTracks() {
    protocol::Library lib;
    lib.userId = "u1";
    lib.folders = {folder("a", "A", std::nullopt, 1), folder("b", "B", std::nullopt, 2)};
    for (int i = 0; i < 6; ++i) {
        lib.tracks.push_back(track({.id = "t" + std::to_string(i),
                                    .title = "Song " + std::to_string(i),
                                    .sortOrder = static_cast<double>(i)}));
    }
    return lib;
}

// The root of six tracks and two folders, as rows or as lines of four
// tiles, with files about to land before the third track.
class ReorderGapBodyTest : public ::testing::Test {
protected:
    void show(bool grid, bool phantom) {
        inputs.library = cache.adopt(std::make_shared<const protocol::Library>(sixTracks()));
        inputs.grid = grid;
        inputs.columns = 4;
        if (phantom) inputs.phantom = DropPhantom{2, {}, false, "pending"};
        model.update(inputs, cache.contents(inputs.folder));
    }
    int rowOf(const std::string& key) const {
        for (std::size_t i = 0; i < model.rows().size(); ++i) {
            if (model.rows()[i].key == key) return static_cast<int>(i);
        }
        return -1;
    }
    QVariant shiftOf(const std::string& key) const {
        return model.data(model.index(rowOf(key)), LibraryBodyModel::DragShiftRole);
    }

    LibraryViewCache cache;
    LibraryBodyModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    BodyInputs inputs;
};

TEST_F(ReorderGapBodyTest, APlaceInASectionLeavesOutTheUploadPlaceholder) {
    struct Case {
        bool grid;
        std::string row;
        int column;
        bool folders;
        int index;
    };
    const std::vector<Case> cases = {
        // Rows: the placeholder's row stands for the track after it.
        {false, "track-t1", 0, false, 1},
        {false, "pending", 0, false, 2},
        {false, "track-t2", 0, false, 2},
        {false, "track-t5", 0, false, 5},
        {false, "folder-b", 0, true, 1},
        {false, "folder-b", 0, false, -1},
        {false, "track-t2", 0, true, -1},
        {false, "header-tracks", 0, false, -1},
        // Tiles: t0 t1 [placeholder] t2 | t3 t4 t5.
        {true, "track-line-0", 1, false, 1},
        {true, "track-line-0", 2, false, 2},
        {true, "track-line-0", 3, false, 2},
        {true, "track-line-1", 0, false, 3},
        {true, "track-line-1", 2, false, 5},
        {true, "track-line-1", 3, false, 5},
        {true, "folder-line-0", 1, true, 1},
        {true, "folder-line-0", 3, true, 1},
        {true, "folder-line-0", 0, false, -1},
    };
    for (const auto& k : cases) {
        show(k.grid, true);
        ASSERT_GE(rowOf(k.row), 0) << k.row;
        EXPECT_EQ(model.sectionIndexAt(rowOf(k.row), k.column, k.folders), k.index)
            << k.row << " column " << k.column;
    }
    EXPECT_EQ(model.sectionIndexAt(-1, 0, false), -1);
    EXPECT_EQ(model.sectionIndexAt(model.rowCount(), 0, false), -1);
}

// Where the keyboard may stand in each row, cell by cell as the tiles are
// laid: the upload placeholder's cell holds none, so the tiles after it
// keep their own ids.
TEST_F(ReorderGapBodyTest, EachRowsKeyboardStopsFollowItsCells) {
    struct Case {
        bool grid;
        std::string row;
        QStringList stops;
        QString section;
    };
    const std::vector<Case> cases = {
        {false, "folder-b", {"b"}, "folders"},
        {false, "track-t2", {"t2"}, "tracks"},
        {false, "pending", {}, ""},
        {false, "header-tracks", {}, ""},
        // Tiles: t0 t1 [placeholder] t2 | t3 t4 t5.
        {true, "track-line-0", {"t0", "t1", "", "t2"}, "tracks"},
        {true, "track-line-1", {"t3", "t4", "t5"}, "tracks"},
        {true, "folder-line-0", {"a", "b"}, "folders"},
    };
    for (const auto& k : cases) {
        show(k.grid, true);
        ASSERT_GE(rowOf(k.row), 0) << k.row;
        const QModelIndex at = model.index(rowOf(k.row));
        EXPECT_EQ(model.data(at, LibraryBodyModel::StopIdsRole).toStringList(), k.stops) << k.row;
        EXPECT_EQ(model.data(at, LibraryBodyModel::StopSectionRole).toString(), k.section) << k.row;
    }
}

TEST_F(ReorderGapBodyTest, RowsOfTheDraggedSectionSlideAsTheGapMoves) {
    show(false, false);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setReorderGap(ReorderGap{false, 3, 1});
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{LibraryBodyModel::DragShiftRole});
    const std::vector<std::pair<std::string, int>> expected = {
        {"track-t0", 0}, {"track-t1", 1}, {"track-t2", 1}, {"track-t3", -2},
        {"track-t4", 0}, {"folder-a", 0}, {"folder-b", 0}};
    for (const auto& [key, shift] : expected) EXPECT_EQ(shiftOf(key), QVariant(shift)) << key;
    // The same gap again announces nothing; none puts every row back.
    model.setReorderGap(ReorderGap{false, 3, 1});
    EXPECT_EQ(changed.count(), 1);
    model.setReorderGap(std::nullopt);
    EXPECT_EQ(shiftOf("track-t3"), QVariant(0));
    // A folder's gap moves only folders.
    model.setReorderGap(ReorderGap{true, 0, 1});
    EXPECT_EQ(shiftOf("folder-a"), QVariant(1));
    EXPECT_EQ(shiftOf("folder-b"), QVariant(-1));
    EXPECT_EQ(shiftOf("track-t1"), QVariant(0));
}

TEST_F(ReorderGapBodyTest, ThePlaceholderRowGoesAlongWithTheRowsAroundIt) {
    // Rows: t0 t1 [placeholder] t2 t3 t4 t5.
    struct Case {
        ReorderGap gap;
        std::vector<int> shifts;  // t0 t1 placeholder t2 t3
    };
    const std::vector<Case> cases = {
        {{false, 0, 3}, {3, -1, -1, -1, -1}}, {{false, 3, 0}, {1, 1, 1, 1, -3}},
        {{false, 1, 2}, {0, 1, -1, -1, 0}},   {{false, 2, 0}, {1, 1, 1, -2, 0}},
        {{false, 3, 2}, {0, 0, 0, 1, -1}},    {{false, 0, 1}, {1, -1, 0, 0, 0}},
        {{false, 4, 3}, {0, 0, 0, 0, 1}},     {{false, 2, 2}, {0, 0, 0, 0, 0}},
        {{true, 0, 1}, {0, 0, 0, 0, 0}},
    };
    show(false, true);
    const std::vector<std::string> keys = {"track-t0", "track-t1", "pending", "track-t2", "track-t3"};
    for (const auto& k : cases) {
        model.setReorderGap(k.gap);
        std::vector<int> shifts;
        for (const auto& key : keys) shifts.push_back(shiftOf(key).toInt());
        EXPECT_EQ(shifts, k.shifts) << k.gap.folders << " " << k.gap.from << "→" << k.gap.to;
    }
    // The place it answers for stays the track's after it.
    EXPECT_EQ(model.sectionIndexAt(rowOf("pending"), 0, false), 2);
    // Before the first track it stays above every row.
    inputs.phantom = DropPhantom{0, {}, false, "pending"};
    model.update(inputs, cache.contents(inputs.folder));
    model.setReorderGap(ReorderGap{false, 0, 2});
    EXPECT_EQ(shiftOf("pending"), QVariant(0));
    model.setReorderGap(ReorderGap{false, 2, 0});
    EXPECT_EQ(shiftOf("pending"), QVariant(0));
}

TEST_F(ReorderGapBodyTest, TilesSlideByCellsAcrossLinesAndPastThePlaceholder) {
    show(true, true);
    model.setReorderGap(ReorderGap{false, 0, 3});
    // One entry per tile of "items", the placeholder's too.
    EXPECT_EQ(shiftOf("track-line-0"), QVariant(QVariantList{4, -1, 0, -2}));
    EXPECT_EQ(shiftOf("track-line-1"), QVariant(QVariantList{-1, 0, 0}));
    EXPECT_EQ(shiftOf("folder-line-0"), QVariant(QVariantList{0, 0}));
    EXPECT_EQ(model.data(model.index(rowOf("track-line-0")), LibraryBodyModel::ItemsRole).toList().size(), 4);
}

}  // namespace
}  // namespace korvanta::library
