#include "screens/library/library_texts.h"
#include "library_builders.h"

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using testing::folder;
using testing::track;

TEST(LibraryTexts, DeletingAFolderCountsItsWholeSubtree) {
    protocol::Library lib;
    lib.folders = {folder("empty", "Empty"),        folder("one", "One"),
                   folder("one-a", "A", "one"),     folder("one-b", "B", "one"),
                   folder("shell", "Shell"),        folder("shell-in", "In", "shell"),
                   folder("single", "Single"),      folder("loop-a", "LA", "loop-b"),
                   folder("loop-b", "LB", "loop-a")};
    lib.tracks = {track({.id = "1", .title = "x", .folderId = "one"}),
                  track({.id = "2", .title = "x", .folderId = "shell-in"}),
                  track({.id = "3", .title = "x", .folderId = "shell-in"}),
                  track({.id = "4", .title = "x", .folderId = "single"}),
                  track({.id = "5", .title = "x", .folderId = "loop-a"})};
    const struct {
        std::string folderId;
        const char* message;
        bool destructive;
    } cases[] = {
        {"empty", "This folder is empty.", false},
        {"one", "1 track and 2 subfolders will be permanently deleted. This cannot be undone.", true},
        {"shell", "2 tracks and 1 subfolder will be permanently deleted. This cannot be undone.", true},
        {"single", "1 track will be permanently deleted. This cannot be undone.", true},
        {"one-a", "This folder is empty.", false},
        {"loop-a", "1 track and 1 subfolder will be permanently deleted. This cannot be undone.", true},
    };
    for (const auto& c : cases) {
        const auto* f = &*std::find_if(lib.folders.begin(), lib.folders.end(),
                                       [&](const auto& x) { return x.id == c.folderId; });
        const auto confirmation = deleteFolderConfirmation(lib, *f);
        EXPECT_EQ(confirmation.message, QString::fromUtf8(c.message)) << c.folderId;
        EXPECT_EQ(confirmation.destructive, c.destructive) << c.folderId;
        EXPECT_EQ(confirmation.title, QStringLiteral("Delete \"%1\"?").arg(QString::fromStdString(f->name)));
    }
}

TEST(LibraryTexts, SingularAndPluralReports) {
    const struct {
        QString text;
        const char* expected;
    } cases[] = {
        {bulkDeleteConfirmation(1).title, "Delete 1 track?"},
        {bulkDeleteConfirmation(3).title, "Delete 3 tracks?"},
        {deleteTrackConfirmation(track({.id = "t", .title = "Quimbara"})).title, "Delete \"Quimbara\"?"},
        {bulkAddedReport(1), "Added 1 song to the queue"},
        {bulkAddedReport(2), "Added 2 songs to the queue"},
        {folderAddedReport(QStringLiteral("Salsa"), 1), "Added \"Salsa\" — 1 song to the queue"},
        {folderAddedReport(QStringLiteral("Salsa"), 12), "Added \"Salsa\" — 12 songs to the queue"},
        {folderHasNoSongs(QStringLiteral("Salsa")), "No songs in \"Salsa\" to add."},
        {randomSongReport(std::nullopt), "Adding a random song to the queue…"},
        {randomSongReport(QStringLiteral("Salsa")), "Adding a random song from \"Salsa\"…"},
        {eraseDialogMessage(1, 1), "This will permanently delete 1 track and 1 folder. It cannot be undone."},
        {erasedReport(0, 2), "Erased 0 tracks and 2 folders."},
        {reanalyzeTrackReport(track({.id = "t", .title = "Q"}), true),
         "Re-analyzing \"Q\" — the BPM will fill back in shortly."},
        {reanalyzeTrackReport(track({.id = "t", .title = "Q"}), false),
         "A BPM re-analysis is already running — try again when it finishes."},
        {reanalyzeFolderReport(1), "Re-analyzing 1 track — BPMs will fill back in as each one finishes."},
        {reanalyzeFolderReport(0), "No uploaded tracks in this folder to analyze."},
        {reanalyzeFolderReport(std::nullopt), "A BPM re-analysis is already running — BPMs are filling in."},
        {reanalyzeLibraryReport(5),
         "Cleared and re-analyzing 5 tracks. BPMs will fill back in as each one finishes."},
        {reanalyzeLibraryReport(0), "No uploaded tracks to analyze."},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, QString::fromUtf8(c.expected));
}

TEST(LibraryTexts, EraseIsArmedOnlyByTheExactWord) {
    const struct {
        const char* typed;
        bool armed;
    } cases[] = {{"ERASE", true},   {"  ERASE \t", true}, {"erase", false},
                 {"ERASE!", false}, {"", false},          {"E RASE", false}};
    for (const auto& c : cases) EXPECT_EQ(eraseArmed(QString::fromUtf8(c.typed)), c.armed) << c.typed;
}

}  // namespace
}  // namespace korvanta::library
