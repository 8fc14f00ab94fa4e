#include "youtube_hosts_model.h"

#include "audio/youtube_driver.h"
#include "audio/youtube_sign_in.h"
#include "core/logging.h"
#include "core/notifier.h"

#include <QWebEngineScript>

namespace korvanta {

YouTubeHostsModel::YouTubeHostsModel(Inputs inputs, QObject* parent)
    : QObject(parent), in_(std::move(inputs)) {
    for (Notifier* input : in_.masterInputs)
        connect(input, &Notifier::changed, this, &YouTubeHostsModel::refresh);
    connect(&in_.signIn, &Notifier::changed, this, &YouTubeHostsModel::onSignInChanged);
    signInAsked_ = in_.signIn.value();
    refresh();
}

YouTubeHostsModel::~YouTubeHostsModel() {
    if (controller_) in_.driver.detachWatchController(controller_);
}

void YouTubeHostsModel::refresh() {
    const bool wasActive = playerViewActive();
    master_ = in_.isMaster && in_.isMaster();
    if (playerViewActive() && !wasActive) {
        const std::optional<QUrl> url = in_.driver.playerPageUrl(true);
        playerPageUrl_ = url ? *url : QUrl(QStringLiteral("about:blank"));
    }
    Q_EMIT changed();
}

void YouTubeHostsModel::onSignInChanged() {
    const bool asked = in_.signIn.value();
    const bool turnedOn = asked && !signInAsked_;
    signInAsked_ = asked;
    Q_EMIT changed();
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
    Q_EMIT changed();
}

void YouTubeHostsModel::setTopInset(double inset) {
    if (inset == topInset_) return;
    topInset_ = inset;
    Q_EMIT changed();
}

void YouTubeHostsModel::setEnvironmentReady(bool ready) {
    if (ready == environmentReady_) return;
    environmentReady_ = ready;
    refresh();
}

}  // namespace korvanta
