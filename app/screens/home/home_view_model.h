#pragma once

#include "protocol/room.h"
#include "core/watched.h"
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

// The home screen's decisions: which body, which actions, which banners.
class HomeViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool compact READ compact NOTIFY layoutChanged)
    Q_PROPERTY(double bodyInset READ bodyInset NOTIFY layoutChanged)
    Q_PROPERTY(QString body READ bodyName NOTIFY stateChanged)
    Q_PROPERTY(QString reconnectAttemptText READ reconnectAttemptText NOTIFY stateChanged)
    Q_PROPERTY(QStringList actions READ actions NOTIFY stateChanged)
    Q_PROPERTY(bool showBottomNav READ showBottomNav NOTIFY stateChanged)
    Q_PROPERTY(bool inRoom READ inRoom NOTIFY stateChanged)
    Q_PROPERTY(QString roomName READ roomName NOTIFY stateChanged)
    Q_PROPERTY(int memberCount READ memberCount NOTIFY stateChanged)
    Q_PROPERTY(QString membersTooltip READ membersTooltip NOTIFY stateChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY stateChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY stateChanged)
    Q_PROPERTY(QString noticeTone READ noticeTone NOTIFY stateChanged)
    Q_PROPERTY(bool showUpdateBanner READ showUpdateBanner NOTIFY updateChanged)
    Q_PROPERTY(QString updateBannerText READ updateBannerText NOTIFY updateChanged)
    Q_PROPERTY(bool updateIdle READ updateIdle NOTIFY updateChanged)

public:
    struct Inputs {
        Watched<ConnectionState> connection;
        Watched<std::shared_ptr<const protocol::Room>> room;
        Watched<AppUpdateState> update;
    };
    struct Commands {
        std::function<void()> clearError;
        std::function<void()> leaveRoom;
        std::function<void()> retryNow;
        // Completes with a message when the update failed.
        std::function<QCoro::Task<std::optional<QString>>()> runUpdate;
        std::function<void()> dismissUpdate;
    };

    HomeViewModel(Inputs inputs, Commands commands, SnackBarController* snackBars, QObject* parent = nullptr);

    double windowWidth() const { return windowWidth_; }
    void setWindowWidth(double width);
    bool compact() const { return isCompactWindow(windowWidth_); }
    double bodyInset() const { return homeBodyInset(windowWidth_); }

    HomeBody body() const;
    QString bodyName() const;
    QString reconnectAttemptText() const;
    QStringList actions() const;
    bool showBottomNav() const;
    bool inRoom() const { return room_ != nullptr; }
    QString roomName() const;
    int memberCount() const;
    QString membersTooltip() const { return korvanta::membersTooltip(memberCount()); }
    QString userName() const;
    QString notice() const { return state_.lastError.value_or(QString()); }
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
    Q_INVOKABLE QString fullScreenTooltip(bool fullScreen) const {
        return korvanta::fullScreenTooltip(fullScreen);
    }

Q_SIGNALS:
    void layoutChanged();
    void stateChanged();
    void updateChanged();
    void updateConfirmationRequested(const QString& title, const QString& text);

private:
    void refresh();
    static QCoro::Task<> runUpdate(QPointer<HomeViewModel> self);

    Inputs in_;
    Commands commands_;
    QPointer<SnackBarController> snackBars_;
    double windowWidth_ = 1280;
    ConnectionState state_;
    std::shared_ptr<const protocol::Room> room_;
    AppUpdateState update_;
};

}  // namespace korvanta
