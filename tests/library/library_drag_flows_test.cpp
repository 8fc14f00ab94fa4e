#include "screens/library/library_drag_flows.h"
#include "fake_clock.h"
#include "library_builders.h"
#include "library_fakes.h"
#include "library_view_fakes.h"
#include "library_view_world.h"
#include "screens/library/library_screen_controller.h"
#include "state/library_notifier.h"
#include "state/ui_signals.h"
#include "ui/library_avatar.h"

#include <QQuickItem>

#include <functional>

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using testing::folder;
using testing::track;
using ViewedValue = AsyncValue<std::optional<ViewedLibraryState>>;

protocol::Library danceLibrary(std::string owner) {
    protocol::Library lib;
    lib.userId = owner;
    lib.folders = {folder("salsa", "Salsa", std::nullopt, 1), folder("cuban", "Cuban", "salsa", 1),
                   folder("waltz", "Waltz", std::nullopt, 2), folder("mirror", "Mirror", "salsa", 2)};
    lib.folders.back().lockedSource = protocol::FolderLockedSource::spotify;
    lib.tracks = {track({.id = "t1", .title = "One", .folderId = "salsa", .sortOrder = 1}),
                  track({.id = "t2", .title = "Two", .folderId = "salsa", .sortOrder = 2}),
                  track({.id = "t3", .title = "Three", .folderId = "salsa", .sortOrder = 3})};
    return lib;
}

// A library screen over one's own library ("ann") or a member's ("bob",
// shared with write access in room r1), with a drag's targets placed at
// fixed points: folder rows from y 100 down, the root crumb and the open
// folder's crumb at the top, the trash, and the two avatars.
class LibraryDragFlowsTest : public ::testing::Test {
protected:
    LibraryDragFlowsTest() {
        own.set(danceLibrary("ann"));
        root.setSize({800, 600});
    }

    ViewedValue viewedValue() const {
        ViewedValue value;
        value.status = ViewedValue::Status::finished;
        if (memberShown) {
            value.value = ViewedLibraryState{member, "bob", "Bob", memberWritable, false, "r1"};
        } else {
            value.value = ViewedLibraryState{own.value(), "ann", "Ann", true, true, {}};
        }
        return value;
    }

    void makeController() {
        LibraryScreenInputs in;
        in.viewed = {&own, [this] { return viewedValue(); }};
        in.room = {nullptr, [this] { return room; }};
        in.userId = {nullptr, [] { return QStringLiteral("ann"); }};
        in.ownLibrary = {&own, [this] { return own.value(); }};
        LibraryScreenTools tools{commands, dialogs, feedback, &view};
        tools.clock = &clock;
        verbs.own = &own;
        tools.libraryCommands = &verbs;
        tools.avatarDrops = &avatars;
        c = std::make_unique<LibraryScreenController>(in, tools);
        avatars.registerZone("ann", box(700, 100), "none", true);
        avatars.registerZone("bob", box(700, 200), "write", false);
        c->drag()->resolver().registerCrumb(std::nullopt, box(0, 0));
        c->drag()->resolver().setTrash(box(300, 500));
    }

    void enterRoom(bool withBob = true) {
        auto r = std::make_shared<protocol::Room>();
        r->id = "r1";
        if (withBob) {
            protocol::Member bob;
            bob.userId = "bob";
            bob.displayName = "Bob";
            r->members.push_back(bob);
        }
        room = r;
    }

    QQuickItem* box(double x, double y, double w = 56, double h = 56) {
        auto* item = new QQuickItem(&root);
        item->setParentItem(&root);
        item->setPosition({x, y});
        item->setSize({w, h});
        return item;
    }

    // Shows `folderIds` as rows, from y 100 down.
    void showFolders(std::vector<std::string> folderIds) {
        for (std::size_t i = 0; i < folderIds.size(); ++i)
            c->drag()->resolver().registerFolder(folderIds[i], box(0, 100 + 56.0 * i, 600, 56));
    }

    void dragTo(bool isFolder, const QString& id, QPointF point, int newIndex = -1) {
        c->drag()->begin(isFolder, id);
        c->drag()->pointerMoved(point);
        c->drag()->release(point, newIndex);
    }

    const protocol::Track& ownTrack(const std::string& id) const {
        for (const auto& t : own.value()->tracks) {
            if (t->id == id) return t;
        }
        throw std::runtime_error("no track " + id);
    }

    korvanta::testing::FakeClock clock;
    LibraryNotifier own;
    std::shared_ptr<const protocol::Library> member =
        std::make_shared<const protocol::Library>(danceLibrary("bob"));
    bool memberShown = false;
    bool memberWritable = true;
    std::shared_ptr<const protocol::Room> room;
    LibraryAvatarDropRegistry avatars;
    testing::RecordingRoomCommands commands;
    testing::ScriptedDialogs dialogs;
    testing::RecordingFeedback feedback;
    QQuickItem root;
    testing::RecordingLibraryCommands verbs;
    testing::RecordingLibraryViewCommands view;
    std::unique_ptr<LibraryScreenController> c;
};

TEST_F(LibraryDragFlowsTest, ATrackDroppedOnAFolderMovesThereAndLeavesTheView) {
    makeController();
    c->navigation()->openFolder("salsa");
    showFolders({"cuban"});
    dragTo(false, "t1", {10, 110});
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"updateTrack own t1 folder=cuban"}));
    EXPECT_EQ(ownTrack("t1")->folderId, std::optional<std::string>("cuban"));
    // The local move took it out of the open folder: the mark is spent.
    EXPECT_FALSE(c->hiddenMovedId());
    for (const auto& row : c->body()->rows()) {
        for (const auto& t : row.tracks) EXPECT_NE(t->id, "t1");
    }
}

TEST_F(LibraryDragFlowsTest, AMirroredFolderOrTheOpenFolderTakesNothing) {
    makeController();
    c->navigation()->openFolder("salsa");
    showFolders({"mirror"});
    dragTo(false, "t1", {10, 110});
    c->drag()->resolver().registerCrumb(std::string("salsa"), box(100, 0));
    dragTo(true, "cuban", {10, 110});
    EXPECT_TRUE(verbs.calls.empty());
    EXPECT_FALSE(c->hiddenMovedId());
}

TEST_F(LibraryDragFlowsTest, AFolderDroppedOnTheRootCrumbGoesToTheRoot) {
    makeController();
    c->navigation()->openFolder("salsa");
    dragTo(true, "cuban", {10, 10});
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"updateFolder own cuban parent=-"}));
    const auto& folders = own.value()->folders;
    const auto cuban =
        std::find_if(folders.begin(), folders.end(), [](const auto& f) { return f.id == "cuban"; });
    EXPECT_FALSE(cuban->parentId);
    EXPECT_FALSE(c->hiddenMovedId());
}

TEST_F(LibraryDragFlowsTest, ATrackDroppedOnTheOpenFoldersCrumbStaysInView) {
    makeController();
    c->navigation()->openFolder("salsa");
    c->drag()->resolver().registerCrumb(std::string("salsa"), box(100, 0));
    dragTo(false, "t2", {110, 10});
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"updateTrack own t2 folder=salsa"}));
    EXPECT_FALSE(c->hiddenMovedId());
}

TEST_F(LibraryDragFlowsTest, AMembersFolderTakesTheMoveInTheMembersLibrary) {
    memberShown = true;
    enterRoom();
    makeController();
    c->navigation()->openFolder("salsa");
    showFolders({"cuban"});
    dragTo(false, "t1", {10, 110});
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"updateTrack bob@r1 t1 folder=cuban"}));
    EXPECT_TRUE(verbs.patches.empty());
    // One's own library is not the one shown: it stays as it was.
    EXPECT_EQ(ownTrack("t1")->folderId, std::optional<std::string>("salsa"));
    EXPECT_EQ(c->hiddenMovedId(), std::optional<std::string>("t1"));
}

// No push brings a change of a member's library back to the device that
// sent it: a move or a reorder there fetches it again, refused or not; one's
// own library waits for its push.
TEST_F(LibraryDragFlowsTest, AMoveOrReorderInAMembersLibraryFetchesItAgain) {
    const struct {
        const char* name;
        bool memberShown;
        bool refused;
        QPointF release;
        int newIndex;
        std::vector<std::string> asked;
    } cases[] = {
        {"member's move", true, false, {10, 110}, -1, {"show bob"}},
        {"member's refused move", true, true, {10, 110}, -1, {"show bob"}},
        {"member's reorder", true, false, {500, 400}, 2, {"show bob"}},
        {"own move", false, false, {10, 110}, -1, {}},
        {"own reorder", false, false, {500, 400}, 2, {}},
    };
    for (const auto& k : cases) {
        own.set(danceLibrary("ann"));
        memberShown = k.memberShown;
        verbs.calls.clear();
        verbs.failures.clear();
        view.calls.clear();
        enterRoom();
        makeController();
        c->navigation()->openFolder("salsa");
        showFolders({"cuban"});
        if (k.refused) verbs.failures = {std::string("No such track.")};
        dragTo(false, "t1", k.release, k.newIndex);
        EXPECT_EQ(verbs.calls.size(), 1u) << k.name;
        EXPECT_EQ(view.calls, k.asked) << k.name;
    }
}

TEST_F(LibraryDragFlowsTest, AFailedMoveShowsWhyAndTheItemAgain) {
    memberShown = true;
    enterRoom();
    makeController();
    c->navigation()->openFolder("salsa");
    showFolders({"cuban"});
    verbs.refuse("updateTrack", 403, R"({"error":"You can't change this library."})");
    dragTo(false, "t1", {10, 110});
    EXPECT_FALSE(c->errorMessage().isEmpty());
    EXPECT_FALSE(c->hiddenMovedId());
    bool shown = false;
    for (const auto& row : c->body()->rows()) {
        for (const auto& t : row.tracks) shown = shown || t->id == "t1";
    }
    EXPECT_TRUE(shown);
}

TEST_F(LibraryDragFlowsTest, TheTrashAsksFirstAndHidesNothing) {
    makeController();
    c->navigation()->openFolder("salsa");
    dialogs.confirms = {false};
    dragTo(false, "t1", {310, 510});
    ASSERT_EQ(dialogs.shownConfirmations.size(), 1u);
    EXPECT_FALSE(c->hiddenMovedId());
    EXPECT_TRUE(verbs.calls.empty());

    dialogs.confirms = {true};
    dragTo(false, "t1", {310, 510});
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"deleteTrack own t1"}));
}

TEST_F(LibraryDragFlowsTest, TheTrashDeletesFromAMembersLibraryWithTheirOwnerOnlyWithWriteAccess) {
    memberShown = true;
    enterRoom();
    member = std::make_shared<const protocol::Library>([] {
        auto lib = danceLibrary("bob");
        lib.tracks = {track({.id = "b1", .title = "Bob's", .folderId = "salsa", .sortOrder = 1})};
        return lib;
    }());
    makeController();
    dialogs.confirms = {true};
    dragTo(false, "b1", {310, 510});
    EXPECT_EQ(dialogs.shownConfirmations.size(), 1u);
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"deleteTrack bob@r1 b1"}));

    // Shown to read only: the drop changes nothing and asks nothing.
    verbs.calls.clear();
    dialogs.shownConfirmations.clear();
    memberWritable = false;
    makeController();
    dialogs.confirms = {true};
    dragTo(false, "b1", {310, 510});
    EXPECT_TRUE(dialogs.shownConfirmations.empty());
    EXPECT_TRUE(verbs.calls.empty());
}

TEST_F(LibraryDragFlowsTest, AReadOnlyLibraryTakesNoReorderOrMove) {
    memberShown = true;
    memberWritable = false;
    enterRoom();
    makeController();
    c->navigation()->openFolder("salsa");
    showFolders({"cuban"});
    dragTo(false, "t1", {500, 400}, 2);  // a reorder
    dragTo(false, "t1", {10, 110});      // into a folder
    dragTo(true, "cuban", {10, 10});     // up to the root
    EXPECT_TRUE(verbs.calls.empty());
    EXPECT_TRUE(c->errorMessage().isEmpty());
    EXPECT_FALSE(c->hiddenMovedId());
}

TEST_F(LibraryDragFlowsTest, ADropChecksTheTreeAsItIsAtTheDrop) {
    makeController();
    showFolders({"cuban"});
    c->drag()->begin(true, "waltz");
    c->drag()->pointerMoved({10, 110});
    // Meanwhile another device put Salsa (and Cuban with it) into Waltz.
    auto moved = danceLibrary("ann");
    moved.folders[0].parentId = "waltz";
    own.set(std::move(moved));
    c->drag()->release({10, 110}, -1);
    EXPECT_TRUE(verbs.calls.empty());
    EXPECT_FALSE(c->hiddenMovedId());
}

TEST_F(LibraryDragFlowsTest, ACancelledDragCarriesNothingOut) {
    makeController();
    c->navigation()->openFolder("salsa");
    showFolders({"cuban"});
    c->drag()->begin(false, "t1");
    c->drag()->pointerMoved({10, 110});
    c->drag()->scheduleEnd();
    c->drag()->cancel();
    EXPECT_FALSE(c->drag()->active());
    clock.advance(1000);
    EXPECT_TRUE(verbs.calls.empty());
    EXPECT_FALSE(c->hiddenMovedId());
}

TEST_F(LibraryDragFlowsTest, AReleaseWithoutATargetStoresTheNewKey) {
    struct Case {
        const char* name;
        bool folder;
        std::optional<std::string> open;
        const char* id;
        int newIndex;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"track to the bottom", false, "salsa", "t1", 2, "updateTrack own t1 sortOrder=4"},
        {"track to the top", false, "salsa", "t3", 0, "updateTrack own t3 sortOrder=0"},
        {"track between two", false, "salsa", "t1", 1, "updateTrack own t1 sortOrder=2.5"},
        {"same place", false, "salsa", "t2", 1, std::nullopt},
        {"folder to the top", true, std::nullopt, "waltz", 0, "updateFolder own waltz sortOrder=0"},
    };
    for (const auto& k : cases) {
        own.set(danceLibrary("ann"));
        verbs.calls.clear();
        makeController();
        if (k.open) c->navigation()->openFolder(QString::fromStdString(*k.open));
        dragTo(k.folder, k.id, {500, 400}, k.newIndex);
        const auto& lines = verbs.calls;
        if (k.expected)
            EXPECT_EQ(lines, (std::vector<std::string>{*k.expected})) << k.name;
        else
            EXPECT_TRUE(lines.empty()) << k.name;
    }
}

TEST_F(LibraryDragFlowsTest, AFailedReorderKeepsTheNewOrderAndShowsWhy) {
    makeController();
    c->navigation()->openFolder("salsa");
    verbs.refuse("updateTrack", 500, "database on fire");
    dragTo(false, "t1", {500, 400}, 2);
    EXPECT_EQ(ownTrack("t1")->sortOrder, 4.0);
    EXPECT_FALSE(c->errorMessage().isEmpty());
    EXPECT_EQ(c->body()->rows().front().kind, BodyRowKind::banner);
}

// The screen goes (its room closed, the library page left) while a drag's
// request is out: the answer the user is owed is still said, once, where
// the user is, not on the banner that went with the screen.
TEST_F(LibraryDragFlowsTest, AnAnswerAfterTheScreenWentIsSaidWhereTheUserIs) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<void()> answer;
        QString said;
    };
    const QString why = QStringLiteral("Something went wrong on the server. Please try again.");
    const std::vector<Case> cases = {
        {"move refused",
         [&] {
             showFolders({"cuban"});
             dragTo(false, "t1", {10, 110});
         },
         [&] { verbs.refuse("updateTrack"); }, why},
        {"reorder refused", [&] { dragTo(false, "t1", {500, 400}, 2); }, [&] { verbs.refuse("updateTrack"); },
         why},
        {"copy done",
         [&] {
             dialogs.picks = {PickResult{std::nullopt}};
             verbs.answer("fetchMemberLibrary", *member);
             dragTo(false, "t1", {710, 210});
             clock.advance(16);
         },
         [&] { verbs.answer("copyItems", CopyResult{1, 0}); }, QStringLiteral("Copied to Bob\u2019s library")},
        {"copy refused",
         [&] {
             dialogs.picks = {PickResult{std::nullopt}};
             verbs.answer("fetchMemberLibrary", *member);
             dragTo(false, "t1", {710, 210});
             clock.advance(16);
         },
         [&] { verbs.refuse("copyItems"); }, why},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        own.set(danceLibrary("ann"));
        feedback.reports.clear();
        enterRoom();
        makeController();
        c->navigation()->openFolder("salsa");
        k.answer();
        const bool copy = std::string(k.name).starts_with("copy");
        // A copy fetches the member's folders first: that answer goes.
        verbs.holdNext();
        if (copy) verbs.holdNext();
        k.act();
        if (copy) verbs.release();
        ASSERT_EQ(verbs.heldCount(), 1);
        c.reset();
        verbs.release();
        ASSERT_EQ(feedback.reports.size(), 1u);
        EXPECT_EQ(feedback.reports[0].message, k.said);
    }
}

TEST_F(LibraryDragFlowsTest, AReleaseOutsideItsSectionDoesNotReorder) {
    makeController();
    c->navigation()->openFolder("salsa");
    c->drag()->setViewport(box(0, 60, 600, 500));
    c->drag()->setTracksHeader(box(0, 300, 600, 36));
    dragTo(false, "t1", {10, 200}, 2);   // above the tracks header
    dragTo(false, "t1", {650, 400}, 2);  // outside the body
    EXPECT_TRUE(verbs.calls.empty());
    dragTo(false, "t1", {10, 400}, 2);
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"updateTrack own t1 sortOrder=4"}));
}

TEST_F(LibraryDragFlowsTest, CopyingToOneselfLeavesOutTheFoldersOwnSubtree) {
    makeController();
    dialogs.picks = {PickResult{std::string("waltz")}};
    verbs.answer("copyItems", CopyResult{2, 2});
    dragTo(true, "salsa", {710, 110});
    // Hidden for one frame, then back where it was.
    EXPECT_EQ(c->hiddenMovedId(), std::optional<std::string>("salsa"));
    EXPECT_TRUE(dialogs.shownPickers.empty());
    clock.advance(16);
    EXPECT_FALSE(c->hiddenMovedId());
    ASSERT_EQ(dialogs.shownPickers.size(), 1u);
    std::vector<std::string> offered;
    for (const auto& f : dialogs.shownPickers[0]) offered.push_back(f.id);
    EXPECT_EQ(offered, (std::vector<std::string>{"waltz"}));
    EXPECT_EQ(verbs.calls,
              (std::vector<std::string>{"copyItems own folder:salsa from=ann to=ann folder=waltz room=-"}));
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_EQ(feedback.reports[0].message, QStringLiteral("Copied to your library"));
    EXPECT_EQ(feedback.reports[0].tone, AppToast::success);
}

TEST_F(LibraryDragFlowsTest, CopyingOntoTheShownMembersOwnAvatarLeavesOutTheFoldersSubtree) {
    memberShown = true;
    enterRoom();
    makeController();
    dialogs.picks = {PickResult{std::string("waltz")}};
    verbs.answer("fetchMemberLibrary", *member);
    verbs.answer("copyItems", CopyResult{3, 3});
    dragTo(true, "salsa", {710, 210});
    clock.advance(16);
    ASSERT_EQ(dialogs.shownPickers.size(), 1u);
    std::vector<std::string> offered;
    for (const auto& f : dialogs.shownPickers[0]) offered.push_back(f.id);
    EXPECT_EQ(offered, (std::vector<std::string>{"waltz"}));
    EXPECT_EQ(verbs.calls,
              (std::vector<std::string>{"fetchMemberLibrary bob@r1",
                                        "copyItems own folder:salsa from=bob to=bob folder=waltz room=r1"}));
    // No push brings the copy to this device: Bob's library is fetched again.
    EXPECT_EQ(view.calls, std::vector<std::string>{"show bob"});
}

TEST_F(LibraryDragFlowsTest, CopyingToAMemberNamesTheirLibrary) {
    struct Case {
        bool bobInRoom;
        CopyResult copied;
        QString expected;
    };
    const std::vector<Case> cases = {
        {true, {1, 0}, QStringLiteral("Copied to Bob\u2019s library")},
        {true, {0, 0}, QStringLiteral("Already in Bob\u2019s library")},
        {false, {1, 0}, QStringLiteral("Copied to their library")},
    };
    for (const auto& k : cases) {
        verbs.calls.clear();
        feedback.reports.clear();
        dialogs.shownPickers.clear();
        enterRoom(k.bobInRoom);
        makeController();
        c->navigation()->openFolder("salsa");
        dialogs.picks = {PickResult{std::nullopt}};
        verbs.answer("fetchMemberLibrary", *member);
        verbs.answer("copyItems", k.copied);
        dragTo(false, "t1", {710, 210});
        clock.advance(16);
        ASSERT_EQ(dialogs.shownPickers.size(), 1u);
        EXPECT_EQ(dialogs.shownPickers[0].size(), member->folders.size());
        EXPECT_EQ(verbs.calls,
                  (std::vector<std::string>{"fetchMemberLibrary bob@r1",
                                            "copyItems own track:t1 from=ann to=bob folder=- room=r1"}));
        ASSERT_EQ(feedback.reports.size(), 1u);
        EXPECT_EQ(feedback.reports[0].message, k.expected);
    }
}

TEST_F(LibraryDragFlowsTest, AMemberWhoseLibraryIsClosedGetsNoDialog) {
    enterRoom();
    makeController();
    verbs.refuse("fetchMemberLibrary", 403, R"({"error":"Not shared here."})");
    dragTo(false, "t1", {710, 210});
    clock.advance(16);
    EXPECT_TRUE(dialogs.shownPickers.empty());
    EXPECT_FALSE(c->errorMessage().isEmpty());
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"fetchMemberLibrary bob@r1"}));
}

TEST_F(LibraryDragFlowsTest, CopyingToAMemberNeedsARoom) {
    makeController();
    dragTo(false, "t1", {710, 210});
    clock.advance(16);
    EXPECT_TRUE(dialogs.shownPickers.empty());
    EXPECT_TRUE(verbs.calls.empty());
}

}  // namespace
}  // namespace korvanta::library
