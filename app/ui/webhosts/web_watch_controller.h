#pragma once

#include "audio/youtube_driver.h"
#include "youtube_hosts_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <QtWebEngineQuick/QQuickWebEngineProfile>

namespace korvanta {

// The watch page's state script, started at `startSeconds`: it waits for
// the page's first video, seeks only a start past one second that is more
// than 1.5 s off, plays, and installs one reporter per page that sends
// "ytWatchState" over the web channel. It runs in the app's own script
// world, where the page's scripts cannot reach the channel.
QString watchStateScript(double startSeconds);

// The consent cookie's fixed value (42 characters of base64url).
inline constexpr char kConsentCookieValue[] = "CAESHAgBEhJnd3NfMjAyNjEyMTQtMF9SQzEaAmVuIA";
static_assert(sizeof(kConsentCookieValue) - 1 == 42);

// The receiving end of "ytWatchState" on the web channel: the only object
// the page side can call.
class WatchStateReceiver final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // One state report; anything but an object is ignored.
    Q_INVOKABLE void report(const QVariant& message);

Q_SIGNALS:
    void reported(const QVariantMap& message);
};

// The watch view as the driver drives it. It lives inside the view, so the
// view going away takes it along and detaches it from the driver: no script
// or page load ever reaches a dead view.
class WebWatchController : public QObject, public WatchController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(korvanta::YouTubeHostsModel* hosts READ hosts WRITE setHosts NOTIFY hostsChanged)
    Q_PROPERTY(QObject* stateReceiver READ stateReceiver CONSTANT)

public:
    explicit WebWatchController(QObject* parent = nullptr);
    ~WebWatchController() override;

    YouTubeHostsModel* hosts() const { return hosts_; }
    void setHosts(YouTubeHostsModel* hosts);
    QObject* stateReceiver() { return &receiver_; }

    // The view exists: the consent cookie goes into its profile's store
    // first, so the driver's first watch page carries it.
    Q_INVOKABLE void viewCreated(QQuickWebEngineProfile* profile, const QUrl& videoSiteOrigin);

    void runScript(const QString& script) override;
    void load(const QUrl& url) override;
    void installStateReporter(double startSeconds) override;

Q_SIGNALS:
    void hostsChanged();
    // Run in the app's script world of the view.
    void scriptRequested(const QString& script);
    void loadRequested(const QUrl& url);

private:
    QPointer<YouTubeHostsModel> hosts_;
    WatchStateReceiver receiver_;
    bool attached_ = false;
};

}  // namespace korvanta
