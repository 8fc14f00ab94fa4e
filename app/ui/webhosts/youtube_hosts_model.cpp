#include "youtube_hosts_model.h"

#include "audio/youtube_driver.h"
#include "audio/youtube_sign_in.h"
#include "core/logging.h"
#include "core/notifier.h"
#include "protocol/room.h"
#include "web_view_profiles.h"

#include <QWebEngineScript>

#include <algorithm>

namespace korvanta {

namespace {

bool playsOnTheVideoSite(const protocol::QueueItem& item) {
    return item.track &&
           (item.track->is<protocol::YouTubeTrack>() || item.track->is<protocol::SpotifyTrack>() ||
            item.track->is<protocol::AppleMusicTrack>());
}

bool activePlaysOnTheVideoSite(const protocol::Room& room) {
    if (!room.activeItemId) return false;
    const auto active =
        std::find_if(room.queue.begin(), room.queue.end(),
                     [&](const protocol::QueueItem& item) { return item.id == *room.activeItemId; });
    return active != room.queue.end() && playsOnTheVideoSite(*active);
}

}  // namespace

bool YouTubeHostsModel::videoSiteItemSoon(const protocol::Room& room) {
    using protocol::PlaybackMode;
    const auto& queue = room.queue;
    if (room.playbackMode == PlaybackMode::random || room.playbackMode == PlaybackMode::repeatRandom)
        return std::any_of(queue.begin(), queue.end(), playsOnTheVideoSite);
    // Spacers play no track: the item after them is the one the page must be
    // ready for when the gap ends.
    const auto nextTrack = [&queue](auto from) {
        return std::find_if(from, queue.end(),
                            [](const protocol::QueueItem& item) { return item.track.has_value(); });
    };
    const auto active =
        room.activeItemId
            ? std::find_if(queue.begin(), queue.end(),
                           [&](const protocol::QueueItem& item) { return item.id == *room.activeItemId; })
            : queue.end();
    if (active == queue.end()) {
        const auto first = nextTrack(queue.begin());
        return first != queue.end() && playsOnTheVideoSite(*first);
    }
    if (playsOnTheVideoSite(*active)) return true;
    auto next = nextTrack(std::next(active));
    if (next == queue.end() && room.playbackMode == PlaybackMode::repeatAll) next = nextTrack(queue.begin());
    return next != queue.end() && playsOnTheVideoSite(*next);
}

YouTubeHostsModel::YouTubeHostsModel(Inputs inputs, QObject* parent)
    : QObject(parent),
      in_(std::move(inputs)),
      profiles_(new WebViewProfiles(in_.playerDataFolder, in_.watchDataFolder, this)) {
    for (Notifier* input : in_.masterInputs)
        connect(input, &Notifier::changed, this, &YouTubeHostsModel::refresh);
    // The driver's state keeps the page while it still sounds or plays on
    // the watch page.
    connect(&in_.driver, &Notifier::changed, this, &YouTubeHostsModel::refresh);
    if (in_.music)
        connect(in_.music, &Notifier::changed, this, &YouTubeHostsModel::refresh, Qt::QueuedConnection);
    connect(&in_.signIn, &Notifier::changed, this, &YouTubeHostsModel::onSignInChanged);
    signInAsked_ = in_.signIn.value();
    refresh();
}

YouTubeHostsModel::~YouTubeHostsModel() {
    if (controller_) in_.driver.detachWatchController(controller_);
}

bool YouTubeHostsModel::wantsPlayer() const {
    if (in_.driver.state().playing) return true;
    const std::shared_ptr<const protocol::Room> room = in_.room ? in_.room() : nullptr;
    if (!room) return false;
    if (activePlaysOnTheVideoSite(*room)) return true;
    // A page already made stays while the next upload opens.
    if (!playerWanted_ && in_.musicOpening && in_.musicOpening()) return false;
    return videoSiteItemSoon(*room);
}

void YouTubeHostsModel::readPlayerPageIfMade(bool wasActive) {
    if (!playerViewActive() || wasActive) return;
    const std::optional<QUrl> url = in_.driver.playerPageUrl(true);
    playerPageUrl_ = url ? *url : QUrl(QStringLiteral("about:blank"));
}

void YouTubeHostsModel::refresh() {
    const bool wasActive = playerViewActive();
    const bool master = in_.isMaster && in_.isMaster();
    const bool wanted = master && wantsPlayer();
    const bool watchHeld = master && in_.driver.watchMode();
    // The driver changes many times a second while it plays: only a change
    // of what exists reaches the views.
    if (wanted == playerWanted_ && watchHeld == watchModeHeld_) return;
    playerWanted_ = wanted;
    watchModeHeld_ = watchHeld;
    readPlayerPageIfMade(wasActive);
    viewsChanged();
}

void YouTubeHostsModel::viewsChanged() {
    if (playerViewActive() || watchViewActive()) {
        viewsMade_ = true;
        warmUpWanted_ = false;
    }
    Q_EMIT changed();
}

void YouTubeHostsModel::warmUp() {
    if (viewsMade_ || warmUpWanted_ || (playerWarmUpLoaded_ && watchWarmUpLoaded_)) return;
    warmUpWanted_ = true;
    viewsChanged();
}

void YouTubeHostsModel::warmUpPageLoaded(bool watchProfile) {
    (watchProfile ? watchWarmUpLoaded_ : playerWarmUpLoaded_) = true;
    if (!warmUpWanted_ || !playerWarmUpLoaded_ || !watchWarmUpLoaded_) return;
    warmUpWanted_ = false;
    viewsChanged();
}

void YouTubeHostsModel::onSignInChanged() {
    const bool asked = in_.signIn.value();
    const bool turnedOn = asked && !signInAsked_;
    signInAsked_ = asked;
    viewsChanged();
    Q_EMIT geometryChanged();
    if (turnedOn) enterSignIn();
}

void YouTubeHostsModel::enterSignIn() {
    if (!controller_ || signingIn_) return;
    signingIn_ = true;
    controller_->load(accountUrl());
}

void YouTubeHostsModel::closeSignIn() {
    signingIn_ = false;
    in_.signIn.hide();
    in_.driver.onSignInClosed();
}

int YouTubeHostsModel::scriptWorld() {
    return QWebEngineScript::ApplicationWorld;
}

QUrl YouTubeHostsModel::accountUrl() const {
    QUrl url = in_.videoSiteOrigin;
    url.setPath(QStringLiteral("/account"));
    return url;
}

void YouTubeHostsModel::attach(WatchController* controller) {
    controller_ = controller;
    in_.driver.attachWatchController(controller);
    if (signInAsked_) enterSignIn();
}

void YouTubeHostsModel::detach(WatchController* controller) {
    if (controller_ != controller) return;
    in_.driver.detachWatchController(controller);
    controller_ = nullptr;
    signingIn_ = false;
}

void YouTubeHostsModel::watchState(const QVariantMap& message) {
    in_.driver.onWatchState(message);
}

void YouTubeHostsModel::watchPageLoaded(const QUrl& url) {
    if (url.toString().contains(QStringLiteral("/watch"))) in_.driver.onWatchPageLoaded();
}

void YouTubeHostsModel::playerConsoleMessage(const QString& message) {
    qCDebug(lcAudio).noquote() << "[yt-player]" << message;
}

QRectF YouTubeHostsModel::watchViewRect() const {
    if (!signInAsked_) return {0, 0, 1, 1};
    return {margin, topInset_ + viewTop, std::max(0.0, windowSize_.width() - 2 * margin),
            std::max(0.0, windowSize_.height() - topInset_ - viewTop - margin)};
}

QRectF YouTubeHostsModel::headerRect() const {
    return {margin, topInset_ + headerTop, std::max(0.0, windowSize_.width() - 2 * margin),
            viewTop - headerTop - 8};
}

void YouTubeHostsModel::setWindowSize(QSizeF size) {
    if (size == windowSize_) return;
    windowSize_ = size;
    Q_EMIT geometryChanged();
}

void YouTubeHostsModel::setTopInset(double inset) {
    if (inset == topInset_) return;
    topInset_ = inset;
    Q_EMIT geometryChanged();
}

void YouTubeHostsModel::setEnvironmentReady(bool ready) {
    if (ready == environmentReady_) return;
    const bool wasActive = playerViewActive();
    environmentReady_ = ready;
    readPlayerPageIfMade(wasActive);
    viewsChanged();
}

}  // namespace korvanta
