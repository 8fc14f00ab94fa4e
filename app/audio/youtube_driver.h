#pragma once

// Plays video-site tracks on a player page somewhere else: commands go to
// the server, which relays them to the user's connected page (the bridge);
// the page's state comes back as bridge-state pushes. Videos whose owner
// forbids embedding play on the site's own watch page in a web view instead.

#include "audio/fade_out.h"
#include "audio/player_seams.h"
#include "platform/clock.h"
#include "protocol/expected_field.h"
#include "services/http/rest_conventions.h"
#include "state/session_notifiers.h"

#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvanta {

class HttpTransport;

enum class YouTubeAvailability { ready, bridgeOffline };

struct YouTubeDriverState {
    YouTubeAvailability availability = YouTubeAvailability::bridgeOffline;
    std::optional<std::string> deviceId;
    bool playing = false;
    std::int64_t positionMs = 0;
    std::optional<std::int64_t> durationMs;
    std::optional<std::string> activeVideoId;
    bool starting = false;
    std::optional<std::string> errorCode;
    std::optional<std::string> errorMessage;
};

// The watch host's web view as the driver drives it.
class WatchController {
public:
    virtual ~WatchController() = default;
    virtual void runScript(const QString& script) = 0;
    virtual void load(const QUrl& url) = 0;
    // Installs the page's state reporter, starting the video at startSeconds.
    virtual void installStateReporter(double startSeconds) = 0;
};

class YouTubeDriver final : public RemoteDriver {
    Q_OBJECT
public:
    static constexpr std::int64_t readyWaitMs = 12000;
    static constexpr std::int64_t readyPollMs = 200;
    static constexpr std::int64_t interpolationTickMs = 100;
    static constexpr std::int64_t fadeTickMs = 80;

    struct Dependencies {
        Clock& clock;
        HttpTransport& transport;
        YouTubeBridgeStateNotifier& bridgeState;
        // Absent while nobody is signed in.
        std::function<std::optional<RestContext>()> context;
        std::function<bool()> isMaster;
        // Signed in, in a room, its master, and its active item a streaming track.
        std::function<bool()> remoteItemActive;
        // Notifiers after whose change the interpolation is reconsidered.
        std::vector<Notifier*> interpolationInputs;
        // Opens a URL in the system browser; false when it could not.
        std::function<bool(const QUrl&)> openBrowser;
        // The video site's origin for watch pages.
        QString watchOrigin = QStringLiteral("https://www.youtube.com");
    };

    explicit YouTubeDriver(Dependencies dependencies, QObject* parent = nullptr);
    ~YouTubeDriver() override;

    const YouTubeDriverState& driverState() const { return state_; }

    // The player seam.
    const RemoteDriverState& state() const override { return remote_; }
    void prepareStart() override;
    void cancelStart() override;
    QCoro::Task<bool> play(std::string id) override { return playAt(std::move(id), 0); }
    void resume() override { resumeTask(); }
    void pause() override { pauseTask(); }
    void fadeOutAndPause() override;
    void seek(std::int64_t positionMs) override { seekTask(positionMs); }
    void setVolume(double volume) override;
    void setPlaybackRate(double rate) override;
    void cueNext(std::string videoId) override;

    QCoro::Task<bool> playAt(std::string videoId, std::int64_t positionMs);
    QCoro::Task<bool> pauseTask();
    QCoro::Task<bool> resumeTask();
    QCoro::Task<bool> seekTask(std::int64_t positionMs);
    bool openPlayerTab();
    std::optional<QUrl> playerPageUrl(bool embedded = false) const;

    // Watch host hooks.
    void attachWatchController(WatchController* controller);
    void detachWatchController(WatchController* controller);
    void onWatchPageLoaded();
    void onWatchState(const QVariantMap& message);
    void onSignInClosed();
    bool watchMode() const { return watchMode_; }
    QUrl watchUrl(const std::string& videoId) const;

    // The error of a relay answer other than 204: its code and message.
    static std::pair<std::string, std::string> mapHttpError(int status, const QByteArray& body);
    static std::string playerErrorMessage(std::int64_t code);

private:
    enum class Recovery { succeeded, failed, carryOn };

    QCoro::Task<bool> post(QString command, std::string body);
    void postQuietly(QString command, std::string body);
    QCoro::Task<bool> postStart(std::string body);
    void postCue(const std::string& videoId);
    // Every command but volume, rate and cue-next replaces the one before:
    // a start still waiting for its page is dropped, and an earlier
    // command that wakes up later finds its generation gone.
    std::uint64_t supersede();
    bool current(std::uint64_t generation) const { return generation == generation_; }
    QCoro::Task<bool> openTabAndWait(std::uint64_t generation);
    QCoro::Task<bool> waitForReady(std::uint64_t generation);
    QCoro::Task<Recovery> recoverBridge(std::int64_t positionMs, std::uint64_t generation);
    // The page should get the last requested video again: it is gone from
    // the page, or the page never took it.
    bool needsRecovery() const;
    void onBridgeState();
    std::int64_t smoothedReportPosition(std::int64_t reported, bool playing, bool sameVideo);
    void reconcileInterpolation();
    void tickInterpolation();
    void enterWatchMode(const std::string& videoId, std::int64_t startMs);
    void exitWatchMode();
    void loadWatch(const std::string& videoId);
    void runWatch(const QString& script);
    void set(YouTubeDriverState next);
    void cancelFade();
    std::int64_t monoMs() const { return d_.clock.nowMs(); }

    Dependencies d_;
    YouTubeDriverState state_;
    RemoteDriverState remote_;
    protocol::ExpectedField<std::int64_t> expectedPosition_ = protocol::expectedPosition();
    protocol::ExpectedField<bool> expectedPlaying_;
    std::int64_t anchorPositionMs_ = 0;
    // Monotonic: a wall clock set by minutes would make a track look over.
    std::int64_t anchorAtMs_ = 0;
    bool interpolating_ = false;
    TimerHandle interpolationTimer_;
    double rate_ = 1.0;
    FadeOut fade_;
    std::uint64_t generation_ = 0;
    // A start is waiting for a page to come up before it can be sent.
    bool startWaiting_ = false;
    // The page answered the start of lastVideoId_, sent by the start of
    // this generation.
    bool lastStartTaken_ = false;
    std::uint64_t startGeneration_ = 0;
    std::optional<std::string> pendingStartVideoId_;
    std::optional<std::string> cuedVideoId_;
    // Two posts in flight reach the page in either order: a cue asked for
    // while a start is being posted waits for it, or the page would take the
    // next video before the one it is to play.
    int startsPosting_ = 0;
    std::optional<std::string> heldCue_;
    // A pause posted while a start was on its way may have reached the page
    // first; it is posted again once the starts are answered, unless a newer
    // command took over.
    std::optional<std::uint64_t> pauseAgain_;
    std::optional<std::string> lastVideoId_;
    std::int64_t lastPositionMs_ = 0;
    bool watchMode_ = false;
    // A pause asked for while the relay was offline, sent once it is back.
    bool pauseOwed_ = false;
    WatchController* watchController_ = nullptr;
    std::optional<std::string> watchVideoId_;
    std::int64_t watchStartMs_ = 0;
};

}  // namespace korvanta
