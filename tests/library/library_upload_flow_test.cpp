#include "fake_clock.h"
#include "fake_http_transport.h"
#include "library_builders.h"
#include "library_fakes.h"
#include "library_values.h"
#include "library_view_fakes.h"
#include "run_task.h"
#include "screens/library/library_file_picker.h"
#include "screens/library/library_screen_controller.h"
#include "wait_until.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

namespace korvanta::library {
namespace {

using korvanta::testing::waitUntil;
using testing::track;
using testing::ViewedValue;

const QByteArray kUploaded =
    R"({"id":"n1","source":"upload","userId":"ann","title":"A","sortOrder":1.0,"createdAt":1,"blobSha":"b"})";

// A screen in Ann's Salsa folder (keys 1 and 2) whose changes go to the
// recording verbs, with the shared upload queue over a scripted transport;
// uploads wait until the test answers them.
class LibraryUploadFlowTest : public ::testing::Test {
protected:
    LibraryUploadFlowTest() {
        library = {{"salsa-1", "salsa", 1}, {"salsa-2", "salsa", 2}};
        publish();
        LibraryScreenInputs in;
        in.viewed = {&viewed, [this] { return viewed.value(); }};
        in.userId = {nullptr, [] { return QStringLiteral("ann"); }};
        LibraryScreenTools tools{commands, dialogs, feedback};
        tools.libraryCommands = &verbs;
        tools.clock = &clock;
        tools.uploads = &queue;
        tools.picker = &picker;
        controller = std::make_unique<LibraryScreenController>(in, tools);
        controller->navigation()->openFolder("salsa");
    }

    struct Row {
        std::string id;
        std::string folder;
        double key;
    };
    void publish(bool writable = true) {
        auto lib = std::make_shared<protocol::Library>();
        lib->userId = "ann";
        lib->folders = {testing::folder("salsa", "Salsa")};
        for (const auto& row : library)
            lib->tracks.push_back(
                track({.id = row.id, .title = row.id, .folderId = row.folder, .sortOrder = row.key}));
        viewed.set(testing::viewedLibrary(lib, "ann", "Ann", writable, true));
    }
    QString file(const QString& relative) {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ID3");
        return path;
    }
    std::vector<std::optional<double>> queuedKeys() const {
        std::vector<std::optional<double>> keys;
        if (queue.state().active) keys.push_back(queue.state().active->sortOrder);
        for (const auto& job : queue.state().pending) keys.push_back(job.sortOrder);
        return keys;
    }
    void drop(const QStringList& paths, std::optional<int> index) {
        auto outcome = korvanta::testing::start(flow().uploadDropped(paths, index));
        ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    }
    LibraryUploadFlow& flow() { return *controller->uploads(); }
    std::optional<PendingDrop> pending() const { return controller->uploads()->pendingDrop(); }
    std::vector<QString> reports() const {
        std::vector<QString> texts;
        for (const auto& r : feedback.reports) texts.push_back(r.message);
        return texts;
    }

    QTemporaryDir dir;
    korvanta::testing::FakeClock clock;
    korvanta::testing::FakeHttpTransport http;
    LibraryApi api{RestContext{&http, "http://h", "ann", std::nullopt}};
    UploadQueueController queue{clock, [this] { return std::optional<LibraryApi>(api); }};
    std::vector<Row> library;
    ValueNotifier<ViewedValue> viewed;
    testing::RecordingRoomCommands commands;
    testing::RecordingLibraryCommands verbs;
    testing::ScriptedDialogs dialogs;
    testing::RecordingFeedback feedback;
    testing::ScriptedPicker picker;
    std::unique_ptr<LibraryScreenController> controller;
};

TEST_F(LibraryUploadFlowTest, FilesDroppedBetweenTwoTracksGetKeysBetweenThemAndPendingRows) {
    http.holdNext();
    drop({file("03 - Night.mp3"), file("notes.txt"), file("Day.flac")}, 1);

    EXPECT_EQ(queuedKeys(), (std::vector<std::optional<double>>{1.5, 1.75})) << "not the track numbers";
    EXPECT_EQ(reports(), std::vector<QString>{QStringLiteral("Queued 2 uploads.")});
    ASSERT_TRUE(pending());
    EXPECT_EQ(pending()->items, (std::vector<DropHoverItem>{{false, "Night"}, {false, "Day"}}));
    const auto& rows = controller->body()->rows();
    const auto gap =
        std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.kind == BodyRowKind::dropGap; });
    ASSERT_NE(gap, rows.end());
    EXPECT_EQ(gap->key, "lib-pending-gap-1-2");
    EXPECT_EQ((gap - 1)->key, "track-salsa-1");
    EXPECT_EQ((gap + 1)->key, "track-salsa-2");

    // The first file arrives: the rows shrink and move past it.
    library.push_back({"n1", "salsa", 1.5});
    publish();
    ASSERT_TRUE(pending());
    EXPECT_EQ(pending()->remaining, 1);
    EXPECT_EQ(controller->uploads()->phantom(3)->key, "lib-pending-gap-1-1");
    EXPECT_EQ(controller->uploads()->phantom(3)->index, 2);
    EXPECT_EQ(controller->uploads()->phantom(3)->items, (std::vector<DropHoverItem>{{false, "Day"}}));

    library.push_back({"n2", "salsa", 1.75});
    publish();
    EXPECT_FALSE(pending()) << "all arrived";
}

TEST_F(LibraryUploadFlowTest, PendingRowsClearTwoSecondsAfterTheQueueIdlesUnlessANewerDropCame) {
    http.holdNext();
    drop({file("a.mp3")}, 2);
    ASSERT_TRUE(pending());
    http.release(201, kUploaded);
    ASSERT_TRUE(waitUntil([&] { return queue.state().idle(); }));

    clock.advance(1999);
    EXPECT_TRUE(pending());
    clock.advance(1);
    EXPECT_FALSE(pending());

    // Idle again, then a newer drop within the two seconds keeps its rows.
    http.holdNext();
    drop({file("b.mp3")}, 0);
    http.release(201, kUploaded);
    ASSERT_TRUE(waitUntil([&] { return queue.state().idle(); }));
    clock.advance(1000);
    http.holdNext();
    drop({file("c.mp3")}, 0);
    EXPECT_EQ(flow().dropGeneration(), 3);
    clock.advance(1000);
    EXPECT_TRUE(pending()) << "the earlier idle state's clear leaves the newer drop";
    EXPECT_EQ(pending()->items, (std::vector<DropHoverItem>{{false, "c"}}));
}

// The rows of files still on their way belong to the library that took the
// drop: a member's library shown meanwhile neither shows them nor counts its
// own songs as the files arriving, and they are there again on the way back.
TEST_F(LibraryUploadFlowTest, PendingRowsStayWithTheLibraryThatTookTheDrop) {
    const auto rootOf = [](const char* owner, std::vector<std::string> ids) {
        auto lib = std::make_shared<protocol::Library>();
        lib->userId = owner;
        double key = 0;
        for (auto& id : ids) lib->tracks.push_back(track({.id = id, .title = id, .sortOrder = ++key}));
        return lib;
    };
    viewed.set(testing::viewedLibrary(rootOf("ann", {"a1"}), "ann", "Ann", true, true));
    controller->navigation()->openRoot();
    http.holdNext();
    drop({file("Night.mp3")}, 1);
    ASSERT_TRUE(pending());

    viewed.set(testing::viewedLibrary(rootOf("bob", {"b1", "b2"}), "bob", "Bob", true, false, "r1"));
    EXPECT_FALSE(flow().phantom(2)) << "not in Bob's library";

    viewed.set(testing::viewedLibrary(rootOf("ann", {"a1"}), "ann", "Ann", true, true));
    ASSERT_TRUE(pending()) << "still on its way";
    EXPECT_EQ(pending()->remaining, 1);
    ASSERT_TRUE(flow().phantom(1));
    EXPECT_EQ(flow().phantom(1)->index, 1);

    // Another drop, with Bob's library shown while its files are still
    // read from disk: the songs already in Ann's root are not its files.
    http.release(201, kUploaded);
    ASSERT_TRUE(waitUntil([&] { return queue.state().idle(); }));
    clock.advance(LibraryUploadFlow::kPendingClearMs);
    ASSERT_FALSE(pending());
    http.holdNext();
    auto dropping = korvanta::testing::start(flow().uploadDropped({file("Day.mp3")}, 0));
    viewed.set(testing::viewedLibrary(rootOf("bob", {"b1", "b2"}), "bob", "Bob", true, false, "r1"));
    ASSERT_TRUE(waitUntil([&] { return dropping->done; }));
    viewed.set(testing::viewedLibrary(rootOf("ann", {"a1"}), "ann", "Ann", true, true));
    ASSERT_TRUE(pending()) << "still on its way";
    EXPECT_EQ(pending()->remaining, 1);
}

TEST_F(LibraryUploadFlowTest, DroppedFoldersBecomeFoldersAndTheirFilesKeepTheirTrackNumbers) {
    verbs.answer<std::string>("createFolder", "latin");
    verbs.answer<std::string>("createFolder", "rumba");
    http.holdNext();
    file("Latin/Rumba/01 - Night.mp3");
    drop({dir.filePath("Latin")}, 0);

    EXPECT_EQ(verbs.calls,
              (std::vector<std::string>{"createFolder own Latin salsa", "createFolder own Rumba latin"}));
    ASSERT_TRUE(queue.state().active);
    EXPECT_EQ(queue.state().active->name, QStringLiteral("Night.mp3"));
    EXPECT_EQ(queue.state().active->folderId, QStringLiteral("rumba"));
    EXPECT_EQ(queuedKeys(), (std::vector<std::optional<double>>{1})) << "its track number";
    EXPECT_FALSE(pending()) << "files inside folders get no pending rows";
}

TEST_F(LibraryUploadFlowTest, AFailedFolderCreationQueuesNothingAndClearsTheDropsRows) {
    controller->attach();  // shown: the failure is said on the screen
    verbs.refuse("createFolder", 500, R"({"message":"disk full"})");
    file("Latin/a.mp3");
    drop({dir.filePath("Latin"), file("b.mp3")}, 0);

    EXPECT_TRUE(queue.state().pending.empty());
    EXPECT_FALSE(queue.state().active);
    EXPECT_EQ(queue.state().total, 0);
    EXPECT_EQ(controller->errorMessage(),
              QStringLiteral("Something went wrong on the server. Please try again."));
    EXPECT_FALSE(pending());
    EXPECT_TRUE(reports().empty());
}

TEST_F(LibraryUploadFlowTest, DropsWithoutAudioOrWithoutASignInSayWhatHappened) {
    drop({file("cover.jpg")}, 0);
    EXPECT_EQ(reports(),
              std::vector<QString>{QStringLiteral("No audio files in the drop — nothing to upload.")});

    picker.folders = {dir.filePath("empty")};
    QDir().mkpath(dir.filePath("empty"));
    auto picked = korvanta::testing::start(flow().pickDirectoryAndUpload());
    ASSERT_TRUE(waitUntil([&] { return picked->done; }));
    EXPECT_EQ(reports().back(), QStringLiteral("No audio files in that folder — nothing to upload."));

    verbs.signedIn = false;
    drop({file("a.mp3")}, 0);
    EXPECT_EQ(reports().size(), 2u);
    EXPECT_EQ(queue.state().total, 0);
}

TEST_F(LibraryUploadFlowTest, PickedFilesGoToTheOpenFolderWithoutKeysOrRows) {
    http.holdNext();
    picker.files = {{file("02 - Tango.mp3"), file("b.mp3")}};
    controller->runToolbarAction(static_cast<int>(ToolbarActionId::uploadFiles));
    ASSERT_TRUE(waitUntil([&] { return queue.state().total == 2; }));
    EXPECT_EQ(queue.state().active->name, QStringLiteral("02 - Tango.mp3"));
    EXPECT_EQ(queue.state().active->folderId, QStringLiteral("salsa"));
    EXPECT_EQ(queuedKeys(), (std::vector<std::optional<double>>{std::nullopt, std::nullopt}));
    EXPECT_FALSE(pending());
    EXPECT_EQ(reports(), std::vector<QString>{QStringLiteral("Queued 2 uploads.")});

    controller->runToolbarAction(static_cast<int>(ToolbarActionId::uploadFiles));  // cancelled
    EXPECT_EQ(queue.state().total, 2);
}

// The files go to the library and folder shown when "Upload files" was
// pressed, though Bob's library is shown by the time the dialog answers.
TEST_F(LibraryUploadFlowTest, PickedFilesGoWhereTheUserWasWhenTheDialogOpened) {
    Notifier gate;
    picker.gate = &gate;
    picker.files = {{file("a.mp3")}};
    http.holdNext();
    controller->runToolbarAction(static_cast<int>(ToolbarActionId::uploadFiles));

    auto bobs = std::make_shared<protocol::Library>();
    bobs->userId = "bob";
    bobs->folders = {testing::folder("bachata", "Bachata")};
    viewed.set(testing::viewedLibrary(bobs, "bob", "Bob", true, false, "r1"));
    controller->navigation()->openFolder("bachata");
    Q_EMIT gate.changed();

    ASSERT_TRUE(waitUntil([&] { return queue.state().total == 1; }));
    EXPECT_EQ(queue.state().active->folderId, QStringLiteral("salsa"));
    ASSERT_TRUE(queue.state().active->target);
    EXPECT_FALSE(queue.state().active->target->owner) << "one's own library, as when the dialog opened";
    EXPECT_EQ(queue.state().active->target->userId, QStringLiteral("ann"));
}

// Uploads into Bob's library come back with no push to Ann's device: once
// the queue has run dry his library is fetched again, as it is still shown.
TEST_F(LibraryUploadFlowTest, UploadsIntoAMembersLibraryFetchItAgainOnceTheQueueRunsDry) {
    auto bobs = std::make_shared<protocol::Library>();
    bobs->userId = "bob";
    bobs->folders = {testing::folder("bachata", "Bachata")};
    viewed.set(testing::viewedLibrary(bobs, "bob", "Bob", true, false, "r1"));
    testing::RecordingLibraryViewCommands view;
    LibraryScreenInputs in;
    in.viewed = {&viewed, [this] { return viewed.value(); }};
    in.userId = {nullptr, [] { return QStringLiteral("ann"); }};
    LibraryScreenTools tools{commands, dialogs, feedback, &view};
    tools.libraryCommands = &verbs;
    tools.clock = &clock;
    tools.uploads = &queue;
    tools.picker = &picker;
    controller = std::make_unique<LibraryScreenController>(in, tools);
    controller->navigation()->openFolder("bachata");

    http.holdNext();
    picker.files = {{file("a.mp3")}};
    controller->runToolbarAction(static_cast<int>(ToolbarActionId::uploadFiles));
    ASSERT_TRUE(waitUntil([&] { return queue.state().total == 1; }));
    EXPECT_TRUE(view.calls.empty()) << "not while it runs";
    http.release(201, kUploaded);
    ASSERT_TRUE(waitUntil([&] { return queue.state().idle(); }));
    EXPECT_EQ(view.calls, std::vector<std::string>{"show bob"});
}

TEST_F(LibraryUploadFlowTest, TheHoverShowsWhereTheDropLandsAndTheDropTakesTheLastIndex) {
    DropGeometry rows;
    rows.y = 10;
    rows.rows = {{0, 0, 56}, {1, 56, 56}};
    flow().hoverEntered(rows, {{false, "Night"}});
    EXPECT_TRUE(flow().hovering());
    EXPECT_EQ(flow().phantom(2)->index, 0);
    rows.y = 100;
    flow().hoverMoved(rows);
    EXPECT_EQ(flow().phantom(2)->index, 2);
    EXPECT_FALSE(flow().phantom(2)->dimmed);
    flow().dragExited();  // the target reports the exit before the drop
    EXPECT_FALSE(flow().phantom(2));
    EXPECT_EQ(flow().lastDropIndex(), 2);

    http.holdNext();
    flow().dropped({file("a.mp3")});
    EXPECT_FALSE(flow().lastDropIndex());
    ASSERT_TRUE(waitUntil([&] { return queue.state().total == 1; }));
    EXPECT_EQ(queuedKeys(), (std::vector<std::optional<double>>{3}));
}

}  // namespace
}  // namespace korvanta::library

namespace korvanta::library {
namespace {

// The view's dialogs answer the picker with file addresses, or cancel.
TEST(QuickFilePickerTest, AsksTheViewAndTakesItsAnswerAsPaths) {
    QuickFilePicker picker;
    int filesAsked = 0, folderAsked = 0;
    QObject::connect(&picker, &QuickFilePicker::audioFilesRequested, [&] { ++filesAsked; });
    QObject::connect(&picker, &QuickFilePicker::folderRequested, [&] { ++folderAsked; });

    // The dialog opens where music is and filters as a drop does.
    EXPECT_TRUE(QuickFilePicker::startFolder().isLocalFile());
    EXPECT_NE(QuickFilePicker::startFolder(), QUrl::fromLocalFile(QDir::currentPath()));
    ASSERT_EQ(QuickFilePicker::nameFilters().size(), 1);
    EXPECT_TRUE(
        QuickFilePicker::nameFilters().front().startsWith(QStringLiteral("Audio files (*.mp3 *.m4a")));
    EXPECT_TRUE(QuickFilePicker::nameFilters().front().endsWith(QStringLiteral("*.aif)")));

    auto files = korvanta::testing::start(picker.pickAudioFiles());
    EXPECT_EQ(filesAsked, 1);
    EXPECT_FALSE(files->done);
    picker.filesChosen({QUrl::fromLocalFile("/music/a.mp3"), QUrl::fromLocalFile("/music/03 b c.flac")});
    ASSERT_TRUE(waitUntil([&] { return files->done; }));
    EXPECT_EQ(*files->value, (QStringList{"/music/a.mp3", "/music/03 b c.flac"}));

    auto folder = korvanta::testing::start(picker.pickFolder());
    EXPECT_EQ(folderAsked, 1);
    picker.folderChosen(QUrl::fromLocalFile("/music/Latin"));
    ASSERT_TRUE(waitUntil([&] { return folder->done; }));
    EXPECT_EQ(*folder->value, std::optional<QString>("/music/Latin"));

    auto cancelled = korvanta::testing::start(picker.pickFolder());
    picker.cancelled();
    ASSERT_TRUE(waitUntil([&] { return cancelled->done; }));
    EXPECT_EQ(*cancelled->value, std::nullopt);
    auto none = korvanta::testing::start(picker.pickAudioFiles());
    picker.cancelled();
    ASSERT_TRUE(waitUntil([&] { return none->done; }));
    EXPECT_TRUE(none->value->isEmpty());
}

}  // namespace
}  // namespace korvanta::library
