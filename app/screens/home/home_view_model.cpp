#include "screens/home/home_view_model.h"

#include "core/logging.h"
#include "ui/snack_bar_controller.h"

#include <QDebug>

#include <cmath>

namespace korvanta {

using Status = ConnectionState::Status;

HomeBody homeBody(Status status, int reconnectAttempt, bool inRoom) {
    switch (status) {
        case Status::idle:
        case Status::disconnected:
            return HomeBody::connectForm;
        case Status::connecting:
            return reconnectAttempt > 0 ? HomeBody::reconnectCard : HomeBody::connecting;
        case Status::authenticating:
            return reconnectAttempt > 0 ? HomeBody::reconnectCard : HomeBody::authenticating;
        case Status::ready:
            return inRoom ? HomeBody::room : HomeBody::lobby;
    }
    return HomeBody::connectForm;
}

std::vector<HomeAction> homeActions(Status status, bool inRoom, bool compact, bool signedIn) {
    std::vector<HomeAction> actions;
    const bool ready = status == Status::ready;
    if (ready && !inRoom) actions.push_back(HomeAction::library);
    if (ready) actions.push_back(HomeAction::aiCommand);
    if (ready && inRoom && compact) actions.push_back(HomeAction::roomActionsMenu);
    if (ready && inRoom && !compact) {
        actions.push_back(HomeAction::members);
        actions.push_back(HomeAction::leaveRoom);
    }
    actions.push_back(HomeAction::fullScreen);
    if (signedIn) actions.push_back(HomeAction::profile);
    return actions;
}

QString homeActionName(HomeAction action) {
    switch (action) {
        case HomeAction::library:
            return QStringLiteral("library");
        case HomeAction::aiCommand:
            return QStringLiteral("aiCommand");
        case HomeAction::roomActionsMenu:
            return QStringLiteral("roomActions");
        case HomeAction::members:
            return QStringLiteral("members");
        case HomeAction::leaveRoom:
            return QStringLiteral("leaveRoom");
        case HomeAction::fullScreen:
            return QStringLiteral("fullScreen");
        case HomeAction::profile:
            return QStringLiteral("profile");
    }
    return {};
}

bool isCompactWindow(double windowWidth) {
    return windowWidth < 600;
}

double homeBodyInset(double windowWidth) {
    return isCompactWindow(windowWidth) ? 12 : 20;
}

bool showsRoomBottomNav(Status status, bool inRoom, double windowWidth) {
    return status == Status::ready && inRoom && windowWidth - 2 * homeBodyInset(windowWidth) < 900;
}

QString reconnectAttemptText(int attempt) {
    return attempt <= 1 ? QStringLiteral("First retry") : QStringLiteral("Attempt %1").arg(attempt);
}

QString membersTooltip(int memberCount) {
    return QStringLiteral("Members (%1)").arg(memberCount);
}

QString fullScreenTooltip(bool fullScreen) {
    return fullScreen ? QStringLiteral("Exit fullscreen (F11)") : QStringLiteral("Fullscreen (F11)");
}

QString updateBannerText(const AppUpdateState& state) {
    if (!state.available) return {};
    switch (state.phase) {
        case UpdatePhase::idle:
            return QStringLiteral("Update available — Korvanta ") + state.available->version;
        case UpdatePhase::downloading:
            if (!state.progress) return QStringLiteral("Downloading update…");
            return QStringLiteral("Downloading update… %1%")
                .arg(static_cast<int>(std::lround(*state.progress * 100)));
        case UpdatePhase::launching:
            return QStringLiteral("Starting the installer…");
    }
    return {};
}

namespace {
std::optional<QString>& lastLoggedBanner() {
    static std::optional<QString> last;
    return last;
}
}  // namespace

bool noteErrorBanner(const QString& message) {
    std::optional<QString>& last = lastLoggedBanner();
    if (last == message) return false;
    last = message;
    qCDebug(lcApp).noquote() << "[error-banner]" << message;
    return true;
}

void resetErrorBannerLogForTesting() {
    lastLoggedBanner().reset();
}

HomeViewModel::HomeViewModel(Inputs inputs, Commands commands, SnackBarController* snackBars, QObject* parent)
    : QObject(parent), in_(std::move(inputs)), commands_(std::move(commands)), snackBars_(snackBars) {
    for (Notifier* n : {in_.connection.changes, in_.room.changes})
        if (n) connect(n, &Notifier::changed, this, &HomeViewModel::refresh);
    if (in_.update.changes)
        connect(in_.update.changes, &Notifier::changed, this, [this] {
            update_ = in_.update();
            Q_EMIT updateChanged();
        });
    update_ = in_.update();
    refresh();
}

void HomeViewModel::refresh() {
    state_ = in_.connection();
    room_ = in_.room();
    if (state_.lastError) noteErrorBanner(*state_.lastError);
    Q_EMIT stateChanged();
}

void HomeViewModel::setWindowWidth(double width) {
    if (width == windowWidth_) return;
    windowWidth_ = width;
    Q_EMIT layoutChanged();
    Q_EMIT stateChanged();
}

HomeBody HomeViewModel::body() const {
    return homeBody(state_.status, state_.reconnectAttempt, inRoom());
}

QString HomeViewModel::bodyName() const {
    switch (body()) {
        case HomeBody::connectForm:
            return QStringLiteral("connect");
        case HomeBody::reconnectCard:
            return QStringLiteral("reconnect");
        case HomeBody::connecting:
            return QStringLiteral("connecting");
        case HomeBody::authenticating:
            return QStringLiteral("authenticating");
        case HomeBody::lobby:
            return QStringLiteral("lobby");
        case HomeBody::room:
            return QStringLiteral("room");
    }
    return {};
}

QString HomeViewModel::reconnectAttemptText() const {
    return korvanta::reconnectAttemptText(state_.reconnectAttempt);
}

QStringList HomeViewModel::actions() const {
    QStringList names;
    for (HomeAction action : homeActions(state_.status, inRoom(), compact(), state_.user.has_value()))
        names << homeActionName(action);
    return names;
}

bool HomeViewModel::showBottomNav() const {
    return showsRoomBottomNav(state_.status, inRoom(), windowWidth_);
}

QString HomeViewModel::roomName() const {
    return room_ ? QString::fromStdString(room_->name) : QString();
}
int HomeViewModel::memberCount() const {
    return room_ ? static_cast<int>(room_->members.size()) : 0;
}
QString HomeViewModel::userName() const {
    return state_.user ? QString::fromStdString(state_.user->displayName) : QString();
}

QString HomeViewModel::noticeTone() const {
    switch (state_.lastNoticeTone) {
        case AppNoticeTone::info:
            return QStringLiteral("info");
        case AppNoticeTone::warning:
            return QStringLiteral("warning");
        case AppNoticeTone::error:
            return QStringLiteral("error");
    }
    return QStringLiteral("error");
}

void HomeViewModel::clearNotice() {
    if (commands_.clearError) commands_.clearError();
}
void HomeViewModel::leaveRoom() {
    if (commands_.leaveRoom) commands_.leaveRoom();
}
void HomeViewModel::retryNow() {
    if (commands_.retryNow) commands_.retryNow();
}
void HomeViewModel::dismissUpdate() {
    if (commands_.dismissUpdate) commands_.dismissUpdate();
}

void HomeViewModel::requestUpdate() {
    const AppUpdateState state = in_.update();
    if (!state.available || state.phase != UpdatePhase::idle) return;
    Q_EMIT updateConfirmationRequested(
        QStringLiteral("Update Korvanta?"),
        QStringLiteral("Version %1 will download and install. The app closes and reopens by itself when the "
                       "update finishes.")
            .arg(state.available->version));
}

void HomeViewModel::answerUpdate(bool yes) {
    if (!yes || !commands_.runUpdate) return;
    runUpdate(QPointer<HomeViewModel>(this));
}

QCoro::Task<> HomeViewModel::runUpdate(QPointer<HomeViewModel> self) {
    const std::optional<QString> failure = co_await self->commands_.runUpdate();
    if (!self || !failure) co_return;
    if (self->snackBars_) self->snackBars_->show(*failure, AppToast::error);
}

}  // namespace korvanta
