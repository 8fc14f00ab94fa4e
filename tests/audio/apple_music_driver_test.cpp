#include "audio/apple_music_driver.h"

#include "fake_clock.h"
#include "fake_http_transport.h"
#include "run_task.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvanta {
namespace {

using protocol::AppleMusicBridgeState;
using testing::FakeClock;
using testing::FakeHttpTransport;

AppleMusicBridgeState page(std::optional<bool> authorized, std::optional<bool> subscribed,
                           bool playing = false, std::int64_t positionMs = 0) {
    AppleMusicBridgeState s;
    s.online = true;
    s.deviceId = "dev";
    s.authorized = authorized;
    s.subscribed = subscribed;
    s.playing = playing;
    s.positionMs = positionMs;
    s.songId = "song";
    return s;
}

struct AppleFixture : ::testing::Test {
    AppleFixture() {
        for (const char* command : {"play", "pause", "resume", "seek", "volume", "rate"})
            http.always("POST", QStringLiteral("/api/apple/playback/") + command, 204);
        driver = std::make_unique<AppleMusicDriver>(
            AppleMusicDriver::Dependencies{clock,
                                           http,
                                           bridge,
                                           [this]() -> std::optional<RestContext> {
                                               if (!signedIn) return std::nullopt;
                                               RestContext c;
                                               c.transport = &http;
                                               c.base = QStringLiteral("http://server");
                                               c.userId = QStringLiteral("u/1");
                                               return c;
                                           },
                                           [] { return true; },
                                           {},
                                           [this](const QUrl& url) {
                                               opened << url.toString(QUrl::FullyEncoded);
                                               return browserOpens;
                                           }});
    }
    const AppleMusicDriverState& state() const { return driver->driverState(); }
    bool play(const std::string& song) {
        auto outcome = testing::start(driver->play(song));
        return outcome->value.value_or(false);
    }

    FakeClock clock;
    FakeHttpTransport http;
    AppleMusicBridgeStateNotifier bridge;
    bool signedIn = true;
    bool browserOpens = true;
    QStringList opened;
    std::unique_ptr<AppleMusicDriver> driver;
};

TEST_F(AppleFixture, AvailabilityFollowsAuthorisationAndSubscription) {
    struct Case {
        std::optional<bool> authorized;
        std::optional<bool> subscribed;
        AppleMusicAvailability expected;
    };
    const Case cases[] = {
        {std::nullopt, true, AppleMusicAvailability::needsAuthorize},
        {false, true, AppleMusicAvailability::needsAuthorize},
        {true, std::nullopt, AppleMusicAvailability::notSubscribed},
        {true, false, AppleMusicAvailability::notSubscribed},
        {true, true, AppleMusicAvailability::ready},
    };
    for (const auto& c : cases) {
        bridge.set(page(c.authorized, c.subscribed));
        EXPECT_EQ(state().availability, c.expected);
        EXPECT_EQ(driver->state().ready, c.expected == AppleMusicAvailability::ready);
    }

    AppleMusicBridgeState withError = page(true, true, true, 5000);
    withError.errorMessage = "DRM failed";
    bridge.set(withError);
    bridge.set(AppleMusicBridgeState{});
    EXPECT_EQ(state().availability, AppleMusicAvailability::bridgeOffline);
    EXPECT_FALSE(state().deviceId);
    EXPECT_EQ(state().activeSongId, "song");
    EXPECT_EQ(state().positionMs, 5000);
    EXPECT_EQ(state().errorMessage, "DRM failed");
}

TEST_F(AppleFixture, PlayAnswersDecideTheState) {
    bridge.set(page(true, true));
    struct Case {
        int status;
        bool result;
        AppleMusicAvailability availability;
        bool playing;
    };
    const Case cases[] = {
        {204, true, AppleMusicAvailability::ready, true},
        {500, false, AppleMusicAvailability::ready, true},
        {409, false, AppleMusicAvailability::bridgeOffline, false},
    };
    for (const auto& c : cases) {
        bridge.set(page(true, true));
        http.clear();
        http.reply(c.status);
        EXPECT_EQ(play("s1"), c.result) << c.status;
        EXPECT_EQ(state().availability, c.availability) << c.status;
        EXPECT_EQ(state().playing, c.playing) << c.status;
        EXPECT_EQ(http.requests().front().body, R"({"songId":"s1","positionMs":0})");
        // A start the page took runs at full volume, whatever faded before.
        EXPECT_EQ(http.requests().size(), c.result ? 2u : 1u) << c.status;
    }
}

TEST_F(AppleFixture, InterpolationHoldsBackwardStepsUnderTwoSeconds) {
    bridge.set(page(true, true, true, 10000));
    clock.advance(100);
    EXPECT_EQ(state().positionMs, 10100);

    // 1.9 s at double speed shows 13.8 s; a slower rate then computes a
    // position behind it: 1.9 s behind is held, 2.0 s behind applied.
    struct Case {
        double slowerRate;
        std::int64_t expected;
    };
    const Case cases[] = {{0.95, 13800}, {0.9, 11800}};
    for (const auto& c : cases) {
        driver->setPlaybackRate(2.0);
        bridge.set(page(true, true, true, 10000));
        clock.advance(1900);
        ASSERT_EQ(state().positionMs, 13800);
        driver->setPlaybackRate(c.slowerRate);
        clock.advance(100);
        EXPECT_EQ(state().positionMs, c.expected) << c.slowerRate;
    }
}

TEST_F(AppleFixture, AWallClockStepDoesNotMoveTheInterpolatedPosition) {
    for (const std::int64_t shiftMs : {5 * 60'000LL, -5 * 60'000LL}) {
        bridge.set(page(true, true, true, 10000));
        clock.shiftWallClock(shiftMs);
        clock.advance(1000);
        EXPECT_EQ(state().positionMs, 11000) << shiftMs;
    }
}

TEST_F(AppleFixture, ASongAnsweredAfterAFadeBeganLeavesTheFadeAlone) {
    bridge.set(page(true, true, true));
    http.holdNext();
    auto start = testing::start(driver->play("s1"));
    driver->fadeOutAndPause();
    clock.advance(1000);
    http.clear();
    http.release(204);
    ASSERT_TRUE(start->done);
    EXPECT_TRUE(*start->value);
    for (const auto& r : http.requests())
        EXPECT_NE(r.body.value_or(QByteArray()).toStdString(), R"({"volume":1.0})");
    clock.advance(2100);
    const auto& requests = http.requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[requests.size() - 2].url.path(), "/api/apple/playback/pause");
    EXPECT_EQ(requests.back().body, R"({"volume":1.0})");
}

// A pause that overtook the song's start on its way to the page would leave
// the page playing; it goes again once the start is answered.
TEST_F(AppleFixture, APauseDuringAStartIsSentAgainOnceTheStartIsAnswered) {
    bridge.set(page(true, true));
    http.holdNext();
    auto start = testing::start(driver->play("s1"));
    testing::start(driver->pauseTask());
    http.release(204);
    ASSERT_TRUE(start->done);
    std::vector<QString> sent;
    for (const auto& r : http.requests()) sent.push_back(r.url.path().section('/', -1));
    EXPECT_EQ(sent, (std::vector<QString>{"play", "pause", "pause"}));

    // A newer command after the pause owns the page: no pause behind it.
    http.clear();
    http.holdNext();
    auto again = testing::start(driver->play("s2"));
    testing::start(driver->pauseTask());
    testing::start(driver->resumeTask());
    http.release(204);
    sent.clear();
    for (const auto& r : http.requests()) sent.push_back(r.url.path().section('/', -1));
    EXPECT_EQ(sent, (std::vector<QString>{"play", "pause", "resume"}));
}

TEST_F(AppleFixture, FadePausesAfterThreeSecondsAndOnlyWithAPage) {
    driver->fadeOutAndPause();
    clock.advance(4000);
    EXPECT_TRUE(http.requests().empty());

    bridge.set(page(true, true, true));
    driver->fadeOutAndPause();
    clock.advance(3040);
    const auto& requests = http.requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[requests.size() - 3].body, R"({"volume":0.0})");
    EXPECT_EQ(requests[requests.size() - 2].url.path(), "/api/apple/playback/pause");
    EXPECT_EQ(requests.back().body, R"({"volume":1.0})");
}

TEST_F(AppleFixture, ACommandDuringTheFadeEndsItSoItNeverPausesWhatComesNext) {
    struct Case {
        const char* name;
        std::function<void(AppleMusicDriver&)> command;
    };
    const Case cases[] = {
        {"another song", [](AppleMusicDriver& d) { d.play("s2"); }},
        {"resume", [](AppleMusicDriver& d) { d.resume(); }},
        {"seek", [](AppleMusicDriver& d) { d.seek(30000); }},
    };
    for (const auto& c : cases) {
        bridge.set(page(true, true, true));
        driver->fadeOutAndPause();
        clock.advance(1000);
        http.clear();
        c.command(*driver);
        clock.advance(5000);
        for (const auto& r : http.requests()) {
            EXPECT_NE(r.url.path(), "/api/apple/playback/pause") << c.name;
            if (r.url.path().endsWith("/volume")) {
                EXPECT_EQ(r.body.value_or(QByteArray()).toStdString(), R"({"volume":1.0})") << c.name;
            }
        }
    }
}

TEST_F(AppleFixture, OpenPlayerTab) {
    EXPECT_TRUE(driver->openPlayerTab());
    EXPECT_EQ(opened, QStringList{"http://server/apple-music-player.html?userId=u%2F1"});

    browserOpens = false;
    EXPECT_FALSE(driver->openPlayerTab());
    ASSERT_TRUE(state().errorMessage);
    EXPECT_EQ(state().errorMessage->rfind("Could not open browser: ", 0), 0u);

    signedIn = false;
    opened.clear();
    EXPECT_FALSE(driver->openPlayerTab());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(play("s1"));
    EXPECT_TRUE(http.requests().empty());
}

}  // namespace
}  // namespace korvanta
