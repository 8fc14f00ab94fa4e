#include "screens/library/library_body_model.h"
#include "fake_clock.h"
#include "library_builders.h"
#include "screens/library/library_view_cache.h"
#include "state/library_notifier.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvanta::library {

[[maybe_unused]] static void PrintTo(const ItemLine& line, std::ostream* os) {
    *os << '"' << line.text.toStdString() << "\" " << lineToneName(line.tone).toStdString();
}
[[maybe_unused]] static void PrintTo(const RowLines& lines, std::ostream* os) {
    PrintTo(lines.status, os);
    *os << " / ";
    PrintTo(lines.detail, os);
}

namespace {

using testing::folder;
using testing::track;

protocol::Library bigLibrary() {
    protocol::Library lib;
    lib.userId = "u1";
    lib.folders = {folder("a", "A", std::nullopt, 1), folder("b", "B", std::nullopt, 2)};
    for (int i = 0; i < 20; ++i) {
        lib.tracks.push_back(track({.id = "t" + std::to_string(i),
                                    .title = "Song " + std::to_string(i),
                                    .sortOrder = static_cast<double>(i)}));
    }
    for (int i = 0; i < 5; ++i) {
        lib.tracks.push_back(track({.id = "a" + std::to_string(i),
                                    .title = "In A",
                                    .folderId = "a",
                                    .sortOrder = static_cast<double>(i)}));
    }
    return lib;
}

// Every change the model announces, in order.
struct Announcements {
    explicit Announcements(QAbstractItemModel& model)
        : changed(&model, &QAbstractItemModel::dataChanged),
          inserted(&model, &QAbstractItemModel::rowsInserted),
          removed(&model, &QAbstractItemModel::rowsRemoved),
          moved(&model, &QAbstractItemModel::rowsMoved),
          reset(&model, &QAbstractItemModel::modelReset),
          layout(&model, &QAbstractItemModel::layoutChanged) {}
    std::vector<int> changedRows() const {
        std::vector<int> rows;
        for (const auto& args : changed) {
            for (int r = args[0].toModelIndex().row(); r <= args[1].toModelIndex().row(); ++r)
                rows.push_back(r);
        }
        return rows;
    }
    int structural() const {
        return inserted.count() + removed.count() + moved.count() + reset.count() + layout.count();
    }
    QSignalSpy changed, inserted, removed, moved, reset, layout;
};

class LibraryBodyModelTest : public ::testing::Test {
protected:
    void show(std::shared_ptr<const protocol::Library> library) {
        inputs.library = cache.adopt(std::move(library));
        model.update(inputs, cache.contents(inputs.folder));
    }
    int rowOf(const std::string& key) const {
        for (std::size_t i = 0; i < model.rows().size(); ++i) {
            if (model.rows()[i].key == key) return static_cast<int>(i);
        }
        return -1;
    }

    LibraryViewCache cache;
    LibraryBodyModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    BodyInputs inputs;
    QObject owner;
    LibraryNotifier notifier{&owner};
};

TEST_F(LibraryBodyModelTest, ADeltaChangesExactlyItsRows) {
    notifier.set(bigLibrary());
    show(notifier.value());
    ASSERT_EQ(rowOf("track-t7"), 12);  // quick pick, header, two folders, header, t0…
    Announcements seen(model);

    protocol::LibraryDelta delta;
    delta.userId = "u1";
    delta.trackUpserts = {track({.id = "t7", .title = "Renamed", .sortOrder = 7}),
                          track({.id = "t12", .title = "Song 12", .sortOrder = 12, .artist = "New artist"})};
    notifier.applyDelta(delta);
    show(notifier.value());

    EXPECT_EQ(seen.changedRows(), (std::vector<int>{rowOf("track-t7"), rowOf("track-t12")}));
    EXPECT_EQ(seen.structural(), 0);
    EXPECT_EQ(model.data(model.index(rowOf("track-t7")), LibraryBodyModel::TitleRole),
              QStringLiteral("Renamed"));
}

TEST_F(LibraryBodyModelTest, DeletesAndNewTracksComeAndGoInPlace) {
    notifier.set(bigLibrary());
    show(notifier.value());
    const int before = model.rowCount();
    Announcements seen(model);

    protocol::LibraryDelta delta;
    delta.userId = "u1";
    delta.trackDeletes = {"t3", "t4"};
    delta.trackUpserts = {track({.id = "new", .title = "New", .sortOrder = 9.5})};
    notifier.applyDelta(delta);
    show(notifier.value());

    EXPECT_EQ(model.rowCount(), before - 1);
    EXPECT_EQ(seen.removed.count(), 1);  // t3 and t4 as one run
    EXPECT_EQ(seen.inserted.count(), 1);
    EXPECT_EQ(rowOf("track-new"), rowOf("track-t9") + 1);
    EXPECT_EQ(seen.reset.count(), 0);
    EXPECT_EQ(seen.moved.count(), 0);
    // The rows after the deleted ones only moved up: nothing to repaint.
    EXPECT_TRUE(seen.changedRows().empty());
    EXPECT_EQ(model.trackRowsStart(), rowOf("track-t0"));
}

TEST_F(LibraryBodyModelTest, ARoomPushWithTheSameLibraryRecomputesNothing) {
    auto first = std::make_shared<const protocol::Library>(bigLibrary());
    show(first);
    const auto version = cache.folderViewVersion();
    Announcements seen(model);

    // A member's library arrives again, fetched anew but unchanged.
    show(std::make_shared<const protocol::Library>(bigLibrary()));
    EXPECT_EQ(cache.library(), first);
    EXPECT_EQ(cache.folderViewVersion(), version);
    EXPECT_EQ(seen.changed.count() + seen.structural(), 0);

    // A real change does.
    auto changed = bigLibrary();
    changed.tracks.pop_back();
    show(std::make_shared<const protocol::Library>(changed));
    EXPECT_NE(cache.folderViewVersion(), version);
}

TEST_F(LibraryBodyModelTest, OpeningAFolderSwapsRowsWithoutAReset) {
    notifier.set(bigLibrary());
    show(notifier.value());
    Announcements seen(model);
    inputs.folder = "a";
    show(notifier.value());
    EXPECT_EQ(seen.reset.count(), 0);
    EXPECT_EQ(rowOf("quick-pick"), -1);
    EXPECT_EQ(rowOf("track-a0"), 1);  // after the header
    EXPECT_EQ(rowOf("track-t0"), -1);

    inputs.folder = "b";
    show(notifier.value());
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0), LibraryBodyModel::TextRole), QStringLiteral("This folder is empty"));
    inputs.folder = std::nullopt;
    inputs.error = QStringLiteral("Something went wrong. Please try again.");
    show(std::make_shared<const protocol::Library>());
    EXPECT_EQ(model.data(model.index(0), LibraryBodyModel::KindRole), QStringLiteral("banner"));
    EXPECT_EQ(model.data(model.index(1), LibraryBodyModel::TextRole),
              QStringLiteral("Your library is empty"));
}

TEST_F(LibraryBodyModelTest, TheEmptyStateSaysWhoseLibraryItIsAndWhatCanBeDone) {
    const QString fill = QStringLiteral(
        "Upload audio from disk, paste a Spotify, YouTube, or Apple Music link, or drag files anywhere on "
        "this screen.");
    // A link import names no owner, so a member's library is filled from disk only.
    const QString upload = QStringLiteral("Upload audio from disk, or drag files anywhere on this screen.");
    const QString nothing = QStringLiteral("Nothing has been added here yet.");
    const struct {
        const char* name;
        std::optional<QString> owner;
        bool canWrite;
        std::optional<std::string> folder;
        const char* title;
        QString text;
        // The buttons offer the ways the text names.
        bool uploadOffered;
        bool importOffered;
    } cases[] = {
        {"own root", std::nullopt, true, std::nullopt, "Your library is empty", fill, true, true},
        {"member's writable root", QStringLiteral("Anna"), true, std::nullopt, "Anna's library is empty",
         upload, true, false},
        {"member's read-only root", QStringLiteral("Ben"), false, std::nullopt, "Ben's library is empty",
         nothing, false, false},
        {"member's read-only folder", QStringLiteral("Ben"), false, "gone", "This folder is empty", nothing,
         false, false},
    };
    for (const auto& c : cases) {
        inputs.ownerName = c.owner;
        inputs.canWrite = c.canWrite;
        inputs.folder = c.folder;
        show(std::make_shared<const protocol::Library>());
        const int empty = rowOf("empty");
        ASSERT_NE(empty, -1) << c.name;
        EXPECT_EQ(model.data(model.index(empty), LibraryBodyModel::TextRole), QString::fromUtf8(c.title))
            << c.name;
        EXPECT_EQ(model.data(model.index(empty), LibraryBodyModel::SubtitleRole), c.text) << c.name;
        EXPECT_EQ(model.data(model.index(empty), LibraryBodyModel::UploadOfferedRole), c.uploadOffered)
            << c.name;
        EXPECT_EQ(model.data(model.index(empty), LibraryBodyModel::ImportOfferedRole), c.importOffered)
            << c.name;
    }
}

TEST_F(LibraryBodyModelTest, AFailureShowsAboveSearchResultsToo) {
    show(std::make_shared<const protocol::Library>(bigLibrary()));
    inputs.error = QStringLiteral("The server had a problem. Please try again.");
    inputs.query = QStringLiteral("song");
    for (const char* query : {"song", "no such thing"}) {
        inputs.query = QString::fromUtf8(query);
        const SearchResults results = cache.searchIndex().search(inputs.query);
        model.update(inputs, cache.contents(inputs.folder), &results);
        ASSERT_EQ(rowOf("banner"), 0) << query;
        EXPECT_EQ(model.data(model.index(0), LibraryBodyModel::TextRole), *inputs.error);
    }
}

TEST_F(LibraryBodyModelTest, SyncedFoldersCarryTheirStatusInRowsAndTiles) {
    korvanta::testing::FakeClock clock;
    model.setClock(&clock);
    auto lib = bigLibrary();
    lib.folders[0].lockedSource = protocol::FolderLockedSource::spotify;
    lib.folders[0].syncedAt = clock.epochMs() - 5 * 60'000;
    lib.folders[1].targetBpm = 128;
    auto failed = folder("c", "C", std::nullopt, 3);
    failed.lockedSource = protocol::FolderLockedSource::spotify;
    failed.syncState = protocol::FolderSyncState::error;
    lib.folders.push_back(failed);
    show(std::make_shared<const protocol::Library>(lib));

    const auto at = [&](const char* key) { return model.index(rowOf(key)); };
    EXPECT_EQ(model.data(at("folder-a"), LibraryBodyModel::SyncStatusRole), QStringLiteral("Synced 5m ago"));
    EXPECT_EQ(model.data(at("folder-a"), LibraryBodyModel::SyncFaultRole), false);
    EXPECT_EQ(model.data(at("folder-b"), LibraryBodyModel::SyncStatusRole), QString());
    EXPECT_EQ(model.data(at("folder-c"), LibraryBodyModel::SyncStatusRole),
              QStringLiteral("Sync failed — tap ⋯ to retry"));
    EXPECT_EQ(model.data(at("folder-c"), LibraryBodyModel::SyncFaultRole), true);

    inputs.grid = true;
    inputs.columns = 8;
    show(std::make_shared<const protocol::Library>(lib));
    const auto tiles = model.data(at("folder-line-0"), LibraryBodyModel::ItemsRole).toList();
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_EQ(tiles[0].toMap()[QStringLiteral("syncStatus")], QStringLiteral("Synced 5m ago"));
    EXPECT_EQ(tiles[1].toMap()[QStringLiteral("syncStatus")], QString());
    EXPECT_EQ(tiles[2].toMap()[QStringLiteral("syncFault")], true);
}

// The lines under a folder's or a track's title, as a tile (one line) and as
// a row (a status line, then a detail line) draw them, and their tones.
TEST(LibraryItemLines, FoldersAndTracksSayTheirLineInItsTone) {
    constexpr std::int64_t now = 1'000'000'000;
    const auto synced = [&](std::optional<protocol::FolderSyncState> state, std::optional<double> bpm) {
        auto f = folder("f", "F", std::nullopt, 0, bpm);
        f.lockedSource = protocol::FolderLockedSource::spotify;
        f.syncState = state;
        f.syncedAt = now - 5 * 60'000;
        return f;
    };
    const ItemLine none{};
    const ItemLine target{QStringLiteral("Target 86 BPM"), LineTone::accent};
    const ItemLine fresh{QStringLiteral("Synced 5m ago"), LineTone::plain};
    const ItemLine failed{QStringLiteral("Sync failed — tap ⋯ to retry"), LineTone::fault};
    const ItemLine gone{QStringLiteral("No longer on Spotify"), LineTone::fault};
    const ItemLine syncing{QStringLiteral("Syncing with Spotify…"), LineTone::plain};
    struct Case {
        const char* name;
        protocol::Folder folder;
        ItemLine tile;
        RowLines row;
    };
    const Case cases[] = {
        {"synced", synced(std::nullopt, std::nullopt), fresh, {fresh, none}},
        // The tile has one line: the sync's news before the tempo; the row
        // tells both.
        {"synced with a target tempo", synced(protocol::FolderSyncState::ok, 86), fresh, {fresh, target}},
        {"sync failed", synced(protocol::FolderSyncState::error, 86), failed, {failed, target}},
        {"no longer on Spotify", synced(protocol::FolderSyncState::unavailable, std::nullopt), gone, {gone, none}},
        {"syncing", synced(protocol::FolderSyncState::syncing, std::nullopt), syncing, {syncing, none}},
        {"target tempo", folder("f", "F", std::nullopt, 0, 86), target, {none, target}},
        {"plain folder", folder("f", "F"), {QStringLiteral("Folder"), LineTone::plain}, {none, none}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folderTileLine(c.folder, now), c.tile) << c.name;
        EXPECT_EQ(folderRowLines(c.folder, now), c.row) << c.name;
    }

    const auto song = track({.id = "t", .title = "T", .artist = "Ann", .durationMs = 185'000, .manualBpm = 120});
    EXPECT_EQ(trackRowLines(song), (RowLines{{}, {QStringLiteral("Ann · 03:05 · 120 BPM"), LineTone::plain}}));
    EXPECT_EQ(lineToneName(LineTone::plain), QStringLiteral("plain"));
    EXPECT_EQ(lineToneName(LineTone::accent), QStringLiteral("accent"));
    EXPECT_EQ(lineToneName(LineTone::fault), QStringLiteral("fault"));
}

// The rows and the tiles carry those lines for the views to draw as given.
TEST_F(LibraryBodyModelTest, RowsAndTilesCarryTheirLinesAndTones) {
    korvanta::testing::FakeClock clock;
    model.setClock(&clock);
    auto lib = bigLibrary();
    lib.folders[0].lockedSource = protocol::FolderLockedSource::spotify;
    lib.folders[0].syncState = protocol::FolderSyncState::error;
    lib.folders[0].targetBpm = 86;
    lib.folders[1].targetBpm = 128;
    lib.folders.push_back(folder("c", "C", std::nullopt, 3));
    lib.tracks[0] = track({.id = "t0", .title = "Song 0", .artist = "Ann", .durationMs = 185'000, .manualBpm = 120});
    show(std::make_shared<const protocol::Library>(lib));

    const auto role = [&](const char* key, int r) { return model.data(model.index(rowOf(key)), r).toString(); };
    const QString failed = QStringLiteral("Sync failed — tap ⋯ to retry");
    EXPECT_EQ(role("folder-a", LibraryBodyModel::StatusLineRole), failed);
    EXPECT_EQ(role("folder-a", LibraryBodyModel::StatusToneRole), QStringLiteral("fault"));
    EXPECT_EQ(role("folder-a", LibraryBodyModel::DetailLineRole), QStringLiteral("Target 86 BPM"));
    EXPECT_EQ(role("folder-a", LibraryBodyModel::DetailToneRole), QStringLiteral("accent"));
    EXPECT_EQ(role("folder-c", LibraryBodyModel::StatusLineRole), QString());
    EXPECT_EQ(role("folder-c", LibraryBodyModel::DetailLineRole), QString());
    EXPECT_EQ(role("track-t0", LibraryBodyModel::StatusLineRole), QString());
    EXPECT_EQ(role("track-t0", LibraryBodyModel::DetailLineRole), QStringLiteral("Ann · 03:05 · 120 BPM"));
    EXPECT_EQ(role("track-t0", LibraryBodyModel::DetailToneRole), QStringLiteral("plain"));
    EXPECT_EQ(role("header-folders", LibraryBodyModel::DetailLineRole), QString());

    inputs.grid = true;
    inputs.columns = 8;
    show(std::make_shared<const protocol::Library>(lib));
    const auto tiles = [&](const char* key) {
        QStringList lines;
        for (const auto& tile : model.data(model.index(rowOf(key)), LibraryBodyModel::ItemsRole).toList())
            lines << tile.toMap()["line"].toString() + " / " + tile.toMap()["lineTone"].toString();
        return lines;
    };
    EXPECT_EQ(tiles("folder-line-0"),
              (QStringList{failed + " / fault", "Target 128 BPM / accent", "Folder / plain"}));
    EXPECT_EQ(tiles("track-line-0").front(), QStringLiteral("Ann · 120 BPM · 03:05 / plain"));
}

TEST_F(LibraryBodyModelTest, TileLinesAndSelectionChangeOnlyTheirLine) {
    inputs.grid = true;
    inputs.columns = 8;
    notifier.set(bigLibrary());
    show(notifier.value());
    // 20 root tracks in lines of 8: 8, 8, 4.
    ASSERT_NE(rowOf("track-line-2"), -1);
    EXPECT_EQ(model.data(model.index(rowOf("track-line-2")), LibraryBodyModel::ItemsRole).toList().size(), 4);
    EXPECT_EQ(model.data(model.index(rowOf("track-line-1")), LibraryBodyModel::IndexRole), 8);
    Announcements seen(model);

    inputs.selected = {"t9"};
    show(notifier.value());
    EXPECT_EQ(seen.changedRows(), (std::vector<int>{rowOf("track-line-1")}));
    EXPECT_EQ(seen.structural(), 0);

    // Wider: fewer lines, the last one leaves.
    inputs.columns = 10;
    show(notifier.value());
    EXPECT_EQ(rowOf("track-line-2"), -1);
    EXPECT_EQ(seen.reset.count(), 0);
}

// A folder's cover mosaic and the tempo its tile's pill names, as rows and
// as tiles: the tempo rounded halves away from zero, nothing without one.
TEST_F(LibraryBodyModelTest, FoldersCarryTheirCoversAndTheirRoundedTargetTempo) {
    auto lib = bigLibrary();
    lib.folders[0].previewCoverUrls = std::vector<std::string>{"/c/1", "/c/2"};
    lib.folders[0].targetBpm = 119.5;
    notifier.set(lib);
    show(notifier.value());
    const auto covers = [&](const std::string& key) {
        return model.data(model.index(rowOf(key)), LibraryBodyModel::CoversRole).toStringList();
    };
    EXPECT_EQ(covers("folder-a"), (QStringList{"/c/1", "/c/2"}));
    EXPECT_EQ(covers("folder-b"), QStringList());
    EXPECT_EQ(model.data(model.index(rowOf("folder-a")), LibraryBodyModel::TargetLineRole),
              QStringLiteral("Target 120 BPM"));

    inputs.grid = true;
    inputs.columns = 4;
    show(notifier.value());
    const QVariantList tiles =
        model.data(model.index(rowOf("folder-line-0")), LibraryBodyModel::ItemsRole).toList();
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0].toMap()["covers"].toStringList(), (QStringList{"/c/1", "/c/2"}));
    EXPECT_EQ(tiles[0].toMap()["tempoPill"], QStringLiteral("120 BPM"));
    EXPECT_EQ(tiles[1].toMap()["covers"].toStringList(), QStringList());
    EXPECT_EQ(tiles[1].toMap()["tempoPill"], QString());
}

TEST_F(LibraryBodyModelTest, AMovedAwayItemStaysHiddenWhileTheLibraryStillShowsIt) {
    notifier.set(bigLibrary());
    show(notifier.value());
    inputs.hiddenId = "t5";
    show(notifier.value());
    EXPECT_EQ(rowOf("track-t5"), -1);
    inputs.hiddenId = "b";
    show(notifier.value());
    EXPECT_EQ(rowOf("folder-b"), -1);
    EXPECT_NE(rowOf("track-t5"), -1);
}

TEST_F(LibraryBodyModelTest, ATrackIdTwiceKeepsBothRows) {
    protocol::Library lib = bigLibrary();
    lib.tracks.push_back(track({.id = "t1", .title = "Again", .sortOrder = 1.5}));
    show(std::make_shared<const protocol::Library>(lib));
    lib.tracks.pop_back();
    show(std::make_shared<const protocol::Library>(lib));
    lib.tracks.push_back(track({.id = "t1", .title = "Again", .sortOrder = 30}));
    show(std::make_shared<const protocol::Library>(lib));
    int count = 0;
    for (const auto& row : model.rows()) count += row.key == "track-t1";
    EXPECT_EQ(count, 2);
    EXPECT_EQ(model.rows().size(), bodyRows(inputs, cache.contents(std::nullopt)).size());
}

}  // namespace
}  // namespace korvanta::library
