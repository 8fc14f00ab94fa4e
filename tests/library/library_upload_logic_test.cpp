#include "screens/library/library_upload_logic.h"
#include "library_builders.h"
#include "run_task.h"
#include "screens/library/library_upload_flow.h"

#include <gtest/gtest.h>

#include <coroutine>
#include <deque>

namespace korvanta::library {
namespace {

// Three columns of 168 px tiles (a pitch of 176 by 236), six tracks.
TEST(LibraryDropIndexTest, GridGoesToTheNearestBoundaryOnTheRowUnderThePointer) {
    struct Case {
        double x, y;
        std::optional<int> phantom;
        int expected;
    };
    const Case cases[] = {
        {-5, -5, std::nullopt, 0},
        {0, 10, std::nullopt, 0},
        {87, 10, std::nullopt, 0},
        {88, 10, std::nullopt, 1},
        {263, 10, std::nullopt, 1},
        {264, 10, std::nullopt, 2},
        {500, 10, std::nullopt, 3},
        {10, 235, std::nullopt, 0},
        {10, 236, std::nullopt, 3},
        {10, 471, std::nullopt, 3},
        {88, 471, std::nullopt, 4},
        {10, 472, std::nullopt, 6},
        {10, 5000, std::nullopt, 6},
        // The preview tile at 1 takes a cell: the pointer's cell counts one less past it.
        {264, 10, 1, 1},
        {88, 10, 1, 1},
        {88, 10, 0, 0},
        {10, 236, 3, 3},
        {88, 236, 3, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gridInsertIndex(QPointF(c.x, c.y), 3 * 176 - 8, 168, 6, c.phantom), c.expected)
            << "x " << c.x << " y " << c.y << " phantom " << c.phantom.value_or(-1);
    }
    EXPECT_EQ(gridInsertIndex(QPointF(1000, 0), 100, 168, 6, std::nullopt), 1) << "one column at least";
}

TEST(LibraryDropIndexTest, RowsTakeTheFirstBuiltRowWhoseMiddleIsBelowThePointer) {
    // Rows 2 to 4 of ten are built, 56 px high from y 100; the others are
    // out of sight and not asked.
    const std::vector<BuiltTrackRow> built = {{3, 156, 56}, {2, 100, 56}, {4, 212, 56}};
    const std::pair<double, int> cases[] = {
        {0, 2}, {127, 2}, {128, 3}, {183, 3}, {184, 4}, {239, 4}, {240, 10}, {900, 10},
    };
    for (const auto& [y, expected] : cases) EXPECT_EQ(rowsInsertIndex(y, built, 10), expected) << "y " << y;
    EXPECT_EQ(rowsInsertIndex(50, {}, 4), 4) << "no rows laid out: the end";
}

TEST(LibraryDropKeysTest, DroppedFilesKeepTheirOrderBetweenTheirNeighbours) {
    struct Case {
        std::optional<double> previous, next;
        int count;
        std::vector<double> keys;
    };
    const Case cases[] = {
        {1, 2, 2, {1.5, 1.75}},
        {7, std::nullopt, 2, {8, 9}},
        {std::nullopt, 3, 2, {2, 2.5}},
        {std::nullopt, std::nullopt, 2, {1, 2}},
        {std::nullopt, std::nullopt, 1, {1}},
        {4, 5, 0, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(droppedFileKeys(c.previous, c.next, c.count), c.keys)
            << c.previous.value_or(-1) << "|" << c.next.value_or(-1);
    }
}

UploadJob job(QString name) {
    UploadJob j;
    j.name = std::move(name);
    return j;
}

TEST(LibraryUploadChipTest, TheChipReportsTheQueue) {
    struct Case {
        const char* name;
        UploadQueueState state;
        UploadChipView view;
    };
    UploadQueueState second;  // the second of three uploading
    second.active = job("Night.mp3");
    second.pending = {job("Day.mp3")};
    second.completed = 1;
    second.total = 3;
    UploadQueueState between = second;  // none active between two jobs
    between.active.reset();
    UploadQueueState unnamed = second;
    unnamed.active = job("");
    UploadQueueState done;
    done.completed = 5;
    done.duplicates = 1;
    done.total = 5;
    UploadQueueState failed;
    failed.completed = 4;
    failed.failed = 1;
    failed.total = 5;
    failed.failedJobs = {job("c.mp3")};
    failed.lastError = QStringLiteral("Failed to upload c.mp3: 413 — too large");
    UploadQueueState spent = failed;  // failures that cannot be retried
    spent.failedJobs.clear();
    UploadQueueState errorWhileRunning = failed;
    errorWhileRunning.pending = {job("d.mp3")};
    UploadQueueState summaryWithFailures = failed;
    summaryWithFailures.lastError.reset();

    const Case cases[] = {
        {"empty", {}, {false, true, false, false, {}}},
        {"second of three",
         second,
         {true, false, false, false, QStringLiteral("Uploading 2 / 3 · Night.mp3")}},
        {"between jobs", between, {true, false, false, false, QStringLiteral("Uploading 1 / 3")}},
        {"unnamed", unnamed, {true, false, false, false, QStringLiteral("Uploading 2 / 3")}},
        {"done", done, {true, true, false, false, QStringLiteral("Uploaded 5 of 5 · 1 already in library")}},
        {"failed",
         failed,
         {true, true, true, true, QStringLiteral("Failed to upload c.mp3: 413 — too large")}},
        {"failed, nothing to retry",
         spent,
         {true, true, true, false, QStringLiteral("Failed to upload c.mp3: 413 — too large")}},
        {"error while running",
         errorWhileRunning,
         {true, false, false, false, QStringLiteral("Uploading 5 / 5")}},
        {"summary with failures",
         summaryWithFailures,
         {true, true, false, false, QStringLiteral("Uploaded 4 of 5 · 1 failed")}},
    };
    for (const auto& c : cases) EXPECT_EQ(uploadChipView(c.state), c.view) << c.name;
}

TEST(LibraryUploadChipTest, QueuedTexts) {
    EXPECT_EQ(queuedUploadsText(1), QStringLiteral("Queued 1 upload."));
    EXPECT_EQ(queuedUploadsText(3), QStringLiteral("Queued 3 uploads."));
}

TEST(LibraryDropPhantomTest, HoverWinsAndPendingRowsMovePastTheArrivedFiles) {
    const std::vector<DropHoverItem> hover = {{true, "Latin"}, {false, "Night"}};
    const PendingDrop pending{"salsa", 2, {{false, "a"}, {false, "b"}, {false, "c"}}, 2, 3};
    const std::vector<DropHoverItem> rest = {{false, "b"}, {false, "c"}};
    const std::optional<std::string> salsa = "salsa";

    EXPECT_EQ(dropPhantom(9, hover, pending, 4, salsa, 6), (DropPhantom{6, hover, false, {}})) << "clamped";
    EXPECT_EQ(dropPhantom(std::nullopt, {}, pending, 4, salsa, 6),
              (DropPhantom{3, rest, true, "lib-pending-gap-4-2"}));
    EXPECT_EQ(dropPhantom(std::nullopt, {}, pending, 4, salsa, 2)->index, 2);
    EXPECT_EQ(dropPhantom(std::nullopt, {}, pending, 4, std::nullopt, 6), std::nullopt) << "another folder";
    EXPECT_EQ(dropPhantom(std::nullopt, {}, std::nullopt, 4, salsa, 6), std::nullopt);
}

// Creates folders one at a time, each when the test lets it.
struct FolderServer {
    std::vector<std::pair<QString, std::optional<std::string>>> created;
    int failAt = -1;
    CreateFolder create() {
        return [this](QString name, std::optional<std::string> parent) -> QCoro::Task<std::string> {
            const int n = static_cast<int>(created.size());
            created.emplace_back(name, parent);
            if (n == failAt) throw std::runtime_error("POST /api/folders failed: 500 — disk full");
            co_return "f" + std::to_string(n + 1);
        };
    }
};

QCoro::Task<std::vector<std::optional<std::string>>> ensureAll(std::vector<QStringList> paths,
                                                               FolderCache& cache, CreateFolder create) {
    std::vector<std::optional<std::string>> ids;
    for (auto& names : paths) {
        auto task = ensureServerFolder(names, cache, create);
        ids.push_back(co_await std::move(task));
    }
    co_return ids;
}

TEST(LibraryEnsureFolderTest, EachPathIsCreatedOnceParentsFirst) {
    FolderServer server;
    FolderCache cache{{QString(), std::optional<std::string>("open")}};
    const std::vector<QStringList> paths = {{"Latin", "Rumba"}, {"Latin", "Rumba"}, {"Latin"}, {},
                                            {"Latin", "Cha"},   {"Waltz"}};
    auto outcome = korvanta::testing::start(ensureAll(paths, cache, server.create()));
    ASSERT_TRUE(outcome->value);
    using Ids = std::vector<std::optional<std::string>>;
    EXPECT_EQ(*outcome->value, (Ids{"f2", "f2", "f1", "open", "f3", "f4"}));
    using Created = std::vector<std::pair<QString, std::optional<std::string>>>;
    EXPECT_EQ(server.created,
              (Created{{"Latin", "open"}, {"Rumba", "f1"}, {"Cha", "f1"}, {"Waltz", "open"}}));
}

TEST(LibraryEnsureFolderTest, AFailureStopsTheWalkAndCachesNothingForIt) {
    FolderServer server;
    server.failAt = 1;
    FolderCache cache{{QString(), std::optional<std::string>()}};
    auto outcome = korvanta::testing::start(ensureAll({{"Latin", "Rumba"}}, cache, server.create()));
    ASSERT_TRUE(outcome->done);
    EXPECT_EQ(outcome->errorText(), "POST /api/folders failed: 500 — disk full");
    EXPECT_TRUE(cache.contains("Latin"));
    EXPECT_FALSE(cache.contains("Latin/Rumba"));
}

}  // namespace
}  // namespace korvanta::library
