#include "web_view_profiles.h"

#include <QtWebEngineQuick/QQuickWebEngineProfile>

namespace korvanta {

WebViewProfiles::WebViewProfiles(QString playerDataFolder, QString watchDataFolder, QObject* parent)
    : QObject(parent),
      playerDataFolder_(std::move(playerDataFolder)),
      watchDataFolder_(std::move(watchDataFolder)) {}

WebViewProfiles::~WebViewProfiles() = default;

QQuickWebEngineProfile* WebViewProfiles::makeProfile(const QString& storageName, const QString& folder) {
    auto* profile = new QQuickWebEngineProfile(this);
    profile->setStorageName(storageName);
    profile->setOffTheRecord(false);
    profile->setPersistentStoragePath(folder);
    profile->setCachePath(folder + QStringLiteral("/cache"));
    profile->setHttpCacheType(QQuickWebEngineProfile::DiskHttpCache);
    return profile;
}

QQuickWebEngineProfile* WebViewProfiles::player() {
    if (!player_) player_ = makeProfile(QStringLiteral("lumora_yt_player.WebView2"), playerDataFolder_);
    return player_;
}

QQuickWebEngineProfile* WebViewProfiles::watch() {
    if (!watch_) watch_ = makeProfile(QStringLiteral("lumora.WebView2"), watchDataFolder_);
    return watch_;
}

void WebViewProfiles::make() {
    player();
    watch();
}

}  // namespace korvanta
