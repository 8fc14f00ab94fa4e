#include "library_fakes.h"
#include "screens/library/library_screen_controller.h"
#include "services/api/api_providers.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "ui/library_avatar.h"
#include "wait_until.h"

#include <QCborMap>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using korvanta::testing::TestClient;
using korvanta::testing::TestServer;
using korvanta::testing::TestServerRest;
using korvanta::testing::waitUntil;

QCborMap folderJson(const QString& owner, const QString& id, const QString& name) {
    return QCborMap{{QStringLiteral("id"), id},       {QStringLiteral("userId"), owner},
                    {QStringLiteral("name"), name},   {QStringLiteral("sortOrder"), 1.0},
                    {QStringLiteral("createdAt"), 1}, {QStringLiteral("parentId"), QCborValue(nullptr)}};
}

QCborMap trackJson(const QString& owner, const QString& id, const QString& folder) {
    return QCborMap{{QStringLiteral("source"), QStringLiteral("upload")},
                    {QStringLiteral("id"), id},
                    {QStringLiteral("userId"), owner},
                    {QStringLiteral("folderId"), folder},
                    {QStringLiteral("sortOrder"), 1.0},
                    {QStringLiteral("blobSha"), QStringLiteral("sha-") + id},
                    {QStringLiteral("title"), QStringLiteral("Song ") + id},
                    {QStringLiteral("durationMs"), 180'000},
                    {QStringLiteral("createdAt"), 1}};
}

// Salsa and Waltz, one track in Salsa.
void seedLibrary(TestServer& server, const QString& owner) {
    auto& lib = server.world().libraries[owner];
    lib.folders = {folderJson(owner, owner + "-salsa", "Salsa"),
                   folderJson(owner, owner + "-waltz", "Waltz")};
    lib.tracks = {trackJson(owner, owner + "-t1", owner + "-salsa")};
}

// A device with a library screen as the app wires it, its drop targets
// placed by hand: a folder row and the avatars of the room's rail.
struct Device {
    std::unique_ptr<TestClient> client;

    testing::ScriptedDialogs dialogs;
    testing::RecordingFeedback feedback;
    LibraryAvatarDropRegistry avatars;
    QQuickItem scene;
    std::unique_ptr<ApiLibraryCommands> verbs;
    AppLibraryViewCommands view;
    std::unique_ptr<LibraryScreenController> screen;

    AppContainer& app() const { return *client->app; }
    void openScreen() {
        auto& a = app();
        LibraryScreenInputs in;
        in.viewed = {&a.viewedLibrary(), [&a] { return a.viewedLibrary().state(); }};
        in.room = {&a.room(), [&a] { return a.room().value(); }};
        in.userId = {nullptr, [&a] {
                         const auto& user = a.connection().state().user;
                         return user ? QString::fromStdString(user->id) : QString();
                     }};
        in.ownLibrary = {&a.library(), [&a] { return a.library().value(); }};
        in.api = [&a] { return a.apis().library.value(); };
        in.viewedOwner = watchValue(a.viewedLibraryOwner());
        view.owner = &a.viewedLibraryOwner();
        LibraryScreenTools tools{a.roomCommands(), dialogs, feedback, &view};
        tools.clock = &a.clock();
        verbs = std::make_unique<ApiLibraryCommands>(in.api, &a.library());
        tools.libraryCommands = verbs.get();
        tools.avatarDrops = &avatars;
        screen = std::make_unique<LibraryScreenController>(in, tools);
        screen->attach();
        scene.setSize({800, 600});
    }
    QQuickItem* box(double x, double y) {
        auto* item = new QQuickItem(&scene);
        item->setParentItem(&scene);
        item->setPosition({x, y});
        item->setSize({56, 56});
        return item;
    }
    bool shows(const std::string& trackId, const std::string& folderId) const {
        const auto lib = screen->shownLibrary();
        return lib && std::any_of(lib->tracks.begin(), lib->tracks.end(),
                                  [&](const auto& t) { return t->id == trackId && t->folderId == folderId; });
    }
    void dragTrack(const QString& id, QPointF to) {
        screen->drag()->begin(false, id);
        screen->drag()->pointerMoved(to);
        screen->drag()->release(to, -1);
        // A copy waits one frame before it asks where to.
        client->clock->advance(16);
    }
};

class LibraryDragEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    std::unique_ptr<Device> connect(const QString& name) {
        auto d = std::make_unique<Device>();
        d->client = std::make_unique<TestClient>(server.wsUrl());
        d->client->connectAs(name);
        EXPECT_TRUE(d->client->waitForStatus(ConnectionState::Status::ready));
        d->openScreen();
        return d;
    }
    QString roomOf(Device& host) {
        host.client->roomCommands().createRoom("Thursday practice");
        EXPECT_TRUE(host.client->waitForRoom());
        return QString::fromStdString(host.app().room().value()->id);
    }
    static void join(Device& d, const QString& roomId) {
        d.client->roomCommands().joinRoom(roomId.toStdString());
        EXPECT_TRUE(d.client->waitForRoom());
    }
    QStringList requestsTo(const QString& method, const QString& prefix) const {
        QStringList lines;
        for (const auto& r : server.receivedRequests()) {
            if (r.method == method && r.path.startsWith(prefix)) {
                const QString query = r.query.toString();
                lines << r.path + (query.isEmpty() ? QString() : u'?' + query) +
                             (r.body.isEmpty() ? QString() : u' ' + QString::fromUtf8(r.body));
            }
        }
        return lines;
    }

    TestServer server;
    TestServerRest rest{server};
};

TEST_F(LibraryDragEndToEndTest, AMembersTrackDroppedOnTheirFolderMovesInTheirLibrary) {
    seedLibrary(server, "ben");
    auto ann = connect("ann");
    auto ben = connect("ben");
    const QString roomId = roomOf(*ann);
    join(*ben, roomId);
    rest.shareLibrary("ben", roomId, true);
    ann->screen->selectRailUser(QStringLiteral("ben"));
    ASSERT_TRUE(waitUntil([&] { return ann->shows("ben-t1", "ben-salsa") && ann->screen->canWrite(); }));
    ann->screen->navigation()->openFolder("ben-salsa");
    ann->screen->drag()->resolver().registerFolder("ben-waltz", ann->box(0, 100));

    ann->dragTrack("ben-t1", {10, 110});
    ASSERT_TRUE(waitUntil([&] { return !requestsTo("PATCH", "/api/tracks/").isEmpty(); }));
    EXPECT_EQ(
        requestsTo("PATCH", "/api/tracks/"),
        QStringList{"/api/tracks/ben-t1?ownerId=ben&roomId=" + roomId + R"( {"folderId":"ben-waltz"})"});
    // Ben's own device hears of the move.
    EXPECT_TRUE(waitUntil([&] { return ben->shows("ben-t1", "ben-waltz"); }));
    EXPECT_TRUE(ann->screen->errorMessage().isEmpty());
}

TEST_F(LibraryDragEndToEndTest, ACopyGoesToOnesOwnOrASharingMembersLibraryAndNotToAClosedOne) {
    seedLibrary(server, "ann");
    auto ann = connect("ann");
    auto ben = connect("ben");
    const QString roomId = roomOf(*ann);
    join(*ben, roomId);
    ASSERT_TRUE(waitUntil([&] { return ann->shows("ann-t1", "ann-salsa"); }));
    ann->avatars.registerZone("ann", ann->box(700, 100), "none", true);
    ann->avatars.registerZone("ben", ann->box(700, 200), "write", false);

    // Ben shares nothing yet: the server refuses his library, no dialog.
    ann->dragTrack("ann-t1", {710, 210});
    ASSERT_TRUE(waitUntil([&] { return !ann->screen->errorMessage().isEmpty(); }));
    EXPECT_TRUE(ann->dialogs.shownPickers.empty());
    ann->screen->dismissError();

    rest.shareLibrary("ben", roomId, true);
    ann->dialogs.picks = {PickResult{std::nullopt}};
    ann->dragTrack("ann-t1", {710, 210});
    ASSERT_TRUE(waitUntil([&] { return ann->feedback.reports.size() == 1; }));
    EXPECT_EQ(ann->feedback.reports[0].message, QStringLiteral("Copied to ben\u2019s library"));
    EXPECT_EQ(server.world().libraries["ben"].tracks.size(), 1);

    ann->dialogs.picks = {PickResult{std::string("ann-waltz")}};
    ann->dragTrack("ann-t1", {710, 110});
    ASSERT_TRUE(waitUntil([&] { return ann->feedback.reports.size() == 2; }));
    EXPECT_EQ(ann->feedback.reports[1].message, QStringLiteral("Copied to your library"));
    EXPECT_TRUE(waitUntil([&] { return server.world().libraries["ann"].tracks.size() == 2; }));
    EXPECT_TRUE(ann->screen->errorMessage().isEmpty());
}

}  // namespace
}  // namespace korvanta::library
