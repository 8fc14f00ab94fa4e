#include "screens/queue/queue_panel_controller.h"
#include "../ui/picker_fixture.h"
#include "fake_clock.h"
#include "fake_http_transport.h"
#include "queue_items.h"
#include "recording_queue_commands.h"
#include "services/library/queue_upload_run.h"
#include "state/last_fade_memory.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "state/session_notifiers.h"
#include "ui/snack_bar_controller.h"
#include "upload_placements.h"
#include "wait_until.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace korvanta::queue {
namespace {

using namespace testing::queue_items;
using testing::FakeClock;
using testing::RecordingQueueCommands;

class QueuePanelControllerTest : public ::testing::Test {
protected:
    void open(protocol::Room r) {
        roomState.apply(std::move(r));
        panel = std::make_unique<QueuePanelController>(
            QueuePanelController::Services{roomState, commands, clock, fadeMemory, uploads.get(), &snackBars},
            false);
    }
    // A room state from the server.
    void push(protocol::Room r) { roomState.apply(std::move(r)); }

    QStringList shownIds() const {
        QStringList out;
        for (const auto& row : panel->rows()->rows()) out << row.itemId;
        return out;
    }
    const QueueRowData& row(const QString& id) const {
        return panel->rows()->rows()[static_cast<std::size_t>(panel->rows()->indexOfId(id))];
    }

    FakeClock clock;
    RoomNotifier roomState{clock};
    RecordingQueueCommands commands{&roomState};
    LastFadeMemory fadeMemory;
    SnackBarController snackBars{clock};
    std::unique_ptr<QueueUploadRun> uploads;
    std::unique_ptr<QueuePanelController> panel;
};

TEST_F(QueuePanelControllerTest, RemovalPlaysItsExitThenSendsOnceAndReturnsWhenKept) {
    open(room({track("a"), track("b"), track("c")}));
    panel->removeItem("b");
    panel->removeItem("b");  // a double press
    EXPECT_TRUE(row("b").exiting);
    clock.advance(QueuePanelController::kExitMs - 1);
    EXPECT_TRUE(commands.sent.empty()) << "the row is still shrinking";
    clock.advance(1);
    EXPECT_EQ(commands.sent, std::vector<std::string>{"remove b"});

    // The server ignored it: the row grows back 5 s after its exit.
    push(room({track("a"), track("b"), track("c")}));
    clock.advance(QueuePanelController::kReturnMs - 1);
    EXPECT_TRUE(row("b").exiting);
    clock.advance(1);
    EXPECT_FALSE(row("b").exiting);
    EXPECT_EQ(commands.sent.size(), 1u);
}

TEST_F(QueuePanelControllerTest, RemovalTheServerCarriesOutNeverComesBack) {
    open(room({track("a"), track("b")}));
    panel->removeItem("b");
    clock.advance(QueuePanelController::kExitMs);
    push(room({track("a")}));
    EXPECT_TRUE(panel->tracker().exiting().empty());
    clock.advance(QueuePanelController::kReturnMs);
    EXPECT_EQ(shownIds(), QStringList{"a"});
    // A panel closed during the exit sends nothing.
    panel->removeItem("a");
    panel.reset();
    clock.advance(QueuePanelController::kExitMs);
    EXPECT_EQ(commands.sent, std::vector<std::string>{"remove b"});
}

TEST_F(QueuePanelControllerTest, ReorderByDragAndKeySendsTheIndexAfterTheMove) {
    open(room({track("a"), track("b"), track("c"), track("d")}));
    panel->reorderStarted();
    panel->moveItem(1, 2);  // b dropped between c and d
    panel->reorderEnded();
    EXPECT_EQ(commands.sent.back(), "reorder b 2");
    EXPECT_EQ(shownIds(), (QStringList{"a", "c", "b", "d"})) << "shown before the server answers";

    panel->moveByKey("a", +1);
    EXPECT_EQ(commands.sent.back(), "reorder a 1");
    const auto before = commands.sent.size();
    panel->moveByKey("d", +1);  // already last
    panel->moveItem(2, 2);      // dropped on its own place
    EXPECT_EQ(commands.sent.size(), before);
}

TEST_F(QueuePanelControllerTest, ANewActiveItemBringsFollowingBackExceptDuringADrag) {
    open(room({track("a"), track("b"), track("c")}, "a"));
    int scrolls = 0;
    QObject::connect(panel.get(), &QueuePanelController::scrollToActiveRequested, [&](bool animate) {
        EXPECT_TRUE(animate);
        ++scrolls;
    });
    panel->userScrolled();
    EXPECT_FALSE(panel->following());
    EXPECT_TRUE(panel->showFollowPill());

    panel->reorderStarted();
    push(room({track("a"), track("b"), track("c")}, "b"));
    EXPECT_FALSE(panel->following());
    EXPECT_EQ(scrolls, 0) << "the list must not jump under a drag";
    panel->reorderEnded();

    push(room({track("a"), track("b"), track("c")}, "c"));
    EXPECT_TRUE(panel->following());
    EXPECT_EQ(scrolls, 1);

    panel->userScrolled();
    panel->resumeFollow();
    EXPECT_TRUE(panel->following());
    EXPECT_EQ(scrolls, 2);
}

TEST_F(QueuePanelControllerTest, RowsQueuedOnOpenDoNotEnterButArrivalsDo) {
    open(room({track("a"), track("b")}));
    EXPECT_FALSE(row("a").entering);
    push(room({track("a"), track("b"), track("c")}));
    EXPECT_TRUE(row("c").entering);
    panel->rowEntered("c");
    EXPECT_TRUE(panel->tracker().entering().empty());
}

TEST_F(QueuePanelControllerTest, PlayNextReportsTheTitle) {
    open(room({track("a"), track("b"), track("c"), track("d")}, "b"));
    panel->playNext("d");
    EXPECT_EQ(commands.sent.back(), "reorder d 2");
    EXPECT_EQ(snackBars.message(), "\"Song d\" will play next");
    EXPECT_EQ(shownIds(), (QStringList{"a", "b", "d", "c"}));
    const auto before = commands.sent.size();
    panel->playNext("d");  // already next
    EXPECT_EQ(commands.sent.size(), before);
}

TEST_F(QueuePanelControllerTest, FaderRemembersTheLengthAcrossPanels) {
    auto r = room({track("a")});
    r.queueDefaults.fadeDurationMs = 0;
    open(r);
    panel->toggleFade();
    ASSERT_EQ(commands.defaults.size(), 1u);
    EXPECT_EQ(commands.defaults[0].fadeDurationMs, 5000) << "nothing remembered yet in this run";
    EXPECT_FALSE(commands.defaults[0].fadeStartAtMs);

    r.queueDefaults.fadeDurationMs = 8000;
    push(r);
    panel->toggleFade();
    EXPECT_EQ(commands.defaults[1].fadeDurationMs, 0);

    // Another panel of the same app switches it back on with the same memory.
    r.queueDefaults.fadeDurationMs = 0;
    push(r);
    QueuePanelController other({roomState, commands, clock, fadeMemory, nullptr, nullptr}, true);
    other.toggleFade();
    EXPECT_EQ(commands.defaults[2].fadeDurationMs, 8000);
}

// The library arrives after the room: the break row names its filler then.
TEST_F(QueuePanelControllerTest, ABreakRowNamesItsFillerOnceTheLibraryArrives) {
    auto r = room({pause("b")});
    r.queueDefaults.fillerFolderId = "rumba";
    open(r);
    LibraryNotifier library;
    PlaylistsNotifier playlists;
    panel->setFillerSources(&library, &playlists);
    EXPECT_EQ(row("b").breakText, QString::fromUtf8("Break · 0:30"));
    library.set(test::pickerLibrary());
    EXPECT_EQ(row("b").breakText, QString::fromUtf8("Break · 0:30 · from Rumba"));
}

TEST_F(QueuePanelControllerTest, ToolbarAndGroupCommands) {
    open(room({round(track("a"), "R"), heat(track("b"), "H"), social(track("c"), "S")}));
    panel->addBreak();
    panel->addClapBreak();
    panel->choosePlaybackMode(4);
    panel->choosePlaybackMode(42);  // out of range: nothing
    panel->reshuffleRound("R");
    panel->removeGroup("round", "R");
    panel->removeGroup("heat", "H");
    panel->removeGroup("social", "S");
    panel->removeGroup("planet", "X");
    EXPECT_EQ(commands.sent,
              (std::vector<std::string>{"spacer default", "spacer 0 clap", "mode 4", "reshuffle R",
                                        "remove-round R", "remove-heat H", "remove-social S"}));
}

TEST_F(QueuePanelControllerTest, CollapsingAGroupHidesItsRowsAndMovesTheAnchor) {
    open(room({round(track("a"), "R"), round(track("b"), "R"), track("c")}, "b"));
    panel->toggleGroup("round", "R");
    EXPECT_TRUE(row("b").hidden);
    EXPECT_FALSE(row("a").showsRow);
    EXPECT_EQ(panel->anchorItemId(), "a");
    EXPECT_EQ(panel->anchorVisibleIndex(), 0);
    panel->toggleGroup("round", "R");
    EXPECT_FALSE(row("b").hidden);
    EXPECT_EQ(panel->anchorItemId(), "b");
}

TEST_F(QueuePanelControllerTest, PinnedHeaderFromGeometryAndNotWhileHovering) {
    open(room(
        {round(track("a"), "R", "Cha cha"), round(track("b"), "R"), round(track("c"), "R"), track("d")}));
    int changes = 0;
    QObject::connect(panel.get(), &QueuePanelController::pinnedChanged, [&] { ++changes; });
    const auto geometry = [](double scroll) {
        QVariantList rows;
        for (int i = 0; i < 4; ++i)
            rows.append(QVariantMap{{"index", i}, {"top", 100 + 60.0 * i - scroll}, {"height", 60.0}});
        return rows;
    };
    panel->setRowGeometry(100, geometry(30));
    EXPECT_EQ(panel->pinnedHeader().value("title").toString(), "Cha cha");
    EXPECT_EQ(changes, 1);
    panel->setRowGeometry(100, geometry(30.4));
    EXPECT_EQ(changes, 1) << "a sub-pixel move is no change";
    panel->dropEntered(150, {"new.mp3"});
    EXPECT_TRUE(panel->pinnedHeader().isEmpty());
    panel->dropExited();
    EXPECT_FALSE(panel->pinnedHeader().isEmpty());
}

// Uploads through the real library client against scripted replies.
class QueuePanelUploadTest : public QueuePanelControllerTest {
protected:
    void SetUp() override {
        uploads = std::make_unique<QueueUploadRun>([this] {
            return std::optional<LibraryApi>(LibraryApi(RestContext{&http, "http://h", "ann", QString("t")}));
        });
    }
    std::vector<std::string> placements() const { return testing::uploadPlacements(http); }
    // Row geometry of `n` rows, 60 px each from y = 0.
    void layOut(int n) {
        QVariantList rows;
        for (int i = 0; i < n; ++i)
            rows.append(QVariantMap{{"index", i}, {"top", 60.0 * i}, {"height", 60.0}});
        panel->setRowGeometry(0, rows);
    }

    testing::FakeHttpTransport http;
};

TEST_F(QueuePanelUploadTest, ADropUploadsInOrderBehindEachSuccessAndSurvivesAFailure) {
    open(room({track("a"), track("b"), track("c")}));
    layOut(3);
    for (int i = 0; i < 3; ++i) http.holdNext();
    panel->dropEntered(70, {"c.mp3", "a.mp3", "b.mp3"});
    panel->dropMoved(100);  // lower half of row 1: above row 2
    EXPECT_EQ(panel->dropHoverIndex(), 2);
    panel->dropExited();
    EXPECT_EQ(panel->lastDropIndex(), 2) << "the exit before a drop keeps the index";
    panel->dropReleased({"/music/c.mp3", "/music/a.mp3", "/music/b.mp3", "/music/cover.jpg"});
    EXPECT_EQ(panel->pendingDropIndex(), 2);
    EXPECT_EQ(panel->pendingDropNames(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(panel->uploadsRunning(), 3);
    EXPECT_EQ(panel->uploadingText(), QString::fromUtf8("Uploading 3…"));

    ASSERT_TRUE(testing::waitUntil([&] { return http.heldCount() == 1; }));
    http.release(201);
    ASSERT_TRUE(testing::waitUntil([&] { return http.heldCount() == 1 && http.requests().size() == 2; }));
    // The first song arrives while the second is on its way.
    push(room({track("a"), track("b"), track("n1"), track("c")}));
    EXPECT_EQ(panel->pendingDropIndex(), 3);
    EXPECT_FALSE(row("n1").entering);
    http.release(500, R"({"message":"disk full"})");
    ASSERT_TRUE(testing::waitUntil([&] { return http.heldCount() == 1 && http.requests().size() == 3; }));
    EXPECT_TRUE(panel->errorText().startsWith("Upload failed: ")) << panel->errorText().toStdString();
    EXPECT_EQ(panel->pendingDropNames(), QStringList{"c"}) << "the failure took one placeholder";
    http.release(201);
    ASSERT_TRUE(testing::waitUntil([&] { return panel->uploadsRunning() == 0; }));
    EXPECT_EQ(placements(), (std::vector<std::string>{"a.mp3@2", "b.mp3@3", "c.mp3@3"}));

    push(room({track("a"), track("b"), track("n1"), track("n3"), track("c")}));
    EXPECT_EQ(panel->pendingDropIndex(), -1);
    EXPECT_FALSE(row("n3").entering);
}

TEST_F(QueuePanelUploadTest, PlaceholdersExpireAndALaterDropKeepsItsOwn) {
    open(room({track("a")}));
    layOut(1);
    http.reply(201);
    panel->dropEntered(50, {"one.mp3"});
    panel->dropReleased({"/m/one.mp3"});
    ASSERT_TRUE(testing::waitUntil([&] { return panel->uploadsRunning() == 0; }));
    const int firstGeneration = panel->dropGeneration();

    // A second drop before the first drop's expiry.
    http.holdNext();
    panel->dropEntered(10, {"two.mp3"});
    panel->dropReleased({"/m/two.mp3"});
    EXPECT_EQ(panel->dropGeneration(), firstGeneration + 1);
    clock.advance(QueuePanelController::kPlaceholderExpiryMs);
    EXPECT_EQ(panel->pendingDropNames(), QStringList{"two"}) << "the first drop's expiry leaves these alone";
    http.release(201);
    ASSERT_TRUE(testing::waitUntil([&] { return panel->uploadsRunning() == 0; }));
    clock.advance(QueuePanelController::kPlaceholderExpiryMs);
    EXPECT_EQ(panel->pendingDropIndex(), -1);
}

TEST_F(QueuePanelUploadTest, NoAudioOrNoClientLeavesNoPlaceholders) {
    open(room({track("a")}));
    panel->dropEntered(10, {"notes.txt"});
    panel->dropReleased({"/m/notes.txt"});
    EXPECT_EQ(panel->errorText(), "Dropped items contain no recognized audio.");
    EXPECT_EQ(panel->pendingDropIndex(), -1);

    uploads = std::make_unique<QueueUploadRun>([] { return std::optional<LibraryApi>(); });
    open(room({track("a")}));
    panel->dropEntered(10, {"one.mp3"});
    panel->dropReleased({"/m/one.mp3"});
    EXPECT_EQ(panel->pendingDropIndex(), -1);
    EXPECT_TRUE(panel->errorText().isEmpty());
    EXPECT_TRUE(http.requests().empty());
}

TEST_F(QueuePanelUploadTest, UploadsGoOnWhenThePanelCloses) {
    open(room({track("a")}));
    http.holdNext();
    http.holdNext();
    panel->filesPicked({"/m/one.mp3", "/m/two.mp3"});
    ASSERT_TRUE(testing::waitUntil([&] { return http.heldCount() == 1; }));
    panel.reset();
    http.release(201);
    ASSERT_TRUE(testing::waitUntil([&] { return http.requests().size() == 2; }));
    http.release(201);
    ASSERT_TRUE(testing::waitUntil([&] { return uploads->running() == 0; }));
    EXPECT_EQ(placements(), (std::vector<std::string>{"one.mp3@end", "two.mp3@end"}));
}

TEST_F(QueuePanelUploadTest, APickAppendsWithoutPlaceholders) {
    open(room({track("a")}));
    http.reply(201);
    http.reply(201);
    panel->filesPicked({"/m/b.flac", "/m/a.ogg"});
    EXPECT_EQ(panel->pendingDropIndex(), -1);
    ASSERT_TRUE(testing::waitUntil([&] { return panel->uploadsRunning() == 0; }));
    EXPECT_EQ(placements(), (std::vector<std::string>{"a.ogg@end", "b.flac@end"}));
}

// Drops from the file manager are walked for their audio files first; the
// walk happens off the interface thread, so another drop can overtake it.
class QueueDropExpansionTest : public QueuePanelUploadTest {
protected:
    void hoverAt(double y, QStringList names) {
        panel->dropEntered(y, std::move(names));
        panel->dropExited();
    }
    // An expander that waits for `gate` and then fails the way an unreadable
    // folder does.
    static QueuePanelController::DropExpander failingAfter(Notifier* gate) {
        return [gate](QStringList) -> QCoro::Task<std::vector<DroppedFile>> {
            co_await qCoro(gate, &Notifier::changed);
            throw DropExpansionError("Could not read the folder Album.");
        };
    }
};

TEST_F(QueueDropExpansionTest, FoldersAreWalkedAndUploadedLooseFilesFirstThenByTrackNumber) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir("Album");
    for (const char* name :
         {"Album/02 - b.mp3", "Album/01 - a.mp3", "Album/c.mp3", "Album/cover.jpg", "z.mp3"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ID3");
    }
    open(room({track("x"), track("y")}));
    layOut(2);
    for (int i = 0; i < 4; ++i) http.reply(201);
    hoverAt(10, {"Album", "z.mp3"});
    panel->dropPaths({dir.filePath("Album"), dir.filePath("z.mp3")});
    EXPECT_EQ(panel->pendingDropIndex(), 0) << "the placeholders show while the folder is walked";
    ASSERT_TRUE(
        testing::waitUntil([&] { return http.requests().size() == 4 && panel->uploadsRunning() == 0; }));
    EXPECT_EQ(placements(), (std::vector<std::string>{"z.mp3@0", "a.mp3@1", "b.mp3@2", "c.mp3@3"}));
    EXPECT_TRUE(panel->errorText().isEmpty());
}

TEST_F(QueueDropExpansionTest, AFailedWalkReportsItAndClearsOnlyItsOwnPlaceholders) {
    open(room({track("a"), track("b")}));
    layOut(2);

    Notifier gate;
    panel->setDropExpander(failingAfter(&gate));
    hoverAt(70, {"Album"});
    panel->dropPaths({"/m/Album"});
    EXPECT_EQ(panel->pendingDropNames(), QStringList{"Album"});
    gate.changed();
    ASSERT_TRUE(testing::waitUntil([&] { return !panel->errorText().isEmpty(); }));
    EXPECT_EQ(panel->errorText(), "Upload failed: Could not read the folder Album.");
    EXPECT_EQ(panel->pendingDropIndex(), -1) << "no placeholders stand for files that never upload";
    EXPECT_EQ(panel->uploadsRunning(), 0);
    EXPECT_TRUE(http.requests().empty());

    // A slow walk that fails after a later drop began leaves the later
    // drop's placeholders alone.
    Notifier slowGate;
    panel->setDropExpander(failingAfter(&slowGate));
    hoverAt(10, {"Album"});
    panel->dropPaths({"/m/Album"});
    http.holdNext();
    panel->setDropExpander({});  // the real walk for the next drop
    hoverAt(100, {"one.mp3"});
    QTemporaryDir dir;
    QFile f(dir.filePath("one.mp3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    panel->dropPaths({dir.filePath("one.mp3")});
    ASSERT_TRUE(testing::waitUntil([&] { return http.heldCount() == 1; }));
    EXPECT_EQ(panel->pendingDropIndex(), 2);
    slowGate.changed();
    ASSERT_TRUE(testing::waitUntil([&] { return panel->errorText().startsWith("Upload failed: "); }));
    EXPECT_EQ(panel->pendingDropIndex(), 2);
    EXPECT_EQ(panel->pendingDropNames(), QStringList{"one"});
    http.release(201);
    ASSERT_TRUE(testing::waitUntil([&] { return panel->uploadsRunning() == 0; }));
    EXPECT_EQ(placements(), (std::vector<std::string>{"one.mp3@2"}));
}

TEST_F(QueueDropExpansionTest, AWalkWithNoAudioSaysSo) {
    open(room({track("a")}));
    layOut(1);
    QTemporaryDir dir;
    QFile f(dir.filePath("notes.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    hoverAt(10, {"notes.txt"});
    panel->dropPaths({dir.filePath("notes.txt")});
    ASSERT_TRUE(testing::waitUntil([&] { return !panel->errorText().isEmpty(); }));
    EXPECT_EQ(panel->errorText(), "Dropped items contain no recognized audio.");
    EXPECT_EQ(panel->pendingDropIndex(), -1);
}

TEST_F(QueuePanelUploadTest, TheFileDialogsAddressesAreReadAsFiles) {
    QTemporaryDir dir;
    QFile f(dir.filePath("a.mp3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ID3");
    f.close();
    open(room({track("x")}));
    http.reply(201);
    panel->filesPickedAt({QUrl::fromLocalFile(dir.filePath("a.mp3"))});
    ASSERT_TRUE(testing::waitUntil([&] { return panel->uploadsRunning() == 0; }));
    EXPECT_TRUE(panel->errorText().isEmpty()) << panel->errorText().toStdString();
    EXPECT_EQ(placements(), (std::vector<std::string>{"a.mp3@end"}));
}

}  // namespace
}  // namespace korvanta::queue
