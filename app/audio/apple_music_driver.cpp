#include "audio/apple_music_driver.h"

#include "protocol/json.h"
#include "services/http/http_transport.h"

#include <QPointer>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvanta {

namespace {

std::string jsonBody(const std::function<void(protocol::JsonWriter&)>& fill) {
    protocol::JsonWriter w;
    w.beginObject();
    if (fill) fill(w);
    w.endObject();
    return w.take();
}

}  // namespace

AppleMusicDriver::AppleMusicDriver(Dependencies dependencies, QObject* parent)
    : RemoteDriver(parent), d_(std::move(dependencies)), fade_(d_.clock, fadeTickMs) {
    publish();
    // The value present now is old news: only later pushes are reports.
    connect(&d_.bridgeState, &Notifier::changed, this, [this] {
        if (d_.bridgeState.value()) onBridgeState();
    });
    for (Notifier* input : d_.interpolationInputs)
        if (input) connect(input, &Notifier::changed, this, [this] { reconcileInterpolation(); });
    reconcileInterpolation();
}

AppleMusicDriver::~AppleMusicDriver() {
    interpolationTimer_.cancel();
    fade_.cancel();
}

void AppleMusicDriver::publish() {
    remote_.ready = state_.availability == AppleMusicAvailability::ready;
    remote_.playing = state_.playing;
    remote_.positionMs = state_.positionMs;
    remote_.durationMs = state_.durationMs;
    remote_.errorMessage = state_.errorMessage;
    Q_EMIT changed();
}

QCoro::Task<bool> AppleMusicDriver::post(QString command, std::string body) {
    const std::optional<RestContext> context = d_.context ? d_.context() : std::nullopt;
    if (!context) co_return false;
    QPointer<AppleMusicDriver> self = this;
    NetRequest request = jsonRequest(
        *context, "POST", restUrl(context->base, QStringLiteral("/api/apple/playback/") + command), body);
    std::optional<NetReply> reply;
    try {
        reply = co_await d_.transport.send(std::move(request));
    } catch (const std::exception&) {
        reply.reset();
    }
    if (!self || !reply) co_return false;
    if (reply->status == 204) {
        state_.errorMessage.reset();
        publish();
        co_return true;
    }
    if (reply->status == 409) {
        state_.availability = AppleMusicAvailability::bridgeOffline;
        state_.playing = false;
        publish();
    }
    co_return false;
}

void AppleMusicDriver::postQuietly(QString command, std::string body) {
    [](QPointer<AppleMusicDriver> self, QString command, std::string body) -> QCoro::Task<> {
        const std::optional<RestContext> context = self->d_.context ? self->d_.context() : std::nullopt;
        if (!context) co_return;
        NetRequest request = jsonRequest(
            *context, "POST", restUrl(context->base, QStringLiteral("/api/apple/playback/") + command), body);
        try {
            co_await self->d_.transport.send(std::move(request));
        } catch (const std::exception&) {
        }
    }(this, std::move(command), std::move(body));
}

QCoro::Task<bool> AppleMusicDriver::play(std::string songId) {
    QPointer<AppleMusicDriver> self = this;
    const std::uint64_t generation = supersede();
    cancelFade();
    rate_ = 1.0;
    expectedPlaying_.expect(true, monoMs());
    expectedPosition_.expect(0, monoMs());
    state_.playing = true;
    state_.positionMs = 0;
    state_.activeSongId = songId;
    publish();
    ++startsPosting_;
    const bool ok = co_await post(QStringLiteral("play"), jsonBody([&](protocol::JsonWriter& w) {
                                      w.str("songId", songId);
                                      w.integer("positionMs", 0);
                                  }));
    if (!self) co_return false;
    if (--startsPosting_ == 0) {
        const std::optional<std::uint64_t> pauseAgain = std::exchange(pauseAgain_, std::nullopt);
        if (pauseAgain && *pauseAgain == generation_) postQuietly(QStringLiteral("pause"), "{}");
    }
    // The page keeps the volume of the last song, which may have faded out;
    // but once a later command took over, full volume is no longer ours to
    // set (it would cut into a fade that began meanwhile).
    if (ok && generation == generation_) setVolume(1.0);
    co_return ok;
}

QCoro::Task<bool> AppleMusicDriver::pauseTask() {
    const std::uint64_t generation = supersede();
    cancelFade();
    expectedPlaying_.expect(false, monoMs());
    state_.playing = false;
    publish();
    if (startsPosting_ > 0) pauseAgain_ = generation;
    co_return co_await post(QStringLiteral("pause"), "{}");
}

QCoro::Task<bool> AppleMusicDriver::resumeTask() {
    supersede();
    cancelFade();
    expectedPlaying_.expect(true, monoMs());
    state_.playing = true;
    publish();
    co_return co_await post(QStringLiteral("resume"), "{}");
}

QCoro::Task<bool> AppleMusicDriver::seekTask(std::int64_t positionMs) {
    supersede();
    cancelFade();
    expectedPosition_.expect(positionMs, monoMs());
    state_.positionMs = positionMs;
    publish();
    co_return co_await post(QStringLiteral("seek"),
                            jsonBody([&](protocol::JsonWriter& w) { w.integer("positionMs", positionMs); }));
}

void AppleMusicDriver::setVolume(double volume) {
    volume = std::clamp(volume, 0.0, 1.0);
    postQuietly(QStringLiteral("volume"),
                jsonBody([&](protocol::JsonWriter& w) { w.real("volume", volume); }));
}

void AppleMusicDriver::setPlaybackRate(double rate) {
    rate_ = std::clamp(rate, 0.25, 2.0);
    postQuietly(QStringLiteral("rate"), jsonBody([&](protocol::JsonWriter& w) { w.real("rate", rate_); }));
}

void AppleMusicDriver::cancelFade() {
    // A fade cut short would leave the page quiet for whatever plays next.
    if (fade_.cancel()) setVolume(1.0);
}

void AppleMusicDriver::fadeOutAndPause() {
    supersede();
    cancelFade();
    if (state_.availability == AppleMusicAvailability::bridgeOffline) return;
    fade_.start(
        1.0, [this](double volume) { setVolume(volume); },
        [this] {
            [](QPointer<AppleMusicDriver> self) -> QCoro::Task<> {
                co_await self->pauseTask();
                // Back to full for the next song, unless a newer fade runs.
                if (self && !self->fade_.running()) self->setVolume(1.0);
            }(this);
        });
}

bool AppleMusicDriver::openPlayerTab() {
    const std::optional<RestContext> context = d_.context ? d_.context() : std::nullopt;
    if (!context) return false;
    QUrl url(context->base + QStringLiteral("/apple-music-player.html"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("userId"),
                       QString::fromLatin1(QUrl::toPercentEncoding(context->userId)));
    url.setQuery(query);
    const bool opened = d_.openBrowser && d_.openBrowser(url);
    if (!opened) {
        // Qt's opener only says no; without a message the tap would do
        // nothing visible.
        state_.errorMessage =
            "Could not open browser: no application opened " + url.toString(QUrl::FullyEncoded).toStdString();
        publish();
    }
    return opened;
}

void AppleMusicDriver::onBridgeState() {
    const protocol::AppleMusicBridgeState b = *d_.bridgeState.value();
    if (!b.online) {
        state_.availability = AppleMusicAvailability::bridgeOffline;
        state_.deviceId.reset();
        state_.playing = false;
        publish();
        interpolationTimer_.cancel();
        return;
    }
    const bool authorized = b.authorized.value_or(false);
    const bool subscribed = b.subscribed.value_or(false);
    const bool playing = b.playing.value_or(false);
    const std::int64_t positionMs = b.positionMs.value_or(0);
    const std::int64_t durationMs = b.durationMs.value_or(0);
    state_.availability = !authorized   ? AppleMusicAvailability::needsAuthorize
                          : !subscribed ? AppleMusicAvailability::notSubscribed
                                        : AppleMusicAvailability::ready;
    if (b.deviceId) state_.deviceId = b.deviceId;
    state_.playing = expectedPlaying_.resolve(playing, monoMs());
    state_.positionMs = expectedPosition_.resolve(positionMs, monoMs());
    if (durationMs >= 1) state_.durationMs = durationMs;
    if (b.songId) state_.activeSongId = b.songId;
    state_.errorMessage = b.errorMessage;
    publish();
    anchorPositionMs_ = positionMs;
    anchorAtMs_ = monoMs();
    interpolating_ = playing;
    reconcileInterpolation();
}

void AppleMusicDriver::reconcileInterpolation() {
    const bool run = interpolating_ && state_.availability == AppleMusicAvailability::ready &&
                     d_.appleItemActive && d_.appleItemActive();
    if (!run) {
        interpolationTimer_.cancel();
        return;
    }
    if (!interpolationTimer_.active())
        interpolationTimer_ = d_.clock.periodic(interpolationTickMs, [this] { tickInterpolation(); });
}

void AppleMusicDriver::tickInterpolation() {
    if (!interpolating_) return;
    const std::int64_t elapsed = monoMs() - anchorAtMs_;
    if (elapsed < 0) return;
    std::int64_t candidate =
        anchorPositionMs_ + static_cast<std::int64_t>(std::llround(static_cast<double>(elapsed) * rate_));
    if (candidate < state_.positionMs && state_.positionMs - candidate < 2000) candidate = state_.positionMs;
    state_.positionMs = expectedPosition_.resolve(candidate, monoMs());
    publish();
}

}  // namespace korvanta
