#include "audio/player_controller.h"
#include "audio/youtube_driver.h"
#include "composition/app_container.h"
#include "fake_audio_deck.h"
#include "fake_clock.h"
#include "platform/memory_key_value_store.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "virtual_bridges.h"
#include "wait_until.h"
#include "ws/connection_controller.h"

#include <QCborArray>
#include <QCborMap>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvanta::testing {
namespace {

using Status = ConnectionState::Status;

// One clock for server and client: the app reads it through this.
class SharedClock final : public Clock {
public:
    explicit SharedClock(FakeClock& clock) : clock_(clock) {}
    std::int64_t nowMs() const override { return clock_.nowMs(); }
    std::int64_t epochMs() const override { return clock_.epochMs(); }
    TimerHandle singleShot(std::int64_t delayMs, std::function<void()> callback) override {
        return clock_.singleShot(delayMs, std::move(callback));
    }
    TimerHandle periodic(std::int64_t intervalMs, std::function<void()> callback) override {
        return clock_.periodic(intervalMs, std::move(callback));
    }

private:
    FakeClock& clock_;
};

QCborMap videoTrack(const QString& id, const QString& videoId) {
    return QCborMap{{QStringLiteral("source"), QStringLiteral("youtube")},
                    {QStringLiteral("id"), id},
                    {QStringLiteral("userId"), QStringLiteral("ann")},
                    {QStringLiteral("sortOrder"), 1.0},
                    {QStringLiteral("youtubeVideoId"), videoId},
                    {QStringLiteral("title"), id},
                    {QStringLiteral("createdAt"), 1}};
}

// A master whose queue holds video-site tracks, its page the server's
// virtual one; virtual time moves both.
class RemotePlayersEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        QCborArray tracks{videoTrack(QStringLiteral("t1"), QStringLiteral("vid1")),
                          videoTrack(QStringLiteral("t2"), QStringLiteral("vid2"))};
        server.setUserStatePush(
            QStringLiteral("ann"),
            QCborMap{{QStringLiteral("type"), QStringLiteral("library_state")},
                     {QStringLiteral("library"), QCborMap{{QStringLiteral("userId"), QStringLiteral("ann")},
                                                          {QStringLiteral("folders"), QCborArray{}},
                                                          {QStringLiteral("tracks"), tracks}}}});
        AppContainer::Dependencies dependencies;
        dependencies.clock = std::make_unique<SharedClock>(clock);
        dependencies.store = std::make_unique<MemoryKeyValueStore>();
        dependencies.updateChecks = false;
        decks.autoOpenDurationMs = 180'000;
        dependencies.deckFactory = decks.factory();
        dependencies.audioCacheDirectory = cacheDir.path();
        app = std::make_unique<AppContainer>(std::move(dependencies));
        app->serverUrl().update(server.wsUrl().toString());
        app->connection().start(Session::dev(QStringLiteral("ann")));
        ASSERT_TRUE(waitUntil([&] { return app->connection().state().status == Status::ready; }));
        app->connection().createRoom("Practice");
        ASSERT_TRUE(waitUntil([&] { return app->room().value() != nullptr; }));
        // The player page is open.
        bridges().setOnline(QStringLiteral("youtube"), QStringLiteral("ann"), true);
        ASSERT_TRUE(
            waitUntil([&] { return driver().driverState().availability == YouTubeAvailability::ready; }));
        app->connection().addToQueue("t1");
        app->connection().addToQueue("t2");
        ASSERT_TRUE(waitUntil([&] { return app->room().value()->queue.size() == 2; }));
    }

    VirtualBridges& bridges() { return *server.world().bridges; }
    VirtualBridge& page() { return bridges().youtube(QStringLiteral("ann")); }
    YouTubeDriver& driver() { return app->youtubeDriver(); }
    PlayerController& player() { return app->player(); }
    QString itemId(int index) { return QString::fromStdString(app->room().value()->queue[index].id); }
    QString activeItem() { return QString::fromStdString(player().state().itemId().value_or("")); }
    QStringList relays() {
        QStringList out;
        for (const auto& [command, body] : page().relays) out << command;
        return out;
    }

    // Virtual time in steps, with the event loop turning between them so
    // the requests and pushes those steps cause arrive.
    void run(std::int64_t ms, const std::function<bool()>& until = {}) {
        for (std::int64_t t = 0; t < ms; t += 100) {
            clock.advance(100);
            QTest::qWait(10);
            if (until && until()) return;
        }
    }

    FakeClock clock;
    TestServer server{&clock};
    TestServerRest rest{server};
    FakeAudioDeckFactory decks;
    QTemporaryDir cacheDir;
    std::unique_ptr<AppContainer> app;
};

TEST_F(RemotePlayersEndToEnd, AVideoStartsOnThePageWhichTakesFullVolume) {
    page().volume = 0.0;  // faded out by the last item
    ASSERT_TRUE(waitUntil([&] { return player().state().item.has_value(); }));
    run(3'000, [&] { return driver().driverState().playing && driver().driverState().positionMs >= 1'000; });
    EXPECT_EQ(page().mediaId, QStringLiteral("vid1"));
    ASSERT_FALSE(relays().isEmpty());
    EXPECT_EQ(relays().first(), QStringLiteral("play"));
    EXPECT_TRUE(relays().contains(QStringLiteral("volume")));
    EXPECT_TRUE(waitUntil([&] { return page().volume == 1.0; })) << "the page kept the faded volume";
    EXPECT_TRUE(driver().driverState().playing);
    EXPECT_EQ(driver().driverState().activeVideoId, "vid1");
    EXPECT_EQ(activeItem(), itemId(0));
}

TEST_F(RemotePlayersEndToEnd, AVideoThatRefusesEmbeddingTurnsToWatchMode) {
    page().errorOnPlay = 101;
    ASSERT_TRUE(waitUntil([&] { return player().state().item.has_value(); }));
    run(3'000, [&] { return driver().watchMode(); });
    EXPECT_TRUE(driver().watchMode());
    EXPECT_EQ(driver().driverState().availability, YouTubeAvailability::ready);
    EXPECT_FALSE(driver().driverState().errorCode) << "101 shows no error: the watch page takes over";
}

}  // namespace
}  // namespace korvanta::testing
