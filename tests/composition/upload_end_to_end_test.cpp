#include "composition/app_container.h"
#include "fake_clock.h"
#include "platform/memory_key_value_store.h"
#include "rest_script.h"
#include "run_task.h"
#include "services/auth/auth_service.h"
#include "services/auth/session_controller.h"
#include "services/auth/session_store.h"
#include "services/library/upload_queue_controller.h"
#include "state/library_notifier.h"
#include "state/server_url_notifier.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "wait_until.h"
#include "ws/connection_controller.h"

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

UploadJob bytesJob(QString name, QByteArray bytes, QString folderId, std::int64_t sortOrder) {
    UploadJob job;
    job.name = std::move(name);
    job.folderId = std::move(folderId);
    job.sortOrder = sortOrder;
    job.read = [bytes]() -> QCoro::Task<QByteArray> { co_return bytes; };
    return job;
}

TEST(UploadEndToEnd, DeveloperSignsInUploadsTwoFilesAndSeesThemArriveAsADelta) {
    TestServer server;
    ASSERT_TRUE(server.start());
    TestServerRest rest(server);

    auto clock = std::make_unique<FakeClock>();
    auto store = std::make_unique<MemoryKeyValueStore>();
    AppContainer::Dependencies dependencies;
    dependencies.clock = std::move(clock);
    dependencies.store = std::move(store);
    AppContainer app(std::move(dependencies));
    app.serverUrl().update(server.wsUrl().toString());
    AppContainer& services = app;

    auto signedIn = start(app.session().signInDev("Ann"));
    ASSERT_TRUE(waitUntil([&] { return signedIn->done; }));
    ASSERT_TRUE(signedIn->value) << signedIn->errorText();
    EXPECT_EQ(app.connection().state().status, ConnectionState::Status::ready);
    ASSERT_TRUE(waitUntil([&] { return app.library().value() != nullptr; }));
    ASSERT_TRUE(services.apis().library.value());
    EXPECT_EQ(services.apis().library.value()->context().base, server.httpUrl().toString());

    auto folder = start(services.apis().library.value()->createFolder("Waltz", std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return folder->done; }));
    ASSERT_TRUE(folder->value) << folder->errorText();
    const QString folderId = QString::fromStdString(folder->value->id);

    services.uploadQueue().enqueue({bytesJob("01 Moon River.mp3", "first-audio", folderId, 1),
                                    bytesJob("02 Blue Danube.mp3", "second-audio", folderId, 2)});
    ASSERT_TRUE(waitUntil([&] { return services.uploadQueue().state().idle(); }));
    EXPECT_EQ(services.uploadQueue().state().completed, 2)
        << services.uploadQueue().state().lastError.value_or("").toStdString();

    ASSERT_TRUE(
        waitUntil([&] { return app.library().value() && app.library().value()->tracks.size() == 2; }));
    const auto& tracks = app.library().value()->tracks;
    EXPECT_EQ(tracks[0]->title, "01 Moon River");
    EXPECT_EQ(tracks[1]->folderId, std::optional<std::string>(folderId.toStdString()));
    ASSERT_EQ(rest.uploads().size(), 2u);
    EXPECT_EQ(rest.uploads()[0].fieldOrder, (QList<QString>{"folderId", "sortOrder"}));
    EXPECT_EQ(rest.uploads()[1].content, "second-audio");
    EXPECT_EQ(rest.uploads()[1].fileName, "02 Blue Danube.mp3");

    // The same bytes again: the server reports a duplicate.
    services.uploadQueue().enqueue({bytesJob("again.mp3", "first-audio", folderId, 3)});
    ASSERT_TRUE(waitUntil([&] { return services.uploadQueue().state().idle(); }));
    EXPECT_EQ(services.uploadQueue().state().duplicates, 1);
}

TEST(SignInEndToEnd, BrowserSignInAgainstTheServerInVirtualTime) {
    TestServer server;
    ASSERT_TRUE(server.start());
    TestServerRest rest(server);
    rest.queuePoll(200, R"({"status":"pending"})");
    rest.queueReadyPoll(TestUser{"u-ann", "Ann", {}, false, std::nullopt}, "token-ann");

    FakeClock clock;
    MemoryKeyValueStore store;
    QtHttpTransport transport;
    std::vector<QUrl> opened;
    SessionStore sessions(store);
    AuthService auth(sessions, clock, transport, [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    auto result = start(auth.signInWithGoogle(wsUrlToHttpBase(server.wsUrl().toString())));
    ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened[0].path(), "/fake-google");
    for (int poll = 1; poll <= 2; ++poll) {
        // The next wait starts once the previous reply has been read.
        ASSERT_TRUE(waitUntil([&] { return clock.pendingTimers() == 1; }));
        clock.advance(AuthService::kPollIntervalMs);
        ASSERT_TRUE(waitUntil([&] { return rest.pollCount() == poll; }));
    }
    ASSERT_TRUE(waitUntil([&] { return result->done; }));
    ASSERT_TRUE(result->value) << result->errorText();
    EXPECT_EQ(result->value->sessionToken, QString("token-ann"));
    EXPECT_EQ(store.get("session_token"), QString("token-ann"));
}

// Files still queued at a sign-out are told as not sent and kept; signed in
// again to the same server, "Retry" sends them there.
TEST(UploadEndToEnd, FilesQueuedAtASignOutComeBackToTheirUserAndRetrySendsThem) {
    TestServer server;
    ASSERT_TRUE(server.start());
    TestServerRest rest(server);
    RestScript script(server);
    AppContainer::Dependencies dependencies;
    dependencies.clock = std::make_unique<FakeClock>();
    dependencies.store = std::make_unique<MemoryKeyValueStore>();
    AppContainer app(std::move(dependencies));
    app.serverUrl().update(server.wsUrl().toString());
    auto signedIn = start(app.session().signInDev("Ann"));
    ASSERT_TRUE(waitUntil([&] { return signedIn->done && app.apis().library.value(); }));

    script.hold("POST", "/api/upload");
    app.uploadQueue().enqueue({bytesJob("01 Moon River.mp3", "first-audio", {}, 1),
                               bytesJob("02 Blue Danube.mp3", "second-audio", {}, 2)});
    ASSERT_TRUE(waitUntil([&] { return script.heldCount("POST", "/api/upload") == 1; }));
    auto signedOut = start(app.session().signOut());
    ASSERT_TRUE(waitUntil([&] { return signedOut->done; }));
    const UploadQueueState& s = app.uploadQueue().state();
    EXPECT_TRUE(s.idle());
    EXPECT_TRUE(s.failedJobs.empty()) << "put away until Ann is back";
    script.failHeld("POST", "/api/upload", 500, R"({"message":"down"})");

    auto back = start(app.session().signInDev("Ann"));
    ASSERT_TRUE(waitUntil([&] { return back->done && app.apis().library.value(); }));
    EXPECT_EQ(app.uploadQueue().state().failedJobs.size(), 2u) << "back for Ann";
    EXPECT_EQ(app.uploadQueue().state().lastError, QStringLiteral("2 uploads did not go before you signed out."));
    app.uploadQueue().retryFailed();
    ASSERT_TRUE(waitUntil([&] { return app.uploadQueue().state().idle() && !app.uploadQueue().running(); }));
    EXPECT_EQ(app.uploadQueue().state().completed, 2);
    EXPECT_EQ(app.uploadQueue().state().failed, 0);
}

}  // namespace
}  // namespace korvanta::testing
