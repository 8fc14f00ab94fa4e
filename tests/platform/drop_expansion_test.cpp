#include "platform/drop_expansion.h"
#include "run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace korvanta {
namespace {
namespace fs = std::filesystem;

struct JobView {
    QString name;
    QStringList folders;
    std::optional<std::int64_t> track;
    bool operator==(const JobView&) const = default;
};

void PrintTo(const JobView& job, std::ostream* out) {
    *out << job.name.toStdString() << " [" << job.folders.join(QLatin1Char('/')).toStdString() << "] #"
         << (job.track ? std::to_string(*job.track) : std::string("-"));
}

std::vector<JobView> view(const std::vector<DroppedFile>& jobs) {
    std::vector<JobView> out;
    for (const auto& job : jobs) out.push_back({job.name, job.relativeFolders, job.trackNumber});
    return out;
}

// A dropped album: Latin/01 - Cha Cha.mp3, Latin/cover.jpg,
// Latin/Slow/02-Rumba.flac, plus loose files beside it.
class DropExpansionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("Latin/Slow")));
        write(QStringLiteral("Latin/01 - Cha Cha.mp3"), "chacha");
        write(QStringLiteral("Latin/cover.jpg"), "jpeg");
        write(QStringLiteral("Latin/Slow/02-Rumba.flac"), "rumba");
        write(QStringLiteral("TRACK.MP3"), "loud");
        write(QStringLiteral("2024 - Final - Quickstep.mp3"), "qs");
        write(QStringLiteral("Intro.mp3"), "intro");
        write(QStringLiteral("notes.txt"), "text");
    }
    void write(const QString& relative, const QByteArray& bytes) {
        QFile file(root + QLatin1Char('/') + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString at(const QString& relative) const { return root + QLatin1Char('/') + relative; }

    QTemporaryDir dir;
    QString root;
};

TEST_F(DropExpansionTest, DropsGiveJobsInDropOrderWithFoldersAndTrackNumbers) {
    struct Case {
        const char* what;
        QStringList dropped;
        std::vector<JobView> jobs;
        // A folder lists in whatever order the file system has; only the
        // depth-first nesting and the drop order are fixed.
        bool anyOrder = false;
    };
    const std::vector<Case> cases = {
        {"a folder keeps its structure and skips non-audio",
         {QStringLiteral("Latin")},
         {{QStringLiteral("Cha Cha.mp3"), {QStringLiteral("Latin")}, 1},
          {QStringLiteral("Rumba.flac"), {QStringLiteral("Latin"), QStringLiteral("Slow")}, 2}},
         true},
        {"a text file alone gives nothing", {QStringLiteral("notes.txt")}, {}},
        {"extensions match without case",
         {QStringLiteral("TRACK.MP3")},
         {{QStringLiteral("TRACK.MP3"), {}, {}}}},
        {"only the leading number is the track",
         {QStringLiteral("2024 - Final - Quickstep.mp3"), QStringLiteral("Intro.mp3")},
         {{QStringLiteral("Final - Quickstep.mp3"), {}, 2024}, {QStringLiteral("Intro.mp3"), {}, {}}}},
        {"files and folders interleave in drop order",
         {QStringLiteral("Intro.mp3"), QStringLiteral("Latin/Slow"), QStringLiteral("TRACK.MP3")},
         {{QStringLiteral("Intro.mp3"), {}, {}},
          {QStringLiteral("Rumba.flac"), {QStringLiteral("Slow")}, 2},
          {QStringLiteral("TRACK.MP3"), {}, {}}}},
        {"a path that vanished before the drop adds nothing", {QStringLiteral("Gone")}, {}},
    };
    for (const Case& c : cases) {
        QStringList paths;
        for (const QString& p : c.dropped) paths << at(p);
        auto jobs = view(expandDropPaths(paths));
        if (c.anyOrder) {
            std::sort(jobs.begin(), jobs.end(),
                      [](const JobView& a, const JobView& b) { return a.name < b.name; });
        }
        EXPECT_EQ(jobs, c.jobs) << c.what;
    }
}

TEST_F(DropExpansionTest, LinksInsideAFolderAreNotFollowed) {
    fs::create_directory_symlink(fs::path(at(QStringLiteral("Latin")).toStdString()),
                                 fs::path(at(QStringLiteral("Latin/Slow/loop")).toStdString()));
    fs::create_symlink(fs::path(at(QStringLiteral("Intro.mp3")).toStdString()),
                       fs::path(at(QStringLiteral("Latin/Slow/linked.mp3")).toStdString()));
    const auto jobs = view(expandDropPaths({at(QStringLiteral("Latin"))}));
    ASSERT_EQ(jobs.size(), 2u);
}

TEST_F(DropExpansionTest, AListingFailureFailsTheWholeDrop) {
    const fs::path broken = fs::path(at(QStringLiteral("Latin/Slow")).toStdString());
    const FolderLister failing = [&](const fs::path& folder) {
        if (folder == broken) {
            throw fs::filesystem_error("cannot list folder", folder,
                                       std::make_error_code(std::errc::permission_denied));
        }
        return listFolder(folder);
    };
    try {
        expandDropPaths({at(QStringLiteral("Intro.mp3")), at(QStringLiteral("Latin"))}, failing);
        FAIL() << "a folder that cannot be listed must fail the drop";
    } catch (const DropExpansionError& error) {
        const QString text = QString::fromUtf8(error.what());
        EXPECT_TRUE(text.startsWith(QStringLiteral("Could not read the folder "))) << error.what();
        EXPECT_TRUE(text.contains(QStringLiteral("Slow"))) << error.what();
    }
}

TEST_F(DropExpansionTest, TheWorkerExpansionMatchesAndJobsOpenTheirFiles) {
    const auto jobs = testing::awaitTask(expandDrop({at(QStringLiteral("Latin"))}));
    ASSERT_EQ(jobs.size(), 2u);
    const auto rumba = std::find_if(jobs.begin(), jobs.end(), [](const DroppedFile& j) {
        return j.name == QStringLiteral("Rumba.flac");
    });
    ASSERT_NE(rumba, jobs.end());
    EXPECT_EQ(rumba->open()->readAll(), QByteArray("rumba"));

    // A file gone since the drop fails only when its upload opens it.
    QFile::remove(rumba->path);
    EXPECT_THROW(rumba->open(), DropExpansionError);

    const auto picked = testing::awaitTask(expandDirectoryPath(at(QStringLiteral("Latin/Slow"))));
    ASSERT_EQ(picked.size(), 0u);
}

TEST_F(DropExpansionTest, TheWorkerReportsAListingFailureAsAnError) {
    const FolderLister failing = [](const fs::path& folder) -> std::vector<fs::directory_entry> {
        throw fs::filesystem_error("cannot list folder", folder, std::make_error_code(std::errc::io_error));
    };
    EXPECT_THROW(testing::awaitTask(expandDrop({at(QStringLiteral("Latin"))}, failing)), DropExpansionError);
    // Files alone never list a folder, so the same lister lets them through.
    EXPECT_EQ(testing::awaitTask(expandDrop({at(QStringLiteral("Intro.mp3"))}, failing)).size(), 1u);
}

TEST(DropHoverTest, OnlyTheFirstTwelvePathsAreAskedWhetherTheyAreFolders) {
    QStringList paths;
    for (int i = 0; i < 20; ++i) paths << QStringLiteral("/drag/Album %1").arg(i);
    paths << QStringLiteral("/drag/07 - Waltz.mp3");
    int queries = 0;
    const auto items = hoverItemsForPaths(paths, [&](const QString& path) {
        ++queries;
        return path.startsWith(QStringLiteral("/drag/Album"));
    });
    ASSERT_EQ(items.size(), 21u);
    EXPECT_EQ(queries, kHoverTypeQueries);
    EXPECT_EQ(items[11], (DropHoverItem{true, QStringLiteral("Album 11")}));
    // From the 13th on every path counts as a file and loses its extension.
    EXPECT_EQ(items[12], (DropHoverItem{false, QStringLiteral("Album 12")}));
    EXPECT_EQ(items[20], (DropHoverItem{false, QStringLiteral("07 - Waltz")}));
}

TEST(DropHoverTest, AFailingTypeQueryShowsAFile) {
    const auto items = hoverItemsForPaths({QStringLiteral("/no/such/place/Album")});
    EXPECT_EQ(items, (std::vector<DropHoverItem>{{false, QStringLiteral("Album")}}));
}

}  // namespace
}  // namespace korvanta
