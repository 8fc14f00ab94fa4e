#pragma once

#include "protocol/library.h"
#include "core/watched.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace korvanta {

// The linked-accounts page: what the server's last push says about each
// platform, the link and unlink actions, the error line and the busy tile.
class LinkedAccountsViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString busyPlatform READ busyPlatform NOTIFY changed)
    Q_PROPERTY(bool spotifyLinked READ spotifyLinked NOTIFY changed)
    Q_PROPERTY(QString spotifyLine READ spotifyLine NOTIFY changed)
    Q_PROPERTY(bool appleMusicShown READ appleMusicShown NOTIFY changed)
    Q_PROPERTY(bool appleMusicLinked READ appleMusicLinked NOTIFY changed)
    Q_PROPERTY(QString appleMusicLine READ appleMusicLine NOTIFY changed)

public:
    static inline const QString kSpotifyDescription = QStringLiteral(
        "Read-only access to your playlists and tracks, so you can paste Spotify URLs to import songs.");
    static inline const QString kAppleMusicDescription = QStringLiteral(
        "Sign in (in the Apple Music player tab) to browse your library playlists and stream tracks directly "
        "from "
        "Apple Music. Needs an active subscription.");

    struct Inputs {
        Watched<std::vector<protocol::LinkedAccount>> accounts;
        // Only a loaded "true" shows the Apple Music tile.
        Watched<std::optional<bool>> appleMusicConfigured;
    };
    struct Commands {
        // False while signed out: link and unlink then do nothing.
        std::function<bool()> signedIn;
        std::function<QCoro::Task<QUrl>()> startSpotifyLink;
        std::function<QCoro::Task<>(QString platform)> unlink;
        // Reports whether the browser opened.
        std::function<bool(const QUrl&)> openBrowser;
        std::function<void()> openAppleMusicPlayer;
        std::function<void()> showYouTubeSignIn;
    };

    LinkedAccountsViewModel(Inputs inputs, Commands commands, QObject* parent = nullptr);

    QString error() const { return error_; }
    QString busyPlatform() const { return busy_; }
    bool spotifyLinked() const;
    QString spotifyLine() const;
    bool appleMusicShown() const;
    bool appleMusicLinked() const;
    QString appleMusicLine() const;

    Q_INVOKABLE void linkSpotify();
    Q_INVOKABLE void linkAppleMusic();
    // The confirmation's title; the dialog answers with unlink().
    Q_INVOKABLE QString unlinkTitle(const QString& platform) const {
        return QStringLiteral("Unlink %1?").arg(platform);
    }
    Q_INVOKABLE void unlink(const QString& platform);
    Q_INVOKABLE void youtubeSignIn();

Q_SIGNALS:
    void changed();

private:
    const protocol::LinkedAccount* accountFor(protocol::LinkedAccountPlatform platform) const;
    void setBusy(QString platform);
    static QCoro::Task<> runLink(QPointer<LinkedAccountsViewModel> self);
    static QCoro::Task<> runUnlink(QPointer<LinkedAccountsViewModel> self, QString platform);

    Inputs in_;
    Commands commands_;
    std::vector<protocol::LinkedAccount> accounts_;
    QString error_;
    QString busy_;
};

}  // namespace korvanta
