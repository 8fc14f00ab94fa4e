#include "library_end_to_end.h"
#include "rest_script.h"
#include "screens/library/library_screen_controller.h"
#include "screens/library/library_tabs.h"
#include "screens/library/library_toolbar.h"
#include "screens/library/library_toolbar_model.h"
#include "screens/library/library_viewed_status.h"
#include "wait_until.h"

#include <QCborArray>

#include <functional>

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using korvanta::testing::TestServer;
using korvanta::testing::waitUntil;
using testing::folderJson;
using testing::trackJson;

// Salsa (with Cuban inside) and Waltz, three tracks in Salsa, one in Cuban.
void seedLibrary(TestServer& server, const QString& owner) {
    auto& lib = server.world().libraries[owner];
    lib.folders = {folderJson(owner, owner + "-salsa", "Salsa"),
                   folderJson(owner, owner + "-cuban", "Cuban", owner + "-salsa"),
                   folderJson(owner, owner + "-waltz", "Waltz")};
    lib.tracks = {trackJson(owner, owner + "-t1", owner + "-salsa", 1),
                  trackJson(owner, owner + "-t2", owner + "-salsa", 2),
                  trackJson(owner, owner + "-t3", owner + "-salsa", 3),
                  trackJson(owner, owner + "-t4", owner + "-cuban", 1)};
}

// One device with a library screen controller over its container, as the
// app wires it, with scripted dialogs.
struct Device : testing::LibraryDevice {
    void openScreen() {
        auto& a = app();
        LibraryScreenInputs in = testing::sessionInputs(a);
        in.ownLibrary = {&a.library(), [&a] { return a.library().value(); }};
        in.viewedOwner = watchValue(a.viewedLibraryOwner());
        view.owner = &a.viewedLibraryOwner();
        view.mounted = &a.libraryMounted();
        view.searchActive = &a.librarySearchActive();
        LibraryScreenTools tools{a.roomCommands(), dialogs, feedback, &view, &a.librarySearchFocus()};
        screen = std::make_unique<LibraryScreenController>(in, tools);
        screen->attach();
    }
    bool showsTrack(const std::string& id) const { return testing::showsTrack(*screen, id); }
    std::vector<std::string> queueTrackIds(const std::string& addedBy = {}) const {
        std::vector<std::string> ids;
        if (const auto& room = app().room().value()) {
            for (const auto& item : room->queue) {
                if (item.track && (addedBy.empty() || item.addedByUserId == addedBy))
                    ids.push_back((*item.track)->id);
            }
        }
        return ids;
    }
};

class LibraryEndToEndTest : public testing::LibraryServerTest {
protected:
    Device connect(const QString& name) { return deviceWithScreen<Device>(name); }
    QStringList requestsTo(const QString& method, const QString& prefix) const {
        QStringList lines;
        for (const auto& r : server.receivedRequests()) {
            if (r.method == method && r.path.startsWith(prefix)) {
                lines << r.path + (r.body.isEmpty() ? QString() : u' ' + QString::fromUtf8(r.body));
            }
        }
        return lines;
    }
    static bool idle(const Device& d) { return !d.screen->busy(); }
};

TEST_F(LibraryEndToEndTest, BulkDeleteStopsAtAScriptedFailureAndTheDeltaRemovesOnlyWhatWent) {
    seedLibrary(server, "ann");
    auto ann = connect("ann");
    ASSERT_TRUE(waitUntil([&] { return ann.showsTrack("ann-t3"); }));
    server.scriptReply("DELETE", "/api/tracks/ann-t2", 500, R"({"message":"disk full"})");
    ann.screen->selection()->enter();
    for (const char* id : {"ann-t3", "ann-t2", "ann-t1"}) ann.screen->selection()->toggle(id);
    ann.dialogs.confirms = {true};

    korvanta::testing::start(ann.screen->bulkDelete());
    ASSERT_TRUE(waitUntil([&] { return idle(ann) && !ann.screen->errorMessage().isEmpty(); }));
    EXPECT_EQ(requestsTo("DELETE", "/api/tracks/"),
              (QStringList{"/api/tracks/ann-t1", "/api/tracks/ann-t2"}));
    EXPECT_TRUE(waitUntil([&] { return !ann.showsTrack("ann-t1"); }));
    EXPECT_TRUE(ann.showsTrack("ann-t2"));
    EXPECT_TRUE(ann.showsTrack("ann-t3"));
    EXPECT_FALSE(ann.screen->selection()->active());
}

TEST_F(LibraryEndToEndTest, MovingToTheRootSendsNullAndDeletingAFolderTakesItsSubtree) {
    seedLibrary(server, "ann");
    auto ann = connect("ann");
    ASSERT_TRUE(waitUntil([&] { return ann.showsTrack("ann-t4"); }));
    ann.dialogs.picks = {PickResult{std::nullopt}};
    korvanta::testing::start(ann.screen->moveTrack("ann-t1"));
    ASSERT_TRUE(waitUntil([&] { return requestsTo("PATCH", "/api/tracks/").size() == 1 && idle(ann); }));
    EXPECT_EQ(requestsTo("PATCH", "/api/tracks/"), QStringList{R"(/api/tracks/ann-t1 {"folderId":null})"});
    ASSERT_TRUE(waitUntil([&] {
        const auto lib = ann.screen->shownLibrary();
        return lib && std::any_of(lib->tracks.begin(), lib->tracks.end(),
                                  [](const auto& t) { return t->id == "ann-t1" && !t->folderId; });
    }));

    ann.dialogs.confirms = {true};
    korvanta::testing::start(ann.screen->deleteFolder("ann-salsa"));
    EXPECT_EQ(ann.dialogs.shownConfirmations.at(0).message,
              QStringLiteral("3 tracks and 1 subfolder will be permanently deleted. This cannot be undone."));
    ASSERT_TRUE(waitUntil([&] { return !ann.showsTrack("ann-t4"); }));
    const auto lib = ann.screen->shownLibrary();
    EXPECT_EQ(lib->folders.size(), 1u);     // Waltz
    EXPECT_TRUE(ann.showsTrack("ann-t1"));  // moved out to the root before
    EXPECT_FALSE(ann.showsTrack("ann-t2"));
    EXPECT_FALSE(ann.showsTrack("ann-t3"));
}

TEST_F(LibraryEndToEndTest, UndoOfABulkAddLeavesASecondClientsAddOfTheSameTrack) {
    seedLibrary(server, "ann");
    auto ann = connect("ann");
    auto ben = connect("ben");
    const QString roomId = roomOf(ann);
    join(ben, roomId);
    ASSERT_TRUE(waitUntil([&] { return ann.showsTrack("ann-t2"); }));

    ann.screen->selection()->enter();
    ann.screen->selection()->toggle("ann-t1");
    ann.screen->selection()->toggle("ann-t2");
    korvanta::testing::start(ann.screen->bulkAddToQueue());
    ASSERT_EQ(ann.feedback.reports.size(), 1u);
    EXPECT_EQ(ann.feedback.reports[0].message, QStringLiteral("Added 2 songs to the queue"));
    ASSERT_TRUE(waitUntil([&] { return ann.queueTrackIds().size() == 2; }));

    ben.client->roomCommands().addToQueue("ann-t1");
    ASSERT_TRUE(waitUntil([&] { return ann.queueTrackIds().size() == 3; }));

    ann.feedback.reports[0].undo();
    ASSERT_TRUE(waitUntil([&] { return ann.queueTrackIds().size() == 1; }));
    EXPECT_EQ(ann.queueTrackIds("ben"), std::vector<std::string>{"ann-t1"});
}

TEST_F(LibraryEndToEndTest, WithTheSocketClosedNothingIsReportedAsAdded) {
    seedLibrary(server, "ann");
    auto ann = connect("ann");
    roomOf(ann);
    ASSERT_TRUE(waitUntil([&] { return ann.showsTrack("ann-t1"); }));
    ann.client->connection().stop();
    ann.screen->selection()->enter();
    ann.screen->selection()->toggle("ann-t1");
    korvanta::testing::start(ann.screen->bulkAddToQueue());
    korvanta::testing::start(ann.screen->addToQueue("ann-t2"));
    // The screen shows a panel now: the failure may be said in a message
    // of its own, but nothing says songs were added.
    for (const auto& report : ann.feedback.reports) {
        EXPECT_EQ(report.tone, AppToast::error) << report.message.toStdString();
        EXPECT_FALSE(report.undo);
    }
    EXPECT_TRUE(ann.screen->selection()->active());
    EXPECT_FALSE(ann.screen->errorMessage().isEmpty());
    bool added = false;
    for (const auto& frame : server.receivedFrames()) added = added || frame.type == u"queue_add";
    EXPECT_FALSE(added);
}

TEST_F(LibraryEndToEndTest, AMembersLibraryTakesRandomPicksAndWritesWithItsOwnerAndOffersItsFolders) {
    seedLibrary(server, "ben");
    auto ann = connect("ann");
    auto ben = connect("ben");
    const QString roomId = roomOf(ann);
    join(ben, roomId);
    rest.shareLibrary("ben", roomId, true);
    // The room shows Ben's share level as soon as it changes.
    ASSERT_TRUE(waitUntil([&] {
        const auto& room = ann.app().room().value();
        return room && std::any_of(room->members.begin(), room->members.end(), [](const auto& m) {
                   return m.userId == "ben" &&
                          m.libraryShareLevel == protocol::MemberLibraryShareLevel::write;
               });
    }));
    const auto rail = railEntries(*ann.app().room().value(), "ann", true, "ann");
    ASSERT_EQ(rail.size(), 2u);
    EXPECT_EQ(rail[1].userId, "ben");

    ann.screen->selectRailUser(QStringLiteral("ben"));
    ASSERT_TRUE(waitUntil([&] { return ann.showsTrack("ben-t1"); }));
    EXPECT_FALSE(ann.screen->isOwn());
    EXPECT_TRUE(ann.screen->rail()->entries()[1].selected);
    EXPECT_TRUE(ann.screen->canWrite());

    ann.screen->navigation()->openFolder("ben-salsa");
    korvanta::testing::start(ann.screen->addRandomFromCurrentFolder());
    const auto random = server.waitForFrame("queue_add_random");
    ASSERT_TRUE(random);
    EXPECT_EQ(random->object.value("ownerId").toString(), "ben");
    EXPECT_EQ(random->object.value("folderId").toString(), "ben-salsa");
    EXPECT_EQ(random->object.value("label").toString(), "Salsa");

    ann.dialogs.picks = {PickResult{"ben-waltz"}};
    korvanta::testing::start(ann.screen->moveFolder("ben-salsa"));
    ASSERT_EQ(ann.dialogs.shownPickers.size(), 1u);
    std::vector<std::string> offered;
    for (const auto& f : ann.dialogs.shownPickers[0]) offered.push_back(f.id);
    EXPECT_EQ(offered, std::vector<std::string>{"ben-waltz"});
    ASSERT_TRUE(waitUntil([&] { return !requestsTo("PATCH", "/api/folders/").isEmpty() && idle(ann); }));
    korvanta::testing::HttpRequest patch;
    for (const auto& r : server.receivedRequests()) {
        if (r.method == u"PATCH" && r.path == u"/api/folders/ben-salsa") patch = r;
    }
    EXPECT_EQ(patch.query.queryItemValue("ownerId"), "ben");
    EXPECT_EQ(patch.query.queryItemValue("roomId"), roomId);
    EXPECT_TRUE(ann.screen->errorMessage().isEmpty());
    // Ben's library changed: the room is pushed and Ann's view follows.
    ASSERT_TRUE(waitUntil([&] {
        const auto lib = ann.screen->shownLibrary();
        return lib && std::any_of(lib->folders.begin(), lib->folders.end(), [](const auto& f) {
                   return f.id == "ben-salsa" && f.parentId == std::optional<std::string>("ben-waltz");
               });
    }));

    // "You" on the rail: one's own library again, from its root.
    ann.screen->selectRailUser(QStringLiteral("ann"));
    ASSERT_TRUE(waitUntil([&] { return ann.screen->isOwn(); }));
    EXPECT_FALSE(ann.screen->navigation()->currentFolderId());
    EXPECT_TRUE(ann.screen->rail()->entries()[0].selected);
}

// Every change request to the library API, as "METHOD path?owner": the
// owner it named ("own" without one).
QStringList ownedChanges(const TestServer& server) {
    QStringList lines;
    for (const auto& r : server.receivedRequests()) {
        if (r.method == u"GET" || !r.path.startsWith(u"/api/")) continue;
        if (!(r.path.startsWith(u"/api/folders") || r.path.startsWith(u"/api/tracks") ||
              r.path.startsWith(u"/api/library") || r.path.startsWith(u"/api/upload")))
            continue;
        const QString owner = r.query.queryItemValue(QStringLiteral("ownerId"));
        lines << r.method + u' ' + r.path + u'?' + (owner.isEmpty() ? QStringLiteral("own") : owner);
    }
    return lines;
}

bool holdsFolder(TestServer& server, const QString& owner, const QString& name) {
    for (const auto& f : server.world().libraries.value(owner).folders) {
        if (f.value(QStringLiteral("name")).toString() == name) return true;
    }
    return false;
}

TEST_F(LibraryEndToEndTest, AnnSeesNothingOfHersWhileBensLoadsAndEachRequestNamesItsOwner) {
    korvanta::testing::RestScript script(server);
    seedLibrary(server, "ann");
    seedLibrary(server, "ben");
    auto ann = connect("ann");
    auto ben = connect("ben");
    const QString roomId = roomOf(ann);
    join(ben, roomId);
    rest.shareLibrary("ben", roomId, true);
    ASSERT_TRUE(waitUntil([&] { return ann.showsTrack("ann-t1"); }));
    ann.screen->navigation()->openFolder("ann-salsa");

    // Ben chosen on the rail: while his library is on its way, hers no
    // longer stands under his name, and nothing she does reaches either.
    script.hold("GET", "/api/library/shared/ben");
    ann.screen->selectRailUser(QStringLiteral("ben"));
    ASSERT_TRUE(waitUntil([&] { return script.heldCount("GET", "/api/library/shared/ben") >= 1; }));
    EXPECT_FALSE(ann.showsTrack("ann-t1"));
    EXPECT_EQ(ann.screen->viewedStatus()->placeholder(), ViewedPlaceholder::loading);
    server.clearRecords();
    ann.dialogs.prompts = {QStringLiteral("Cha cha")};
    ann.dialogs.confirms = {true};
    korvanta::testing::start(ann.screen->createFolder());
    korvanta::testing::start(ann.screen->deleteTrack("ann-t3"));
    EXPECT_TRUE(ownedChanges(server).isEmpty());
    EXPECT_FALSE(holdsFolder(server, "ann", "Cha cha"));
    EXPECT_FALSE(holdsFolder(server, "ben", "Cha cha"));

    // Ben's library arrives: what Ann does now goes to his, in this room.
    server.clearRecords();
    script.release("GET", "/api/library/shared/ben");
    ASSERT_TRUE(waitUntil([&] { return ann.showsTrack("ben-t1") && !ann.screen->isOwn(); }));
    // Each verb of the menus, one after the other.
    ann.dialogs.prompts = {QStringLiteral("Rumba"), QStringLiteral("Slow waltz")};
    ann.dialogs.tempos = {std::optional<double>(120.0), std::optional<double>(96.0)};
    ann.dialogs.picks = {PickResult{std::nullopt}};
    ann.dialogs.confirms = {true, true};
    const std::vector<std::pair<QString, std::function<QCoro::Task<>()>>> verbs = {
        {"POST /api/folders?ben", [&] { return ann.screen->createFolder(); }},
        {"PATCH /api/folders/ben-waltz?ben", [&] { return ann.screen->renameFolder("ben-waltz"); }},
        {"PATCH /api/tracks/ben-t1?ben", [&] { return ann.screen->setTrackTargetBpm("ben-t1"); }},
        {"PATCH /api/folders/ben-salsa?ben", [&] { return ann.screen->setFolderTargetBpm("ben-salsa"); }},
        {"PATCH /api/folders/ben-cuban?ben", [&] { return ann.screen->moveFolder("ben-cuban"); }},
        {"POST /api/tracks/ben-t2/reanalyze-bpm?ben", [&] { return ann.screen->reanalyzeTrackBpm("ben-t2"); }},
        {"POST /api/folders/ben-salsa/reanalyze-bpm?ben", [&] { return ann.screen->reanalyzeFolderBpm("ben-salsa"); }},
        {"DELETE /api/tracks/ben-t3?ben", [&] { return ann.screen->deleteTrack("ben-t3"); }},
    };
    QStringList expected;
    for (const auto& [request, act] : verbs) {
        SCOPED_TRACE(request.toStdString());
        expected << request;
        korvanta::testing::start(act());
        ASSERT_TRUE(waitUntil([&] { return idle(ann) && ownedChanges(server).size() == expected.size(); }));
    }
    EXPECT_EQ(ownedChanges(server), expected);
    EXPECT_TRUE(ann.screen->errorMessage().isEmpty()) << ann.screen->errorMessage().toStdString();
    for (const auto& r : server.receivedRequests()) {
        if (r.method != u"GET" && r.path.startsWith(u"/api/")) {
            EXPECT_EQ(r.query.queryItemValue("roomId"), roomId) << r.path.toStdString();
        }
    }
    ASSERT_TRUE(waitUntil([&] { return holdsFolder(server, "ben", "Rumba"); }));
    // No push brings Ben's library to Ann: her changes show once it is
    // fetched again.
    ASSERT_TRUE(waitUntil([&] {
        const auto lib = ann.screen->shownLibrary();
        return lib && std::any_of(lib->folders.begin(), lib->folders.end(),
                                  [](const auto& f) { return f.name == "Slow waltz"; });
    }));

    // The whole library's re-analysis and erasing name no owner: in Ben's
    // library they are not offered and send nothing.
    for (const auto& entry : ann.screen->toolbar()->entries()) {
        EXPECT_NE(entry.id, ToolbarActionId::erase);
        EXPECT_NE(entry.id, ToolbarActionId::reanalyze);
        EXPECT_NE(entry.id, ToolbarActionId::importUrl);
    }
    ann.dialogs.shownConfirmations.clear();
    ann.dialogs.confirms = {true};
    ann.dialogs.erases = {true};
    korvanta::testing::start(ann.screen->reanalyzeBpm());
    korvanta::testing::start(ann.screen->eraseLibrary());
    EXPECT_TRUE(ann.dialogs.shownConfirmations.empty());
    EXPECT_EQ(ownedChanges(server), expected);
    EXPECT_TRUE(holdsFolder(server, "ann", "Salsa"));
}

TEST_F(LibraryEndToEndTest, AFailedFetchAgainOfBensLibraryKeepsItsFolderAndSelectionUnderABanner) {
    korvanta::testing::RestScript script(server);
    seedLibrary(server, "ben");
    auto ann = connect("ann");
    auto ben = connect("ben");
    const QString roomId = roomOf(ann);
    join(ben, roomId);
    rest.shareLibrary("ben", roomId, false);
    ann.screen->selectRailUser(QStringLiteral("ben"));
    ASSERT_TRUE(waitUntil([&] { return ann.showsTrack("ben-t1"); }));
    ann.screen->navigation()->openFolder("ben-salsa");
    ann.screen->selection()->enter();
    ann.screen->selection()->toggle("ben-t2");

    // The next fetch fails; a room push (Ben queues a song) asks for it.
    script.replyToNth("GET", "/api/library/shared/ben", 1, 500, R"({"message":"database on fire"})");
    ben.app().roomCommands().addToQueue("ben-t1");
    ASSERT_TRUE(waitUntil([&] { return !ann.screen->errorMessage().isEmpty(); }));
    const QString banner = ann.screen->errorMessage();
    // The test server knows Ben by his id.
    EXPECT_TRUE(banner.startsWith(QStringLiteral("ben's library could not be refreshed")))
        << banner.toStdString();
    for (const char* raw : {"GET", "500", "/api/", "{", "shared library"})
        EXPECT_FALSE(banner.contains(QString::fromUtf8(raw))) << raw << " in " << banner.toStdString();
    EXPECT_EQ(ann.screen->viewedStatus()->placeholder(), ViewedPlaceholder::none);
    EXPECT_TRUE(ann.showsTrack("ben-t1"));
    EXPECT_EQ(ann.screen->navigation()->currentFolderId(), std::optional<std::string>("ben-salsa"));
    EXPECT_EQ(ann.screen->selection()->ids(), std::set<std::string>{"ben-t2"});

    // The next push fetches it again: the banner goes, the place stays.
    ben.app().roomCommands().addToQueue("ben-t3");
    ASSERT_TRUE(waitUntil([&] { return ann.screen->errorMessage().isEmpty(); }));
    EXPECT_EQ(ann.screen->navigation()->currentFolderId(), std::optional<std::string>("ben-salsa"));
    EXPECT_EQ(ann.screen->selection()->ids(), std::set<std::string>{"ben-t2"});
    EXPECT_TRUE(ann.screen->selection()->active());
}

TEST_F(LibraryEndToEndTest, AnUnsharedLibraryShowsThePanelsMessage) {
    seedLibrary(server, "ben");
    auto ann = connect("ann");
    auto ben = connect("ben");
    const QString roomId = roomOf(ann);
    join(ben, roomId);
    ann.app().viewedLibraryOwner().set(QStringLiteral("ben"));
    ASSERT_TRUE(waitUntil([&] { return ann.app().viewedLibrary().state().failed(); }));
    EXPECT_EQ(viewedLibraryErrorMessage(ann.app().viewedLibrary().state().error),
              QStringLiteral("This member has stopped sharing their library with this room."));
}

TEST_F(LibraryEndToEndTest, AMembersPlaylistsNeedTheirShareAndOnlyOwnPlaylistsAreRenamed) {
    auto ann = connect("ann");
    auto ben = connect("ben");
    const QString roomId = roomOf(ann);
    join(ben, roomId);
    server.world().playlists["ben"] = {QCborMap{{QStringLiteral("id"), QStringLiteral("ben-pl")},
                                                {QStringLiteral("userId"), QStringLiteral("ben")},
                                                {QStringLiteral("name"), QStringLiteral("Ben's mix")},
                                                {QStringLiteral("sortOrder"), 1.0},
                                                {QStringLiteral("items"), QCborArray{}},
                                                {QStringLiteral("createdAt"), 1},
                                                {QStringLiteral("updatedAt"), 1}}};
    auto playlists = ann.app().apis().playlists.value();
    ASSERT_TRUE(playlists);
    const auto fetch = [&] {
        return korvanta::testing::start(playlists->fetchPlaylists(QStringLiteral("ben"), roomId));
    };
    auto refused = fetch();
    ASSERT_TRUE(waitUntil([&] { return refused->done; }));
    EXPECT_NE(refused->errorText().find("403"), std::string::npos) << refused->errorText();

    rest.shareLibrary("ben", roomId, false);
    auto shared = fetch();
    ASSERT_TRUE(waitUntil([&] { return shared->done; }));
    ASSERT_TRUE(shared->value) << shared->errorText();
    ASSERT_EQ(shared->value->size(), 1u);
    EXPECT_EQ(shared->value->front().name, "Ben's mix");

    auto rename =
        korvanta::testing::start(playlists->renamePlaylist(QStringLiteral("ben-pl"), QStringLiteral("Mine")));
    ASSERT_TRUE(waitUntil([&] { return rename->done; }));
    EXPECT_NE(rename->errorText().find("403"), std::string::npos) << rename->errorText();

    auto apple = korvanta::testing::start(playlists->fetchAppleMusicPlaylists(std::nullopt, std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return apple->done; }));
    EXPECT_TRUE(apple->failedWith<AppleMusicNotLinkedException>()) << apple->errorText();
    server.world().imports.linkedAccounts.insert(QStringLiteral("ann appleMusic"));
    for (const char* name : {"Late night bachata", "Waltz favourites", "Warm-up mix"})
        server.world().appleMusicPlaylists["ann"].append(
            QCborMap{{QStringLiteral("id"), QStringLiteral("pl.") + QString::fromLatin1(name)},
                     {QStringLiteral("name"), QString::fromLatin1(name)},
                     {QStringLiteral("tracks"), QCborArray{}}});
    auto linked = korvanta::testing::start(playlists->fetchAppleMusicPlaylists(std::nullopt, std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return linked->done; }));
    ASSERT_TRUE(linked->value) << linked->errorText();
    EXPECT_EQ(linked->value->size(), 3u);
}

TEST_F(LibraryEndToEndTest, AScreenClosedWhileItsRequestIsHeldLeavesTheChangeToThePush) {
    korvanta::testing::RestScript script(server);
    seedLibrary(server, "ann");
    auto ann = connect("ann");
    ASSERT_TRUE(waitUntil([&] { return ann.showsTrack("ann-t1"); }));
    script.hold("DELETE", "/api/tracks/ann-t1");
    ann.dialogs.confirms = {true};
    auto flow = korvanta::testing::start(ann.screen->deleteTrack("ann-t1"));
    ASSERT_TRUE(waitUntil([&] { return script.heldCount("DELETE", "/api/tracks/ann-t1") == 1; }));
    EXPECT_TRUE(ann.screen->busy());
    ann.screen.reset();
    EXPECT_EQ(script.release("DELETE", "/api/tracks/ann-t1"), 1);
    ASSERT_TRUE(waitUntil([&] { return flow->done; }));
    EXPECT_FALSE(flow->error);
    EXPECT_TRUE(waitUntil([&] {
        const auto lib = ann.app().library().value();
        return lib && std::none_of(lib->tracks.begin(), lib->tracks.end(),
                                   [](const auto& t) { return t->id == "ann-t1"; });
    }));
}

TEST_F(LibraryEndToEndTest, AScriptedFailureOfOneRequestLeavesTheNextToTheServer) {
    korvanta::testing::RestScript script(server);
    seedLibrary(server, "ann");
    auto ann = connect("ann");
    ASSERT_TRUE(waitUntil([&] { return ann.showsTrack("ann-t1"); }));
    script.replyToNth("PATCH", "/api/folders/ann-salsa", 1, 500, R"({"message":"busy"})");
    ann.dialogs.prompts = {QStringLiteral("Mambo"), QStringLiteral("Mambo")};
    korvanta::testing::start(ann.screen->renameFolder("ann-salsa"));
    ASSERT_TRUE(waitUntil([&] { return idle(ann) && !ann.screen->errorMessage().isEmpty(); }));
    korvanta::testing::start(ann.screen->renameFolder("ann-salsa"));
    ASSERT_TRUE(waitUntil([&] {
        const auto lib = ann.screen->shownLibrary();
        return lib && std::any_of(lib->folders.begin(), lib->folders.end(),
                                  [](const auto& f) { return f.id == "ann-salsa" && f.name == "Mambo"; });
    }));
    EXPECT_TRUE(ann.screen->errorMessage().isEmpty());  // a new run clears the banner
}

}  // namespace
}  // namespace korvanta::library
