#include "web_watch_controller.h"

#include "youtube_hosts_model.h"

#include <QJsonObject>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

namespace korvanta {

QString watchStateScript(double startSeconds) {
    return QStringLiteral(
               "(function(){var start=%1;"
               "function find(){var v=document.querySelector('video');"
               "if(!v){setTimeout(find,300);return;}"
               "try{var "
               "now=v.currentTime||0;if(start>1&&Math.abs(now-start)>1.5)v.currentTime=start;}catch(e){}"
               "try{var p=v.play();if(p&&p.catch)p.catch(function(){});}catch(e){}"
               "if(window.__vxytInstalled)return;"
               // The channel may not be there yet on a busy machine: look again
               // rather than never report.
               "if(typeof QWebChannel==='undefined'||!window.qt||!qt.webChannelTransport){"
               "setTimeout(find,300);return;}"
               "window.__vxytInstalled=true;"
               "try{new QWebChannel(qt.webChannelTransport,function(c){var r=c.objects.ytWatchState;"
               "function send(){try{var "
               "d=v.duration;r.report({positionMs:Math.round((v.currentTime||0)*1000),"
               "durationMs:Math.round((isFinite(d)?d:0)*1000),paused:!!v.paused,ended:!!v.ended});}catch(e){}"
               "}"
               "['play','pause','ended','timeupdate'].forEach(function(n){v.addEventListener(n,send);});"
               "setInterval(send,500);send();});}catch(e){}}"
               "find();})();")
        .arg(startSeconds, 0, 'f', 3);
}

void WatchStateReceiver::report(const QVariant& message) {
    if (message.typeId() == QMetaType::QVariantMap) {
        Q_EMIT reported(message.toMap());
    } else if (message.typeId() == QMetaType::QJsonObject) {
        Q_EMIT reported(message.toJsonObject().toVariantMap());
    }
}

WebWatchController::WebWatchController(QObject* parent) : QObject(parent) {
    connect(&receiver_, &WatchStateReceiver::reported, this, [this](const QVariantMap& message) {
        if (hosts_ && attached_) hosts_->watchState(message);
    });
}

WebWatchController::~WebWatchController() {
    if (hosts_ && attached_) hosts_->detach(this);
}

void WebWatchController::setHosts(YouTubeHostsModel* hosts) {
    if (hosts_ == hosts) return;
    if (hosts_ && attached_) hosts_->detach(this);
    attached_ = false;
    hosts_ = hosts;
    Q_EMIT hostsChanged();
}

void WebWatchController::viewCreated(QQuickWebEngineProfile* profile, const QUrl& videoSiteOrigin) {
    if (!hosts_ || attached_) return;
    if (profile) {
        QNetworkCookie consent(QByteArrayLiteral("SOCS"), QByteArray(kConsentCookieValue));
        consent.setPath(QStringLiteral("/"));
        // The store takes it in order ahead of any later load; its failures
        // are not reported and need not be.
        profile->cookieStore()->setCookie(consent, videoSiteOrigin);
    }
    attached_ = true;
    hosts_->attach(this);
}

void WebWatchController::runScript(const QString& script) {
    Q_EMIT scriptRequested(script);
}

void WebWatchController::load(const QUrl& url) {
    Q_EMIT loadRequested(url);
}

void WebWatchController::installStateReporter(double startSeconds) {
    Q_EMIT scriptRequested(watchStateScript(startSeconds));
}

}  // namespace korvanta
