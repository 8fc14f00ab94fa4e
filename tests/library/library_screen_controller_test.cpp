#include "screens/library/library_screen_controller.h"
#include "fake_clock.h"
#include "library_builders.h"
#include "library_fakes.h"
#include "library_values.h"
#include "library_view_fakes.h"
#include "run_task.h"
#include "services/links/pending_links.h"
#include "state/ui_signals.h"
#include "wait_until.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using testing::folder;
using testing::track;
using testing::ViewedValue;

protocol::Library danceLibrary(std::string owner = "ann") {
    protocol::Library lib;
    lib.userId = owner;
    lib.folders = {folder("salsa", "Salsa", std::nullopt, 1), folder("cuban", "Cuban", "salsa", 1),
                   folder("waltz", "Waltz", std::nullopt, 2)};
    lib.tracks = {track({.id = "t1", .title = "One", .folderId = "salsa", .sortOrder = 1}),
                  track({.id = "t2", .title = "Two", .folderId = "salsa", .sortOrder = 2}),
                  track({.id = "t3", .title = "Three", .folderId = "waltz", .sortOrder = 1}),
                  track({.id = "t4", .title = "Four", .folderId = "cuban", .sortOrder = 1})};
    return lib;
}

ViewedValue viewedOf(protocol::Library lib, bool own, bool canWrite = true) {
    const QString owner = QString::fromStdString(lib.userId);
    return testing::viewedLibrary(std::make_shared<const protocol::Library>(std::move(lib)), owner, owner,
                                  canWrite, own);
}

protocol::QueueItem queued(std::string id, std::string trackId, std::string by) {
    protocol::QueueItem item;
    item.id = std::move(id);
    item.addedByUserId = std::move(by);
    item.track = track({.id = std::move(trackId), .title = "x"});
    return item;
}

class LibraryScreenControllerTest : public ::testing::Test {
protected:
    LibraryScreenControllerTest() { viewed.set(viewedOf(danceLibrary(), true)); }

    // A screen whose changes go to the recording verbs.
    std::unique_ptr<LibraryScreenController> makeController() {
        LibraryScreenInputs in;
        in.viewed = {&viewed, [this] { return viewed.value(); }};
        in.room = {&room, [this] { return room.value(); }};
        in.userId = {nullptr, [] { return QStringLiteral("ann"); }};
        in.ownLibrary = {nullptr, [this] { return ownLibrary; }};
        view.mounted = &mounted;
        view.searchActive = &searchActive;
        LibraryScreenTools tools{commands, dialogs, feedback, viewCommands, &focus};
        tools.libraryCommands = &verbs;
        return std::make_unique<LibraryScreenController>(in, tools);
    }

    void enterRoom(std::vector<protocol::QueueItem> queue = {}) {
        auto r = std::make_shared<protocol::Room>();
        r->id = "r1";
        r->queue = std::move(queue);
        room.set(r);
    }

    korvanta::testing::FakeClock clock;
    ValueNotifier<ViewedValue> viewed;
    ValueNotifier<std::shared_ptr<const protocol::Room>> room;
    std::shared_ptr<const protocol::Library> ownLibrary = std::make_shared<protocol::Library>(danceLibrary());
    testing::RecordingRoomCommands commands;
    testing::RecordingLibraryCommands verbs;
    testing::ScriptedDialogs dialogs;
    testing::RecordingFeedback feedback;
    LibraryMountedNotifier mounted;
    LibrarySearchFocusSignal focus{clock};
    ValueNotifier<bool> searchActive{true};
    AppLibraryViewCommands view;
    // What the screen tells the app goes here; the app's state by default.
    LibraryViewCommands* viewCommands = &view;
};

TEST_F(LibraryScreenControllerTest, BulkDeleteGoesInLibraryOrderAndStopsAtTheFirstFailure) {
    auto c = makeController();
    c->attach();  // shown: the failure is said on the screen
    c->selection()->enter();
    for (const char* id : {"t3", "t1", "t2", "gone"}) c->selection()->toggle(id);
    EXPECT_EQ(c->selection()->title(), QStringLiteral("4 selected"));  // a vanished track still counts here
    dialogs.confirms = {true};
    verbs.failures = {std::nullopt, "Database on fire."};

    korvanta::testing::start(c->bulkDelete());

    EXPECT_EQ(dialogs.shownConfirmations.at(0).title, QStringLiteral("Delete 3 tracks?"));
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"deleteTrack own t1", "deleteTrack own t2"}));
    EXPECT_FALSE(c->errorMessage().isEmpty());
    EXPECT_FALSE(c->busy());
    EXPECT_FALSE(c->selection()->active());  // ends after a failure as well
    EXPECT_EQ(c->body()->rows().front().kind, BodyRowKind::banner);
}

// The toolbar's look entries are the library's preference verbs: the density
// flips from the one shown (comfortable from 720 px, compact below).
TEST_F(LibraryScreenControllerTest, TheToolbarsLookEntriesWriteThePreferencesThroughTheVerbs) {
    auto c = makeController();
    c->layout()->setAvailableWidth(1000);
    c->runToolbarAction(static_cast<int>(ToolbarActionId::zoomOut));
    c->runToolbarAction(static_cast<int>(ToolbarActionId::zoomIn));
    c->runToolbarAction(static_cast<int>(ToolbarActionId::density));
    c->layout()->setAvailableWidth(500);
    c->runToolbarAction(static_cast<int>(ToolbarActionId::density));
    EXPECT_EQ(verbs.preferences,
              (std::vector<std::string>{"tiles -1", "tiles +1", "density compact", "density comfortable"}));
    EXPECT_TRUE(verbs.calls.empty());
}

TEST_F(LibraryScreenControllerTest, ADeclinedOrSignedOutBulkActionSendsNothing) {
    auto c = makeController();
    c->selection()->enter();
    c->selection()->toggle("t1");
    korvanta::testing::start(c->bulkDelete());  // dismissed
    EXPECT_TRUE(c->selection()->active());
    verbs.signedIn = false;
    dialogs.picks = {PickResult{}};
    korvanta::testing::start(c->bulkMove());
    EXPECT_TRUE(verbs.calls.empty());
}

TEST_F(LibraryScreenControllerTest, MovingToTheRootSendsANullFolder) {
    auto c = makeController();
    c->selection()->enter();
    c->selection()->toggle("t4");
    c->selection()->toggle("t1");
    dialogs.picks = {PickResult{std::nullopt}};
    korvanta::testing::start(c->bulkMove());
    EXPECT_EQ(verbs.calls,
              (std::vector<std::string>{"updateTrack own t1 folder=-", "updateTrack own t4 folder=-"}));
    EXPECT_TRUE(c->errorMessage().isEmpty());
}

TEST_F(LibraryScreenControllerTest, UndoRemovesOnlyWhatThisAddSent) {
    enterRoom({queued("before", "t1", "ann")});
    auto c = makeController();
    c->selection()->enter();
    c->selection()->toggle("t1");
    c->selection()->toggle("t2");
    korvanta::testing::start(c->bulkAddToQueue());
    EXPECT_EQ(commands.added, (std::vector<std::string>{"t1", "t2"}));
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_EQ(feedback.reports[0].message, QStringLiteral("Added 2 songs to the queue"));
    EXPECT_EQ(feedback.reports[0].tone, AppToast::success);
    EXPECT_FALSE(c->selection()->active());

    // The room then holds our two adds, and a second client's add of t1.
    enterRoom({queued("before", "t1", "ann"), queued("theirs", "t1", "ben"), queued("mine-1", "t1", "ann"),
               queued("mine-2", "t2", "ann"), queued("later", "t2", "ann")});
    feedback.reports[0].undo();
    EXPECT_EQ(commands.removed, (std::vector<std::string>{"mine-1", "mine-2"}));
}

// Adds that did not go out report nothing as added (the room's requests
// have said they were not sent; the pane does not say it twice), and a
// selection stays for another try.
TEST_F(LibraryScreenControllerTest, QueueAddsWithoutASocketReportNothingAdded) {
    enterRoom();
    auto c = makeController();
    commands.connected = false;
    c->selection()->enter();
    c->selection()->toggle("t1");
    korvanta::testing::start(c->bulkAddToQueue());
    EXPECT_TRUE(feedback.reports.empty());  // no success, no Undo
    EXPECT_TRUE(c->selection()->active());
    EXPECT_EQ(c->selection()->ids().size(), 1u);

    korvanta::testing::start(c->addFolderToQueue("salsa"));
    EXPECT_TRUE(feedback.reports.empty());

    korvanta::testing::start(c->addRandomFromCurrentFolder());
    EXPECT_TRUE(feedback.reports.empty());
    EXPECT_TRUE(c->errorMessage().isEmpty());
}

TEST_F(LibraryScreenControllerTest, ATapPopsItsRowOnlyWhenTheAddWentOut) {
    enterRoom();
    auto c = makeController();
    EXPECT_TRUE(c->tapTrack("t1"));
    commands.connected = false;
    EXPECT_FALSE(c->tapTrack("t2"));
    EXPECT_EQ(commands.added, std::vector<std::string>{"t1"});
}

TEST_F(LibraryScreenControllerTest, AChangeGoesToTheLibraryShownNotToTheOneBeingFetched) {
    enterRoom();
    auto c = makeController();
    c->navigation()->openFolder("salsa");
    // Ben chosen: his library is on its way and Ann still sees hers.
    ViewedValue loading = viewed.value();
    loading.status = ViewedValue::Status::pending;
    viewed.set(loading);
    ASSERT_TRUE(c->isOwn());
    dialogs.prompts = {QStringLiteral("Mambo")};
    dialogs.confirms = {true};
    korvanta::testing::start(c->createFolder());
    korvanta::testing::start(c->deleteTrack("t1"));
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"createFolder own Mambo salsa", "deleteTrack own t1"}));

    // Ben's library shown: the owner is his, in the room it was shared in.
    verbs.calls.clear();
    auto bens = viewedOf(danceLibrary("ben"), false, true);
    bens.value->value().roomId = QStringLiteral("r1");
    viewed.set(bens);
    dialogs.confirms = {true};
    korvanta::testing::start(c->deleteTrack("t1"));
    EXPECT_EQ(verbs.calls, std::vector<std::string>{"deleteTrack ben@r1 t1"});
}

TEST_F(LibraryScreenControllerTest, QueueActionsNeedARoom) {
    auto c = makeController();
    korvanta::testing::start(c->addToQueue("t1"));
    EXPECT_EQ(c->errorMessage(), QStringLiteral("Start or join a room to queue songs."));
    EXPECT_TRUE(commands.added.empty());
}

TEST_F(LibraryScreenControllerTest, FolderAddsQueueOnlyDirectTracksInLibraryOrder) {
    enterRoom();
    auto c = makeController();
    QStringList flown;
    QObject::connect(c.get(), &LibraryScreenController::folderQueued,
                     [&](const QString& id) { flown << id; });
    korvanta::testing::start(c->addFolderToQueue("salsa"));
    EXPECT_EQ(commands.added, (std::vector<std::string>{"t1", "t2"}));  // not Cuban's t4
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_EQ(feedback.reports[0].message, QStringLiteral("Added \"Salsa\" — 2 songs to the queue"));
    EXPECT_EQ(flown, QStringList{"salsa"});

    viewed.set(viewedOf(
        [] {
            auto lib = danceLibrary();
            lib.tracks.pop_back();
            return lib;
        }(),
        true));
    korvanta::testing::start(c->addFolderToQueue("cuban"));
    EXPECT_EQ(feedback.reports.back().message, QStringLiteral("No songs in \"Cuban\" to add."));
    EXPECT_EQ(feedback.reports.back().tone, AppToast::info);
}

TEST_F(LibraryScreenControllerTest, AMembersLibraryNamesItsOwnerAndOffersItsOwnFolders) {
    enterRoom();
    viewed.set(viewedOf(danceLibrary("ben"), false, true));
    auto c = makeController();
    EXPECT_TRUE(c->canWrite());
    EXPECT_FALSE(c->isOwn());

    c->navigation()->openFolder("salsa");
    korvanta::testing::start(c->addRandomFromCurrentFolder());
    ASSERT_EQ(commands.randoms.size(), 1u);
    EXPECT_EQ(commands.randoms[0], (testing::RecordingRoomCommands::Random{"salsa", "Salsa", "ben"}));
    EXPECT_EQ(feedback.reports.back().message, QStringLiteral("Adding a random song from \"Salsa\"…"));

    c->navigation()->openRoot();
    korvanta::testing::start(c->addRandomFromCurrentFolder());
    EXPECT_EQ(commands.randoms[1],
              (testing::RecordingRoomCommands::Random{std::nullopt, std::nullopt, "ben"}));

    // Moving Salsa offers the member's folders outside Salsa's subtree.
    dialogs.picks = {PickResult{"waltz"}};
    korvanta::testing::start(c->moveFolder("salsa"));
    ASSERT_EQ(dialogs.shownPickers.size(), 1u);
    std::vector<std::string> offered;
    for (const auto& f : dialogs.shownPickers[0]) offered.push_back(f.id);
    EXPECT_EQ(offered, (std::vector<std::string>{"waltz"}));
    EXPECT_EQ(verbs.calls, std::vector<std::string>{"updateFolder ben@r1 salsa parent=waltz"});

    // Erasing and the whole library's re-analysis name no owner: in Ben's
    // library they ask nothing and send nothing.
    dialogs.confirms = {true};
    dialogs.erases = {true};
    korvanta::testing::start(c->eraseLibrary());
    korvanta::testing::start(c->reanalyzeBpm());
    EXPECT_TRUE(dialogs.shownConfirmations.empty());
    EXPECT_EQ(verbs.calls.size(), 1u);
}

TEST_F(LibraryScreenControllerTest, TempoDialogsSendNullToClear) {
    auto c = makeController();
    dialogs.tempos = {std::optional<double>(), std::optional<double>(), std::optional<double>(127.5),
                      std::nullopt};
    korvanta::testing::start(c->correctTrackBpm("t1"));    // "Use detected"
    korvanta::testing::start(c->setTrackTargetBpm("t1"));  // "Clear"
    korvanta::testing::start(c->setFolderTargetBpm("salsa"));
    korvanta::testing::start(c->setFolderTargetBpm("salsa"));  // dismissed
    EXPECT_EQ(verbs.calls,
              (std::vector<std::string>{"updateTrack own t1 manualBpm=-", "updateTrack own t1 targetBpm=-",
                                        "updateFolder own salsa targetBpm=127.5"}));
}

TEST_F(LibraryScreenControllerTest, PromptsSendTrimmedChangesOnly) {
    auto c = makeController();
    c->navigation()->openFolder("salsa");
    dialogs.prompts = {QStringLiteral("   "), QStringLiteral("One"), QStringLiteral(" Mambo ")};
    korvanta::testing::start(c->createFolder());     // blanks
    korvanta::testing::start(c->renameTrack("t1"));  // unchanged
    korvanta::testing::start(c->createFolder());
    EXPECT_EQ(verbs.calls, std::vector<std::string>{"createFolder own Mambo salsa"});
}

TEST_F(LibraryScreenControllerTest, DeletingAFolderConfirmsWithItsSubtree) {
    auto c = makeController();
    dialogs.confirms = {true};
    korvanta::testing::start(c->deleteFolder("salsa"));
    const auto& shown = dialogs.shownConfirmations.at(0);
    EXPECT_EQ(shown.message,
              QStringLiteral("3 tracks and 1 subfolder will be permanently deleted. This cannot be undone."));
    EXPECT_TRUE(shown.destructive);
    EXPECT_EQ(verbs.calls, std::vector<std::string>{"deleteFolder own salsa"});
}

TEST_F(LibraryScreenControllerTest, EraseReportsAndReturnsToTheRoot) {
    auto c = makeController();
    c->navigation()->openFolder("salsa");
    dialogs.erases = {true};
    verbs.erased = {3, 1};
    korvanta::testing::start(c->eraseLibrary());
    EXPECT_EQ(feedback.reports.back().message, QStringLiteral("Erased 1 track and 3 folders."));
    EXPECT_FALSE(c->navigation()->currentFolderId());

    ownLibrary = std::make_shared<protocol::Library>();
    korvanta::testing::start(c->eraseLibrary());
    EXPECT_EQ(feedback.reports.back().message, QStringLiteral("Library is already empty."));
    EXPECT_EQ(verbs.calls, std::vector<std::string>{"eraseOwnLibrary own"});
}

TEST_F(LibraryScreenControllerTest, ReanalysisReportsItsOutcome) {
    auto c = makeController();
    dialogs.confirms = {true, true};
    verbs.queuedForAnalysis = 1;
    korvanta::testing::start(c->reanalyzeFolderBpm("salsa"));
    verbs.queuedForAnalysis = std::nullopt;  // one already runs
    korvanta::testing::start(c->reanalyzeBpm());
    korvanta::testing::start(c->reanalyzeTrackBpm("t1"));
    ASSERT_EQ(feedback.reports.size(), 3u);
    EXPECT_EQ(feedback.reports[0].message,
              QStringLiteral("Re-analyzing 1 track — BPMs will fill back in as each one finishes."));
    EXPECT_EQ(feedback.reports[1].message,
              QStringLiteral("A BPM re-analysis is already running — BPMs are filling in."));
    EXPECT_EQ(feedback.reports[2].message,
              QStringLiteral("Re-analyzing \"One\" — the BPM will fill back in shortly."));
}

TEST_F(LibraryScreenControllerTest, AScreenClosedDuringAHeldReplyIsLeftAlone) {
    auto c = makeController();
    dialogs.confirms = {true};
    verbs.holdNext();
    verbs.refuse("deleteTrack", 500, "late");
    auto flow = korvanta::testing::start(c->deleteTrack("t1"));
    EXPECT_TRUE(c->busy());
    c.reset();
    verbs.release();
    EXPECT_TRUE(flow->done);
    EXPECT_FALSE(flow->error);
}

TEST_F(LibraryScreenControllerTest, AnotherOwnerStartsAtTheRootWithNothingSelected) {
    enterRoom();
    auto c = makeController();
    c->navigation()->openFolder("salsa");
    c->selection()->enter();
    c->selection()->toggle("t1");
    viewed.set(viewed.value());  // the same owner pushed again keeps both
    EXPECT_EQ(c->navigation()->currentFolderId(), std::optional<std::string>("salsa"));
    EXPECT_TRUE(c->selection()->active());
    viewed.set(viewedOf(danceLibrary("ben"), false, false));
    EXPECT_FALSE(c->navigation()->currentFolderId());
    EXPECT_FALSE(c->selection()->active());
    EXPECT_TRUE(c->selection()->ids().empty());
    EXPECT_FALSE(c->canWrite());
}

TEST_F(LibraryScreenControllerTest, MountAndSearchFocusFollowTheScreensLife) {
    focus.request();  // made before the screen existed
    clock.advance(500);
    auto c = makeController();
    int focused = 0;
    QObject::connect(c->navigation(), &LibraryNavigation::searchFocusRequested, [&] { ++focused; });
    c->selection()->enter();
    c->attach();
    EXPECT_TRUE(mounted.value());
    EXPECT_EQ(focused, 1);
    EXPECT_FALSE(c->selection()->active());
    focus.request();
    EXPECT_EQ(focused, 2);
    // Asked from another tab: the library tab, whose field it is, shows.
    c->sources()->tap(1);
    ASSERT_EQ(c->sources()->tab(), LibraryTab::myPlaylists);
    focus.request();
    EXPECT_EQ(focused, 3);
    EXPECT_EQ(c->sources()->tab(), LibraryTab::library);
    c.reset();
    EXPECT_FALSE(mounted.value());
    EXPECT_FALSE(searchActive.value());
}

// Whose library shows is the app's: a rail tap or the placeholder's button
// asks for it through the view's verb, with the owner tapped, and the
// screen never writes the owner it follows. The tapped library starts at
// its root, with nothing selected.
TEST_F(LibraryScreenControllerTest, ChoosingALibraryAsksTheAppForItsOwnerAndStartsAtItsRoot) {
    ValueNotifier<std::optional<QString>> shownOwner;
    testing::RecordingLibraryViewCommands asked;
    LibraryScreenInputs in;
    in.viewed = {&viewed, [this] { return viewed.value(); }};
    in.room = {&room, [this] { return room.value(); }};
    in.userId = {nullptr, [] { return QStringLiteral("ann"); }};
    in.viewedOwner = watchValue(shownOwner);
    LibraryScreenTools tools{commands, dialogs, feedback, &asked};
    tools.libraryCommands = &verbs;
    LibraryScreenController c(in, tools);
    c.navigation()->openFolder("salsa");
    c.selection()->enter();
    c.selection()->toggle("t1");

    c.selectRailUser("ben");
    EXPECT_EQ(asked.calls, std::vector<std::string>{"show ben"});
    EXPECT_EQ(shownOwner.value(), std::nullopt) << "the screen only asks";
    EXPECT_EQ(c.navigation()->currentFolderId(), std::nullopt);
    EXPECT_FALSE(c.selection()->active());
    EXPECT_TRUE(c.selection()->ids().empty());

    c.selectRailUser("ann");  // oneself: one's own library
    c.viewedStatus()->backToMyLibrary();
    EXPECT_EQ(asked.calls, (std::vector<std::string>{"show ben", "show own", "show own"}));
}

// A member chosen: while his library comes, the one shown before is neither
// shown nor changed under his name; a fetch again of his keeps his on screen.
TEST_F(LibraryScreenControllerTest, WhileAnotherOwnersLibraryComesTheLastOneIsNeitherShownNorChanged) {
    enterRoom();
    ValueNotifier<std::optional<QString>> chosen;
    LibraryScreenInputs in;
    in.viewed = {&viewed, [this] { return viewed.value(); }};
    in.room = {&room, [this] { return room.value(); }};
    in.userId = {nullptr, [] { return QStringLiteral("ann"); }};
    in.viewedOwner = watchValue(chosen);
    LibraryScreenTools tools{commands, dialogs, feedback, viewCommands, &focus};
    tools.libraryCommands = &verbs;
    LibraryScreenController c(in, tools);
    const auto itemsShown = [&c] {
        std::size_t items = 0;
        for (const auto& row : c.body()->rows()) items += row.folders.size() + row.tracks.size();
        return items;
    };
    ASSERT_GT(itemsShown(), 0u);

    chosen.set(QStringLiteral("ben"));
    ViewedValue loading = viewed.value();  // still Ann's own, now pending
    loading.status = ViewedValue::Status::pending;
    viewed.set(loading);
    EXPECT_EQ(c.viewedStatus()->placeholder(), ViewedPlaceholder::loading);
    EXPECT_EQ(itemsShown(), 0u);
    EXPECT_FALSE(c.canWrite());
    dialogs.prompts = {QStringLiteral("Mambo")};
    dialogs.confirms = {true};
    korvanta::testing::start(c.createFolder());
    korvanta::testing::start(c.deleteTrack("t1"));
    EXPECT_TRUE(verbs.calls.empty());

    auto bens = viewedOf(danceLibrary("ben"), false, true);
    bens.value->value().roomId = QStringLiteral("r1");
    viewed.set(bens);
    EXPECT_EQ(c.viewedStatus()->placeholder(), ViewedPlaceholder::none);
    c.navigation()->openFolder("salsa");
    ViewedValue again = viewed.value();
    again.status = ViewedValue::Status::pending;
    viewed.set(again);
    EXPECT_EQ(c.viewedStatus()->placeholder(), ViewedPlaceholder::none);
    EXPECT_EQ(c.navigation()->currentFolderId(), std::optional<std::string>("salsa"));
    dialogs.confirms = {true};
    korvanta::testing::start(c.deleteTrack("t1"));
    EXPECT_EQ(verbs.calls, std::vector<std::string>{"deleteTrack ben@r1 t1"});
}

// A change sent to a member's library comes back with no push to this
// device: the library is fetched again, refused or not, unless another one
// is shown by then.
TEST_F(LibraryScreenControllerTest, AChangeToAMembersLibraryFetchesItAgainWhileItIsShown) {
    enterRoom();
    auto bens = viewedOf(danceLibrary("ben"), false, true);
    bens.value->value().roomId = QStringLiteral("r1");
    viewed.set(bens);
    testing::RecordingLibraryViewCommands asked;
    viewCommands = &asked;
    auto c = makeController();

    dialogs.prompts = {QStringLiteral("Mambo"), QStringLiteral("Son")};
    korvanta::testing::start(c->renameFolder("salsa"));
    verbs.failures = {std::string("No such folder.")};
    korvanta::testing::start(c->renameFolder("waltz"));
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"updateFolder ben@r1 salsa name=Mambo",
                                                     "updateFolder ben@r1 waltz name=Son"}));
    EXPECT_EQ(asked.calls, (std::vector<std::string>{"show ben", "show ben"}));

    // One's own library shown by the time the answer comes: nothing asked.
    asked.calls.clear();
    verbs.holdNext();
    dialogs.prompts = {QStringLiteral("Tango")};
    korvanta::testing::start(c->renameFolder("waltz"));
    viewed.set(viewedOf(danceLibrary(), true));
    verbs.release();
    EXPECT_TRUE(asked.calls.empty());
    dialogs.prompts = {QStringLiteral("Rumba")};
    korvanta::testing::start(c->renameFolder("waltz"));
    EXPECT_TRUE(asked.calls.empty());
}

// A rename sent to Ben's library fails after his share was withdrawn: the
// screen shows the panel in place of the library and its banner, so the
// failure is said in a message of its own.
TEST_F(LibraryScreenControllerTest, AFailureWhileNoLibraryIsShownIsSaidAboveThePanel) {
    enterRoom();
    auto bens = viewedOf(danceLibrary("ben"), false, true);
    bens.value->value().roomId = QStringLiteral("r1");
    viewed.set(bens);
    auto c = makeController();
    c->attach();  // the screen is shown, with no library in it
    dialogs.prompts = {QStringLiteral("Mambo")};
    verbs.refuse("updateFolder", 403, R"({"message":"You can't change this library."})");
    verbs.holdNext();
    korvanta::testing::start(c->renameFolder("salsa"));

    ViewedValue refused = viewed.value();
    refused.status = ViewedValue::Status::failed;
    refused.error = std::make_exception_ptr(SharedLibraryNoAccessException());
    viewed.set(refused);
    ASSERT_EQ(c->viewedStatus()->placeholder(), ViewedPlaceholder::failed);
    verbs.release();
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_EQ(feedback.reports[0].tone, AppToast::error);
    EXPECT_EQ(feedback.reports[0].message, c->errorMessage());
    EXPECT_FALSE(feedback.reports[0].message.isEmpty());

    // With a library on screen the banner says it, and only the banner.
    viewed.set(bens);
    feedback.reports.clear();
    dialogs.prompts = {QStringLiteral("Son")};
    verbs.refuse("updateFolder", 500, R"({"message":"down"})");
    korvanta::testing::start(c->renameFolder("salsa"));
    EXPECT_FALSE(c->errorMessage().isEmpty());
    EXPECT_TRUE(feedback.reports.empty());
}

TEST_F(LibraryScreenControllerTest, AStaleFocusRequestIsNotTaken) {
    focus.request();
    clock.advance(1000);
    auto c = makeController();
    int focused = 0;
    QObject::connect(c->navigation(), &LibraryNavigation::searchFocusRequested, [&] { ++focused; });
    c->attach();
    EXPECT_EQ(focused, 0);
}

TEST_F(LibraryScreenControllerTest, SearchResultsReplaceTheFolderUntilSelectionOrAFoundFolder) {
    auto c = makeController();
    c->navigation()->openFolder("waltz");
    c->navigation()->setSearchText(QStringLiteral("  "));
    EXPECT_FALSE(c->navigation()->searching());  // blanks only
    c->navigation()->setSearchText(QStringLiteral("two"));
    ASSERT_TRUE(c->navigation()->searching());
    std::vector<std::string> keys;
    for (const auto& row : c->body()->rows()) keys.push_back(row.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"search-label-tracks", "search-track-t2", "footer"}));

    // Outside a room a found track opens its folder and ends the search.
    c->tapFoundTrack("t2");
    EXPECT_FALSE(c->navigation()->searching());
    EXPECT_EQ(c->navigation()->currentFolderId(), std::optional<std::string>("salsa"));

    c->navigation()->setSearchText(QStringLiteral("cuban"));
    c->navigation()->openFoundFolder("cuban");
    EXPECT_TRUE(c->navigation()->searchText().isEmpty());
    EXPECT_EQ(c->navigation()->currentFolderId(), std::optional<std::string>("cuban"));

    c->navigation()->setSearchText(QStringLiteral("zzz"));
    EXPECT_EQ(c->body()->rows().front().kind, BodyRowKind::searchEmpty);
    c->selection()->enter();  // selecting ends the search
    EXPECT_TRUE(c->navigation()->searchText().isEmpty());
    EXPECT_EQ(c->body()->rows().front().key, "header-tracks");
}

TEST_F(LibraryScreenControllerTest, AMenuRunsOnlyWhatItOffered) {
    enterRoom();
    viewed.set(viewedOf(danceLibrary("ben"), false, false));
    auto c = makeController();
    EXPECT_TRUE(c->trackActionsOffered());  // in a room: queue and playlist
    c->prepareTrackMenu("t1");
    c->chooseMenuEntry("delete");  // not offered in a read-only library
    c->chooseMenuEntry("queue");
    EXPECT_TRUE(dialogs.shownConfirmations.empty());
    EXPECT_EQ(commands.added, std::vector<std::string>{"t1"});

    c->prepareFolderMenu("salsa");
    std::vector<QString> values;
    for (const auto& e : c->menu()->entries()) values.push_back(e.value);
    EXPECT_EQ(values, std::vector<QString>{"queue_all"});
    c->chooseMenuEntry("queue_all");
    EXPECT_EQ(commands.added, (std::vector<std::string>{"t1", "t1", "t2"}));

    room.set(nullptr);
    EXPECT_FALSE(c->trackActionsOffered());  // read only and no room: nothing to offer
    EXPECT_FALSE(c->folderActionsOffered());
}

// What a track's row or tile draws follows the room and the selection: the
// play overlay and a found track's add mark only where a tap adds, the
// selection mark in place of the drag handle while selecting; the views hear
// each change.
// Another device deletes the folder or track a question is about while the
// question is open: it closes, says so, and nothing is sent. A push that
// keeps the item leaves the question open, and its answer still goes.
TEST_F(LibraryScreenControllerTest, AQuestionAboutAnItemDeletedElsewhereClosesAndSaysSo) {
    auto c = makeController();
    dialogs.holdOpen = true;
    auto withoutCuban = danceLibrary();
    std::erase_if(withoutCuban.folders, [](const auto& f) { return f.id == "cuban"; });
    std::erase_if(withoutCuban.tracks, [](const auto& t) { return t->id == "t4"; });
    auto waltzRenamed = danceLibrary();
    waltzRenamed.folders[2].name = "Slow waltz";
    const QString folderGone = QStringLiteral("\"Cuban\" was deleted on another device.");
    const QString trackGone = QStringLiteral("\"Four\" was deleted on another device.");
    const struct {
        const char* name;
        std::function<QCoro::Task<>()> ask;
        QString line;
    } cases[] = {
        {"rename folder", [&] { return c->renameFolder("cuban"); }, folderGone},
        {"delete folder", [&] { return c->deleteFolder("cuban"); }, folderGone},
        {"folder target", [&] { return c->setFolderTargetBpm("cuban"); }, folderGone},
        {"rename track", [&] { return c->renameTrack("t4"); }, trackGone},
        {"delete track", [&] { return c->deleteTrack("t4"); }, trackGone},
        {"correct tempo", [&] { return c->correctTrackBpm("t4"); }, trackGone},
        {"track target", [&] { return c->setTrackTargetBpm("t4"); }, trackGone},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        viewed.set(viewedOf(danceLibrary(), true));
        feedback.reports.clear();
        const int closed = dialogs.closedByScreen;
        auto flow = korvanta::testing::start(k.ask());
        ASSERT_TRUE(dialogs.heldOpen());
        viewed.set(viewedOf(waltzRenamed, true));
        EXPECT_TRUE(dialogs.heldOpen()) << "closed by a push that kept it";
        viewed.set(viewedOf(withoutCuban, true));
        // A name's prompt outlives the flow that asked: it closes on the
        // change as it comes.
        EXPECT_TRUE(korvanta::testing::waitUntil([&] { return flow->done && !dialogs.heldOpen(); }));
        EXPECT_EQ(dialogs.closedByScreen, closed + 1);
        ASSERT_EQ(feedback.reports.size(), 1u);
        EXPECT_EQ(feedback.reports[0].message, k.line);
        EXPECT_TRUE(verbs.calls.empty());
    }

    // Kept: answered, it goes, and a later push says nothing.
    viewed.set(viewedOf(danceLibrary(), true));
    feedback.reports.clear();
    dialogs.prompts = {QStringLiteral("Son")};
    auto flow = korvanta::testing::start(c->renameFolder("cuban"));
    viewed.set(viewedOf(waltzRenamed, true));
    dialogs.answerHeld();
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return flow->done && verbs.calls.size() == 1u; }));
    viewed.set(viewedOf(withoutCuban, true));
    EXPECT_TRUE(feedback.reports.empty());
}

TEST_F(LibraryScreenControllerTest, TrackControlsFollowTheRoomAndTheSelection) {
    enterRoom();
    auto c = makeController();
    QSignalSpy changed(c.get(), &LibraryScreenController::actionsOfferedChanged);
    struct Shown {
        bool overlay, mark, handle, foundAdds;
        bool operator==(const Shown&) const = default;
    };
    const auto shown = [&] {
        return Shown{c->trackPlayOverlayShown(), c->trackSelectionMarkShown(), c->trackDragHandleShown(),
                     c->property("foundTrackTapAdds").toBool()};
    };
    EXPECT_EQ(shown(), (Shown{true, false, true, true}));
    c->selection()->enter();
    EXPECT_EQ(shown(), (Shown{false, true, false, true}));
    c->selection()->exit();
    EXPECT_EQ(shown(), (Shown{true, false, true, true}));
    room.set(nullptr);
    EXPECT_EQ(shown(), (Shown{false, false, true, false}));
    EXPECT_GE(changed.count(), 3);
}

// The app hears of the narrow search only when it opens or folds away: once
// per change, never before the screen's first frame.
TEST_F(LibraryScreenControllerTest, TheNarrowSearchFoldsAwayAndTellsTheAppWhenOpen) {
    testing::RecordingLibraryViewCommands told;
    viewCommands = &told;
    auto c = makeController();
    const auto heard = [&] {
        std::vector<std::string> out;
        for (const auto& call : told.calls)
            if (call.rfind("search", 0) == 0) out.push_back(call);
        told.calls.clear();
        return out;
    };
    using Calls = std::vector<std::string>;
    // Laid out before its first frame, the screen tells the app nothing yet.
    c->layout()->setAvailableWidth(600);
    EXPECT_EQ(heard(), Calls{});
    c->attach();
    EXPECT_FALSE(c->navigation()->searchFieldShown());
    EXPECT_EQ(heard(), Calls{"search off"});
    c->navigation()->toggleSearch();
    EXPECT_TRUE(c->navigation()->searchFieldShown());
    c->navigation()->setSearchText(QStringLiteral("   "));  // blanks: no results, still open
    EXPECT_FALSE(c->navigation()->searching());
    EXPECT_EQ(heard(), Calls{"search on"});
    c->navigation()->toggleSearch();  // closes and clears
    EXPECT_FALSE(c->navigation()->searchFieldShown());
    EXPECT_TRUE(c->navigation()->searchText().isEmpty());
    EXPECT_EQ(heard(), Calls{"search off"});

    // Opened and left empty, the field folds away once it loses the focus;
    // with text it stays.
    c->navigation()->toggleSearch();
    c->navigation()->searchFocusLost();
    EXPECT_FALSE(c->navigation()->searchFieldShown());
    EXPECT_EQ(heard(), (Calls{"search on", "search off"}));

    c->navigation()->setSearchText(QStringLiteral("two"));
    c->navigation()->searchFocusLost();
    EXPECT_EQ(heard(), Calls{"search on"});
    c->layout()->setAvailableWidth(1000);  // widening: the field always shows, the narrow search is over
    EXPECT_TRUE(c->navigation()->searchFieldShown());
    EXPECT_EQ(heard(), Calls{"search off"});
    c->selection()->enter();
    EXPECT_FALSE(c->navigation()->searchFieldShown());
    EXPECT_EQ(heard(), Calls{});
    c.reset();
    EXPECT_EQ(heard(), Calls{"search off"});
}

}  // namespace
}  // namespace korvanta::library

namespace korvanta::library {
namespace {

// The source tabs over scripted facts: what a tile's tap shows, and that a
// fact changing after the screen was built changes its tile.
TEST_F(LibraryScreenControllerTest, SourceTabsSelectReTapAndLinkApartFromTheLibrary) {
    ValueNotifier<std::vector<protocol::Playlist>> playlists;
    ValueNotifier<bool> configured{false};
    bool linked = false;
    int playerPagesOpened = 0;
    LibraryScreenInputs in;
    in.viewed = {&viewed, [this] { return viewed.value(); }};
    in.userId = {nullptr, [] { return QStringLiteral("ann"); }};
    in.playlists = {&playlists, [&] { return playlists.value(); }};
    in.appleMusicConfigured = {&configured, [&] { return configured.value(); }};
    in.appleMusicLinked = {nullptr, [&] { return linked; }};
    in.openAppleMusicPlayer = [&] { ++playerPagesOpened; };
    LibraryScreenController c(in, LibraryScreenTools{commands, dialogs, feedback});
    const auto titles = [&] {
        std::vector<QString> out;
        for (const auto& t : c.sources()->tiles()->tiles()) out.push_back(t.title);
        return out;
    };
    EXPECT_EQ(titles(), (std::vector<QString>{"Library", "My playlists", "Synced"}));

    configured.set(true);
    ASSERT_EQ(titles().size(), 4u);
    EXPECT_TRUE(c.sources()->tiles()->tiles()[3].needsLink);
    c.sources()->tap(3);
    EXPECT_EQ(playerPagesOpened, 1);
    EXPECT_EQ(c.sources()->tab(), LibraryTab::library) << "an unlinked Apple Music tile selects nothing";

    protocol::Playlist warmUp;
    warmUp.id = "p1";
    warmUp.name = "Warm-up";
    warmUp.items.push_back({"i1", "p1", 1.0, track({.id = "t1", .title = "x"}), 0});
    playlists.set({warmUp});
    c.sources()->tap(1);
    EXPECT_EQ(c.sources()->tab(), LibraryTab::myPlaylists);
    ASSERT_EQ(c.sources()->rows()->rows().size(), 1u);
    EXPECT_EQ(c.sources()->rows()->rows()[0].detail, QStringLiteral("1 song"));
    EXPECT_TRUE(c.sources()->emptyText().isEmpty());
    playlists.set({});
    EXPECT_EQ(c.sources()->emptyTitle(), QStringLiteral("No playlists yet"));

    // Back to the library keeps its folder; a re-tap goes to its root.
    c.sources()->tap(0);
    c.navigation()->openFolder(QString::fromStdString(c.shownLibrary()->folders.front().id));
    c.sources()->tap(1);
    c.sources()->tap(0);
    EXPECT_TRUE(c.navigation()->currentFolderId().has_value()) << "switching tabs keeps the open folder";
    c.sources()->tap(0);
    EXPECT_FALSE(c.navigation()->currentFolderId().has_value());

    // Apple Music no longer offered while shown: the library takes its place.
    linked = true;
    configured.set(false);
    configured.set(true);
    c.sources()->tap(3);
    EXPECT_EQ(c.sources()->tab(), LibraryTab::appleMusic);
    configured.set(false);
    EXPECT_EQ(c.sources()->tab(), LibraryTab::library);
}

}  // namespace
}  // namespace korvanta::library
