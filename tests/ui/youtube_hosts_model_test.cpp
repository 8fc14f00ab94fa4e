#include "ui/webhosts/youtube_hosts_model.h"
#include "audio/youtube_driver.h"
#include "audio/youtube_sign_in.h"
#include "core/notifier.h"
#include "fake_clock.h"
#include "fake_http_transport.h"
#include "protocol/room.h"
#include "run_task.h"
#include "ui/webhosts/web_watch_controller.h"

#include <QCoreApplication>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvanta {
namespace {

using protocol::PlaybackMode;
using testing::FakeClock;
using testing::FakeHttpTransport;
using RoomPtr = std::shared_ptr<const protocol::Room>;

protocol::QueueItem queued(std::string id, std::optional<protocol::Track> track) {
    protocol::QueueItem item;
    item.id = std::move(id);
    item.track = std::move(track);
    if (!item.track) item.kind = protocol::QueueItemKind::spacer;
    return item;
}
protocol::QueueItem video(std::string id) {
    protocol::YouTubeTrack t;
    t.youtubeVideoId = "yt-" + id;
    return queued(std::move(id), protocol::Track(t));
}
protocol::QueueItem upload(std::string id) {
    return queued(std::move(id), protocol::Track(protocol::UploadTrack{}));
}
protocol::QueueItem spacer(std::string id) {
    return queued(std::move(id), std::nullopt);
}
RoomPtr roomOf(std::vector<protocol::QueueItem> queue, std::optional<std::string> active,
               PlaybackMode mode = PlaybackMode::playAll) {
    auto room = std::make_shared<protocol::Room>();
    room->queue = std::move(queue);
    room->activeItemId = std::move(active);
    room->playbackMode = mode;
    return room;
}

class RecordingController final : public WatchController {
public:
    void runScript(const QString& script) override { scripts << script; }
    void load(const QUrl& url) override { loads << url.toString(); }
    void installStateReporter(double startSeconds) override { reporterStarts.push_back(startSeconds); }
    QStringList scripts;
    QStringList loads;
    std::vector<double> reporterStarts;
};

// The hosts' decisions on a real driver over a fake transport, without any
// web view or QML engine.
struct HostsFixture : ::testing::Test {
    HostsFixture() {
        for (const char* command : {"play", "volume"})
            http.always("POST", QStringLiteral("/api/youtube/playback/%1").arg(command), 204);
        driver = std::make_unique<YouTubeDriver>(
            YouTubeDriver::Dependencies{clock,
                                        http,
                                        bridge,
                                        [this]() -> std::optional<RestContext> {
                                            if (userId.isEmpty()) return std::nullopt;
                                            RestContext c;
                                            c.transport = &http;
                                            c.base = QStringLiteral("http://server");
                                            c.userId = userId;
                                            c.bearerToken = QStringLiteral("token");
                                            return c;
                                        },
                                        [this] { return masterFlag.value(); },
                                        [] { return true; },
                                        {},
                                        [](const QUrl&) { return false; },
                                        QStringLiteral("http://site")});
        model = std::make_unique<YouTubeHostsModel>(
            YouTubeHostsModel::Inputs{*driver,
                                      signIn,
                                      [this] { return masterFlag.value(); },
                                      {&masterFlag, &room},
                                      [this] { return room.value(); },
                                      QUrl(QStringLiteral("http://site")),
                                      QStringLiteral("player-folder"),
                                      QStringLiteral("watch-folder"),
                                      [this] { return musicOpening.value(); },
                                      &musicOpening});
    }

    // Into watch mode: the page refuses the video with 101.
    void enterWatchMode(const std::string& video) {
        protocol::YouTubeBridgeState s;
        s.online = true;
        bridge.set(s);
        auto outcome = testing::start(driver->playAt(video, 0));
        while (!outcome->done && clock.nowMs() < 20000) clock.advance(100);
        s.videoId = video;
        s.errorCode = 101;
        bridge.set(s);
        ASSERT_TRUE(driver->watchMode());
    }

    FakeClock clock;
    FakeHttpTransport http;
    YouTubeBridgeStateNotifier bridge;
    QString userId = QStringLiteral("ann");
    ValueNotifier<bool> masterFlag{false};
    ValueNotifier<bool> musicOpening{false};
    // A video about to play, unless a test says otherwise.
    ValueNotifier<RoomPtr> room{roomOf({video("a")}, "a")};
    YouTubeSignIn signIn;
    std::unique_ptr<YouTubeDriver> driver;
    std::unique_ptr<YouTubeHostsModel> model;
};

// Whether the master's queue is about to play a video-site item: the active
// one or the one that plays after it.
TEST(VideoSiteItemSoon, ActiveOrNextItem) {
    protocol::SpotifyTrack spotifyTrack;
    protocol::AppleMusicTrack appleTrack;
    struct Case {
        const char* name;
        RoomPtr room;
        bool soon;
    };
    const Case cases[] = {
        {"an empty queue", roomOf({}, std::nullopt), false},
        {"uploads only", roomOf({upload("u1"), upload("u2")}, "u1"), false},
        {"a video active", roomOf({upload("u1"), video("v")}, "v"), true},
        {"a video next", roomOf({upload("u1"), video("v")}, "u1"), true},
        {"a video after the next", roomOf({upload("u1"), upload("u2"), video("v")}, "u1"), false},
        {"a video behind a spacer", roomOf({upload("u1"), spacer("s"), video("v")}, "u1"), true},
        {"a video already played", roomOf({video("v"), upload("u1")}, "u1"), false},
        {"a video first, wrapping around", roomOf({video("v"), upload("u1")}, "u1", PlaybackMode::repeatAll),
         true},
        {"a video anywhere, random",
         roomOf({upload("u1"), upload("u2"), video("v")}, "u1", PlaybackMode::random), true},
        {"nothing active, a video first", roomOf({video("v"), upload("u1")}, std::nullopt), true},
        {"nothing active, an upload first", roomOf({upload("u1"), video("v")}, std::nullopt), false},
        {"an unknown active item", roomOf({upload("u1"), video("v")}, "gone"), false},
        {"a Spotify item active", roomOf({queued("s", protocol::Track(spotifyTrack))}, "s"), true},
        {"an Apple Music item next", roomOf({upload("u1"), queued("a", protocol::Track(appleTrack))}, "u1"),
         true},
    };
    for (const Case& c : cases) EXPECT_EQ(YouTubeHostsModel::videoSiteItemSoon(*c.room), c.soon) << c.name;
}

// Which web views exist: the player page only on a master about to play a
// video-site item; the watch view then too, or while a sign-in is asked for.
TEST_F(HostsFixture, WhichViewsExist) {
    const RoomPtr none;
    const RoomPtr uploads = roomOf({upload("u1"), upload("u2")}, "u1");
    const RoomPtr videoActive = roomOf({upload("u1"), video("v")}, "v");
    const RoomPtr videoNext = roomOf({upload("u1"), video("v")}, "u1");
    struct Case {
        const char* name;
        bool master;
        RoomPtr room;
        bool signInAsked;
        bool environmentReady;
        bool playerView;
        bool watchView;
    };
    const Case cases[] = {
        {"master, no room", true, none, false, true, false, false},
        {"master, uploads only", true, uploads, false, true, false, false},
        {"master, a video active", true, videoActive, false, true, true, true},
        {"master, a video next", true, videoNext, false, true, true, true},
        {"not master, a video active", false, videoActive, false, true, false, false},
        {"not master, signing in", false, uploads, true, true, false, true},
        {"master, uploads only, signing in", true, uploads, true, true, false, true},
        {"master, a video active, signing in", true, videoActive, true, true, true, true},
        {"no environment", true, videoActive, false, false, false, false},
        {"no environment, signing in", false, none, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        masterFlag.set(c.master);
        room.set(c.room);
        c.signInAsked ? signIn.show() : signIn.hide();
        model->setEnvironmentReady(c.environmentReady);
        EXPECT_EQ(model->playerViewActive(), c.playerView);
        EXPECT_EQ(model->watchViewActive(), c.watchView);
        EXPECT_EQ(model->overlayShown(), c.signInAsked);
    }
}

// The role comes while an upload is the music and a video follows it: the
// pages for the video are made once the upload's file has opened, a turn of
// the event loop after the player says so (its play goes first), not in the
// role's own moment. A video that is the music now gets its page at once,
// and a page made already stays while an upload opens.
TEST_F(HostsFixture, APageForTheNextItemWaitsForTheMusicsOwnFile) {
    musicOpening.set(true);
    room.set(roomOf({upload("u1"), video("v")}, "u1"));
    masterFlag.set(true);
    EXPECT_FALSE(model->playerViewActive());
    EXPECT_FALSE(model->watchViewActive());
    room.set(std::make_shared<protocol::Room>(*room.value()));
    EXPECT_FALSE(model->playerViewActive()) << "a room push while the file opens";

    musicOpening.set(false);
    EXPECT_FALSE(model->playerViewActive()) << "the player's own work of this moment goes first";
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->playerViewActive());
    EXPECT_TRUE(model->watchViewActive());

    musicOpening.set(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->playerViewActive()) << "made already";

    masterFlag.set(false);
    ASSERT_FALSE(model->playerViewActive());
    room.set(roomOf({upload("u1"), video("v")}, "v"));
    masterFlag.set(true);
    EXPECT_TRUE(model->playerViewActive()) << "the video is the music";
}

// A video that has just stopped being the active item may still fade out:
// its page goes once the driver has let it go, not before.
TEST_F(HostsFixture, ThePlayerPageOutlivesTheQueueUntilTheDriverLetsGo) {
    http.always("POST", QStringLiteral("/api/youtube/playback/pause"), 204);
    masterFlag.set(true);
    protocol::YouTubeBridgeState s;
    s.online = true;
    bridge.set(s);
    auto start = testing::start(driver->playAt("yt-a", 0));
    while (!start->done && clock.nowMs() < 20000) clock.advance(100);
    ASSERT_TRUE(driver->state().playing);

    int changes = 0;
    QObject::connect(model.get(), &YouTubeHostsModel::changed, [&changes] { ++changes; });
    room.set(roomOf({video("a"), upload("u1")}, "u1"));
    EXPECT_TRUE(model->playerViewActive()) << "the video still sounds";
    clock.advance(1000);
    EXPECT_EQ(changes, 0) << "the driver's ticks change nothing the views show";

    auto pause = testing::start(driver->pauseTask());
    while (!pause->done && clock.nowMs() < 40000) clock.advance(100);
    EXPECT_FALSE(model->playerViewActive());
    EXPECT_FALSE(model->watchViewActive());

    masterFlag.set(false);
    room.set(roomOf({video("b")}, "b"));
    EXPECT_FALSE(model->playerViewActive()) << "not master";
}

// A video playing on the watch page keeps its view after the queue moved on.
TEST_F(HostsFixture, WatchModeKeepsTheWatchView) {
    masterFlag.set(true);
    enterWatchMode("v1");
    room.set(roomOf({upload("u1")}, "u1"));
    EXPECT_TRUE(model->watchViewActive());
    masterFlag.set(false);
    EXPECT_FALSE(model->watchViewActive());
}

TEST_F(HostsFixture, WatchViewGeometryFollowsTheWindowOnlyWhileSigningIn) {
    struct Case {
        bool signInAsked;
        double topInset;
        QRectF view;
    };
    const Case cases[] = {
        {false, 0, {0, 0, 1, 1}},
        {false, 24, {0, 0, 1, 1}},
        {true, 0, {12, 64, 976, 624}},
        {true, 24, {12, 88, 976, 600}},
    };
    model->setWindowSize({1000, 700});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.signInAsked << " " << c.topInset);
        c.signInAsked ? signIn.show() : signIn.hide();
        model->setTopInset(c.topInset);
        EXPECT_EQ(model->watchViewRect(), c.view);
        EXPECT_EQ(model->headerRect().topLeft(), QPointF(12, c.topInset + 8));
        EXPECT_EQ(model->headerRect().width(), 976);
    }
}

// The watch host hands in the window's size as it is made: that moves the
// views but says nothing of whether they exist, or the host's own binding
// would read itself again while it is being made (a binding loop).
TEST_F(HostsFixture, TheWindowsSizeMovesTheViewsWithoutTouchingWhetherTheyExist) {
    int changes = 0;
    int moves = 0;
    QObject::connect(model.get(), &YouTubeHostsModel::changed, [&changes] { ++changes; });
    QObject::connect(model.get(), &YouTubeHostsModel::geometryChanged, [&moves] { ++moves; });
    model->setWindowSize({1000, 700});
    model->setTopInset(24);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(moves, 2);
    signIn.show();
    EXPECT_EQ(changes, 1) << "the sign-in overlay shows";
    EXPECT_EQ(moves, 3) << "and its view takes its place";
}

// The blank pages that warm the web engine up: asked once, they stay until
// both profiles' pages have loaded, and never come while a real view is
// there or once one was made (the engine is warm then).
TEST(YouTubeHostsWarmUp, BlankPagesWarmTheEngineOnceAheadOfTheFirstView) {
    // A fresh model for each case.
    struct Fresh final : HostsFixture {
        void TestBody() override {}
    };
    struct Step {
        const char* what;
        std::function<void(HostsFixture&)> act;
        bool active;
    };
    const auto warmUp = [](HostsFixture& f) { f.model->warmUp(); };
    const auto playerLoaded = [](HostsFixture& f) { f.model->warmUpPageLoaded(false); };
    const auto watchLoaded = [](HostsFixture& f) { f.model->warmUpPageLoaded(true); };
    const auto master = [](HostsFixture& f) { f.masterFlag.set(true); };
    const auto notMaster = [](HostsFixture& f) { f.masterFlag.set(false); };
    const auto environment = [](bool ready) {
        return [ready](HostsFixture& f) { f.model->setEnvironmentReady(ready); };
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"both pages load",
         {{"asked", warmUp, true},
          {"the player's page loaded", playerLoaded, true},
          {"the watch page loaded too", watchLoaded, false},
          {"asked again", warmUp, false}}},
        {"the first video comes meanwhile",
         {{"asked", warmUp, true},
          {"a video is about to play", master, false},
          {"it has gone", notMaster, false},
          {"asked again", warmUp, false}}},
        {"a view was made first",
         {{"a video is about to play", master, false}, {"it has gone", notMaster, false}, {"asked", warmUp, false}}},
        {"a sign-in's view meanwhile",
         {{"asked", warmUp, true},
          {"signing in", [](HostsFixture& f) { f.signIn.show(); }, false},
          {"done", [](HostsFixture& f) { f.signIn.hide(); }, false}}},
        {"no web environment yet",
         {{"no environment", environment(false), false},
          {"asked", warmUp, false},
          {"ready", environment(true), true},
          {"the watch page loaded", watchLoaded, true},
          {"the player's page loaded", playerLoaded, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh fresh;
        int changes = 0;
        QObject::connect(fresh.model.get(), &YouTubeHostsModel::changed, [&changes] { ++changes; });
        bool was = false;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.what);
            const int before = changes;
            step.act(fresh);
            EXPECT_EQ(fresh.model->warmUpViewsActive(), step.active);
            if (step.active != was) {
                EXPECT_GT(changes, before) << "the views are told";
            }
            was = step.active;
        }
    }
}

// The player view opens the page of the moment it was made: a user who
// signs in later reaches the page only through the next view.
TEST_F(HostsFixture, PlayerPageIsReadWhenTheViewIsMade) {
    userId.clear();
    masterFlag.set(true);
    EXPECT_EQ(model->playerPageUrl(), QUrl(QStringLiteral("about:blank")));
    userId = QStringLiteral("a&b=c");
    masterFlag.set(true);
    EXPECT_EQ(model->playerPageUrl(), QUrl(QStringLiteral("about:blank")));
    masterFlag.set(false);
    masterFlag.set(true);
    const QUrl url = model->playerPageUrl();
    EXPECT_EQ(url.path(), QStringLiteral("/youtube-player.html"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("userId"), QUrl::FullyDecoded),
              QStringLiteral("a&b=c"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("embedded")), QStringLiteral("1"));
}

TEST_F(HostsFixture, SignInLoadsTheAccountPageOnceAndDoneGoesBack) {
    RecordingController view;
    // Asked before the view exists: the account page loads when it comes.
    signIn.show();
    EXPECT_EQ(model->controller(), nullptr);
    model->attach(&view);
    EXPECT_EQ(view.loads, QStringList{QStringLiteral("http://site/account")});
    signIn.show();
    EXPECT_EQ(view.loads.size(), 1) << "already signing in";

    model->closeSignIn();
    EXPECT_FALSE(signIn.value());
    EXPECT_FALSE(model->signingIn());
    EXPECT_EQ(view.loads.last(), QStringLiteral("about:blank")) << "not in watch mode: blank";

    // In watch mode "Done" brings the watch video back.
    enterWatchMode("v1");
    signIn.show();
    EXPECT_EQ(view.loads.last(), QStringLiteral("http://site/account"));
    model->closeSignIn();
    EXPECT_EQ(view.loads.last(), QStringLiteral("http://site/watch?v=v1"));
}

TEST_F(HostsFixture, OnlyWatchPagesInstallTheReporterAndADetachedViewGetsNothing) {
    RecordingController view;
    model->attach(&view);
    enterWatchMode("v1");
    model->watchPageLoaded(QUrl(QStringLiteral("http://site/account")));
    EXPECT_TRUE(view.reporterStarts.empty());
    model->watchPageLoaded(QUrl(QStringLiteral("http://site/watch?v=v1")));
    EXPECT_EQ(view.reporterStarts.size(), 1u);

    model->detach(&view);
    EXPECT_EQ(model->controller(), nullptr);
    const qsizetype loads = view.loads.size();
    const qsizetype scripts = view.scripts.size();
    driver->pause();
    signIn.show();
    model->watchPageLoaded(QUrl(QStringLiteral("http://site/watch?v=v1")));
    EXPECT_EQ(view.loads.size(), loads);
    EXPECT_EQ(view.scripts.size(), scripts);
    EXPECT_EQ(view.reporterStarts.size(), 1u);
}

}  // namespace
}  // namespace korvanta
