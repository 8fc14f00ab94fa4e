#pragma once

#include "core/watched.h"
#include "protocol/library.h"
#include "screens/home/home_commands.h"
#include "ui/dialog_host.h"
#include "ui/dialog_route.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace korvanta {

class RouteStack;

// The linked-accounts page: what the server's last push says about each
// platform, the link and unlink actions, the error line and the busy tile.
class LinkedAccountsViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString busyPlatform READ busyPlatform NOTIFY busyChanged)
    Q_PROPERTY(bool spotifyBusy READ spotifyBusy NOTIFY busyChanged)
    Q_PROPERTY(bool appleMusicBusy READ appleMusicBusy NOTIFY busyChanged)
    Q_PROPERTY(bool spotifyLinked READ spotifyLinked NOTIFY accountsChanged)
    Q_PROPERTY(QString spotifyLine READ spotifyLine NOTIFY accountsChanged)
    Q_PROPERTY(bool appleMusicShown READ appleMusicShown NOTIFY appleMusicShownChanged)
    Q_PROPERTY(bool appleMusicLinked READ appleMusicLinked NOTIFY accountsChanged)
    Q_PROPERTY(QString appleMusicLine READ appleMusicLine NOTIFY accountsChanged)
    Q_PROPERTY(QColor spotifyBrand READ spotifyBrand CONSTANT)
    Q_PROPERTY(QColor appleMusicBrand READ appleMusicBrand CONSTANT)
    // A linked tile's glyph on its brand colour.
    Q_PROPERTY(QColor brandGlyphColor READ brandGlyphColor CONSTANT)
    // The title of the unlink question last asked.
    Q_PROPERTY(QString unlinkTitle READ unlinkTitle NOTIFY unlinkAsked)

public:
    static inline const QString kSpotifyDescription = QStringLiteral(
        "Read-only access to your playlists and tracks, so you can paste Spotify URLs to import songs.");
    static inline const QString kAppleMusicDescription = QStringLiteral(
        "Sign in (in the Apple Music player tab) to browse your library playlists and stream tracks directly "
        "from "
        "Apple Music. Needs an active subscription.");
    static constexpr QRgb kSpotifyBrand = 0xFF1DB954;
    static constexpr QRgb kAppleMusicBrand = 0xFFFA243C;

    struct Inputs {
        Watched<std::vector<protocol::LinkedAccount>> accounts;
        // Only a loaded "true" shows the Apple Music tile.
        Watched<std::optional<bool>> appleMusicConfigured;
        // False while signed out: link and unlink then do nothing.
        Watched<bool> signedIn;
        // Says an unlink's refusal where the user is, when the page that
        // asked has gone by the answer; lives with the session.
        std::function<void(const QString& text)> saidElsewhere = {};
    };

    LinkedAccountsViewModel(Inputs inputs, HomeCommands& commands, RouteStack* routes,
                            QObject* parent = nullptr);

    QString error() const { return error_; }
    QString busyPlatform() const { return busy_; }
    bool spotifyBusy() const { return busy_ == QLatin1String("spotify"); }
    bool appleMusicBusy() const { return busy_ == QLatin1String("appleMusic"); }
    bool spotifyLinked() const;
    QString spotifyLine() const;
    bool appleMusicShown() const;
    bool appleMusicLinked() const;
    QString appleMusicLine() const;
    QColor spotifyBrand() const { return QColor::fromRgba(kSpotifyBrand); }
    QColor appleMusicBrand() const { return QColor::fromRgba(kAppleMusicBrand); }
    QColor brandGlyphColor() const { return QColor(Qt::white); }
    QString unlinkTitle() const { return QStringLiteral("Unlink %1?").arg(unlinkPlatform_); }

    Q_INVOKABLE void linkSpotify();
    Q_INVOKABLE void linkAppleMusic();
    // Asks before unlinking `platform` ("spotify", "appleMusic"): the page
    // shows the question, whose yes is confirmUnlink().
    Q_INVOKABLE void askUnlink(const QString& platform);
    Q_INVOKABLE void confirmUnlink();
    Q_INVOKABLE void youtubeSignIn();
    // The place of the page's question on the route stack; it belongs to
    // the dialog.
    // Where the unlink question opens; none asks nothing (a model tested on
    // its own still announces unlinkAsked).
    void setDialogs(DialogHost* dialogs) { dialogs_ = dialogs; }

Q_SIGNALS:
    void errorChanged();
    void busyChanged();
    void accountsChanged();
    void appleMusicShownChanged();
    void unlinkAsked();

private:
    const protocol::LinkedAccount* accountFor(protocol::LinkedAccountPlatform platform) const;
    void setBusy(QString platform);
    void setError(QString error);
    static QCoro::Task<> runLink(QPointer<LinkedAccountsViewModel> self);
    static QCoro::Task<> runUnlink(QPointer<LinkedAccountsViewModel> self, QString platform);

    Inputs in_;
    HomeCommands& commands_;
    QPointer<RouteStack> routes_;
    QPointer<DialogHost> dialogs_;
    std::vector<protocol::LinkedAccount> accounts_;
    QString error_;
    QString busy_;
    QString unlinkPlatform_;
};

}  // namespace korvanta
