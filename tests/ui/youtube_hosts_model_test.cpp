#include "ui/webhosts/youtube_hosts_model.h"
#include "audio/youtube_driver.h"
#include "audio/youtube_sign_in.h"
#include "core/notifier.h"
#include "fake_clock.h"
#include "fake_http_transport.h"
#include "run_task.h"
#include "ui/webhosts/web_watch_controller.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta {
namespace {

using testing::FakeClock;
using testing::FakeHttpTransport;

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
                                      {&masterFlag},
                                      QUrl(QStringLiteral("http://site")),
                                      QStringLiteral("player-folder"),
                                      QStringLiteral("watch-folder")});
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
    YouTubeSignIn signIn;
    std::unique_ptr<YouTubeDriver> driver;
    std::unique_ptr<YouTubeHostsModel> model;
};

TEST_F(HostsFixture, WhichViewsExist) {
    struct Case {
        bool master;
        bool signInAsked;
        bool environmentReady;
        bool playerView;
        bool watchView;
    };
    const Case cases[] = {
        {false, false, true, false, false}, {true, false, true, true, true},
        {false, true, true, false, true},   {true, true, true, true, true},
        {true, false, false, false, false}, {false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.master << c.signInAsked << c.environmentReady);
        masterFlag.set(c.master);
        c.signInAsked ? signIn.show() : signIn.hide();
        model->setEnvironmentReady(c.environmentReady);
        EXPECT_EQ(model->playerViewActive(), c.playerView);
        EXPECT_EQ(model->watchViewActive(), c.watchView);
        EXPECT_EQ(model->overlayShown(), c.signInAsked);
    }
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
