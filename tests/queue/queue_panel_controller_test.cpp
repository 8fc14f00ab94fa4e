#include "screens/queue/queue_panel_controller.h"
#include "fake_http_transport.h"
#include "queue_items.h"
#include "queue_panel_world.h"
#include "upload_placements.h"
#include "wait_until.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvanta::queue {
namespace {

using namespace testing::queue_items;
using testing::FakeClock;
using testing::RecordingQueueCommands;

class QueuePanelControllerTest : public ::testing::Test {
protected:
    void open(protocol::Room r) {
        world.room.apply(std::move(r));
        panel = world.panel();
    }
    // A room state from the server.
    void push(protocol::Room r) { world.room.apply(std::move(r)); }

    QueueRowsController& rows() const { return *panel->rows(); }
    QueueDropController& drop() const { return *panel->drop(); }
    QStringList shownIds() const {
        QStringList out;
        for (const auto& row : rows().model()->rows()) out << row.itemId;
        return out;
    }
    const QueueRowData& row(const QString& id) const {
        return rows().model()->rows()[static_cast<std::size_t>(rows().model()->indexOfId(id))];
    }
    // Files dragged from the file manager.
    static std::vector<DropHoverItem> files(std::initializer_list<const char*> names) {
        std::vector<DropHoverItem> out;
        for (const char* name : names) out.push_back({false, QString::fromUtf8(name)});
        return out;
    }

    testing::QueuePanelWorld world;
    FakeClock& clock = world.clock;
    RecordingQueueCommands& commands = world.commands;
    std::unique_ptr<QueuePanelController> panel;
};

TEST_F(QueuePanelControllerTest, RemovalPlaysItsExitThenSendsOnceAndReturnsWhenKept) {
    open(room({track("a"), track("b"), track("c")}));
    rows().removeItem("b");
    rows().removeItem("b");  // a double press
    EXPECT_TRUE(row("b").exiting);
    clock.advance(QueueRowsController::kExitMs - 1);
    EXPECT_TRUE(commands.sent.empty()) << "the row is still shrinking";
    clock.advance(1);
    EXPECT_EQ(commands.sent, std::vector<std::string>{"remove b"});

    // The server ignored it: the row grows back 5 s after its exit.
    push(room({track("a"), track("b"), track("c")}));
    clock.advance(QueueRowsController::kReturnMs - 1);
    EXPECT_TRUE(row("b").exiting);
    clock.advance(1);
    EXPECT_FALSE(row("b").exiting);
    EXPECT_EQ(commands.sent.size(), 1u);
}

// One remove per row: a press on the row whose removal is on its way sends
// nothing more. Another row's remove goes at once, a song or a break:
// whether the press aimed at it (not slid under the pointer) is the
// window's rule for every list, and a key or a pointer moved there aims.
TEST_F(QueuePanelControllerTest, ARemoveActsOncePerRow) {
    struct Case {
        const char* name;
        const char* second;    // the row the second press lands on
        std::int64_t afterMs;  // after the first press
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"another song right after", "c", 150, {"remove b", "remove c"}},
        {"a break right after", "brk", 150, {"remove b", "remove brk"}},
        {"the same row during a slow reply", "b", QueueRowsController::kExitMs + 100, {"remove b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        commands.sent.clear();
        open(room({track("a"), track("b"), pause("brk", 25000), track("c")}));
        rows().removeItem("b");
        clock.advance(c.afterMs);
        rows().removeItem(c.second);
        clock.advance(QueueRowsController::kExitMs);
        EXPECT_EQ(commands.sent, c.sent);
        clock.advance(QueueRowsController::kReturnMs);
    }
}

TEST_F(QueuePanelControllerTest, RemovalTheServerCarriesOutNeverComesBack) {
    open(room({track("a"), track("b")}));
    rows().removeItem("b");
    clock.advance(QueueRowsController::kExitMs);
    push(room({track("a")}));
    EXPECT_TRUE(rows().tracker().exiting().empty());
    clock.advance(QueueRowsController::kReturnMs);
    EXPECT_EQ(shownIds(), QStringList{"a"});
    // A panel closed during the exit sends nothing.
    rows().removeItem("a");
    panel.reset();
    clock.advance(QueueRowsController::kExitMs);
    EXPECT_EQ(commands.sent, std::vector<std::string>{"remove b"});
}

// Moves by key come through the list as moves too (the view test presses them).
TEST_F(QueuePanelControllerTest, ReorderByDragSendsTheIndexAfterTheMove) {
    open(room({track("a"), track("b"), track("c"), track("d")}));
    rows().reorderStarted();
    rows().moveItem(1, 2);  // b dropped between c and d
    rows().reorderEnded();
    EXPECT_EQ(commands.sent.back(), "reorder b 2");
    EXPECT_EQ(shownIds(), (QStringList{"a", "c", "b", "d"})) << "shown before the server answers";

    const auto before = commands.sent.size();
    rows().moveItem(2, 2);  // dropped on its own place
    rows().moveItem(3, 4);  // past the end
    EXPECT_EQ(commands.sent.size(), before);
}

// The list holds a folded group as its header row alone: a row dragged
// down behind it lands after the whole group, one dragged up before it
// lands before the group, and the rows it hides never take part.
TEST_F(QueuePanelControllerTest, ReorderByDragPastAFoldedGroupMovesPastAllOfIt) {
    open(room(
        {track("a"), round(track("r1"), "R"), round(track("r2"), "R"), round(track("r3"), "R"), track("z")}));
    rows().toggleGroup("round", "R");
    ASSERT_EQ(rows().model()->rowCount(), 3);
    rows().moveListRow(0, 1);  // a dropped below the folded round
    EXPECT_EQ(commands.sent.back(), "reorder a 3");
    EXPECT_EQ(shownIds(), (QStringList{"r1", "r2", "r3", "a", "z"}));
    rows().moveListRow(2, 0);  // z dropped above the round
    EXPECT_EQ(commands.sent.back(), "reorder z 0");
    rows().moveListRow(2, 1);  // a, now last, dropped above the round again
    EXPECT_EQ(commands.sent.back(), "reorder a 1");
    EXPECT_EQ(shownIds(), (QStringList{"z", "a", "r1", "r2", "r3"}));
    const auto before = commands.sent.size();
    rows().moveListRow(1, 3);  // past the list's end
    EXPECT_EQ(commands.sent.size(), before);
}

TEST_F(QueuePanelControllerTest, ANewActiveItemBringsFollowingBackExceptDuringADrag) {
    open(room({track("a"), track("b"), track("c")}, "a"));
    std::vector<bool> scrollsAnimated;
    QObject::connect(panel->follow(), &QueueFollowController::scrollToActiveRequested,
                     [&](bool animate) { scrollsAnimated.push_back(animate); });
    // The view opens on the active item by a jump.
    panel->follow()->viewShown();
    EXPECT_EQ(scrollsAnimated, std::vector<bool>{false});
    scrollsAnimated.clear();
    int scrolls = 0;
    QObject::connect(panel->follow(), &QueueFollowController::scrollToActiveRequested, [&](bool animate) {
        EXPECT_TRUE(animate);
        ++scrolls;
    });
    panel->follow()->userScrolled();
    EXPECT_FALSE(panel->follow()->following());
    EXPECT_TRUE(panel->follow()->showFollowPill());

    rows().reorderStarted();
    push(room({track("a"), track("b"), track("c")}, "b"));
    EXPECT_FALSE(panel->follow()->following());
    EXPECT_EQ(scrolls, 0) << "the list must not jump under a drag";
    rows().reorderEnded();

    push(room({track("a"), track("b"), track("c")}, "c"));
    EXPECT_TRUE(panel->follow()->following());
    EXPECT_EQ(scrolls, 1);

    panel->follow()->userScrolled();
    panel->follow()->resumeFollow();
    EXPECT_TRUE(panel->follow()->following());
    EXPECT_EQ(scrolls, 2);
}

TEST_F(QueuePanelControllerTest, RowsQueuedOnOpenDoNotEnterButArrivalsDo) {
    open(room({track("a"), track("b")}));
    EXPECT_FALSE(row("a").entering);
    push(room({track("a"), track("b"), track("c")}));
    EXPECT_TRUE(row("c").entering);
    rows().rowEntered("c");
    EXPECT_TRUE(rows().tracker().entering().empty());

    // Songs arriving into a folded round are not seen to arrive: opened,
    // the round shows them as they are (a long round growing in at once
    // would start every row zero high).
    push(room({track("a"), track("b"), track("c"), round(track("r1"), "R")}));
    rows().toggleGroup("round", "R");
    push(room({track("a"), track("b"), track("c"), round(track("r1"), "R"), round(track("r2"), "R"),
               round(track("r3"), "R"), track("d")}));
    EXPECT_TRUE(row("r2").hidden);
    EXPECT_FALSE(row("r2").entering);
    EXPECT_TRUE(row("d").entering) << "a shown arrival still enters";
    rows().toggleGroup("round", "R");
    EXPECT_FALSE(row("r2").entering);
    EXPECT_FALSE(row("r3").entering);
}

TEST_F(QueuePanelControllerTest, PlayNextReportsTheTitle) {
    open(room({track("a"), track("b"), track("c"), track("d")}, "b"));
    rows().playNext("d");
    EXPECT_EQ(commands.sent.back(), "reorder d 2");
    EXPECT_EQ(world.snackBars.message(), "\"Song d\" will play next");
    EXPECT_EQ(shownIds(), (QStringList{"a", "b", "d", "c"}));
    const auto before = commands.sent.size();
    rows().playNext("d");  // already next
    EXPECT_EQ(commands.sent.size(), before);
}

TEST_F(QueuePanelControllerTest, FaderRemembersTheLengthAcrossPanels) {
    auto r = room({track("a")});
    r.queueDefaults.fadeDurationMs = 0;
    open(r);
    panel->toolbar()->toggleFade();
    ASSERT_EQ(commands.defaults.size(), 1u);
    EXPECT_EQ(commands.defaults[0].fadeDurationMs, 5000) << "nothing remembered yet in this run";
    EXPECT_FALSE(commands.defaults[0].fadeStartAtMs);

    r.queueDefaults.fadeDurationMs = 8000;
    push(r);
    panel->toolbar()->toggleFade();
    EXPECT_EQ(commands.defaults[1].fadeDurationMs, 0);

    // Another panel of the same app switches it back on with the same memory.
    r.queueDefaults.fadeDurationMs = 0;
    push(r);
    const auto other = world.panel(true);
    other->toolbar()->toggleFade();
    EXPECT_EQ(commands.defaults[2].fadeDurationMs, 8000);
}

// The library arrives after the room: the break row names its filler then.
TEST_F(QueuePanelControllerTest, ABreakRowNamesItsFillerOnceTheLibraryArrives) {
    auto r = room({pause("b")});
    r.queueDefaults.fillerFolderId = "rumba";
    open(r);
    EXPECT_EQ(row("b").texts().breakText, QString::fromUtf8("Break · 0:30"));
    world.library.set(test::pickerLibrary());
    EXPECT_EQ(row("b").texts().breakText, QString::fromUtf8("Break · 0:30 · from Rumba"));
}

TEST_F(QueuePanelControllerTest, ToolbarAndGroupCommands) {
    open(room({round(track("a"), "R"), heat(track("b"), "H"), social(track("c"), "S")}));
    panel->toolbar()->addBreak();
    panel->toolbar()->addClapBreak();
    panel->toolbar()->choosePlaybackMode(4);
    panel->toolbar()->choosePlaybackMode(42);  // out of range: nothing
    rows().reshuffleRound("R");
    rows().removeGroup("round", "R");
    rows().removeGroup("heat", "H");
    rows().removeGroup("social", "S");
    rows().removeGroup("planet", "X");
    EXPECT_EQ(commands.sent,
              (std::vector<std::string>{"spacer default", "spacer 0 clap", "mode 4", "reshuffle R",
                                        "remove-round R", "remove-heat H", "remove-social S"}));
}

TEST_F(QueuePanelControllerTest, CollapsingAGroupHidesItsRowsAndMovesTheAnchor) {
    open(room({round(track("a"), "R"), round(track("b"), "R"), track("c")}, "b"));
    rows().toggleGroup("round", "R");
    EXPECT_TRUE(row("b").hidden);
    EXPECT_FALSE(row("a").showsRow);
    EXPECT_EQ(panel->follow()->anchorItemId(), "a");
    rows().toggleGroup("round", "R");
    EXPECT_FALSE(row("b").hidden);
    EXPECT_EQ(panel->follow()->anchorItemId(), "b");
}

// The music's position moves the progress of the folded group that plays,
// and nothing else: the rows are not built again each second for it.
TEST_F(QueuePanelControllerTest, ThePositionMovesOnlyThePlayingFoldedGroupsProgress) {
    open(room({track("a", 60'000), round(track("r1", 100'000), "R"), round(track("r2", 100'000), "R"),
               track("c", 60'000)},
              "r1"));
    rows().toggleGroup("round", "R");
    const auto progressOf = [&](const QString& id) {
        const auto& frame = row(id).innerFrame;
        return frame ? frameToMap(*frame).value(QStringLiteral("progress")).toDouble() : -2.0;
    };
    ASSERT_DOUBLE_EQ(progressOf("r1"), 0.0);
    const auto* built = rows().model()->rows().data();
    QSignalSpy changes(rows().model(), &QAbstractItemModel::dataChanged);
    world.position.set(50'400);
    EXPECT_DOUBLE_EQ(progressOf("r1"), 0.25);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(qvariant_cast<QModelIndex>(changes.front().at(0)).row(), rows().model()->listIndexOf(1));
    EXPECT_EQ(rows().model()->rows().data(), built) << "the rows were built again";
    world.position.set(50'900);  // the same whole second
    EXPECT_EQ(changes.size(), 1);
}

// The view reports the rows' places on every scroll step and whenever a row
// comes or goes; only places that moved reach the pinned header and the drop.
TEST_F(QueuePanelControllerTest, TheSamePlacesAgainAreNoGeometryChange) {
    open(room({track("a"), track("b"), track("c")}));
    int changes = 0;
    QObject::connect(&rows(), &QueueRowsController::geometryChanged, [&] { ++changes; });
    using Places = std::vector<std::optional<RowGeometry>>;
    const Places places{RowGeometry{100, 60}, RowGeometry{160, 60}, std::nullopt};
    rows().setRowGeometry(100, places);
    rows().setRowGeometry(100, places);
    EXPECT_EQ(changes, 1);
    rows().setRowGeometry(100, Places{RowGeometry{100, 60}, RowGeometry{160, 60}});
    EXPECT_EQ(changes, 1) << "rows left out are rows not built";
    rows().setRowGeometry(90, places);
    EXPECT_EQ(changes, 2) << "the list's top moved";
    rows().setRowGeometry(90, Places{RowGeometry{100, 60}, RowGeometry{170, 60}, std::nullopt});
    EXPECT_EQ(changes, 3) << "a row moved";
    ASSERT_TRUE(rows().geometry()[1]);
    EXPECT_EQ(rows().geometry()[1]->top, 170);
}

TEST_F(QueuePanelControllerTest, PinnedHeaderFromGeometryAndNotWhileHovering) {
    open(room(
        {round(track("a"), "R", "Cha cha"), round(track("b"), "R"), round(track("c"), "R"), track("d")}));
    int changes = 0;
    QObject::connect(panel->pinned(), &QueuePinnedController::contentChanged, [&] { ++changes; });
    const auto geometry = [](double scroll) {
        QVariantList layout;
        for (int i = 0; i < 4; ++i)
            layout.append(QVariantMap{{"index", i}, {"top", 100 + 60.0 * i - scroll}, {"height", 60.0}});
        return layout;
    };
    rows().setRowGeometry(100, geometry(30));
    EXPECT_EQ(panel->pinned()->title(), "Cha cha");
    EXPECT_EQ(changes, 1);
    rows().setRowGeometry(100, geometry(30.4));
    EXPECT_EQ(changes, 1) << "a sub-pixel move is no change";
    drop().dropEntered(150, {{false, "new.mp3"}});
    EXPECT_FALSE(panel->pinned()->shown());
    drop().dragExited();
    EXPECT_TRUE(panel->pinned()->shown());
}

// A drag over the list opens a gap at its index showing the dragged items;
// the drop leaves dimmed placeholders there until the files arrive.
TEST_F(QueuePanelControllerTest, DropGapsAreTheRowsOwn) {
    open(room({track("a"), track("b"), track("c")}));
    QVariantList layout;
    for (int i = 0; i < 3; ++i) layout.append(QVariantMap{{"index", i}, {"top", 60.0 * i}, {"height", 60.0}});
    rows().setRowGeometry(0, layout);
    const auto gapItems = [](const std::optional<DropGap>& gap) {
        QStringList out;
        if (gap)
            for (const auto& item : gap->items) out << (item.isDir ? "dir:" : "") + item.name;
        return out;
    };

    drop().dropEntered(70, {{true, "Album"}, {false, "z.mp3"}});  // the upper half of b
    EXPECT_EQ(gapItems(row("b").gapAbove), (QStringList{"dir:Album", "z.mp3"}));
    EXPECT_FALSE(row("b").gapAbove->dimmed);
    EXPECT_FALSE(row("a").gapAbove || row("c").gapAbove || row("c").gapBelow);
    drop().dragMoved(170);  // below every row: after the last
    EXPECT_FALSE(row("b").gapAbove);
    EXPECT_EQ(gapItems(row("c").gapBelow), (QStringList{"dir:Album", "z.mp3"}));

    drop().dragExited();
    drop().dropReleased({"/m/notes.txt"});  // nothing to upload: no placeholders stay
    EXPECT_FALSE(row("c").gapBelow);
    EXPECT_EQ(drop().errorText(), "Dropped items contain no recognized audio.");
}

// The side panel shows beside a wide enough workspace list with something
// queued, and goes when the queue empties.
TEST_F(QueuePanelControllerTest, WorkspaceSidePanelFollowsTheWidthAndTheQueue) {
    open(room({track("a")}));
    const auto workspace = world.panel(true);
    QueueWorkspaceController& side = *workspace->workspace();
    int changes = 0;
    QObject::connect(&side, &QueueWorkspaceController::sidePanelChanged, [&] { ++changes; });
    side.setAvailableWidth(1320);
    EXPECT_EQ(side.sidePanelWidth(), 380);
    push(room({}));
    EXPECT_EQ(side.sidePanelWidth(), 0);
    EXPECT_EQ(changes, 2);
    push(room({track("b")}));
    EXPECT_EQ(side.sidePanelWidth(), 380);

    panel->workspace()->setAvailableWidth(1320);
    EXPECT_EQ(panel->workspace()->sidePanelWidth(), 0) << "only in the workspace";
}

TEST_F(QueuePanelControllerTest, ToolbarFollowsTheRoomAndItsWidth) {
    auto r = room({track("a")});
    r.playbackMode = protocol::PlaybackMode::repeatOne;
    r.queueDefaults.fadeDurationMs = 5000;
    open(r);
    QueueToolbarController& bar = *panel->toolbar();
    EXPECT_EQ(bar.playModeLabel(), "Repeat one");
    EXPECT_EQ(bar.playModeIcon(), bar.playModeIcons()[3]);
    EXPECT_EQ(bar.playModeIcons().size(), bar.playModeLabels().size());
    int faders = 0;
    int modes = 0;
    QObject::connect(&bar, &QueueToolbarController::faderChanged, [&] { ++faders; });
    QObject::connect(&bar, &QueueToolbarController::playModeChanged, [&] { ++modes; });
    r.queueDefaults.fadeDurationMs = 0;
    push(r);
    EXPECT_EQ(faders, 1);
    EXPECT_EQ(modes, 0) << "the play type did not change";
    EXPECT_EQ(bar.faderLabel(), "Off");
    EXPECT_TRUE(bar.canClear());
    push(room({}));
    EXPECT_FALSE(bar.canClear());

    struct Case {
        double width;
        bool singleRow;
    };
    for (const auto& c : std::vector<Case>{{0, false}, {559, false}, {560, true}, {1200, true}}) {
        bar.setAvailableWidth(c.width);
        EXPECT_EQ(bar.singleRow(), c.singleRow) << c.width;
    }
}

// The pinned header's buttons act on its group; a round's settings and a
// social's options are sheets the view opens.
TEST_F(QueuePanelControllerTest, PinnedHeaderActions) {
    auto r = room({round(randomPick(track("a"), "Tangos"), "R", "Tango"), round(track("b"), "R"),
                   round(track("c"), "R"), social(track("s1"), "S"), social(track("s2"), "S"),
                   social(track("s3"), "S")});
    r.activeSocial = liveSocial("S");
    open(r);
    QueuePinnedController& pinned = *panel->pinned();
    std::vector<QString> requested;
    QObject::connect(&pinned, &QueuePinnedController::groupSettingsRequested,
                     [&](const QString& kind, const QString& id) { requested.push_back(kind + " " + id); });
    const auto scrolledTo = [&](double scroll) {
        QVariantList layout;
        for (int i = 0; i < 6; ++i)
            layout.append(QVariantMap{{"index", i}, {"top", 100 + 60.0 * i - scroll}, {"height", 60.0}});
        rows().setRowGeometry(100, layout);
    };
    const auto actions = [&] {
        QStringList out;
        for (const auto& a : pinned.actions()) out << a.toMap().value("name").toString();
        return out;
    };
    // The buttons hand back the action's id.
    const auto runAll = [&] {
        for (const auto& a : pinned.actions()) pinned.runAction(a.toMap().value("action").toInt());
    };

    scrolledTo(30);
    ASSERT_EQ(pinned.kind(), "round");
    EXPECT_EQ(actions(), (QStringList{"reshuffle", "settings", "remove"}));
    EXPECT_FALSE(pinned.icon().isEmpty());
    runAll();
    EXPECT_EQ(commands.sent, (std::vector<std::string>{"reshuffle R", "remove-round R"}));
    EXPECT_EQ(requested, std::vector<QString>{"round R"});

    commands.sent.clear();
    requested.clear();
    scrolledTo(210);
    ASSERT_EQ(pinned.kind(), "social");
    EXPECT_EQ(actions(), (QStringList{"options", "remove"}));
    runAll();
    EXPECT_EQ(commands.sent, std::vector<std::string>{"remove-social S"});
    EXPECT_EQ(requested, std::vector<QString>{"social S"});

    pinned.toggle();
    EXPECT_TRUE(rows().collapsed().contains(GroupKind::social, "S"));
}

// Uploads through the real library client against scripted replies.
class QueuePanelUploadTest : public QueuePanelControllerTest {
protected:
    void SetUp() override {
        world.uploads = std::make_unique<QueueUploadRun>([this] {
            return std::optional<LibraryApi>(LibraryApi(RestContext{&http, "http://h", "ann", QString("t")}));
        });
    }
    std::vector<std::string> placements() const { return testing::uploadPlacements(http); }
    // Row geometry of `n` rows, 60 px each from y = 0.
    void layOut(int n) {
        QVariantList layout;
        for (int i = 0; i < n; ++i)
            layout.append(QVariantMap{{"index", i}, {"top", 60.0 * i}, {"height", 60.0}});
        rows().setRowGeometry(0, layout);
    }

    testing::FakeHttpTransport http;
};

TEST_F(QueuePanelUploadTest, ADropUploadsInOrderBehindEachSuccessAndSurvivesAFailure) {
    open(room({track("a"), track("b"), track("c")}));
    layOut(3);
    for (int i = 0; i < 3; ++i) http.holdNext();
    drop().dropEntered(70, files({"c.mp3", "a.mp3", "b.mp3"}));
    drop().dragMoved(100);  // lower half of row 1: above row 2
    EXPECT_EQ(drop().hoverIndex(), 2);
    drop().dragExited();
    EXPECT_EQ(drop().lastDropIndex(), 2) << "the exit before a drop keeps the index";
    drop().dropReleased({"/music/c.mp3", "/music/a.mp3", "/music/b.mp3", "/music/cover.jpg"});
    EXPECT_EQ(drop().pendingDropIndex(), 2);
    EXPECT_EQ(drop().pendingDropNames(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(drop().uploadsRunning(), 3);
    EXPECT_EQ(drop().uploadingText(), QString::fromUtf8("Uploading 3…"));

    ASSERT_TRUE(testing::waitUntil([&] { return http.heldCount() == 1; }));
    http.release(201);
    ASSERT_TRUE(testing::waitUntil([&] { return http.heldCount() == 1 && http.requests().size() == 2; }));
    // The first song arrives while the second is on its way.
    push(room({track("a"), track("b"), track("n1"), track("c")}));
    EXPECT_EQ(drop().pendingDropIndex(), 3);
    EXPECT_FALSE(row("n1").entering);
    http.release(500, R"({"message":"disk full"})");
    ASSERT_TRUE(testing::waitUntil([&] { return http.heldCount() == 1 && http.requests().size() == 3; }));
    EXPECT_TRUE(drop().errorText().startsWith("Upload failed: ")) << drop().errorText().toStdString();
    EXPECT_EQ(drop().pendingDropNames(), QStringList{"c"}) << "the failure took one placeholder";
    http.release(201);
    ASSERT_TRUE(testing::waitUntil([&] { return drop().uploadsRunning() == 0; }));
    EXPECT_EQ(placements(), (std::vector<std::string>{"a.mp3@2", "b.mp3@3", "c.mp3@3"}));

    push(room({track("a"), track("b"), track("n1"), track("n3"), track("c")}));
    EXPECT_EQ(drop().pendingDropIndex(), -1);
    EXPECT_FALSE(row("n3").entering);
}

TEST_F(QueuePanelUploadTest, PlaceholdersExpireAndALaterDropKeepsItsOwn) {
    open(room({track("a")}));
    layOut(1);
    http.reply(201);
    drop().dropEntered(50, files({"one.mp3"}));
    drop().dropReleased({"/m/one.mp3"});
    ASSERT_TRUE(testing::waitUntil([&] { return drop().uploadsRunning() == 0; }));
    const int firstGeneration = drop().dropGeneration();

    // A second drop before the first drop's expiry.
    http.holdNext();
    drop().dropEntered(10, files({"two.mp3"}));
    drop().dropReleased({"/m/two.mp3"});
    EXPECT_EQ(drop().dropGeneration(), firstGeneration + 1);
    clock.advance(QueueDropController::kPlaceholderExpiryMs);
    EXPECT_EQ(drop().pendingDropNames(), QStringList{"two"}) << "the first drop's expiry leaves these alone";
    http.release(201);
    ASSERT_TRUE(testing::waitUntil([&] { return drop().uploadsRunning() == 0; }));
    clock.advance(QueueDropController::kPlaceholderExpiryMs);
    EXPECT_EQ(drop().pendingDropIndex(), -1);
}

TEST_F(QueuePanelUploadTest, NoAudioOrNoClientLeavesNoPlaceholders) {
    open(room({track("a")}));
    drop().dropEntered(10, files({"notes.txt"}));
    drop().dropReleased({"/m/notes.txt"});
    EXPECT_EQ(drop().errorText(), "Dropped items contain no recognized audio.");
    EXPECT_EQ(drop().pendingDropIndex(), -1);

    // Another app, signed out.
    testing::QueuePanelWorld signedOut;
    signedOut.uploads = std::make_unique<QueueUploadRun>([] { return std::optional<LibraryApi>(); });
    signedOut.room.apply(room({track("a")}));
    panel = signedOut.panel();
    drop().dropEntered(10, files({"one.mp3"}));
    drop().dropReleased({"/m/one.mp3"});
    EXPECT_EQ(drop().pendingDropIndex(), -1);
    EXPECT_TRUE(drop().errorText().isEmpty());
    EXPECT_TRUE(http.requests().empty());
}

TEST_F(QueuePanelUploadTest, UploadsGoOnWhenThePanelCloses) {
    open(room({track("a")}));
    http.holdNext();
    http.holdNext();
    drop().filesPicked(QStringList{"/m/one.mp3", "/m/two.mp3"});
    ASSERT_TRUE(testing::waitUntil([&] { return http.heldCount() == 1; }));
    panel.reset();
    http.release(201);
    ASSERT_TRUE(testing::waitUntil([&] { return http.requests().size() == 2; }));
    http.release(201);
    ASSERT_TRUE(testing::waitUntil([&] { return world.uploads->running() == 0; }));
    EXPECT_EQ(placements(), (std::vector<std::string>{"one.mp3@end", "two.mp3@end"}));
}

TEST_F(QueuePanelUploadTest, APickAppendsWithoutPlaceholders) {
    open(room({track("a")}));
    http.reply(201);
    http.reply(201);
    drop().filesPicked(QStringList{"/m/b.flac", "/m/a.ogg"});
    EXPECT_EQ(drop().pendingDropIndex(), -1);
    // The picked files are walked off the interface thread first, as dropped ones.
    ASSERT_TRUE(
        testing::waitUntil([&] { return http.requests().size() == 2 && drop().uploadsRunning() == 0; }));
    EXPECT_EQ(placements(), (std::vector<std::string>{"a.ogg@end", "b.flac@end"}));
}

// Picked files are named, numbered and ordered as dropped ones: by their
// track number first, uploaded under their names without it.
TEST_F(QueuePanelUploadTest, PickedFilesAreNamedAndOrderedAsDroppedOnes) {
    open(room({track("a")}));
    for (int i = 0; i < 3; ++i) http.reply(201);
    drop().filesPicked(QStringList{"/m/Coda.mp3", "/m/02 - Beta Tone.wav", "/m/01 - Alpha.wav"});
    ASSERT_TRUE(
        testing::waitUntil([&] { return http.requests().size() == 3 && drop().uploadsRunning() == 0; }));
    EXPECT_EQ(placements(), (std::vector<std::string>{"Alpha.wav@end", "Beta Tone.wav@end", "Coda.mp3@end"}));
}

// Drops from the file manager are walked for their audio files first; the
// walk happens off the interface thread, so another drop can overtake it.
class QueueDropExpansionTest : public QueuePanelUploadTest {
protected:
    void hoverAt(double y, QStringList names) {
        std::vector<DropHoverItem> items;
        for (const auto& name : names) items.push_back({false, name});
        drop().dropEntered(y, std::move(items));
        drop().dragExited();
    }
    // An expander that waits for `gate` and then fails the way an unreadable
    // folder does.
    // An expander that reads the folders once `gate` changes.
    static DropExpander readAfter(Notifier* gate) {
        return [gate](QStringList paths) -> QCoro::Task<std::vector<DroppedFile>> {
            co_await qCoro(gate, &Notifier::changed);
            co_return co_await expandDrop(std::move(paths));
        };
    }
    static DropExpander failingAfter(Notifier* gate) {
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
    drop().dropPaths({dir.filePath("Album"), dir.filePath("z.mp3")});
    EXPECT_EQ(drop().pendingDropIndex(), 0) << "the placeholders show while the folder is walked";
    ASSERT_TRUE(
        testing::waitUntil([&] { return http.requests().size() == 4 && drop().uploadsRunning() == 0; }));
    EXPECT_EQ(placements(), (std::vector<std::string>{"z.mp3@0", "a.mp3@1", "b.mp3@2", "c.mp3@3"}));
    EXPECT_TRUE(drop().errorText().isEmpty());
}

TEST_F(QueueDropExpansionTest, AFailedWalkReportsItAndClearsOnlyItsOwnPlaceholders) {
    open(room({track("a"), track("b")}));
    layOut(2);

    Notifier gate;
    world.expander = failingAfter(&gate);
    hoverAt(70, {"Album"});
    drop().dropPaths({"/m/Album"});
    EXPECT_EQ(drop().pendingDropNames(), QStringList{"Album"});
    gate.changed();
    ASSERT_TRUE(testing::waitUntil([&] { return !drop().errorText().isEmpty(); }));
    EXPECT_EQ(drop().errorText(), "Upload failed: Could not read the folder Album.");
    EXPECT_EQ(drop().pendingDropIndex(), -1) << "no placeholders stand for files that never upload";
    EXPECT_EQ(drop().uploadsRunning(), 0);
    EXPECT_TRUE(http.requests().empty());

    // A slow walk that fails after a later drop began leaves the later
    // drop's placeholders alone.
    Notifier slowGate;
    world.expander = failingAfter(&slowGate);
    hoverAt(10, {"Album"});
    drop().dropPaths({"/m/Album"});
    http.holdNext();
    world.expander = {};  // the real walk for the next drop
    hoverAt(100, {"one.mp3"});
    QTemporaryDir dir;
    QFile f(dir.filePath("one.mp3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    drop().dropPaths({dir.filePath("one.mp3")});
    ASSERT_TRUE(testing::waitUntil([&] { return http.heldCount() == 1; }));
    EXPECT_EQ(drop().pendingDropIndex(), 2);
    slowGate.changed();
    ASSERT_TRUE(testing::waitUntil([&] { return drop().errorText().startsWith("Upload failed: "); }));
    EXPECT_EQ(drop().pendingDropIndex(), 2);
    EXPECT_EQ(drop().pendingDropNames(), QStringList{"one"});
    http.release(201);
    ASSERT_TRUE(testing::waitUntil([&] { return drop().uploadsRunning() == 0; }));
    EXPECT_EQ(placements(), (std::vector<std::string>{"one.mp3@2"}));
}

// The room's view goes while a dropped folder is still being read: its files
// still go to the room they were dropped on, at the place they were dropped,
// and what goes wrong is said once on the session, not on a panel that is
// gone.
TEST_F(QueueDropExpansionTest, AFolderStillBeingReadWhenThePanelGoesStillReachesItsRoom) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir("Album");
    QDir(dir.path()).mkdir("Notes");
    for (const char* name : {"Album/02 - b.mp3", "Album/01 - a.mp3", "Notes/notes.txt"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ID3");
    }
    struct Case {
        const char* name;
        const char* folder;
        bool readable;
        std::vector<std::string> placed;
        QStringList said;
    };
    const Case cases[] = {
        {"songs", "Album", true, {"a.mp3@1", "b.mp3@2"}, {}},
        {"no audio", "Notes", true, {}, {"Dropped items contain no recognized audio."}},
        {"unreadable", "Album", false, {}, {"Upload failed: Could not read the folder Album."}},
    };
    std::vector<std::string> placedSoFar;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList said;
        world.uploads->setReportWithoutPanel([&said](const QString& text) { said << text; });
        const std::size_t before = http.requests().size();
        open(room({track("x"), track("y")}));
        layOut(2);
        http.reply(201);
        http.reply(201);
        Notifier gate;
        world.expander = c.readable ? readAfter(&gate) : failingAfter(&gate);
        hoverAt(70, {QString::fromLatin1(c.folder)});
        drop().dropPaths({dir.filePath(QString::fromLatin1(c.folder))});
        panel.reset();
        gate.changed();
        if (c.placed.empty()) {
            ASSERT_TRUE(testing::waitUntil([&] { return !said.isEmpty(); }));
        } else {
            ASSERT_TRUE(
                testing::waitUntil([&] { return http.requests().size() == before + c.placed.size(); }));
        }
        QCoreApplication::processEvents();
        placedSoFar.insert(placedSoFar.end(), c.placed.begin(), c.placed.end());
        EXPECT_EQ(placements(), placedSoFar);
        EXPECT_EQ(said, c.said);
        world.expander = {};
    }
}

TEST_F(QueueDropExpansionTest, AWalkWithNoAudioSaysSo) {
    open(room({track("a")}));
    layOut(1);
    QTemporaryDir dir;
    QFile f(dir.filePath("notes.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    hoverAt(10, {"notes.txt"});
    drop().dropPaths({dir.filePath("notes.txt")});
    ASSERT_TRUE(testing::waitUntil([&] { return !drop().errorText().isEmpty(); }));
    EXPECT_EQ(drop().errorText(), "Dropped items contain no recognized audio.");
    EXPECT_EQ(drop().pendingDropIndex(), -1);
}

TEST_F(QueuePanelUploadTest, TheFileDialogsAddressesAreReadAsFiles) {
    QTemporaryDir dir;
    QFile f(dir.filePath("a.mp3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ID3");
    f.close();
    open(room({track("x")}));
    http.reply(201);
    drop().pickerAnswered({QUrl::fromLocalFile(dir.filePath("a.mp3"))});
    ASSERT_TRUE(
        testing::waitUntil([&] { return http.requests().size() == 1 && drop().uploadsRunning() == 0; }));
    EXPECT_TRUE(drop().errorText().isEmpty()) << drop().errorText().toStdString();
    EXPECT_EQ(placements(), (std::vector<std::string>{"a.mp3@end"}));
}

}  // namespace
}  // namespace korvanta::queue
