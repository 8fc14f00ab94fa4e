#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

namespace korvanta {

// The two web views' profiles (the player page's and the watch page's),
// each with its own data folder. Making the first profile starts the web
// engine's browser side on the GUI thread, which holds it for a second or
// more: start-up makes them while the window is idle, so neither the first
// video nor a successor's role waits for it. Whoever reads a profile before
// that gets it made then. Views come and go; the profiles stay.
class WebViewProfiles final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the app root")
    Q_PROPERTY(QQuickWebEngineProfile* player READ player CONSTANT)
    Q_PROPERTY(QQuickWebEngineProfile* watch READ watch CONSTANT)

public:
    WebViewProfiles(QString playerDataFolder, QString watchDataFolder, QObject* parent = nullptr);
    ~WebViewProfiles() override;

    QQuickWebEngineProfile* player();
    QQuickWebEngineProfile* watch();
    // Both, now, unless made already.
    void make();
    bool made() const { return player_ != nullptr && watch_ != nullptr; }

private:
    QQuickWebEngineProfile* makeProfile(const QString& storageName, const QString& folder);

    QString playerDataFolder_;
    QString watchDataFolder_;
    QQuickWebEngineProfile* player_ = nullptr;
    QQuickWebEngineProfile* watch_ = nullptr;
};

}  // namespace korvanta
