#include "audio/youtube_driver.h"

#include "fake_clock.h"
#include "fake_http_transport.h"
#include "run_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvanta {
namespace {

using protocol::YouTubeBridgeState;
using testing::FakeClock;
using testing::FakeHttpTransport;

class FakeWatchController final : public WatchController {
public:
    void runScript(const QString& script) override { scripts << script; }
    void load(const QUrl& url) override { loads << url.toString(QUrl::FullyEncoded); }
    void installStateReporter(double startSeconds) override { reporterStarts.push_back(startSeconds); }
    QStringList scripts;
    QStringList loads;
    std::vector<double> reporterStarts;
};

YouTubeBridgeState online(std::optional<std::string> video, bool playing, std::int64_t positionMs = 0,
                          std::optional<std::int64_t> error = std::nullopt) {
    YouTubeBridgeState s;
    s.online = true;
    s.deviceId = "dev";
    s.videoId = std::move(video);
    s.playing = playing;
    s.positionMs = positionMs;
    s.durationMs = 200000;
    s.errorCode = error;
    return s;
}

struct DriverHarness {
    DriverHarness() {
        http.always("POST", "/api/youtube/playback/play", 204);
        http.always("POST", "/api/youtube/playback/pause", 204);
        http.always("POST", "/api/youtube/playback/resume", 204);
        http.always("POST", "/api/youtube/playback/seek", 204);
        http.always("POST", "/api/youtube/playback/volume", 204);
        http.always("POST", "/api/youtube/playback/rate", 204);
        http.always("POST", "/api/youtube/playback/cue-next", 204);
        driver = std::make_unique<YouTubeDriver>(
            YouTubeDriver::Dependencies{clock,
                                        http,
                                        bridge,
                                        [this]() -> std::optional<RestContext> {
                                            if (!signedIn) return std::nullopt;
                                            RestContext c;
                                            c.transport = &http;
                                            c.base = QStringLiteral("http://server");
                                            c.userId = QStringLiteral("u 1&x=2");
                                            c.bearerToken = QStringLiteral("token");
                                            return c;
                                        },
                                        [this] { return master; },
                                        [this] { return remoteActive; },
                                        {},
                                        [this](const QUrl& url) {
                                            opened << url.toString(QUrl::FullyEncoded);
                                            return browserOpens;
                                        },
                                        QStringLiteral("http://site")});
    }

    void push(YouTubeBridgeState s) { bridge.set(std::move(s)); }
    std::vector<QString> paths() const {
        std::vector<QString> out;
        for (const auto& r : http.requests()) out.push_back(r.url.path().section('/', -1));
        return out;
    }
    bool play(const std::string& video, std::int64_t at = 0) {
        auto outcome = testing::start(driver->playAt(video, at));
        while (!outcome->done && clock.nowMs() < 60000) clock.advance(100);
        return outcome->value.value_or(false);
    }
    // Makes the page connected with `video` playing at `positionMs`.
    void playing(const std::string& video, std::int64_t positionMs) {
        push(online(std::nullopt, false));
        ASSERT_TRUE(play(video, positionMs));
        push(online(video, true, positionMs));
    }
    std::vector<std::string> playBodies() const {
        std::vector<std::string> out;
        for (const auto& r : http.requests())
            if (r.url.path().endsWith("/play")) out.push_back(r.body.value_or(QByteArray()).toStdString());
        return out;
    }
    const YouTubeDriverState& state() const { return driver->driverState(); }

    FakeClock clock;
    FakeHttpTransport http;
    YouTubeBridgeStateNotifier bridge;
    bool signedIn = true;
    bool master = true;
    bool remoteActive = true;
    bool browserOpens = true;
    QStringList opened;
    std::unique_ptr<YouTubeDriver> driver;
};

struct DriverFixture : ::testing::Test, DriverHarness {};

TEST(YouTubeDriverErrors, RelayAnswersMapToACodeAndAMessage) {
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        std::string code;
        std::string message;
    };
    const std::string fallback = "YouTube playback failed (409).";
    const Case cases[] = {
        {"both given", 409, R"({"code":"bridge_offline","message":"No page."})", "bridge_offline",
         "No page."},
        {"no code", 409, R"({"message":"No page."})", "playback_failed", "No page."},
        {"no message", 409, R"({"code":"x"})", "x", fallback},
        {"message not a string", 409, R"({"code":"x","message":5})", "x", fallback},
        {"code not a string", 409, R"({"code":5,"message":"m"})", "playback_failed", fallback},
        {"not an object", 409, R"([1])", "playback_failed", fallback},
        {"not JSON", 409, "<html>", "playback_failed", fallback},
        {"empty", 409, "", "playback_failed", fallback},
    };
    for (const auto& c : cases) {
        const auto [code, message] = YouTubeDriver::mapHttpError(c.status, c.body);
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
    }
}

TEST_F(DriverFixture, ThePushPresentAtBuildIsNotReplayed) {
    bridge.set(online("old", true));
    DriverHarness other;
    other.bridge.set(online("old", true));
    YouTubeDriver late({clock, http, other.bridge, {}, {}, {}, {}, {}});
    EXPECT_EQ(late.driverState().availability, YouTubeAvailability::bridgeOffline);
}

TEST_F(DriverFixture, BridgeReportsDuringAStart) {
    push(online(std::nullopt, false));
    ASSERT_EQ(state().availability, YouTubeAvailability::ready);
    ASSERT_TRUE(play("v1"));
    EXPECT_TRUE(state().starting);

    // Another video while v1 is pending changes nothing.
    push(online("v0", true, 90000));
    EXPECT_TRUE(state().starting);
    EXPECT_EQ(state().positionMs, 0);

    // v1 loaded but not playing: the page is known, the start goes on.
    push(online("v1", false));
    EXPECT_TRUE(state().starting);
    EXPECT_EQ(state().activeVideoId, "v1");
    EXPECT_EQ(state().durationMs, 200000);

    push(online("v1", true, 300));
    EXPECT_FALSE(state().starting);
    EXPECT_TRUE(state().playing);

    // A duration of 0 keeps the one known.
    YouTubeBridgeState zero = online("v1", true, 600);
    zero.durationMs = 0;
    push(zero);
    EXPECT_EQ(state().durationMs, 200000);

    YouTubeBridgeState offline;
    push(offline);
    EXPECT_EQ(state().availability, YouTubeAvailability::bridgeOffline);
    EXPECT_FALSE(state().playing);
    EXPECT_FALSE(state().activeVideoId);
}

TEST_F(DriverFixture, PlayerErrorsShowTheirTextsAndRefusedEmbeddingSwitchesToTheWatchPage) {
    struct Case {
        std::int64_t error;
        std::optional<std::string> video;
        bool watch;
        std::string code;
        std::string message;
    };
    const std::string embedding =
        "This video's owner has disabled playback in embedded players. Pick a different video.";
    const Case cases[] = {
        {2, "v1", false, "yt_2", "YouTube rejected the video id."},
        {5, "v1", false, "yt_5", "The browser hit a YouTube player error. Refresh the YouTube player tab."},
        {100, "v1", false, "yt_100", "This YouTube video is unavailable (removed or private)."},
        {7, "v1", false, "yt_7", "YouTube playback error (code 7)."},
        {101, "v1", true, "", ""},
        {150, std::nullopt, true, "", ""},
        {150, "other", false, "yt_150", embedding},
    };
    for (const auto& c : cases) {
        DriverHarness f;
        FakeWatchController watch;
        f.driver->attachWatchController(&watch);
        f.push(online(std::nullopt, false));
        ASSERT_TRUE(f.play("v1", 4000));
        f.push(online(c.video, false, 0, c.error));
        EXPECT_EQ(f.driver->watchMode(), c.watch) << c.error;
        EXPECT_EQ(f.state().errorCode.value_or(""), c.code) << c.error;
        EXPECT_EQ(f.state().errorMessage.value_or(""), c.message) << c.error;
        if (c.watch) {
            EXPECT_EQ(watch.loads, QStringList{"http://site/watch?v=v1"});
            f.driver->onWatchPageLoaded();
            EXPECT_EQ(watch.reporterStarts, std::vector<double>{4.0});
            // The bridge no longer counts while the watch page plays.
            f.push(YouTubeBridgeState{});
            EXPECT_EQ(f.state().availability, YouTubeAvailability::ready);
        } else {
            EXPECT_FALSE(f.state().starting) << c.error;
        }
    }
}

TEST_F(DriverFixture, WatchModeDrivesThePageByScriptsAndFollowsItsReports) {
    FakeWatchController watch;
    driver->attachWatchController(&watch);
    push(online(std::nullopt, false));
    ASSERT_TRUE(play("a&b=c"));
    push(online(std::nullopt, false, 0, 101));
    ASSERT_TRUE(driver->watchMode());
    // The id stays one query value.
    EXPECT_EQ(watch.loads.last(), "http://site/watch?v=a%26b%3Dc");

    // Past the hold of the start position.
    clock.advance(1600);
    driver->onWatchState({{"positionMs", 5000.4}, {"durationMs", 100000.0}, {"paused", false}});
    EXPECT_EQ(state().positionMs, 5000);
    EXPECT_EQ(state().durationMs, 100000);
    EXPECT_TRUE(state().playing);

    watch.scripts.clear();
    auto pause = testing::start(driver->pauseTask());
    driver->seek(61500);
    driver->setVolume(0.5);
    driver->setPlaybackRate(1.5);
    EXPECT_EQ(watch.scripts, (QStringList{"var v=document.querySelector('video');if(v)v.pause();",
                                          "var v=document.querySelector('video');if(v)v.currentTime=61.5;",
                                          "var v=document.querySelector('video');if(v)v.volume=0.5;",
                                          "var v=document.querySelector('video');if(v)v.playbackRate=1.5;"}));
    const std::size_t relayed = http.requests().size();
    driver->cueNext("next");
    EXPECT_EQ(http.requests().size(), relayed);

    driver->onSignInClosed();
    EXPECT_EQ(watch.loads.last(), "http://site/watch?v=a%26b%3Dc");

    // The next play leaves the watch page.
    ASSERT_TRUE(play("v2"));
    EXPECT_FALSE(driver->watchMode());
    EXPECT_EQ(watch.loads.last(), "about:blank");
    driver->detachWatchController(&watch);
}

TEST_F(DriverFixture, ReportsNearTheShownPositionDoNotMoveIt) {
    playing("v1", 10000);
    remoteActive = false;  // no ticks: only reports move the position
    push(online("v1", true, 11200));
    EXPECT_EQ(state().positionMs, 10000);
    push(online("v1", true, 11600));
    EXPECT_EQ(state().positionMs, 11600);

    // A seek target wins over a far report for 1.5 s; a near one confirms it.
    auto seek = testing::start(driver->seekTask(50000));
    ASSERT_TRUE(seek->done);
    push(online("v1", true, 11700));
    EXPECT_EQ(state().positionMs, 50000);
    push(online("v1", true, 51900));
    EXPECT_EQ(state().positionMs, 51900);
}

TEST_F(DriverFixture, InterpolatesAtTheRateAndDropsSmallBackwardSteps) {
    playing("v1", 10000);
    driver->setPlaybackRate(1.25);
    push(online("v1", true, 20000));
    clock.advance(100);
    EXPECT_EQ(state().positionMs, 20125);
    clock.advance(100);
    EXPECT_EQ(state().positionMs, 20250);

    remoteActive = false;
    push(online("v1", true, 20250));
    // Steps back from 30 s: 1.4 s is dropped, 1.5 s applied.
    push(online("v1", true, 30000));
    ASSERT_EQ(state().positionMs, 30000);
    remoteActive = true;
    push(online("v1", true, 28600));
    EXPECT_EQ(state().positionMs, 30000);
    clock.advance(100);
    EXPECT_EQ(state().positionMs, 30000);
    push(online("v1", true, 28500));
    clock.advance(0);
    EXPECT_EQ(state().positionMs, 28500);
}

TEST(YouTubeDriverInterpolation, AWallClockStepDoesNotMoveThePosition) {
    for (const std::int64_t shiftMs : {5 * 60'000LL, -5 * 60'000LL}) {
        DriverHarness f;
        f.playing("v1", 10000);
        f.clock.shiftWallClock(shiftMs);
        f.clock.advance(1000);
        EXPECT_EQ(f.state().positionMs, 11000) << shiftMs;
    }
}

TEST_F(DriverFixture, AStartThePageTookSetsFullVolume) {
    push(online(std::nullopt, false));
    ASSERT_TRUE(play("v1"));
    ASSERT_EQ(http.requests().size(), 2u);
    EXPECT_EQ(http.requests()[0].body, R"({"videoId":"v1","positionMs":0})");
    EXPECT_TRUE(http.requests()[0].header("Content-Type").startsWith("application/json"));
    EXPECT_EQ(http.requests()[0].header("Authorization"), "Bearer token");
    EXPECT_EQ(http.requests()[1].body, R"({"volume":1.0})");

    http.clear();
    http.reply(500, "{}");
    EXPECT_FALSE(play("v2"));
    EXPECT_EQ(paths(), std::vector<QString>{"play"});
    EXPECT_EQ(state().errorMessage, "YouTube playback failed (500).");
}

TEST_F(DriverFixture, NoPageOnTheMasterWaitsTwelveSecondsThenFails) {
    auto outcome = testing::start(driver->playAt("v1", 0));
    clock.advance(11800);
    EXPECT_FALSE(outcome->done);
    clock.advance(400);
    ASSERT_TRUE(outcome->done);
    EXPECT_FALSE(*outcome->value);
    EXPECT_TRUE(http.requests().empty());
    EXPECT_EQ(state().errorCode, "bridge_offline");
    EXPECT_EQ(state().errorMessage, "Connecting the YouTube player… try again in a moment.");
    EXPECT_FALSE(state().starting);
}

TEST(YouTubeDriverStart, ACommandWhileAStartWaitsForThePageDropsThatStart) {
    struct Case {
        const char* name;
        std::function<void(YouTubeDriver&)> command;
        // The starts the page gets once it is up.
        std::vector<std::string> plays;
        bool startingAfter;
    };
    const Case cases[] = {
        {"pause", [](YouTubeDriver& d) { d.pause(); }, {}, false},
        {"fade-out", [](YouTubeDriver& d) { d.fadeOutAndPause(); }, {}, false},
        {"cancel", [](YouTubeDriver& d) { d.cancelStart(); }, {}, false},
        {"a start being resolved", [](YouTubeDriver& d) { d.prepareStart(); }, {}, true},
        {"another video",
         [](YouTubeDriver& d) { d.play("v2"); },
         {R"({"videoId":"v2","positionMs":0})"},
         true},
        {"seek", [](YouTubeDriver& d) { d.seek(30000); }, {R"({"videoId":"v1","positionMs":30000})"}, true},
        {"resume", [](YouTubeDriver& d) { d.resume(); }, {R"({"videoId":"v1","positionMs":5000})"}, true},
    };
    for (const auto& c : cases) {
        DriverHarness f;
        auto first = testing::start(f.driver->playAt("v1", 5000));
        f.clock.advance(3000);
        c.command(*f.driver);
        f.clock.advance(1000);
        f.push(online(std::nullopt, false));
        f.clock.advance(13000);
        ASSERT_TRUE(first->done) << c.name;
        EXPECT_FALSE(*first->value) << c.name;
        EXPECT_EQ(f.playBodies(), c.plays) << c.name;
        EXPECT_EQ(f.state().starting, c.startingAfter) << c.name;
        // The dropped wait had nothing to report.
        EXPECT_FALSE(f.state().errorMessage) << c.name;
    }
}

TEST_F(DriverFixture, ResumeSendsAStartThatWasDroppedBeforeThePageHadIt) {
    auto first = testing::start(driver->playAt("v1", 5000));
    driver->pause();
    push(online(std::nullopt, false));
    clock.advance(1000);
    ASSERT_TRUE(http.requests().empty());

    // The page is up but never got v1: a bare resume would play nothing.
    auto resume = testing::start(driver->resumeTask());
    ASSERT_TRUE(resume->done);
    EXPECT_TRUE(*resume->value);
    EXPECT_EQ(playBodies(), std::vector<std::string>{R"({"videoId":"v1","positionMs":5000})"});
    EXPECT_EQ(paths(), (std::vector<QString>{"play", "volume"}));
}

TEST_F(DriverFixture, AStartAnsweredAfterAFadeBeganLeavesTheFadeAlone) {
    playing("v0", 0);
    http.holdNext();
    auto start = testing::start(driver->playAt("v1", 0));
    driver->fadeOutAndPause();
    clock.advance(1000);
    http.clear();
    http.release(204);
    ASSERT_TRUE(start->done);
    // The next item owns the page now: no full volume in the middle of the fade.
    for (const auto& r : http.requests())
        EXPECT_NE(r.body.value_or(QByteArray()).toStdString(), R"({"volume":1.0})");
    clock.advance(2100);
    EXPECT_EQ(paths().back(), "volume");
    EXPECT_EQ(http.requests()[http.requests().size() - 2].url.path(), "/api/youtube/playback/pause");
}

TEST_F(DriverFixture, AnOfflineAnswerWaitsForThePageAndRetriesPlayOnce) {
    push(online(std::nullopt, false));
    http.reply(409, R"({"code":"bridge_offline","message":"No page."})");
    auto outcome = testing::start(driver->playAt("v1", 0));
    EXPECT_EQ(state().availability, YouTubeAvailability::bridgeOffline);
    clock.advance(1000);
    push(online(std::nullopt, false));
    clock.advance(200);
    ASSERT_TRUE(outcome->done);
    EXPECT_TRUE(*outcome->value);
    EXPECT_EQ(paths(), (std::vector<QString>{"play", "play", "volume"}));
}

TEST_F(DriverFixture, NotTheMasterOpensTheTabAndSaysWhenTheBrowserRefused) {
    master = false;
    browserOpens = false;
    auto outcome = testing::start(driver->playAt("v1", 0));
    ASSERT_TRUE(outcome->done);
    EXPECT_FALSE(*outcome->value);
    EXPECT_EQ(opened, QStringList{"http://server/youtube-player.html?userId=u%201%26x%3D2"});
    EXPECT_EQ(state().errorMessage,
              "The browser blocked the YouTube player tab — open it with the button on the now-playing bar.");
    EXPECT_EQ(driver->playerPageUrl(true)->toString(QUrl::FullyEncoded),
              "http://server/youtube-player.html?userId=u%201%26x%3D2&embedded=1");
}

TEST_F(DriverFixture, ResumeAfterThePageCameBack) {
    playing("v1", 10000);
    driver->setPlaybackRate(1.5);
    push(YouTubeBridgeState{});
    http.clear();

    // Back with the same video: only the resume.
    auto same = testing::start(driver->resumeTask());
    push(online("v1", false, 12000));
    clock.advance(200);
    ASSERT_TRUE(same->done);
    EXPECT_EQ(paths(), (std::vector<QString>{"resume"}));

    // Back empty: the last video again at the shown position, then its rate.
    push(YouTubeBridgeState{});
    http.clear();
    auto empty = testing::start(driver->resumeTask());
    push(online(std::nullopt, false));
    clock.advance(200);
    ASSERT_TRUE(empty->done);
    EXPECT_TRUE(*empty->value);
    EXPECT_EQ(paths(), (std::vector<QString>{"play", "volume", "rate"}));
}

TEST(YouTubeDriverRelay, APauseOrFadeAskedForWhileTheRelayIsOfflinePausesThePageWhenItIsBack) {
    const std::vector<std::pair<const char*, std::function<void(YouTubeDriver&)>>> silences = {
        {"pause", [](YouTubeDriver& d) { d.pause(); }},
        {"fade", [](YouTubeDriver& d) { d.fadeOutAndPause(); }},
    };
    for (const auto& [name, silence] : silences) {
        DriverHarness h;
        h.playing("v1", 10000);
        h.push(YouTubeBridgeState{});  // the page's relay drops; the page may play on
        h.http.clear();
        silence(*h.driver);
        h.clock.advance(4000);
        h.push(online("v1", true, 15000));
        h.clock.advance(200);
        EXPECT_EQ(h.paths(), (std::vector<QString>{"pause"})) << name;
        h.push(online("v1", true, 15200));
        h.clock.advance(200);
        EXPECT_EQ(h.paths(), (std::vector<QString>{"pause"})) << name << ": once";
    }
    // A play asked for since then stands.
    DriverHarness h;
    h.playing("v1", 10000);
    h.push(YouTubeBridgeState{});
    h.driver->pause();
    h.http.clear();
    auto resumed = testing::start(h.driver->resumeTask());
    h.push(online("v1", true, 15000));
    h.clock.advance(200);
    EXPECT_EQ(h.paths(), (std::vector<QString>{"resume"}));
}

TEST_F(DriverFixture, NothingRequestedYetCannotBeResumed) {
    push(YouTubeBridgeState{});
    auto outcome = testing::start(driver->resumeTask());
    push(online(std::nullopt, false));
    clock.advance(200);
    ASSERT_TRUE(outcome->done);
    EXPECT_FALSE(*outcome->value);
    EXPECT_EQ(state().errorCode, "not_loaded");
}

TEST_F(DriverFixture, FadeEndsSilentThenPausesAndRestoresFullVolume) {
    playing("v1", 0);
    http.clear();
    driver->fadeOutAndPause();
    clock.advance(3040);
    const auto& requests = http.requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[requests.size() - 3].body, R"({"volume":0.0})");
    EXPECT_EQ(requests[requests.size() - 2].url.path(), "/api/youtube/playback/pause");
    EXPECT_EQ(requests.back().body, R"({"volume":1.0})");

    // A pause during a fade ends it, at full volume for the next video.
    driver->fadeOutAndPause();
    clock.advance(800);
    http.clear();
    auto pause = testing::start(driver->pauseTask());
    EXPECT_EQ(http.requests().front().body, R"({"volume":1.0})");
    http.clear();
    clock.advance(3000);
    EXPECT_TRUE(http.requests().empty());
}

TEST(YouTubeDriverFade, ACommandDuringTheFadeEndsItSoItNeverPausesWhatComesNext) {
    struct Case {
        const char* name;
        std::function<void(YouTubeDriver&)> command;
    };
    const Case cases[] = {
        {"another video", [](YouTubeDriver& d) { d.play("v2"); }},
        {"resume", [](YouTubeDriver& d) { d.resume(); }},
        {"seek", [](YouTubeDriver& d) { d.seek(30000); }},
    };
    for (const auto& c : cases) {
        DriverHarness f;
        f.playing("v1", 0);
        f.driver->fadeOutAndPause();
        f.clock.advance(1000);
        f.http.clear();
        c.command(*f.driver);
        f.clock.advance(5000);
        for (const auto& r : f.http.requests()) {
            EXPECT_NE(r.url.path(), "/api/youtube/playback/pause") << c.name;
            if (r.url.path().endsWith("/volume")) {
                EXPECT_EQ(r.body.value_or(QByteArray()).toStdString(), R"({"volume":1.0})") << c.name;
            }
        }
    }
}

TEST_F(DriverFixture, CueNextSendsEachNewVideoOnceWhileAPageIsThere) {
    playing("v1", 0);
    http.clear();
    driver->cueNext("v1");
    driver->cueNext("v2");
    driver->cueNext("v2");
    EXPECT_EQ(paths(), std::vector<QString>{"cue-next"});
    push(YouTubeBridgeState{});
    driver->cueNext("v3");
    EXPECT_EQ(http.requests().size(), 1u);
}

// Commands given while the page's start is still on its way, and every post
// the page then gets, in order.
struct HeldStartCase {
    const char* name;
    std::function<void(DriverHarness&)> whileHeld;
    std::vector<QString> sent;
};

// Starts "v1" with its post held, gives the case's commands, then answers.
// `early`: what went to the page before the answer.
void runWithTheStartHeld(const HeldStartCase& c, std::vector<QString>* early = nullptr) {
    SCOPED_TRACE(c.name);
    DriverHarness h;
    h.push(online(std::nullopt, false));
    h.http.holdNext();
    auto start = testing::start(h.driver->playAt("v1", 0));
    c.whileHeld(h);
    if (early) *early = h.paths();
    h.http.release(204);
    ASSERT_TRUE(start->done);
    EXPECT_EQ(h.paths(), c.sent);
}

// Two posts in flight reach the page in either order, so the next video is
// cued only once the start before it was taken.
TEST_F(DriverFixture, ACueAskedForDuringAStartGoesAfterThePlay) {
    const std::vector<HeldStartCase> cases = {
        {"the cue follows the play",
         [](DriverHarness& h) { h.driver->cueNext("v2"); },
         {"play", "cue-next", "volume"}},
        {"a newer start drops the cue",
         [](DriverHarness& h) {
             h.driver->cueNext("v2");
             testing::start(h.driver->playAt("v2", 0));
         },
         {"play", "play", "volume"}},
        {"a page gone meanwhile takes no cue",
         [](DriverHarness& h) {
             h.driver->cueNext("v2");
             h.push(YouTubeBridgeState{});
         },
         {"play", "volume"}},
    };
    for (const HeldStartCase& c : cases) {
        std::vector<QString> early;
        runWithTheStartHeld(c, &early);
        EXPECT_EQ(std::count(early.begin(), early.end(), QStringLiteral("cue-next")), 0)
            << c.name << ": the next video went to the page before the one to play";
    }
}

// A pause that overtook the start on its way to the page would leave the page
// playing; it goes again once the start is answered.
TEST_F(DriverFixture, APauseDuringAStartIsSentAgainOnceTheStartIsAnswered) {
    const std::vector<HeldStartCase> cases = {
        {"paused", [](DriverHarness& h) { h.driver->pause(); }, {"play", "pause", "pause"}},
        {"resumed after the pause",
         [](DriverHarness& h) {
             h.driver->pause();
             testing::start(h.driver->resumeTask());
         },
         // The page never took the first start: resuming sends it again.
         {"play", "pause", "play", "volume"}},
    };
    for (const HeldStartCase& c : cases) runWithTheStartHeld(c);
}

TEST_F(DriverFixture, NobodySignedInSendsNothing) {
    signedIn = false;
    push(online(std::nullopt, false));
    auto outcome = testing::start(driver->playAt("v1", 0));
    ASSERT_TRUE(outcome->done);
    EXPECT_FALSE(*outcome->value);
    EXPECT_TRUE(http.requests().empty());
    EXPECT_FALSE(driver->playerPageUrl());
    EXPECT_FALSE(driver->openPlayerTab());
}

}  // namespace
}  // namespace korvanta
