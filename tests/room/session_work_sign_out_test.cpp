#include "bea_in_adas_room.h"
#include "composition/app_container.h"
#include "composition/unfinished_work.h"
#include "composition/view_model_factory.h"
#include "rest_script.h"
#include "run_task.h"
#include "screens/library/library_file_picker.h"
#include "screens/library/library_playlist_panes.h"
#include "screens/library/library_screen_controller.h"
#include "screens/library/library_upload_flow.h"
#include "screens/library/library_upload_logic.h"
#include "screens/playlists/playlist_view_models.h"
#include "screens/practice/practice_view_models.h"
#include "services/auth/session_controller.h"
#include "services/http/http_transport.h"
#include "services/library/queue_upload_run.h"
#include "services/library/upload_queue_controller.h"
#include "state/library_notifier.h"
#include "test_server_rest.h"
#include "ui/name_prompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvanta::testing {
namespace {

// Whether someone else signs in on the device before the answer held for
// the first user's work comes.
enum class After { signOut, anotherSignsIn };

class SessionWorkAtSignOut;

// One kind of work that outlives the moment it was started in.
struct SessionWork {
    const char* name;
    // The request of it the server holds; none: nothing is on its way.
    const char* heldPath;
    std::function<void(SessionWorkAtSignOut&)> start;
    // At Bea's next sign-in: named, and taken up again as she asks.
    std::function<bool(SessionWorkAtSignOut&)> back;
    std::function<void(SessionWorkAtSignOut&)> retry;
    // What her library holds once it is done; tracks -1: as many as came
    // back.
    int folders;
    int tracks;
};

// Bea, in Ada's room, starts work; the server holds its first request; she
// signs out (and Yan signs in on her device) before the answer comes.
// Nothing of hers reaches Yan's account or is said to him; her work comes
// back, named, at her own next sign-in, and "Retry" finishes it there.
class SessionWorkAtSignOut : public ::testing::TestWithParam<std::tuple<int, After>>, public BeaInAdasRoom {
public:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        ASSERT_NO_FATAL_FAILURE(enterRoom());
        beaId = QString::fromStdString(bea->state().user->id);
        unfinished = std::make_unique<UnfinishedWork>(*bea->app, nullptr, snacks.get());
    }
    void TearDown() override {
        unfinished.reset();
        leaveViews();
    }

    QString file(const QString& relative) {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ID3" + relative.toUtf8());
        return path;
    }
    library::LibraryScreenController* roomLibrary() { return factory->roomScope()->library(); }
    NamePrompt* openPrompt() const {
        for (QObject* keeper :
             {static_cast<QObject*>(factory->practice()), static_cast<QObject*>(factory->playlists()),
              static_cast<QObject*>(factory.get())})
            if (auto* found = keeper->findChild<NamePrompt*>()) return found;
        return nullptr;
    }

    bool signedIn() const { return bea->app->apis().library.value().has_value(); }
    void signOut() {
        auto out = start(bea->app->session().signOut());
        ASSERT_TRUE(waitUntil([&] { return out->done && !signedIn(); }));
    }
    void signIn(const QString& name) {
        auto in = start(bea->app->session().signInDev(name));
        ASSERT_TRUE(waitUntil([&] { return in->done && signedIn(); }));
        ASSERT_TRUE(in->value) << in->errorText();
        ASSERT_TRUE(waitUntil([&] { return bea->app->library().value() != nullptr; }));
    }

    // Every change the server got with `user`'s credentials (a sign-in's
    // own aside).
    QStringList changesBy(const QString& user) {
        QStringList changes;
        for (const auto& request : server.receivedRequests()) {
            if (request.method == QLatin1String("GET") || request.path.startsWith(QLatin1String("/api/auth")))
                continue;
            if (server.world().authenticatedUserId(request) == user)
                changes << request.method + u' ' + request.path;
        }
        return changes;
    }
    int foldersOf(const QString& user) { return server.world().libraries.value(user).folders.size(); }
    int tracksOf(const QString& user) { return server.world().libraries.value(user).tracks.size(); }
    int uploadsBy(const QString& user) const {
        int count = 0;
        for (const auto& upload : rest.uploads())
            if (upload.userId == user) ++count;
        return count;
    }
    QStringList said() const { return failures + notes; }
    // Nothing of Bea's is left where Yan could see it.
    void expectNothingShown() const {
        const UploadQueueState& queue = bea->app->uploadQueue().state();
        EXPECT_TRUE(queue.failedJobs.empty() && queue.intakesBack.isEmpty() && !queue.lastError &&
                    queue.idle())
            << "the upload chip shows nothing of hers";
        EXPECT_EQ(bea->app->queueUploads().takeBack().files.size(), 0u);
        EXPECT_EQ(openPrompt(), nullptr) << "no prompt of hers is open";
    }

    TestServerRest rest{server};
    RestScript script{server};
    QTemporaryDir dir;
    QString beaId;
    std::unique_ptr<UnfinishedWork> unfinished;
    QPointer<NamePrompt> prompt;
    int backCount = 0;
};

bool uploadChipViewOffersRetry(SessionWorkAtSignOut& t) {
    return library::uploadChipView(t.bea->app->uploadQueue().state()).retryOffered;
}

const std::vector<SessionWork>& works() {
    const auto chipBack = [](const char* text) {
        return [text](SessionWorkAtSignOut& t) {
            const auto& error = t.bea->app->uploadQueue().state().lastError;
            return error && *error == QString::fromUtf8(text) && uploadChipViewOffersRetry(t);
        };
    };
    const auto chipRetry = [](SessionWorkAtSignOut& t) { t.bea->app->uploadQueue().retryFailed(); };
    const auto prompt = [](std::function<void(SessionWorkAtSignOut&)> open) {
        return [open](SessionWorkAtSignOut& t) {
            open(t);
            ASSERT_TRUE(waitUntil([&] { return t.openPrompt() != nullptr; }));
            t.prompt = t.openPrompt();
        };
    };
    // A prompt closes at the sign-out: its typed name is nobody's to send.
    const auto closed = [](SessionWorkAtSignOut& t) { return t.prompt.isNull() || t.prompt->isSettled(); };
    const auto nothing = [](SessionWorkAtSignOut&) {};
    static const std::vector<SessionWork> all{
        {"ImportPreparing", "/api/folders",
         [](SessionWorkAtSignOut& t) {
             for (const char* dance : {"Rumba", "Samba", "Jive"})
                 t.file(QStringLiteral("Latin/%1/01 - Song.mp3").arg(dance));
             korvanta::testing::start(t.roomLibrary()->uploads()->pickDirectoryAndUpload());
             t.roomLibrary()->uploads()->dialogs()->folderChosen(
                 QUrl::fromLocalFile(t.dir.filePath("Latin")));
         },
         chipBack("The import of \"Latin\" did not go before you signed out."), chipRetry, 4, 3},
        {"UploadJobs", "/api/upload",
         [](SessionWorkAtSignOut& t) {
             korvanta::testing::start(t.roomLibrary()->uploads()->pickAndUpload());
             t.roomLibrary()->uploads()->dialogs()->filesChosen(
                 {QUrl::fromLocalFile(t.file("a.mp3")), QUrl::fromLocalFile(t.file("b.mp3"))});
         },
         chipBack("2 uploads did not go before you signed out."), chipRetry, 0, 2},
        {"QueueDrop", "/api/queue-upload",
         [](SessionWorkAtSignOut& t) {
             std::vector<QueueUploadFile> files;
             for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
                 files.push_back({QString::fromLatin1(name), t.file(QString::fromLatin1(name)), {}});
             t.bea->app->queueUploads().start(std::move(files), std::nullopt,
                                              QString::fromStdString(t.roomId), nullptr, 1);
         },
         // The one on the wire went with Bea's credentials; refused once
         // she was out of the room, it comes back with the others.
         [](SessionWorkAtSignOut& t) {
             for (const QString& text : t.failures) {
                 if (text == QStringLiteral(
                                 "2 files were not added to the queue before you signed out: b.mp3, c.mp3."))
                     t.backCount = 2;
                 if (text ==
                     QStringLiteral(
                         "3 files were not added to the queue before you signed out: b.mp3, c.mp3, a.mp3."))
                     t.backCount = 3;
             }
             return t.backCount > 0;
         },
         [](SessionWorkAtSignOut& t) { t.snacks->triggerAction(); }, 0, -1},
        {"NewFolderPrompt", nullptr, prompt([](SessionWorkAtSignOut& t) { t.roomLibrary()->createFolder(); }),
         closed, nothing, 0, 0},
        {"NewPlaylistPrompt", nullptr,
         prompt([](SessionWorkAtSignOut& t) { t.roomLibrary()->playlistPanes()->newPlaylist(); }), closed,
         nothing, 0, 0},
        {"NewPlaylistFromPickerPrompt", nullptr,
         prompt([](SessionWorkAtSignOut& t) { t.factory->playlists()->askNewPlaylist("none", nullptr); }),
         closed, nothing, 0, 0},
        {"NewRoundPrompt", nullptr, prompt([](SessionWorkAtSignOut& t) {
             t.factory->practice()->openTemplatePrompt(t.factory->roomScope()->practice()->rounds(), "create",
                                                       {}, "New round", "Name", {}, nullptr);
         }),
         closed, nothing, 0, 0},
        // A folder whose answer the network lost: its re-read of the lists
        // ends with the session, never reading the next user's.
        {"LostAnswerReRead", nullptr,
         [](SessionWorkAtSignOut& t) {
             t.script.dropNext(QStringLiteral("POST"), QStringLiteral("^/api/folders$"), true);
             t.roomLibrary()->createFolder();
             ASSERT_TRUE(waitUntil([&] { return t.openPrompt() != nullptr; }));
             t.openPrompt()->submit(QStringLiteral("Tango"));
             ASSERT_TRUE(waitUntil([&] { return t.script.droppedCount() == 1; }));
         },
         [](SessionWorkAtSignOut&) { return true; }, nothing, 1, 0},
    };
    return all;
}

TEST_P(SessionWorkAtSignOut, NothingReachesTheNextUserAndItComesBackToItsOwn) {
    const SessionWork& work = works()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    const bool another = std::get<1>(GetParam()) == After::anotherSignsIn;
    const QString held = work.heldPath ? QString::fromLatin1(work.heldPath) : QString();
    if (!held.isEmpty()) script.hold(QStringLiteral("POST"), held);
    work.start(*this);
    if (HasFatalFailure()) return;
    if (!held.isEmpty()) {
        ASSERT_TRUE(waitUntil([&] { return script.heldCount(QStringLiteral("POST"), held) == 1; }));
    }

    ASSERT_NO_FATAL_FAILURE(signOut());
    EXPECT_TRUE(prompt.isNull() || prompt->isSettled()) << "a prompt closes at the sign-out";
    QString yan;
    if (another) {
        ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("Yan")));
        yan = QString::fromStdString(bea->state().user->id);
    }
    const qsizetype saidBefore = said().size();
    if (!held.isEmpty()) script.release(QStringLiteral("POST"), held);
    // Whatever the answer sets going has run its course.
    ASSERT_TRUE(waitUntil([&] {
        bea->clock->advance(1'000);
        return bea->app->uploadQueue().preparing() == 0 && bea->app->queueUploads().running() == 0 &&
               !bea->app->uploadQueue().running();
    }));
    waitUntil([] { return false; }, 300);
    if (another) {
        EXPECT_EQ(changesBy(yan), QStringList()) << "nothing went with Yan's credentials";
        EXPECT_EQ(foldersOf(yan) + tracksOf(yan) + uploadsBy(yan), 0) << "nothing reached Yan's account";
        EXPECT_EQ(said().mid(saidBefore), QStringList()) << "nothing of Bea's is said to Yan";
        expectNothingShown();
        ASSERT_NO_FATAL_FAILURE(signOut());
    }

    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("Bea")));
    EXPECT_TRUE(waitUntil([&] { return work.back(*this); }))
        << "back for Bea, named: " << said().join(" | ").toStdString();
    work.retry(*this);
    const int tracks = work.tracks < 0 ? backCount : work.tracks;
    EXPECT_TRUE(waitUntil([&] {
        bea->clock->advance(1'000);
        return foldersOf(beaId) == work.folders && tracksOf(beaId) == tracks &&
               bea->app->uploadQueue().state().idle() && bea->app->uploadQueue().preparing() == 0;
    })) << foldersOf(beaId)
        << " folders, " << tracksOf(beaId) << " tracks";
    EXPECT_EQ(bea->app->uploadQueue().state().failed, 0);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<int, After>>& info) {
    static const std::vector<std::string> afters{"SignOut", "AnotherSignsIn"};
    return works()[static_cast<std::size_t>(std::get<0>(info.param))].name +
           afters[static_cast<std::size_t>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EachWorkAndWhatFollows, SessionWorkAtSignOut,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(works().size())),
                                            ::testing::Values(After::signOut, After::anotherSignsIn)),
                         caseName);

// What became of a file dropped on the queue whose answer never came.
enum class Lost { doneSocketKept, doneNetworkCut, notDone };

// Bea drops a file on the queue of Ada's room; the server gets it and its
// answer is lost (the upload's own connection drops, or the device's whole
// network with it). Once the session is back the queue tells: a file that
// is there is no failure and is never sent again; one that is not goes
// again.
class QueueUploadAnswerLost : public ::testing::TestWithParam<Lost>, public BeaInAdasRoom {
public:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        ASSERT_NO_FATAL_FAILURE(enterRoom());
    }
    void TearDown() override { leaveViews(); }

    int uploadsInQueue() const {
        const auto& room = bea->app->room().value();
        if (!room) return 0;
        int count = 0;
        for (const auto& item : room->queue)
            if (item.track && item.track->is<protocol::UploadTrack>()) ++count;
        return count;
    }
    int queueUploadsSent() const {
        int count = 0;
        for (const auto& request : server.receivedRequests())
            if (request.method == QLatin1String("POST") && request.path == QLatin1String("/api/queue-upload"))
                ++count;
        return count;
    }

    TestServerRest rest{server};
    RestScript script{server};
    QTemporaryDir dir;
};

TEST_P(QueueUploadAnswerLost, TheQueueTellsWhetherItWentAndNothingIsSentTwice) {
    const Lost lost = GetParam();
    const QString path = dir.filePath(QStringLiteral("Cha cha.mp3"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ID3 cha cha");
    f.close();
    script.dropNext(QStringLiteral("POST"), QStringLiteral("^/api/queue-upload$"), lost != Lost::notDone);
    bea->app->queueUploads().start({{QStringLiteral("Cha cha.mp3"), path, {}}}, std::nullopt,
                                   QString::fromStdString(roomId), nullptr, 1);
    ASSERT_TRUE(waitUntil([&] { return script.droppedCount() == 1; })) << "the file reached the server";
    if (lost != Lost::doneSocketKept) {
        const QString id = QString::fromStdString(bea->state().user->id);
        for (int c = 0; c < server.connectionCount(); ++c)
            if (server.isOpen(c) && server.connectionUserId(c) == id) server.dropConnection(c);
        ASSERT_TRUE(waitUntil([&] { return bea->status() != ConnectionState::Status::ready; }));
    }
    ASSERT_TRUE(waitUntil([&] {
        bea->clock->advance(500);
        return bea->status() == ConnectionState::Status::ready && bea->app->room().value() &&
               bea->app->queueUploads().running() == 0;
    }));
    waitUntil([] { return false; }, 200);
    // What the server got is never sent again; what it did not get goes
    // once more.
    EXPECT_EQ(queueUploadsSent(), lost == Lost::notDone ? 2 : 1);
    EXPECT_EQ(failures, QStringList()) << "nothing is said as failed";
    EXPECT_EQ(uploadsInQueue(), 1) << "one track in the queue";
}

std::string lostName(const ::testing::TestParamInfo<Lost>& info) {
    static const std::vector<std::string> names{"DoneSocketKept", "DoneNetworkCut", "NotDone"};
    return names[static_cast<std::size_t>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EachWay, QueueUploadAnswerLost,
                         ::testing::Values(Lost::doneSocketKept, Lost::doneNetworkCut, Lost::notDone),
                         lostName);

}  // namespace
}  // namespace korvanta::testing
