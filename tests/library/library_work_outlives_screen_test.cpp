#include "composition/app_container.h"
#include "composition/view_model_factory.h"
#include "import_fakes.h"
#include "library_end_to_end.h"
#include "rest_script.h"
#include "run_task.h"
#include "screens/library/library_file_picker.h"
#include "screens/library/library_screen_controller.h"
#include "screens/library/library_upload_work.h"
#include "services/library/upload_queue_controller.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "ui/snack_bar_controller.h"
#include "wait_until.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace korvanta::library {
namespace {

using korvanta::testing::waitUntil;

// How the screen that started the work goes while the server is slow.
enum class WayOut { leave, back, closedByAnother };

// What the user started on the screen, the request the slow server holds,
// and what the server ends up holding.
struct Work {
    const char* name;
    QString heldPath;
    // Answered with a failure instead: one message says what did not
    // happen.
    bool fails;
    int folders;  // made in the user's library
    int uploads;  // files that reach the server
    QString said;
};

const QString kWhy = QStringLiteral("Something went wrong on the server. Please try again.");

const std::vector<Work>& works() {
    static const std::vector<Work> all{
        {"ImportFolder", "/api/folders", false, 1, 2, "Queued 2 uploads."},
        {"ImportFolderRefused", "/api/folders", true, 0, 0, kWhy},
        {"ImportSubFolders", "/api/folders", false, 4, 3, "Queued 3 uploads."},
        {"UploadPick", "/api/upload", false, 0, 2, "Queued 2 uploads."},
        {"PlaylistIntoFolder", "/api/import-url", false, 1, 0, "Imported 2 tracks into \"Bachata hits\"."},
        {"PlaylistIntoFolderRefused", "/api/import-url", true, 0, 0, kWhy},
    };
    return all;
}

// Bea, in Ada's room, starts an import or upload on her library screen;
// the server holds its first request; the screen goes (she leaves, goes
// back from the library page, or Ada closes the room) and only then does
// the server answer. What she started runs to its end on the session's
// side, and she hears of it once.
class WorkOutlivesScreen : public testing::LibraryServerTest,
                           public ::testing::WithParamInterface<std::tuple<int, WayOut>> {
protected:
    void SetUp() override {
        LibraryServerTest::SetUp();
        ada = signIn(QStringLiteral("Ada"));
        bea = signIn(QStringLiteral("Bea"));
        join(*bea, openRoom(*ada));
        AppContainer& a = *bea->app;
        work = std::make_unique<LibraryUploadWork>(&a.uploadQueue(), feedback);
        LibraryScreenInputs in = testing::sessionInputs(a);
        in.ownLibrary = {&a.library(), [&a] { return a.library().value(); }};
        LibraryScreenTools tools{a.roomCommands(), dialogs, feedback, &view};
        tools.clock = &a.clock();
        tools.uploads = &a.uploadQueue();
        tools.uploadWork = work.get();
        tools.picker = &picker;
        tools.importDialogs = &sheets;
        screen = std::make_unique<LibraryScreenController>(in, tools);
        screen->attach();
        ASSERT_TRUE(waitUntil([&] { return a.library().value() != nullptr; }));
    }

    QString file(const QString& relative) {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ID3" + relative.toUtf8());
        return path;
    }

    void start(const Work& w) {
        const QString id = QString::fromStdString(bea->app->connection().state().user->id);
        const std::string name = w.name;
        if (name.starts_with("ImportFolder")) {
            file("Waltz/01 - Moon.mp3");
            file("Waltz/02 - River.mp3");
            picker.folders = {dir.filePath("Waltz")};
            korvanta::testing::start(screen->uploads()->pickDirectoryAndUpload());
        } else if (name == "ImportSubFolders") {
            for (const char* dance : {"Rumba", "Samba", "Jive"}) file(QStringLiteral("Latin/%1/01 - Song.mp3").arg(dance));
            picker.folders = {dir.filePath("Latin")};
            korvanta::testing::start(screen->uploads()->pickDirectoryAndUpload());
        } else if (name == "UploadPick") {
            picker.files = {{file("a.mp3"), file("b.mp3")}};
            korvanta::testing::start(screen->uploads()->pickAndUpload());
        } else {
            rest.setPlatformConfigured("spotify", true);
            rest.linkAccount(id, "spotify");
            rest.setSpotifyPlaylist("p1", "Bachata hits", {"Uno", "Dos"});
            sheets.targets = {ImportTargetChoice::library};
            sheets.folders = {PickResult{}};
            sheets.modes = {false};
            korvanta::testing::start(
                screen->importFlow()->importFromUrl(QStringLiteral("https://open.spotify.com/playlist/p1")));
        }
    }

    void goOut(WayOut way) {
        switch (way) {
            case WayOut::leave:
                bea->roomCommands().leaveRoom();
                break;
            case WayOut::back:
                break;
            case WayOut::closedByAnother:
                ada->roomCommands().closeRoom();
                break;
        }
        if (way != WayOut::back) {
            ASSERT_TRUE(waitUntil([&] { return bea->app->room().value() == nullptr; }));
        }
        // The room's models, or the library page, go with it.
        screen.reset();
    }

    QStringList said() const {
        QStringList texts;
        for (const auto& r : feedback.reports) texts << r.message;
        return texts;
    }
    int ownFolders() const {
        const auto lib = bea->app->library().value();
        return lib ? static_cast<int>(lib->folders.size()) : 0;
    }
    int ownTracks() const {
        const auto lib = bea->app->library().value();
        return lib ? static_cast<int>(lib->tracks.size()) : 0;
    }

    korvanta::testing::RestScript script{server};
    std::unique_ptr<korvanta::testing::TestClient> ada;
    std::unique_ptr<korvanta::testing::TestClient> bea;
    QTemporaryDir dir;
    testing::ScriptedDialogs dialogs;
    testing::ScriptedImportDialogs sheets;
    testing::ScriptedPicker picker;
    AppLibraryViewCommands view;
    // The session's: they outlive the screen.
    testing::RecordingFeedback feedback;
    std::unique_ptr<LibraryUploadWork> work;
    std::unique_ptr<LibraryScreenController> screen;
};

TEST_P(WorkOutlivesScreen, ItRunsToItsEndAndIsSaidOnce) {
    const Work& w = works()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    script.hold("POST", w.heldPath);
    start(w);
    ASSERT_TRUE(waitUntil([&] { return script.heldCount("POST", w.heldPath) == 1; })) << "the request is out";

    goOut(std::get<1>(GetParam()));
    if (w.fails)
        script.failHeld("POST", w.heldPath, 500, R"({"message":"down"})");
    else
        script.release("POST", w.heldPath);

    ASSERT_TRUE(waitUntil([&] { return !feedback.reports.empty(); })) << "something is said";
    ASSERT_TRUE(waitUntil([&] {
        return rest.uploads().size() == w.uploads && bea->app->uploadQueue().state().idle();
    })) << "every file reached the server: " << rest.uploads().size();
    EXPECT_TRUE(waitUntil([&] { return ownFolders() == w.folders; })) << ownFolders();
    if (w.uploads > 0) {
        EXPECT_TRUE(waitUntil([&] { return ownTracks() == w.uploads; })) << ownTracks();
    }
    EXPECT_EQ(bea->app->uploadQueue().state().failed, 0);
    // Whatever else comes of it (pushes, the queue running dry) says
    // nothing more.
    waitUntil([] { return false; }, 200);
    ASSERT_EQ(said().size(), 1) << said().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(said().front().startsWith(w.said)) << said().front().toStdString();
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<int, WayOut>>& info) {
    static const std::vector<std::string> ways{"Leave", "Back", "ClosedByAnother"};
    return works()[static_cast<std::size_t>(std::get<0>(info.param))].name +
           ways[static_cast<std::size_t>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EachWorkAndWayOut, WorkOutlivesScreen,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(works().size())),
                                            ::testing::Values(WayOut::leave, WayOut::back,
                                                              WayOut::closedByAnother)),
                         caseName);

// As the app wires it: the room's own library screen, its folder dialog
// answered, the room left while the first folder is made; the import goes
// on with the session and says so on the window's snack bar.
TEST(WorkOutlivesRoomScope, TheRoomsLibraryImportGoesOnAfterTheRoomIsLeft) {
    korvanta::testing::TestServer server;
    ASSERT_TRUE(server.start());
    korvanta::testing::TestServerRest rest(server);
    korvanta::testing::RestScript script(server);
    korvanta::testing::TestClient bea(server.wsUrl());
    bea.connectAs(QStringLiteral("Bea"));
    ASSERT_TRUE(bea.waitForStatus(ConnectionState::Status::ready));
    bea.roomCommands().createRoom("Evening");
    ASSERT_TRUE(bea.waitForRoom());
    SnackBarController snacks(*bea.clock);
    QStringList shown;
    QObject::connect(&snacks, &SnackBarController::changed, &snacks, [&] {
        if (snacks.shown() && (shown.isEmpty() || shown.back() != snacks.message())) shown << snacks.message();
    });
    ViewModelFactory::Deps deps;
    deps.snackBars = &snacks;
    auto factory = std::make_unique<ViewModelFactory>(*bea.app, deps);
    ASSERT_TRUE(waitUntil([&] { return factory->roomScope() != nullptr; }));
    QPointer<LibraryScreenController> library = factory->roomScope()->library();
    ASSERT_TRUE(waitUntil([&] { return library->shownLibrary() != nullptr; }));

    QTemporaryDir dir;
    for (const char* name : {"Tango/a.mp3", "Tango/b.mp3"}) {
        QDir().mkpath(dir.filePath(QStringLiteral("Tango")));
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    script.hold("POST", "/api/folders");
    korvanta::testing::start(library->uploads()->pickDirectoryAndUpload());
    library->uploads()->dialogs()->folderChosen(QUrl::fromLocalFile(dir.filePath(QStringLiteral("Tango"))));
    ASSERT_TRUE(waitUntil([&] { return script.heldCount("POST", "/api/folders") == 1; }));
    EXPECT_EQ(bea.app->uploadQueue().preparing(), 1) << "the close question counts it";

    bea.roomCommands().leaveRoom();
    ASSERT_TRUE(waitUntil([&] { return library.isNull(); })) << "the room's models went with it";
    script.release("POST", "/api/folders");
    ASSERT_TRUE(waitUntil([&] { return rest.uploads().size() == 2 && bea.app->uploadQueue().state().idle(); }));
    EXPECT_EQ(bea.app->uploadQueue().preparing(), 0);
    EXPECT_EQ(bea.app->uploadQueue().state().completed, 2);
    EXPECT_TRUE(shown.contains(QStringLiteral("Queued 2 uploads."))) << shown.join(" | ").toStdString();
}

}  // namespace
}  // namespace korvanta::library
