#include "library_end_to_end.h"
#include "library_view_world.h"
#include "platform/desktop_drop.h"
#include "platform/gui/window_drop_filter.h"
#include "rest_script.h"
#include "run_task.h"
#include "screen_harness.h"
#include "screens/library/library_file_picker.h"
#include "screens/library/library_screen_controller.h"
#include "services/library/upload_queue_controller.h"
#include "state/library_notifier.h"
#include "wait_until.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using korvanta::testing::TestClient;
using korvanta::testing::TestServer;
using korvanta::testing::waitUntil;
using testing::folderJson;
using testing::trackJson;

// A Salsa folder with two tracks keyed 1 and 2.
void seedLibrary(TestServer& server, const QString& owner) {
    auto& lib = server.world().libraries[owner];
    lib.folders = {folderJson(owner, owner + "-salsa", "Salsa")};
    lib.tracks = {trackJson(owner, owner + "-t1", owner + "-salsa", 1),
                  trackJson(owner, owner + "-t2", owner + "-salsa", 2)};
}

// The library screen of a signed-in app in an offscreen window, as the app
// wires it but with its changes going to the recording verbs, with files
// dragged onto the window as the file manager does. The files go out through
// the app's upload queue.
class LibraryUploadViewTest : public testing::LibraryServerTest {
protected:
    void SetUp() override {
        LibraryServerTest::SetUp();
        if (HasFatalFailure()) return;
        window().installEventFilter(&fileDrops);
    }

    // The clients outlive the screen, which hears their notifiers to the end.
    TestClient* connect(const QString& name) { return clients.emplace_back(signIn(name)).get(); }
    void openScreen(TestClient& client) {
        AppContainer& a = *client.app;
        LibraryScreenInputs in = testing::sessionInputs(a);
        in.ownLibrary = {&a.library(), [&a] { return a.library().value(); }};
        in.viewedOwner = watchValue(a.viewedLibraryOwner());
        view.owner = &a.viewedLibraryOwner();
        view.mounted = &a.libraryMounted();
        LibraryScreenTools tools{a.roomCommands(), dialogs, feedback, &view};
        tools.clock = &a.clock();
        tools.uploads = &a.uploadQueue();
        tools.picker = &picker;
        tools.libraryCommands = &verbs;
        screen = std::make_unique<LibraryScreenController>(in, tools);
        ASSERT_TRUE(harness.load(testing::kLibraryScreenQml,
                                 {{QStringLiteral("controller"), QVariant::fromValue(screen.get())}}));
    }

    QQuickWindow& window() { return harness.window(); }
    QQuickItem* find(const QString& name) { return testing::shownItem(window().contentItem(), name); }
    QString file(const QString& relative) {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Each file its own bytes: the server takes equal ones as one song.
        f.write("ID3 " + relative.toUtf8());
        return path;
    }
    // A drag from the file manager: in, over `at`, and let go there.
    void dragAndDrop(const QStringList& paths, QPointF at) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
        mime.setUrls(urls);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(&window(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(&window(), &move);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(&window(), &drop);
    }
    // A point a quarter of a row below the middle of this row.
    QPointF belowMiddleOf(const QString& row) {
        QQuickItem* item = find(row);
        EXPECT_NE(item, nullptr) << row.toStdString();
        return item ? item->mapToScene(QPointF(item->width() / 2, item->height() * 0.75)) : QPointF();
    }
    QPointF bodyCentre() {
        QQuickItem* body = find("libraryBody");
        EXPECT_NE(body, nullptr);
        return body ? body->mapToScene(QPointF(body->width() / 2, body->height() / 2)) : QPointF();
    }
    // The upload on its way, then those waiting, of that client's queue.
    static std::vector<UploadJob> queuedJobs(const TestClient& client) {
        const UploadQueueState& state = client.app->uploadQueue().state();
        std::vector<UploadJob> jobs;
        if (state.active) jobs.push_back(*state.active);
        jobs.insert(jobs.end(), state.pending.begin(), state.pending.end());
        return jobs;
    }
    // Ann's Salsa folder open, as rows or, in a wider window, as tiles.
    enum class Layout { rows, tiles };
    TestClient* openSalsa(Layout layout) {
        seedLibrary(server, "ann");
        if (layout == Layout::tiles) window().resize(1000, 720);
        TestClient* ann = connect("ann");
        openScreen(*ann);
        EXPECT_TRUE(waitUntil([&] { return shows("ann-t2"); }));
        screen->navigation()->openFolder("ann-salsa");
        EXPECT_TRUE(waitUntil([&] {
            return layout == Layout::tiles ? screen->layout()->grid() && find("track-tile-ann-t2") != nullptr
                                           : find("track-ann-t2") != nullptr;
        }));
        return ann;
    }
    bool shows(const std::string& trackId) const { return testing::showsTrack(*screen, trackId); }

    QTemporaryDir dir;
    WindowDropFilter fileDrops{DesktopDrop::instance()};
    std::vector<std::unique_ptr<TestClient>> clients;

    testing::RecordingLibraryCommands verbs;
    testing::ScriptedDialogs dialogs;
    testing::RecordingFeedback feedback;
    testing::ScriptedPicker picker;
    AppLibraryViewCommands view;
    std::unique_ptr<LibraryScreenController> screen;
    test::ScreenHarness harness{600, 720};
};

TEST_F(LibraryUploadViewTest, ADroppedFolderTreeBecomesFoldersAndItsFileGoesIntoTheInnermost) {
    korvanta::testing::RestScript script(server);
    auto ann = connect("ann");
    openScreen(*ann);
    ASSERT_TRUE(waitUntil([&] { return find("libraryBody") != nullptr; }));
    file("Latin/Rumba/01 - Night.mp3");

    script.hold("POST", "/api/upload");
    dragAndDrop({dir.filePath("Latin")}, bodyCentre());
    ASSERT_TRUE(waitUntil([&] { return script.heldCount("POST", "/api/upload") == 1; }));
    EXPECT_EQ(verbs.calls,
              (std::vector<std::string>{"createFolder own Latin -", "createFolder own Rumba new-1"}));
    const auto jobs = queuedJobs(*ann);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].name, QStringLiteral("Night.mp3"));
    EXPECT_EQ(jobs[0].folderId, QStringLiteral("new-2")) << "the innermost folder made";
    EXPECT_EQ(jobs[0].sortOrder, 1) << "its track number";
    ASSERT_TRUE(jobs[0].target);
    EXPECT_EQ(jobs[0].target->userId, QStringLiteral("ann"));
    EXPECT_FALSE(jobs[0].target->owner);
    EXPECT_TRUE(waitUntil([&] { return !feedback.reports.empty(); }));
    EXPECT_EQ(feedback.reports.front().message, QStringLiteral("Queued 1 upload."));
    script.release("POST", "/api/upload");
}

TEST_F(LibraryUploadViewTest, TwoFilesDroppedBetweenKeysOneAndTwoArriveBetweenThem) {
    korvanta::testing::RestScript script(server);
    TestClient* ann = openSalsa(Layout::rows);
    ASSERT_FALSE(HasFailure());

    script.hold("POST", "/api/upload");
    dragAndDrop({file("Night.mp3"), file("Day.mp3")}, belowMiddleOf("track-ann-t1"));
    ASSERT_TRUE(waitUntil([&] { return script.heldCount("POST", "/api/upload") == 1; }));
    const auto jobs = queuedJobs(*ann);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].sortOrder, 1.5);
    EXPECT_EQ(jobs[1].sortOrder, 1.75);
    EXPECT_EQ(jobs[0].folderId, QStringLiteral("ann-salsa"));
    // The files still on their way stand dimmed where they were dropped.
    ASSERT_TRUE(waitUntil([&] { return find("lib-pending-gap-1-2") != nullptr; }));
    QQuickItem* gap = find("lib-pending-gap-1-2");
    EXPECT_GT(gap->y(), find("track-ann-t1")->y());
    EXPECT_LT(gap->y(), find("track-ann-t2")->y());

    script.release("POST", "/api/upload");
    ASSERT_TRUE(waitUntil([&] { return server.world().uploads.size() == 2; }));
    // Both arrived: the pending rows are gone, the new rows sit between.
    EXPECT_TRUE(waitUntil([&] { return !screen->uploads()->pendingDrop(); }));
    EXPECT_TRUE(waitUntil(
        [&] { return find("lib-pending-gap-1-1") == nullptr && find("lib-pending-gap-1-2") == nullptr; }));
}

TEST_F(LibraryUploadViewTest, FilesHoveringOverTheRowsOpenAGapWhereTheyWouldLand) {
    TestClient* ann = openSalsa(Layout::rows);
    ASSERT_FALSE(HasFailure());

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file("Night.mp3")), QUrl::fromLocalFile(file("Day.mp3")),
                  QUrl::fromLocalFile(file("Dusk.mp3")), QUrl::fromLocalFile(file("Dawn.mp3")),
                  QUrl::fromLocalFile(dir.filePath("Latin"))});
    QDir().mkpath(dir.filePath("Latin"));
    const QPoint at = belowMiddleOf("track-ann-t1").toPoint();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(&window(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(&window(), &move);
    ASSERT_TRUE(waitUntil([&] { return find("lib-drop-gap") != nullptr; }));
    EXPECT_TRUE(screen->uploads()->hovering());
    QQuickItem* gap = find("lib-drop-gap");
    EXPECT_GT(gap->y(), find("track-ann-t1")->y());
    EXPECT_LT(gap->y(), find("track-ann-t2")->y());
    // Three rows of the five and the rest in a line.
    EXPECT_TRUE(waitUntil([&] { return gap->height() > 3 * 40; }));
    harness.screenshot("library_drop_hover");

    QDragLeaveEvent leave;
    QGuiApplication::sendEvent(&window(), &leave);
    EXPECT_FALSE(screen->uploads()->hovering());
    EXPECT_TRUE(waitUntil([&] { return find("lib-drop-gap") == nullptr; }));
    EXPECT_EQ(ann->app->uploadQueue().state().total, 0);
}

TEST_F(LibraryUploadViewTest, AnEmptyFolderOffersToUploadFilesIntoIt) {
    korvanta::testing::RestScript script(server);
    auto ann = connect("ann");
    openScreen(*ann);
    ASSERT_TRUE(waitUntil([&] { return find("emptyUploadFiles") != nullptr; }));
    picker.files = {{file("Night.mp3")}};
    script.hold("POST", "/api/upload");
    test::ScreenHarness::click(window(), find("emptyUploadFiles"));
    ASSERT_TRUE(waitUntil([&] { return script.heldCount("POST", "/api/upload") == 1; }));
    const auto jobs = queuedJobs(*ann);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].folderId, std::nullopt) << "the root";
    EXPECT_EQ(jobs[0].sortOrder, std::nullopt);
    script.release("POST", "/api/upload");
    EXPECT_TRUE(waitUntil([&] { return find("emptyUploadFiles") == nullptr; }))
        << "the library is not empty now";
}

TEST_F(LibraryUploadViewTest, AFailedFolderCreationShowsTheBannerAndUploadsNothing) {
    TestClient* ann = openSalsa(Layout::rows);
    ASSERT_FALSE(HasFailure());
    verbs.refuse("createFolder", 500, R"({"message":"disk full"})");
    file("Latin/a.mp3");

    dragAndDrop({file("b.mp3"), dir.filePath("Latin")}, belowMiddleOf("track-ann-t1"));
    ASSERT_TRUE(waitUntil([&] { return !screen->errorMessage().isEmpty(); }));
    EXPECT_EQ(verbs.calls, std::vector<std::string>{"createFolder own Latin ann-salsa"});
    EXPECT_EQ(screen->errorMessage(),
              QStringLiteral("Something went wrong on the server. Please try again."));
    EXPECT_TRUE(waitUntil([&] { return find("banner") != nullptr; }));
    EXPECT_FALSE(screen->uploads()->pendingDrop());
    EXPECT_EQ(find("lib-pending-gap-1-1"), nullptr);
    EXPECT_EQ(ann->app->uploadQueue().state().total, 0);
    EXPECT_TRUE(server.world().uploads.isEmpty());
}

TEST_F(LibraryUploadViewTest, TheChipCountsTheUploadsWhileTheGridHoldsTheirPlaceDimmed) {
    korvanta::testing::RestScript script(server);
    openSalsa(Layout::tiles);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(find("uploadChip"), nullptr);

    // Five files let go over the right half of the second tile: after it.
    script.hold("POST", "/api/upload");
    QQuickItem* second = find("track-tile-ann-t2");
    const QPointF at = second->mapToScene(QPointF(second->width() * 0.75, second->width() / 2));
    dragAndDrop({file("Night.mp3"), file("Day.mp3"), file("Dusk.mp3"), file("Dawn.mp3"), file("Noon.mp3")},
                at);
    ASSERT_TRUE(waitUntil([&] { return script.heldCount("POST", "/api/upload") == 1; }));
    ASSERT_TRUE(waitUntil([&] { return find("uploadChipText") != nullptr; }));
    EXPECT_EQ(find("uploadChipText")->property("text").toString(),
              QStringLiteral("Uploading 1 / 5 · Night.mp3"));
    EXPECT_NE(find("uploadChipSpinner"), nullptr);
    EXPECT_EQ(find("uploadChipDismiss"), nullptr) << "no buttons while uploading";

    // The first one lands; the second waits on the server.
    script.release("POST", "/api/upload");
    script.hold("POST", "/api/upload");
    ASSERT_TRUE(waitUntil([&] { return script.heldCount("POST", "/api/upload") == 1; }));
    ASSERT_TRUE(waitUntil([&] {
        return find("uploadChipText")->property("text").toString() ==
               QStringLiteral("Uploading 2 / 5 · Day.mp3");
    }));
    ASSERT_TRUE(waitUntil([&] {
        const auto pending = screen->uploads()->pendingDrop();
        return pending && pending->remaining == 4;
    }));
    ASSERT_TRUE(waitUntil([&] { return find("os-drop-phantom-tile") != nullptr; }));
    QQuickItem* phantom = find("os-drop-phantom-tile");
    QQuickItem* arrived = nullptr;
    for (const auto& t : screen->shownLibrary()->tracks) {
        if (t->title == "Night")
            arrived = find(QStringLiteral("track-tile-") + QString::fromStdString(t->id));
    }
    ASSERT_NE(arrived, nullptr);
    EXPECT_TRUE(waitUntil([&] { return phantom->mapToScene({}).x() > arrived->mapToScene({}).x(); }))
        << "after the file that arrived";
    // Dimmed: these files are on their way, not hovering.
    EXPECT_TRUE(waitUntil([&] { return qFuzzyCompare(find("phantomSkeleton")->opacity(), 0.55); }));
    harness.screenshot("library_upload_progress");

    script.release("POST", "/api/upload");
    ASSERT_TRUE(waitUntil([&] { return find("uploadChipDismiss") != nullptr; }));
    EXPECT_EQ(find("uploadChipText")->property("text").toString(), QStringLiteral("Uploaded 5 of 5"));
    EXPECT_TRUE(waitUntil([&] { return find("os-drop-phantom-tile") == nullptr; }));
    test::ScreenHarness::click(window(), find("uploadChipDismiss"));
    EXPECT_TRUE(waitUntil([&] { return find("uploadChip") == nullptr; }));
}

TEST_F(LibraryUploadViewTest, AFailedUploadShowsItsErrorWithRetryThatSendsItAgain) {
    korvanta::testing::RestScript script(server);
    openSalsa(Layout::tiles);
    ASSERT_FALSE(HasFailure());
    script.replyToNth("POST", "/api/upload", 1, 413, R"({"message":"File too large"})");

    dragAndDrop({file("Night.mp3")}, bodyCentre());
    ASSERT_TRUE(waitUntil([&] { return find("uploadChipRetry") != nullptr; }));
    const QString error = find("uploadChipText")->property("text").toString();
    EXPECT_TRUE(error.startsWith(QStringLiteral("Failed to upload Night.mp3: "))) << error.toStdString();
    EXPECT_NE(find("uploadChipDismiss"), nullptr);
    harness.screenshot("library_upload_error");

    EXPECT_TRUE(server.world().uploads.isEmpty()) << "the refusal came from the script";
    test::ScreenHarness::click(window(), find("uploadChipRetry"));
    ASSERT_TRUE(waitUntil([&] { return server.world().uploads.size() == 1; }));
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* text = find("uploadChipText");
        return text && text->property("text").toString() == QStringLiteral("Uploaded 1 of 1");
    }));
    EXPECT_EQ(find("uploadChipRetry"), nullptr);
}

// Ann looks at Ben's library, shared for reading, then for writing.
class LibraryUploadMemberTest : public LibraryUploadViewTest {
protected:
    void SetUp() override {
        LibraryUploadViewTest::SetUp();
        seedLibrary(server, "ben");
        seedLibrary(server, "ann");
        ann = connect("ann");
        ben = connect("ben");
        roomId = openRoom(*ann);
        ASSERT_FALSE(roomId.isEmpty());
        join(*ben, roomId);
        ASSERT_FALSE(HasFailure());
        openScreen(*ann);
        ASSERT_TRUE(waitUntil([&] { return shows("ann-t1"); }));
    }
    void viewBen(bool write) {
        rest.shareLibrary("ben", roomId, write);
        ASSERT_TRUE(waitUntil([&] {
            const auto& room = ann->app->room().value();
            return room && std::any_of(room->members.begin(), room->members.end(), [&](const auto& m) {
                       return m.userId == "ben" &&
                              m.libraryShareLevel == (write ? protocol::MemberLibraryShareLevel::write
                                                            : protocol::MemberLibraryShareLevel::read);
                   });
        }));
        screen->selectRailUser(QStringLiteral("ben"));
        ASSERT_TRUE(waitUntil([&] { return shows("ben-t1"); }));
    }

    TestClient* ann = nullptr;
    TestClient* ben = nullptr;
    QString roomId;
};

TEST_F(LibraryUploadMemberTest, AReadOnlyLibraryIgnoresDrops) {
    viewBen(false);
    EXPECT_FALSE(screen->canWrite());
    screen->navigation()->openFolder("ben-salsa");
    ASSERT_TRUE(waitUntil([&] { return find("track-ben-t2") != nullptr; }));

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file("a.mp3"))});
    const QPoint at = belowMiddleOf("track-ben-t1").toPoint();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(&window(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(&window(), &move);
    EXPECT_FALSE(screen->uploads()->hovering()) << "no preview";
    EXPECT_EQ(find("lib-drop-gap"), nullptr);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(&window(), &drop);
    QCoreApplication::processEvents();
    EXPECT_EQ(ann->app->uploadQueue().state().total, 0);
    EXPECT_TRUE(feedback.reports.empty());
}

TEST_F(LibraryUploadMemberTest, FilesDroppedIntoAMembersLibraryStayThereWhenTheViewSwitchesMidDrop) {
    viewBen(true);
    ASSERT_TRUE(screen->canWrite());
    korvanta::testing::RestScript script(server);
    script.hold("POST", "/api/upload");
    verbs.holdNext();
    file("Latin/a.mp3");
    dragAndDrop({dir.filePath("Latin")}, bodyCentre());
    ASSERT_TRUE(waitUntil([&] { return verbs.heldCount() == 1; }));

    // Back to her own library while Ben's folder is still being made.
    screen->selectRailUser(QStringLiteral("ann"));
    ASSERT_TRUE(waitUntil([&] { return screen->isOwn(); }));
    verbs.release();
    ASSERT_TRUE(waitUntil([&] { return script.heldCount("POST", "/api/upload") == 1; }));
    EXPECT_EQ(verbs.calls, std::vector<std::string>{"createFolder ben@" + roomId.toStdString() + " Latin -"});
    const auto jobs = queuedJobs(*ann);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].folderId, QStringLiteral("new-1"));
    ASSERT_TRUE(jobs[0].target);
    EXPECT_EQ(jobs[0].target->owner, (LibraryOwnerContext{"ben", roomId}));
    script.release("POST", "/api/upload");
}

// A file or folder dialog open while the screen is rebuilt (a resize across
// its breakpoint) goes with the view that opened it: Qt's own dialog lies in
// the window's overlay and would outlive it, with an answer that reaches
// nothing. The upload that asked ends with no files.
TEST(LibraryFileDialogsView, AnOpenDialogGoesWithTheScreenThatOpenedIt) {
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder" : "files");
        QuickFilePicker picker;
        test::ScreenHarness harness(900, 700);
        QQuickItem* place = harness.load(QStringLiteral(R"(
            import QtQuick
            import Korvanta.Library
            Loader {
                id: place
                property var picker
                anchors.fill: parent
                sourceComponent: LibraryFileDialogs { picker: place.picker }
            })"),
                                         {{QStringLiteral("picker"), QVariant::fromValue(&picker)}});
        ASSERT_NE(place, nullptr);
        const auto shownPopups = [&] {
            int shown = 0;
            for (QObject* popup : harness.window().findChildren<QObject*>())
                if (popup->inherits("QQuickPopup") && popup->property("visible").toBool()) ++shown;
            return shown;
        };
        bool answered = false;
        QStringList got{QStringLiteral("unanswered")};
        auto asking = [&]() -> QCoro::Task<> {
            if (folder) {
                const auto path = co_await picker.pickFolder();
                got = path ? QStringList{*path} : QStringList{};
            } else {
                got = co_await picker.pickAudioFiles();
            }
            answered = true;
        };
        auto run = korvanta::testing::start(asking());
        ASSERT_TRUE(waitUntil([&] { return shownPopups() > 0; }));
        place->setProperty("active", false);
        EXPECT_TRUE(waitUntil([&] { return shownPopups() == 0; })) << "the dialog outlived its screen";
        EXPECT_TRUE(waitUntil([&] { return answered; })) << "the upload waits for an answer that never comes";
        EXPECT_TRUE(got.isEmpty());
    }
}

}  // namespace
}  // namespace korvanta::library
