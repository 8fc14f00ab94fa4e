#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace korvanta {

namespace protocol {
struct Room;
}

class Notifier;
class WatchController;
class WebViewProfiles;
class YouTubeDriver;
class YouTubeSignIn;

// What the two video-site web views need decided: whether each exists (the
// hidden player page on the master while a video-site item is about to play
// or still sounds, the watch view then too or while a sign-in is asked
// for), where the watch view lies, which page the player view opens, and
// the watch host's own state (its controller, whether it is showing the
// sign-in page). The views only lay this out. A web view costs a process
// and tens of MB, so a master playing only uploads holds none.
class YouTubeHostsModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the app root")
    Q_PROPERTY(bool playerViewActive READ playerViewActive NOTIFY changed)
    Q_PROPERTY(QUrl playerPageUrl READ playerPageUrl NOTIFY changed)
    Q_PROPERTY(bool watchViewActive READ watchViewActive NOTIFY changed)
    Q_PROPERTY(bool overlayShown READ overlayShown NOTIFY changed)
    Q_PROPERTY(bool warmUpViewsActive READ warmUpViewsActive NOTIFY changed)
    Q_PROPERTY(QRectF watchViewRect READ watchViewRect NOTIFY geometryChanged)
    Q_PROPERTY(QRectF headerRect READ headerRect NOTIFY geometryChanged)
    Q_PROPERTY(QString playerDataFolder READ playerDataFolder CONSTANT)
    Q_PROPERTY(QString watchDataFolder READ watchDataFolder CONSTANT)
    Q_PROPERTY(QSizeF windowSize READ windowSize WRITE setWindowSize NOTIFY geometryChanged)
    Q_PROPERTY(double topInset READ topInset WRITE setTopInset NOTIFY geometryChanged)
    Q_PROPERTY(QUrl videoSiteOrigin READ videoSiteOrigin CONSTANT)
    // The script world the watch view's own scripts and its channel live in.
    Q_PROPERTY(int scriptWorld READ scriptWorld CONSTANT)
    Q_PROPERTY(bool environmentReady READ environmentReady WRITE setEnvironmentReady NOTIFY changed)
    // The views' profiles, made ahead of the first view.
    Q_PROPERTY(korvanta::WebViewProfiles* profiles READ profiles CONSTANT)

public:
    static constexpr double margin = 12;
    static constexpr double headerTop = 8;
    static constexpr double viewTop = 64;

    struct Inputs {
        YouTubeDriver& driver;
        YouTubeSignIn& signIn;
        std::function<bool()> isMaster;
        // Notifiers after whose change the master role is read again.
        std::vector<Notifier*> masterInputs;
        // The room, whose queue says whether a video-site item comes soon;
        // read again after each of the master inputs.
        std::function<std::shared_ptr<const protocol::Room>()> room;
        // The video site's origin; the sign-in page is its "/account".
        QUrl videoSiteOrigin;
        QString playerDataFolder;
        QString watchDataFolder;
        // Whether the music's own file still opens (the player loads an
        // upload). The pages made only for the item after it wait until it
        // has, so neither that file nor the first sound shares the processor
        // with the web engine's new processes (a successor's role brings
        // both at once). Read again after `music` changes, a turn of the
        // event loop later: after the player's own work of that moment.
        std::function<bool()> musicOpening;
        Notifier* music = nullptr;
    };

    explicit YouTubeHostsModel(Inputs inputs, QObject* parent = nullptr);
    ~YouTubeHostsModel() override;

    // Whether the room's active item, or the one that plays after it, plays
    // through the video site's player page (Spotify and Apple Music items
    // may fall back to it). With no active item, the first item is the
    // next; in the random modes any item may be.
    static bool videoSiteItemSoon(const protocol::Room& room);

    bool playerViewActive() const { return playerWanted_ && environmentReady_; }
    // Read once when the player view is made: a later sign-in takes effect
    // only with the next view.
    QUrl playerPageUrl() const { return playerPageUrl_; }
    bool watchViewActive() const {
        return (playerWanted_ || watchModeHeld_ || signInAsked_) && environmentReady_;
    }
    bool overlayShown() const { return signInAsked_; }
    // A blank page in each profile, made once ahead of the first real view
    // and dropped once both have loaded. The web engine's first page sets
    // up on the GUI thread much that every later page finds made; made at
    // the skip that brings the first video, its turn at times held the
    // window 0.1–0.4 s.
    bool warmUpViewsActive() const {
        return warmUpWanted_ && environmentReady_ && !playerViewActive() && !watchViewActive();
    }
    // Asked once at idle after sign-in; nothing once a real view was made.
    void warmUp();
    QRectF watchViewRect() const;
    QRectF headerRect() const;
    QString playerDataFolder() const { return in_.playerDataFolder; }
    QString watchDataFolder() const { return in_.watchDataFolder; }
    QSizeF windowSize() const { return windowSize_; }
    void setWindowSize(QSizeF size);
    double topInset() const { return topInset_; }
    void setTopInset(double inset);
    bool environmentReady() const { return environmentReady_; }
    WebViewProfiles* profiles() const { return profiles_; }
    void setEnvironmentReady(bool ready);
    bool signingIn() const { return signingIn_; }
    WatchController* controller() const { return controller_; }
    QUrl accountUrl() const;
    QUrl videoSiteOrigin() const { return in_.videoSiteOrigin; }
    static int scriptWorld();

    // The watch view's controller, once its consent cookie is set, and
    // when the view goes away.
    void attach(WatchController* controller);
    void detach(WatchController* controller);
    // A "ytWatchState" report of the watch page.
    void watchState(const QVariantMap& message);
    // A page of the watch view finished loading.
    Q_INVOKABLE void watchPageLoaded(const QUrl& url);
    // One blank page finished loading, or its renderer ended: the player
    // profile's or the watch profile's.
    Q_INVOKABLE void warmUpPageLoaded(bool watchProfile);
    // "Done" on the sign-in overlay.
    Q_INVOKABLE void closeSignIn();
    // The player page's console, into the debug log.
    Q_INVOKABLE void playerConsoleMessage(const QString& message);

Q_SIGNALS:
    void changed();
    // Where the views lie. Apart from `changed`: the watch host hands in
    // the window's size as it is made, which must not make the bindings
    // that decide whether it exists read themselves again.
    void geometryChanged();

private:
    void refresh();
    bool wantsPlayer() const;
    // The player view is about to be made: it opens the page of this moment.
    void readPlayerPageIfMade(bool wasActive);
    void onSignInChanged();
    void enterSignIn();
    // Whether the views exist may have changed.
    void viewsChanged();

    Inputs in_;
    // The master needs the player page: a video-site item is about to play,
    // or the driver still sounds on it (a fade-out after the last one).
    bool playerWanted_ = false;
    // The driver plays on the watch page; its view stays until it leaves.
    bool watchModeHeld_ = false;
    bool signInAsked_ = false;
    bool warmUpWanted_ = false;
    // The real views were made once: the engine is warm.
    bool viewsMade_ = false;
    bool playerWarmUpLoaded_ = false;
    bool watchWarmUpLoaded_ = false;
    bool environmentReady_ = true;
    bool signingIn_ = false;
    QUrl playerPageUrl_;
    QSizeF windowSize_{1280, 800};
    double topInset_ = 0;
    WatchController* controller_ = nullptr;
    WebViewProfiles* profiles_;
};

}  // namespace korvanta
