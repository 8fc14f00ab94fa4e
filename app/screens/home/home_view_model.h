#pragma once

#include "core/embedded_name.h"
#include "core/watched.h"
#include "protocol/room.h"
#include "screens/home/home_commands.h"
#include "services/update/app_update.h"
#include "state/connection_state.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvanta {

class SnackBarController;

enum class HomeBody { connectForm, reconnectCard, connecting, authenticating, lobby, room };

// The body for the connection state, first match wins.
HomeBody homeBody(ConnectionState::Status status, int reconnectAttempt, bool inRoom);

// The app bar's actions, left to right.
enum class HomeAction { library, aiCommand, roomActionsMenu, members, leaveRoom, fullScreen, profile };
std::vector<HomeAction> homeActions(ConnectionState::Status status, bool inRoom, bool compact, bool signedIn);
QString homeActionName(HomeAction action);

// A window narrower than 600 is phone-sized.
bool isCompactWindow(double windowWidth);
// The body's left and right inset: 12 compact, 20 otherwise.
double homeBodyInset(double windowWidth);
// The room's bottom navigation shows exactly when the room view lays out narrow.
bool showsRoomBottomNav(ConnectionState::Status status, bool inRoom, double windowWidth);

QString reconnectAttemptText(int attempt);
QString membersTooltip(int memberCount);
QString fullScreenTooltip(bool fullScreen);
// Empty when no update is available.
QString updateBannerText(const AppUpdateState& state);

// The notice banners share the one message last written to the debug log:
// a banner rebuilt with the same notice logs nothing, a different one logs
// "[error-banner] <message>". True when it logged.
bool noteErrorBanner(const QString& message);
void resetErrorBannerLogForTesting();

// The width of the room-wide and account-wide confirmations.
double confirmDialogWidth(double windowWidth);
// The profile sheet: at most 440 wide.
double profileSheetWidth(double windowWidth);

// The home screen's decisions: which body, which actions, which banners,
// and how wide its dialogs are. Each concern has its own change signal, so
// a room push that changes nothing the shell shows redraws nothing.
class HomeViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool compact READ compact NOTIFY layoutChanged)
    Q_PROPERTY(double bodyInset READ bodyInset NOTIFY layoutChanged)
    Q_PROPERTY(double bodyVerticalInset READ bodyVerticalInset NOTIFY layoutChanged)
    Q_PROPERTY(double membersDialogWidth READ membersDialogWidth NOTIFY layoutChanged)
    Q_PROPERTY(double infoDialogWidth READ infoDialogWidth NOTIFY layoutChanged)
    Q_PROPERTY(double infoQrSize READ infoQrSize NOTIFY layoutChanged)
    Q_PROPERTY(double aiCommandDialogWidth READ aiCommandDialogWidth NOTIFY layoutChanged)
    Q_PROPERTY(double confirmDialogWidth READ confirmDialogWidth NOTIFY layoutChanged)
    Q_PROPERTY(double profileSheetWidth READ profileSheetWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool fullScreen READ fullScreen WRITE setFullScreen NOTIFY fullScreenChanged)
    Q_PROPERTY(QString fullScreenTooltip READ fullScreenTooltip NOTIFY fullScreenChanged)
    Q_PROPERTY(QString fullScreenGlyph READ fullScreenGlyph NOTIFY fullScreenChanged)
    Q_PROPERTY(QString body READ bodyName NOTIFY bodyChanged)
    Q_PROPERTY(QString reconnectAttemptText READ reconnectAttemptText NOTIFY bodyChanged)
    Q_PROPERTY(QStringList actions READ actions NOTIFY actionsChanged)
    Q_PROPERTY(bool showBottomNav READ showBottomNav NOTIFY actionsChanged)
    Q_PROPERTY(bool inRoom READ inRoom NOTIFY roomChanged)
    Q_PROPERTY(QString roomName READ roomName NOTIFY roomChanged)
    Q_PROPERTY(int memberCount READ memberCount NOTIFY roomChanged)
    Q_PROPERTY(QString membersTooltip READ membersTooltip NOTIFY roomChanged)
    // A count badge from two members on, the plain group icon below.
    Q_PROPERTY(bool membersBadgeShown READ membersBadgeShown NOTIFY roomChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY profileChanged)
    Q_PROPERTY(QString profileLabel READ profileLabel NOTIFY profileChanged)
    Q_PROPERTY(QString profileTooltip READ profileTooltip NOTIFY profileChanged)
    Q_PROPERTY(QString userPictureUrl READ userPictureUrl NOTIFY profileChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(QString noticeTone READ noticeTone NOTIFY noticeChanged)
    Q_PROPERTY(bool showUpdateBanner READ showUpdateBanner NOTIFY updateChanged)
    Q_PROPERTY(QString updateBannerText READ updateBannerText NOTIFY updateChanged)
    Q_PROPERTY(bool updateIdle READ updateIdle NOTIFY updateChanged)

public:
    struct Inputs {
        Watched<ConnectionState> connection;
        Watched<std::shared_ptr<const protocol::Room>> room;
        Watched<AppUpdateState> update;
    };

    HomeViewModel(Inputs inputs, HomeCommands& commands, SnackBarController* snackBars,
                  QObject* parent = nullptr);

    double windowWidth() const { return windowWidth_; }
    void setWindowWidth(double width);
    bool compact() const { return isCompactWindow(windowWidth_); }
    double bodyInset() const { return homeBodyInset(windowWidth_); }
    double bodyVerticalInset() const { return compact() ? 8 : 20; }
    double membersDialogWidth() const;
    double infoDialogWidth() const;
    double infoQrSize() const;
    double aiCommandDialogWidth() const;
    double confirmDialogWidth() const { return korvanta::confirmDialogWidth(windowWidth_); }
    double profileSheetWidth() const { return korvanta::profileSheetWidth(windowWidth_); }
    bool fullScreen() const { return fullScreen_; }
    void setFullScreen(bool fullScreen);
    QString fullScreenTooltip() const { return korvanta::fullScreenTooltip(fullScreen_); }
    QString fullScreenGlyph() const;

    HomeBody body() const { return shown_.body; }
    QString bodyName() const;
    QString reconnectAttemptText() const { return korvanta::reconnectAttemptText(shown_.attempt); }
    QStringList actions() const { return shown_.actions; }
    bool showBottomNav() const { return shown_.bottomNav; }
    bool inRoom() const { return shown_.inRoom; }
    QString roomName() const { return shown_.roomName; }
    int memberCount() const { return shown_.memberCount; }
    QString membersTooltip() const { return korvanta::membersTooltip(memberCount()); }
    bool membersBadgeShown() const { return memberCount() >= 2; }
    QString userName() const { return shown_.userName; }
    // The name only where the window has room for it.
    QString profileLabel() const { return compact() ? QString() : userName(); }
    QString profileTooltip() const { return QStringLiteral("Profile (%1)").arg(embeddedName(userName())); }
    QString userPictureUrl() const { return shown_.userPictureUrl; }
    QString notice() const { return shown_.notice; }
    QString noticeTone() const;

    bool showUpdateBanner() const { return update_.showBanner(); }
    QString updateBannerText() const { return korvanta::updateBannerText(update_); }
    bool updateIdle() const { return update_.phase == UpdatePhase::idle; }

    Q_INVOKABLE void clearNotice();
    Q_INVOKABLE void leaveRoom();
    Q_INVOKABLE void retryNow();
    Q_INVOKABLE void dismissUpdate();
    // "Update": asks through updateConfirmationRequested when an update
    // waits in the idle phase; the dialog answers with answerUpdate.
    Q_INVOKABLE void requestUpdate();
    Q_INVOKABLE void answerUpdate(bool yes);

Q_SIGNALS:
    void layoutChanged();
    void fullScreenChanged();
    void bodyChanged();
    void actionsChanged();
    void roomChanged();
    void profileChanged();
    void noticeChanged();
    void updateChanged();
    void updateConfirmationRequested(const QString& title, const QString& text);

private:
    // What the shell shows, derived from the session, the room and the window.
    struct Shown {
        HomeBody body = HomeBody::connectForm;
        int attempt = 0;
        QStringList actions;
        bool bottomNav = false;
        bool inRoom = false;
        QString roomName;
        int memberCount = 0;
        QString userName;
        QString userPictureUrl;
        QString notice;
        AppNoticeTone tone = AppNoticeTone::error;
    };
    Shown derive() const;
    void refresh();
    static QCoro::Task<> runUpdate(QPointer<HomeViewModel> self);

    Inputs in_;
    HomeCommands& commands_;
    QPointer<SnackBarController> snackBars_;
    double windowWidth_ = 1280;
    bool fullScreen_ = false;
    Shown shown_;
    AppUpdateState update_;
};

}  // namespace korvanta
