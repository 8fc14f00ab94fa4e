#include "audio/youtube_driver.h"

#include "core/logging.h"
#include "protocol/json.h"
#include "protocol/json_decode.h"
#include "protocol/whole_number.h"
#include "services/http/http_transport.h"

#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvanta {

namespace {

const std::string kPendingPlaceholder = "__pending__";
const QString kVideo = QStringLiteral("var v=document.querySelector('video');");

std::string jsonBody(const std::function<void(protocol::JsonWriter&)>& fill) {
    protocol::JsonWriter w;
    w.beginObject();
    if (fill) fill(w);
    w.endObject();
    return w.take();
}

bool isEmbeddingRefused(std::int64_t code) {
    return code == 101 || code == 150;
}

}  // namespace

YouTubeDriver::YouTubeDriver(Dependencies dependencies, QObject* parent)
    : RemoteDriver(parent), d_(std::move(dependencies)), fade_(d_.clock, fadeTickMs) {
    set(state_);
    // The value present now is old news: only later pushes are reports.
    connect(&d_.bridgeState, &Notifier::changed, this, [this] {
        if (d_.bridgeState.value()) onBridgeState();
    });
    for (Notifier* input : d_.interpolationInputs)
        if (input) connect(input, &Notifier::changed, this, [this] { reconcileInterpolation(); });
    reconcileInterpolation();
}

YouTubeDriver::~YouTubeDriver() {
    interpolationTimer_.cancel();
    fade_.cancel();
}

void YouTubeDriver::set(YouTubeDriverState next) {
    state_ = std::move(next);
    remote_.ready = state_.availability == YouTubeAvailability::ready;
    remote_.starting = state_.starting;
    remote_.playing = state_.playing;
    remote_.positionMs = state_.positionMs;
    remote_.durationMs = state_.durationMs;
    remote_.errorCode = state_.errorCode;
    remote_.errorMessage = state_.errorMessage;
    Q_EMIT changed();
}

std::pair<std::string, std::string> YouTubeDriver::mapHttpError(int status, const QByteArray& body) {
    const std::string fallbackCode = "playback_failed";
    const std::string fallbackMessage = "YouTube playback failed (" + std::to_string(status) + ").";
    try {
        return protocol::parseJsonObject(
            std::string_view(body.constData(), static_cast<std::size_t>(body.size())),
            [&](const protocol::JsonObject& o) {
                std::optional<std::string> code = o.optString("code");
                std::optional<std::string> message;
                try {
                    message = o.optString("message");
                } catch (const std::exception&) {
                    message.reset();
                }
                return std::pair<std::string, std::string>(code.value_or(fallbackCode),
                                                           message.value_or(fallbackMessage));
            });
    } catch (const std::exception&) {
        return {fallbackCode, fallbackMessage};
    }
}

std::string YouTubeDriver::playerErrorMessage(std::int64_t code) {
    switch (code) {
        case 2:
            return "YouTube rejected the video id.";
        case 5:
            return "The browser hit a YouTube player error. Refresh the YouTube player tab.";
        case 100:
            return "This YouTube video is unavailable (removed or private).";
        case 101:
        case 150:
            return "This video's owner has disabled playback in embedded players. Pick a different video.";
        default:
            return "YouTube playback error (code " + std::to_string(code) + ").";
    }
}

QCoro::Task<bool> YouTubeDriver::post(QString command, std::string body) {
    const std::optional<RestContext> context = d_.context ? d_.context() : std::nullopt;
    if (!context) co_return false;
    QPointer<YouTubeDriver> self = this;
    NetRequest request = jsonRequest(
        *context, "POST", restUrl(context->base, QStringLiteral("/api/youtube/playback/") + command), body);
    std::optional<NetReply> reply;
    std::string failure;
    try {
        reply = co_await d_.transport.send(std::move(request));
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!self) co_return false;
    if (!reply) {
        YouTubeDriverState s = state_;
        s.errorCode = "network";
        s.errorMessage = failure;
        set(std::move(s));
        co_return false;
    }
    YouTubeDriverState s = state_;
    if (reply->status == 204) {
        s.errorCode.reset();
        s.errorMessage.reset();
        set(std::move(s));
        co_return true;
    }
    auto [code, message] = mapHttpError(reply->status, reply->body);
    if (code == "bridge_offline") {
        s.availability = YouTubeAvailability::bridgeOffline;
        s.playing = false;
    }
    s.errorCode = code;
    s.errorMessage = message;
    set(std::move(s));
    co_return false;
}

void YouTubeDriver::postQuietly(QString command, std::string body) {
    // Volume, rate and cue-next fail silently: the state keeps its error.
    [](QPointer<YouTubeDriver> self, QString command, std::string body) -> QCoro::Task<> {
        const std::optional<RestContext> context = self->d_.context ? self->d_.context() : std::nullopt;
        if (!context) co_return;
        NetRequest request =
            jsonRequest(*context, "POST",
                        restUrl(context->base, QStringLiteral("/api/youtube/playback/") + command), body);
        try {
            co_await self->d_.transport.send(std::move(request));
        } catch (const std::exception&) {
        }
    }(this, std::move(command), std::move(body));
}

std::optional<QUrl> YouTubeDriver::playerPageUrl(bool embedded) const {
    const std::optional<RestContext> context = d_.context ? d_.context() : std::nullopt;
    if (!context || context->userId.isEmpty()) return std::nullopt;
    QUrl url(context->base + QStringLiteral("/youtube-player.html"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("userId"),
                       QString::fromLatin1(QUrl::toPercentEncoding(context->userId)));
    if (embedded) query.addQueryItem(QStringLiteral("embedded"), QStringLiteral("1"));
    url.setQuery(query);
    return url;
}

bool YouTubeDriver::openPlayerTab() {
    const std::optional<QUrl> url = playerPageUrl(false);
    if (!url || !d_.openBrowser) return false;
    return d_.openBrowser(*url);
}

std::uint64_t YouTubeDriver::supersede() {
    pauseOwed_ = false;
    if (startWaiting_) {
        // Sent later, it would play the old video under whatever came next.
        startWaiting_ = false;
        pendingStartVideoId_.reset();
        if (state_.starting) {
            YouTubeDriverState s = state_;
            s.starting = false;
            set(std::move(s));
        }
    }
    return ++generation_;
}

QCoro::Task<bool> YouTubeDriver::waitForReady(std::uint64_t generation) {
    QPointer<YouTubeDriver> self = this;
    const std::int64_t deadline = monoMs() + readyWaitMs;
    while (monoMs() < deadline) {
        if (state_.availability == YouTubeAvailability::ready) co_return true;
        co_await d_.clock.sleep(readyPollMs);
        if (!self || !current(generation)) co_return false;
    }
    co_return state_.availability == YouTubeAvailability::ready;
}

QCoro::Task<bool> YouTubeDriver::openTabAndWait(std::uint64_t generation) {
    QPointer<YouTubeDriver> self = this;
    const bool master = d_.isMaster && d_.isMaster();
    if (!master && !openPlayerTab()) {
        if (!state_.errorCode) {
            YouTubeDriverState s = state_;
            s.errorCode = "bridge_offline";
            s.errorMessage =
                "The browser blocked the YouTube player tab — open it with the button on the now-playing "
                "bar.";
            set(std::move(s));
        }
        co_return false;
    }
    const bool ready = co_await waitForReady(generation);
    // A later command owns the state now; a wait it cut short failed nothing.
    if (!self || !current(generation)) co_return false;
    if (!ready) {
        YouTubeDriverState s = state_;
        s.errorCode = "bridge_offline";
        s.errorMessage =
            master
                ? "Connecting the YouTube player… try again in a moment."
                : "The YouTube player tab didn't connect — check the tab that just opened, then try again.";
        set(std::move(s));
    }
    co_return ready;
}

QCoro::Task<bool> YouTubeDriver::playAt(std::string videoId, std::int64_t positionMs) {
    QPointer<YouTubeDriver> self = this;
    const std::uint64_t generation = supersede();
    startGeneration_ = generation;
    cancelFade();
    exitWatchMode();
    lastVideoId_ = videoId;
    lastPositionMs_ = positionMs;
    lastStartTaken_ = false;
    rate_ = 1.0;
    cuedVideoId_.reset();
    heldCue_.reset();
    pendingStartVideoId_ = videoId;
    interpolating_ = false;
    interpolationTimer_.cancel();
    // Fails the start unless it is still the current command.
    const auto giveUp = [this, generation] {
        if (!current(generation)) return;
        startWaiting_ = false;
        cancelStart();
    };
    if (state_.availability == YouTubeAvailability::bridgeOffline) {
        startWaiting_ = true;
        const bool up = co_await openTabAndWait(generation);
        if (!self || !current(generation)) co_return false;
        startWaiting_ = false;
        if (!up) {
            giveUp();
            co_return false;
        }
    }
    expectedPlaying_.expect(true, monoMs());
    expectedPosition_.expect(positionMs, monoMs());
    YouTubeDriverState s = state_;
    s.playing = true;
    s.positionMs = positionMs;
    s.starting = true;
    s.errorCode.reset();
    s.errorMessage.reset();
    set(std::move(s));
    const std::string body = jsonBody([&](protocol::JsonWriter& w) {
        w.str("videoId", videoId);
        w.integer("positionMs", positionMs);
    });
    bool ok = co_await postStart(body);
    if (!self) co_return false;
    // Still a fact about the last video after a pause, not after another start.
    if (startGeneration_ == generation) lastStartTaken_ = ok;
    if (!current(generation)) co_return false;
    if (!ok && state_.errorCode == "bridge_offline") {
        startWaiting_ = true;
        const bool up = co_await openTabAndWait(generation);
        if (!self || !current(generation)) co_return false;
        startWaiting_ = false;
        if (!up) {
            giveUp();
            co_return false;
        }
        ok = co_await postStart(body);
        if (!self) co_return false;
        if (startGeneration_ == generation) lastStartTaken_ = ok;
        if (!current(generation)) co_return false;
    }
    if (!ok) {
        giveUp();
        co_return false;
    }
    // The page keeps the volume of the last item, which may have faded out.
    setVolume(1.0);
    co_return true;
}

bool YouTubeDriver::needsRecovery() const {
    return state_.availability != YouTubeAvailability::ready || (lastVideoId_ && !lastStartTaken_);
}

QCoro::Task<YouTubeDriver::Recovery> YouTubeDriver::recoverBridge(std::int64_t positionMs,
                                                                  std::uint64_t generation) {
    QPointer<YouTubeDriver> self = this;
    if (state_.availability != YouTubeAvailability::ready) {
        const bool up = co_await openTabAndWait(generation);
        if (!self || !current(generation) || !up) co_return Recovery::failed;
    }
    if (lastVideoId_ && lastStartTaken_ && lastVideoId_ == state_.activeVideoId) co_return Recovery::carryOn;
    if (lastVideoId_) {
        const double rate = rate_;
        const bool ok = co_await playAt(*lastVideoId_, positionMs);
        if (!self) co_return Recovery::failed;
        if (ok && std::abs(rate - 1.0) > 0.001) setPlaybackRate(rate);
        co_return ok ? Recovery::succeeded : Recovery::failed;
    }
    YouTubeDriverState s = state_;
    s.errorCode = "not_loaded";
    s.errorMessage = "Nothing is loaded in the YouTube player — tap the track to start it.";
    set(std::move(s));
    co_return Recovery::failed;
}

QCoro::Task<bool> YouTubeDriver::pauseTask() {
    const std::uint64_t generation = supersede();
    cancelFade();
    expectedPlaying_.expect(false, monoMs());
    YouTubeDriverState s = state_;
    s.playing = false;
    set(std::move(s));
    if (watchMode_) {
        runWatch(kVideo + QStringLiteral("if(v)v.pause();"));
        co_return true;
    }
    if (state_.availability != YouTubeAvailability::ready) {
        // The page may play on out of the relay's reach: it is paused the
        // moment it is heard again.
        pauseOwed_ = true;
        co_return true;
    }
    if (startsPosting_ > 0) pauseAgain_ = generation;
    co_return co_await post(QStringLiteral("pause"), "{}");
}

QCoro::Task<bool> YouTubeDriver::resumeTask() {
    QPointer<YouTubeDriver> self = this;
    const std::uint64_t generation = supersede();
    cancelFade();
    if (watchMode_) {
        expectedPlaying_.expect(true, monoMs());
        YouTubeDriverState s = state_;
        s.playing = true;
        set(std::move(s));
        runWatch(kVideo + QStringLiteral("if(v){var p=v.play();if(p&&p.catch)p.catch(function(){});}"));
        co_return true;
    }
    if (needsRecovery()) {
        // A start the page never took begins where it was asked to.
        const std::int64_t from = lastStartTaken_ ? state_.positionMs : lastPositionMs_;
        const Recovery recovery = co_await recoverBridge(from, generation);
        if (!self) co_return false;
        if (recovery != Recovery::carryOn) co_return recovery == Recovery::succeeded;
    }
    expectedPlaying_.expect(true, monoMs());
    YouTubeDriverState s = state_;
    s.playing = true;
    set(std::move(s));
    co_return co_await post(QStringLiteral("resume"), "{}");
}

QCoro::Task<bool> YouTubeDriver::seekTask(std::int64_t positionMs) {
    QPointer<YouTubeDriver> self = this;
    const std::uint64_t generation = supersede();
    cancelFade();
    if (watchMode_) {
        expectedPosition_.expect(positionMs, monoMs());
        YouTubeDriverState s = state_;
        s.positionMs = positionMs;
        set(std::move(s));
        runWatch(kVideo +
                 QStringLiteral("if(v)v.currentTime=%1;").arg(static_cast<double>(positionMs) / 1000.0));
        co_return true;
    }
    if (needsRecovery()) {
        const Recovery recovery = co_await recoverBridge(positionMs, generation);
        if (!self) co_return false;
        if (recovery != Recovery::carryOn) co_return recovery == Recovery::succeeded;
    }
    expectedPosition_.expect(positionMs, monoMs());
    YouTubeDriverState s = state_;
    s.positionMs = positionMs;
    set(std::move(s));
    co_return co_await post(QStringLiteral("seek"),
                            jsonBody([&](protocol::JsonWriter& w) { w.integer("positionMs", positionMs); }));
}

void YouTubeDriver::setVolume(double volume) {
    volume = std::clamp(volume, 0.0, 1.0);
    if (watchMode_) {
        runWatch(kVideo + QStringLiteral("if(v)v.volume=%1;").arg(volume));
        return;
    }
    postQuietly(QStringLiteral("volume"),
                jsonBody([&](protocol::JsonWriter& w) { w.real("volume", volume); }));
}

void YouTubeDriver::setPlaybackRate(double rate) {
    rate = std::clamp(rate, 0.25, 2.0);
    rate_ = rate;
    if (watchMode_) {
        runWatch(kVideo + QStringLiteral("if(v)v.playbackRate=%1;").arg(rate));
        return;
    }
    postQuietly(QStringLiteral("rate"), jsonBody([&](protocol::JsonWriter& w) { w.real("rate", rate); }));
}

void YouTubeDriver::cancelFade() {
    // A fade cut short would leave the page quiet for whatever plays next.
    if (fade_.cancel()) setVolume(1.0);
}

void YouTubeDriver::fadeOutAndPause() {
    supersede();
    cancelFade();
    if (state_.availability == YouTubeAvailability::bridgeOffline && !watchMode_) {
        // No fade reaches a page out of the relay's reach; the pause does
        // once it is heard again.
        pauseOwed_ = true;
        return;
    }
    fade_.start(
        1.0, [this](double volume) { setVolume(volume); },
        [this] {
            [](QPointer<YouTubeDriver> self) -> QCoro::Task<> {
                co_await self->pauseTask();
                // Back to full, or the next video starts silent; unless a
                // newer fade runs by now.
                if (self && !self->fade_.running()) self->setVolume(1.0);
            }(this);
        });
}

void YouTubeDriver::cueNext(std::string videoId) {
    if (videoId.empty() || watchMode_ || videoId == cuedVideoId_ || videoId == state_.activeVideoId ||
        state_.availability != YouTubeAvailability::ready)
        return;
    cuedVideoId_ = videoId;
    if (startsPosting_ > 0) {
        heldCue_ = videoId;
        return;
    }
    postCue(videoId);
}

void YouTubeDriver::postCue(const std::string& videoId) {
    postQuietly(QStringLiteral("cue-next"), jsonBody([&](protocol::JsonWriter& w) {
                    w.str("videoId", videoId);
                    w.integer("positionMs", 0);
                }));
}

QCoro::Task<bool> YouTubeDriver::postStart(std::string body) {
    QPointer<YouTubeDriver> self = this;
    ++startsPosting_;
    const bool ok = co_await post(QStringLiteral("play"), std::move(body));
    if (!self) co_return false;
    if (--startsPosting_ > 0) co_return ok;
    const std::optional<std::uint64_t> pauseAgain = std::exchange(pauseAgain_, std::nullopt);
    if (pauseAgain && current(*pauseAgain) && !watchMode_ &&
        state_.availability == YouTubeAvailability::ready)
        postQuietly(QStringLiteral("pause"), "{}");
    // A newer start dropped the cue; a page gone or the watch page takes none.
    const std::optional<std::string> held = std::exchange(heldCue_, std::nullopt);
    if (held && held == cuedVideoId_ && !watchMode_ && state_.availability == YouTubeAvailability::ready)
        postCue(*held);
    co_return ok;
}

void YouTubeDriver::prepareStart() {
    supersede();
    pendingStartVideoId_ = kPendingPlaceholder;
    interpolating_ = false;
    interpolationTimer_.cancel();
    YouTubeDriverState s = state_;
    s.starting = true;
    s.errorCode.reset();
    s.errorMessage.reset();
    set(std::move(s));
}

void YouTubeDriver::cancelStart() {
    supersede();
    pendingStartVideoId_.reset();
    YouTubeDriverState s = state_;
    s.starting = false;
    set(std::move(s));
}

void YouTubeDriver::onBridgeState() {
    if (watchMode_) return;
    const protocol::YouTubeBridgeState b = *d_.bridgeState.value();
    if (!b.online) {
        pendingStartVideoId_.reset();
        YouTubeDriverState s = state_;
        s.availability = YouTubeAvailability::bridgeOffline;
        s.deviceId.reset();
        s.activeVideoId.reset();
        s.playing = false;
        s.starting = false;
        set(std::move(s));
        interpolationTimer_.cancel();
        return;
    }
    const bool playing = b.playing.value_or(false);
    if (std::exchange(pauseOwed_, false) && playing) postQuietly(QStringLiteral("pause"), "{}");
    const bool buffering = b.buffering.value_or(false);
    const std::int64_t positionMs = b.positionMs.value_or(0);
    const std::int64_t durationMs = b.durationMs.value_or(0);

    if (b.errorCode && isEmbeddingRefused(*b.errorCode) && lastVideoId_ &&
        (!b.videoId || b.videoId == lastVideoId_)) {
        enterWatchMode(*lastVideoId_, lastPositionMs_);
        return;
    }
    if (pendingStartVideoId_ && !b.errorCode) {
        if (!b.videoId || b.videoId != pendingStartVideoId_) {
            // A page that just came (back) online has no video yet; it is
            // still a page, or a start waiting for one could never go on.
            if (state_.availability != YouTubeAvailability::ready) {
                YouTubeDriverState s = state_;
                s.availability = YouTubeAvailability::ready;
                if (b.deviceId) s.deviceId = b.deviceId;
                set(std::move(s));
            }
            return;
        }
        if (!playing) {
            YouTubeDriverState s = state_;
            s.availability = YouTubeAvailability::ready;
            if (b.deviceId) s.deviceId = b.deviceId;
            s.activeVideoId = b.videoId;
            if (durationMs >= 1) s.durationMs = durationMs;
            interpolating_ = false;
            set(std::move(s));
            return;
        }
        pendingStartVideoId_.reset();
    }
    const bool sameVideo = b.videoId && b.videoId == state_.activeVideoId;
    YouTubeDriverState s = state_;
    s.availability = YouTubeAvailability::ready;
    if (b.deviceId) s.deviceId = b.deviceId;
    s.playing = expectedPlaying_.resolve(playing, monoMs());
    s.positionMs = smoothedReportPosition(positionMs, playing, sameVideo);
    if (durationMs >= 1) s.durationMs = durationMs;
    if (b.videoId) s.activeVideoId = b.videoId;
    s.starting = false;
    if (b.errorCode) {
        s.errorCode = "yt_" + std::to_string(*b.errorCode);
        s.errorMessage = playerErrorMessage(*b.errorCode);
    } else {
        s.errorCode.reset();
        s.errorMessage.reset();
    }
    set(std::move(s));
    anchorPositionMs_ = positionMs;
    anchorAtMs_ = monoMs();
    interpolating_ = playing && !buffering;
    reconcileInterpolation();
}

std::int64_t YouTubeDriver::smoothedReportPosition(std::int64_t reported, bool playing, bool sameVideo) {
    const std::int64_t resolved = expectedPosition_.resolve(reported, monoMs());
    if (resolved != reported) return resolved;
    // Reports arrive late and irregularly; small differences would only jitter.
    if (playing && sameVideo && std::llabs(reported - state_.positionMs) < 1500) return state_.positionMs;
    return reported;
}

void YouTubeDriver::reconcileInterpolation() {
    const bool run = interpolating_ && d_.remoteItemActive && d_.remoteItemActive();
    if (!run) {
        interpolationTimer_.cancel();
        return;
    }
    if (!interpolationTimer_.active())
        interpolationTimer_ = d_.clock.periodic(interpolationTickMs, [this] { tickInterpolation(); });
}

void YouTubeDriver::tickInterpolation() {
    if (!interpolating_) return;
    const std::int64_t elapsed = monoMs() - anchorAtMs_;
    if (elapsed < 0) return;
    const std::int64_t candidate = expectedPosition_.resolve(
        anchorPositionMs_ + static_cast<std::int64_t>(std::llround(static_cast<double>(elapsed) * rate_)),
        monoMs());
    if (candidate >= state_.positionMs || state_.positionMs - candidate >= 1500) {
        YouTubeDriverState s = state_;
        s.positionMs = candidate;
        set(std::move(s));
    }
}

QUrl YouTubeDriver::watchUrl(const std::string& videoId) const {
    QUrl url(d_.watchOrigin + QStringLiteral("/watch"));
    QUrlQuery query;
    // Encoded as one value: an id cannot add keys or change the path.
    query.addQueryItem(QStringLiteral("v"),
                       QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(videoId))));
    url.setQuery(query);
    return url;
}

void YouTubeDriver::enterWatchMode(const std::string& videoId, std::int64_t startMs) {
    qCDebug(lcApp).noquote() << "[youtube] embedding refused; playing on the watch page";
    watchMode_ = true;
    watchVideoId_ = videoId;
    watchStartMs_ = startMs;
    expectedPlaying_.expect(true, monoMs());
    YouTubeDriverState s = state_;
    s.availability = YouTubeAvailability::ready;
    s.playing = true;
    s.activeVideoId = videoId;
    s.errorCode.reset();
    s.errorMessage.reset();
    set(std::move(s));
    if (watchController_) loadWatch(videoId);
}

void YouTubeDriver::exitWatchMode() {
    if (!watchMode_ && !watchVideoId_) return;
    watchMode_ = false;
    watchVideoId_.reset();
    watchStartMs_ = 0;
    if (watchController_) {
        watchController_->runScript(kVideo + QStringLiteral("if(v){try{v.pause();}catch(e){}}"));
        watchController_->load(QUrl(QStringLiteral("about:blank")));
    }
}

void YouTubeDriver::loadWatch(const std::string& videoId) {
    if (watchController_) watchController_->load(watchUrl(videoId));
}

void YouTubeDriver::runWatch(const QString& script) {
    if (watchController_) watchController_->runScript(script);
}

void YouTubeDriver::attachWatchController(WatchController* controller) {
    watchController_ = controller;
    if (watchMode_ && watchVideoId_) loadWatch(*watchVideoId_);
}

void YouTubeDriver::detachWatchController(WatchController* controller) {
    if (watchController_ == controller) watchController_ = nullptr;
}

void YouTubeDriver::onWatchPageLoaded() {
    if (watchMode_ && watchController_)
        watchController_->installStateReporter(static_cast<double>(watchStartMs_) / 1000.0);
}

void YouTubeDriver::onWatchState(const QVariantMap& message) {
    if (!watchMode_) return;
    // The watch page is a web page: its figures are held to a whole number's range.
    const std::int64_t positionMs = protocol::nearestWhole(message.value(QStringLiteral("positionMs"), 0).toDouble());
    const std::int64_t durationMs = protocol::nearestWhole(message.value(QStringLiteral("durationMs"), 0).toDouble());
    const bool paused = message.value(QStringLiteral("paused"), true).toBool();
    if (!paused) pendingStartVideoId_.reset();
    const bool sameVideo = state_.activeVideoId == watchVideoId_;
    YouTubeDriverState s = state_;
    s.availability = YouTubeAvailability::ready;
    s.playing = expectedPlaying_.resolve(!paused, monoMs());
    s.positionMs = smoothedReportPosition(positionMs, !paused, sameVideo);
    if (durationMs >= 1) s.durationMs = durationMs;
    s.activeVideoId = watchVideoId_;
    if (!paused) s.starting = false;
    s.errorCode.reset();
    s.errorMessage.reset();
    set(std::move(s));
    anchorPositionMs_ = positionMs;
    anchorAtMs_ = monoMs();
    interpolating_ = !paused;
    reconcileInterpolation();
}

void YouTubeDriver::onSignInClosed() {
    if (watchMode_ && watchVideoId_) {
        loadWatch(*watchVideoId_);
    } else if (watchController_) {
        watchController_->load(QUrl(QStringLiteral("about:blank")));
    }
}

}  // namespace korvanta
