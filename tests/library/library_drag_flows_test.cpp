#include "screens/library/library_drag_flows.h"
#include "fake_clock.h"
#include "fake_http_transport.h"
#include "library_builders.h"
#include "library_fakes.h"
#include "library_view_world.h"
#include "protocol/json.h"
#include "screens/library/library_screen_controller.h"
#include "state/library_notifier.h"
#include "state/ui_signals.h"
#include "ui/library_avatar.h"

#include <QQuickItem>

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

QByteArray libraryJson(const protocol::Library& lib) {
    protocol::JsonWriter w;
    lib.writeJson(w);
    return QByteArray::fromStdString(w.take());
}

const char* kTrackReply =
    R"({"id":"t1","source":"upload","userId":"ann","title":"One","sortOrder":1.0,"createdAt":1,"blobSha":"b"})";
const char* kFolderReply = R"({"id":"cuban","userId":"ann","name":"Cuban","sortOrder":1.0,"createdAt":1})";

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
        in.api = testing::annsClient(http, memberShown);
        LibraryScreenTools tools{commands, dialogs, feedback};
        tools.clock = &clock;
        verbs = std::make_unique<ApiLibraryCommands>(in.api, &own);
        tools.libraryCommands = verbs.get();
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

    std::vector<std::string> requestLines() const {
        std::vector<std::string> lines;
        for (const auto& r : http.requests()) {
            const QString query = r.url.query();
            lines.push_back(r.method.toStdString() + " " + r.url.path().toStdString() +
                            (query.isEmpty() ? "" : "?" + query.toStdString()) +
                            (r.body ? " " + r.body->toStdString() : ""));
        }
        return lines;
    }

    const protocol::Track& ownTrack(const std::string& id) const {
        for (const auto& t : own.value()->tracks) {
            if (t->id == id) return t;
        }
        throw std::runtime_error("no track " + id);
    }

    korvanta::testing::FakeClock clock;
    korvanta::testing::FakeHttpTransport http;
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
    std::unique_ptr<ApiLibraryCommands> verbs;
    std::unique_ptr<LibraryScreenController> c;
};

TEST_F(LibraryDragFlowsTest, ATrackDroppedOnAFolderMovesThereAndLeavesTheView) {
    makeController();
    c->navigation()->openFolder("salsa");
    showFolders({"cuban"});
    http.always("PATCH", "/api/tracks/t1", 200, kTrackReply);
    dragTo(false, "t1", {10, 110});
    EXPECT_EQ(requestLines(), (std::vector<std::string>{R"(PATCH /api/tracks/t1 {"folderId":"cuban"})"}));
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
    EXPECT_TRUE(http.requests().empty());
    EXPECT_FALSE(c->hiddenMovedId());
}

TEST_F(LibraryDragFlowsTest, AFolderDroppedOnTheRootCrumbGoesToTheRoot) {
    makeController();
    c->navigation()->openFolder("salsa");
    http.always("PATCH", "/api/folders/cuban", 200, kFolderReply);
    dragTo(true, "cuban", {10, 10});
    EXPECT_EQ(requestLines(), (std::vector<std::string>{R"(PATCH /api/folders/cuban {"parentId":null})"}));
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
    http.reply(200, kTrackReply);
    dragTo(false, "t2", {110, 10});
    EXPECT_EQ(requestLines(), (std::vector<std::string>{R"(PATCH /api/tracks/t2 {"folderId":"salsa"})"}));
    EXPECT_FALSE(c->hiddenMovedId());
}

TEST_F(LibraryDragFlowsTest, AMembersFolderTakesTheMoveThroughTheMembersClient) {
    memberShown = true;
    enterRoom();
    makeController();
    c->navigation()->openFolder("salsa");
    showFolders({"cuban"});
    http.reply(200, kTrackReply);
    dragTo(false, "t1", {10, 110});
    EXPECT_EQ(
        requestLines(),
        (std::vector<std::string>{R"(PATCH /api/tracks/t1?ownerId=bob&roomId=r1 {"folderId":"cuban"})"}));
    // One's own library is not the one shown: it stays as it was.
    EXPECT_EQ(ownTrack("t1")->folderId, std::optional<std::string>("salsa"));
    EXPECT_EQ(c->hiddenMovedId(), std::optional<std::string>("t1"));
}

TEST_F(LibraryDragFlowsTest, AFailedMoveShowsWhyAndTheItemAgain) {
    memberShown = true;
    enterRoom();
    makeController();
    c->navigation()->openFolder("salsa");
    showFolders({"cuban"});
    http.reply(403, R"({"error":"You can't change this library."})");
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
    EXPECT_TRUE(http.requests().empty());

    dialogs.confirms = {true};
    http.reply(204);
    dragTo(false, "t1", {310, 510});
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"DELETE /api/tracks/t1"}));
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
    http.reply(204);
    dragTo(false, "b1", {310, 510});
    EXPECT_EQ(dialogs.shownConfirmations.size(), 1u);
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"DELETE /api/tracks/b1?ownerId=bob&roomId=r1"}));

    // Shown to read only: the drop changes nothing and asks nothing.
    http.clear();
    dialogs.shownConfirmations.clear();
    memberWritable = false;
    makeController();
    dialogs.confirms = {true};
    dragTo(false, "b1", {310, 510});
    EXPECT_TRUE(dialogs.shownConfirmations.empty());
    EXPECT_TRUE(http.requests().empty());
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
    EXPECT_TRUE(http.requests().empty());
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
    EXPECT_TRUE(http.requests().empty());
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
    EXPECT_TRUE(http.requests().empty());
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
        {"track to the bottom", false, "salsa", "t1", 2, R"(PATCH /api/tracks/t1 {"sortOrder":4.0})"},
        {"track to the top", false, "salsa", "t3", 0, R"(PATCH /api/tracks/t3 {"sortOrder":0.0})"},
        {"track between two", false, "salsa", "t1", 1, R"(PATCH /api/tracks/t1 {"sortOrder":2.5})"},
        {"same place", false, "salsa", "t2", 1, std::nullopt},
        {"folder to the top", true, std::nullopt, "waltz", 0,
         R"(PATCH /api/folders/waltz {"sortOrder":0.0})"},
    };
    for (const auto& k : cases) {
        own.set(danceLibrary("ann"));
        http.clear();
        makeController();
        if (k.open) c->navigation()->openFolder(QString::fromStdString(*k.open));
        dragTo(k.folder, k.id, {500, 400}, k.newIndex);
        const auto lines = requestLines();
        if (k.expected)
            EXPECT_EQ(lines, (std::vector<std::string>{*k.expected})) << k.name;
        else
            EXPECT_TRUE(lines.empty()) << k.name;
    }
}

TEST_F(LibraryDragFlowsTest, AFailedReorderKeepsTheNewOrderAndShowsWhy) {
    makeController();
    c->navigation()->openFolder("salsa");
    http.reply(500, "database on fire");
    dragTo(false, "t1", {500, 400}, 2);
    EXPECT_EQ(ownTrack("t1")->sortOrder, 4.0);
    EXPECT_FALSE(c->errorMessage().isEmpty());
    EXPECT_EQ(c->body()->rows().front().kind, BodyRowKind::banner);
}

TEST_F(LibraryDragFlowsTest, AReleaseOutsideItsSectionDoesNotReorder) {
    makeController();
    c->navigation()->openFolder("salsa");
    c->drag()->setViewport(box(0, 60, 600, 500));
    c->drag()->setTracksHeader(box(0, 300, 600, 36));
    dragTo(false, "t1", {10, 200}, 2);   // above the tracks header
    dragTo(false, "t1", {650, 400}, 2);  // outside the body
    EXPECT_TRUE(http.requests().empty());
    http.reply(200, kTrackReply);
    dragTo(false, "t1", {10, 400}, 2);
    EXPECT_EQ(http.requests().size(), 1u);
}

TEST_F(LibraryDragFlowsTest, CopyingToOneselfLeavesOutTheFoldersOwnSubtree) {
    makeController();
    dialogs.picks = {PickResult{std::string("waltz")}};
    http.reply(200, R"({"copied":{"tracks":2,"folders":2}})");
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
    EXPECT_EQ(
        requestLines(),
        (std::vector<std::string>{
            R"(POST /api/library/copy {"items":[{"kind":"folder","id":"salsa"}],"sourceOwnerId":"ann","destOwnerId":"ann","destFolderId":"waltz"})"}));
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_EQ(feedback.reports[0].message, QStringLiteral("Copied to your library"));
    EXPECT_EQ(feedback.reports[0].tone, AppToast::success);
}

TEST_F(LibraryDragFlowsTest, CopyingOntoTheShownMembersOwnAvatarLeavesOutTheFoldersSubtree) {
    memberShown = true;
    enterRoom();
    makeController();
    dialogs.picks = {PickResult{std::string("waltz")}};
    http.reply(200, "{\"library\":" + libraryJson(*member) + R"(,"access":{"kind":"all","write":true}})");
    http.reply(200, R"({"copied":{"tracks":3,"folders":3}})");
    dragTo(true, "salsa", {710, 210});
    clock.advance(16);
    ASSERT_EQ(dialogs.shownPickers.size(), 1u);
    std::vector<std::string> offered;
    for (const auto& f : dialogs.shownPickers[0]) offered.push_back(f.id);
    EXPECT_EQ(offered, (std::vector<std::string>{"waltz"}));
}

TEST_F(LibraryDragFlowsTest, CopyingToAMemberNamesTheirLibrary) {
    struct Case {
        bool bobInRoom;
        const char* copied;
        QString expected;
    };
    const std::vector<Case> cases = {
        {true, R"({"copied":{"tracks":1,"folders":0}})", QStringLiteral("Copied to Bob\u2019s library")},
        {true, R"({"copied":{"tracks":0,"folders":0}})", QStringLiteral("Already in Bob\u2019s library")},
        {false, R"({"copied":{"tracks":1}})", QStringLiteral("Copied to their library")},
    };
    for (const auto& k : cases) {
        http.clear();
        feedback.reports.clear();
        dialogs.shownPickers.clear();
        enterRoom(k.bobInRoom);
        makeController();
        c->navigation()->openFolder("salsa");
        dialogs.picks = {PickResult{std::nullopt}};
        http.reply(200, "{\"library\":" + libraryJson(*member) + R"(,"access":{"kind":"all","write":true}})");
        http.reply(200, k.copied);
        dragTo(false, "t1", {710, 210});
        clock.advance(16);
        ASSERT_EQ(dialogs.shownPickers.size(), 1u);
        EXPECT_EQ(dialogs.shownPickers[0].size(), member->folders.size());
        const auto lines = requestLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "GET /api/library/shared/bob?roomId=r1");
        EXPECT_EQ(
            lines[1],
            R"(POST /api/library/copy {"items":[{"kind":"track","id":"t1"}],"sourceOwnerId":"ann","destOwnerId":"bob","roomId":"r1"})");
        ASSERT_EQ(feedback.reports.size(), 1u);
        EXPECT_EQ(feedback.reports[0].message, k.expected);
    }
}

TEST_F(LibraryDragFlowsTest, AMemberWhoseLibraryIsClosedGetsNoDialog) {
    enterRoom();
    makeController();
    http.reply(403, R"({"error":"Not shared here."})");
    dragTo(false, "t1", {710, 210});
    clock.advance(16);
    EXPECT_TRUE(dialogs.shownPickers.empty());
    EXPECT_FALSE(c->errorMessage().isEmpty());
    EXPECT_EQ(http.requests().size(), 1u);
}

TEST_F(LibraryDragFlowsTest, CopyingToAMemberNeedsARoom) {
    makeController();
    dragTo(false, "t1", {710, 210});
    clock.advance(16);
    EXPECT_TRUE(dialogs.shownPickers.empty());
    EXPECT_TRUE(http.requests().empty());
}

}  // namespace
}  // namespace korvanta::library
