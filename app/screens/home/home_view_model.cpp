#include "screens/home/home_view_model.h"

#include "core/logging.h"
#include "screens/account/room_pane_logic.h"
#include "screens/account/voice_logic.h"
#include "ui/snack_bar_controller.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <utility>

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

double confirmDialogWidth(double windowWidth) {
    return std::min(windowWidth - 32, 420.0);
}

double profileSheetWidth(double windowWidth) {
    return std::min(windowWidth, 440.0);
}

HomeViewModel::HomeViewModel(Inputs inputs, HomeCommands& commands, SnackBarController* snackBars,
                             QObject* parent)
    : QObject(parent), in_(std::move(inputs)), commands_(commands), snackBars_(snackBars) {
    for (Notifier* n : {in_.connection.changes, in_.room.changes})
        if (n) connect(n, &Notifier::changed, this, &HomeViewModel::refresh);
    if (in_.update.changes)
        connect(in_.update.changes, &Notifier::changed, this, [this] {
            update_ = in_.update();
            Q_EMIT updateChanged();
        });
    update_ = in_.update();
    shown_ = derive();
    if (!shown_.notice.isEmpty()) noteErrorBanner(shown_.notice);
}

HomeViewModel::Shown HomeViewModel::derive() const {
    const ConnectionState state = in_.connection();
    const auto room = in_.room();
    Shown shown;
    shown.inRoom = room != nullptr;
    shown.body = homeBody(state.status, state.reconnectAttempt, shown.inRoom);
    shown.attempt = state.reconnectAttempt;
    for (HomeAction action : homeActions(state.status, shown.inRoom, compact(), state.user.has_value()))
        shown.actions << homeActionName(action);
    shown.bottomNav = showsRoomBottomNav(state.status, shown.inRoom, windowWidth_);
    shown.roomName = room ? QString::fromStdString(room->name) : QString();
    shown.memberCount = room ? static_cast<int>(room->members.size()) : 0;
    shown.userName = state.user ? QString::fromStdString(state.user->displayName) : QString();
    shown.userPictureUrl =
        state.user && state.user->pictureUrl ? QString::fromStdString(*state.user->pictureUrl) : QString();
    shown.notice = state.lastError.value_or(QString());
    shown.tone = state.lastNoticeTone;
    return shown;
}

void HomeViewModel::refresh() {
    const Shown next = derive();
    if (!next.notice.isEmpty()) noteErrorBanner(next.notice);
    const Shown before = std::exchange(shown_, next);
    if (before.body != next.body || before.attempt != next.attempt) Q_EMIT bodyChanged();
    if (before.actions != next.actions || before.bottomNav != next.bottomNav) Q_EMIT actionsChanged();
    if (before.inRoom != next.inRoom || before.roomName != next.roomName ||
        before.memberCount != next.memberCount)
        Q_EMIT roomChanged();
    if (before.userName != next.userName || before.userPictureUrl != next.userPictureUrl)
        Q_EMIT profileChanged();
    if (before.notice != next.notice || before.tone != next.tone) Q_EMIT noticeChanged();
}

void HomeViewModel::setWindowWidth(double width) {
    if (width == windowWidth_) return;
    const bool wasCompact = compact();
    windowWidth_ = width;
    Q_EMIT layoutChanged();
    if (wasCompact != compact()) Q_EMIT profileChanged();
    refresh();
}

double HomeViewModel::membersDialogWidth() const {
    return account::membersDialogWidth(windowWidth_);
}

double HomeViewModel::infoDialogWidth() const {
    return account::infoDialogWidth(windowWidth_);
}

double HomeViewModel::infoQrSize() const {
    return account::infoDialogQrSize(windowWidth_);
}

double HomeViewModel::aiCommandDialogWidth() const {
    return account::aiCommandDialogWidth(windowWidth_);
}

void HomeViewModel::setFullScreen(bool fullScreen) {
    if (fullScreen == fullScreen_) return;
    fullScreen_ = fullScreen;
    Q_EMIT fullScreenChanged();
}

QString HomeViewModel::fullScreenGlyph() const {
    return fullScreen_ ? QStringLiteral("\ue5d1") : QStringLiteral("\ue5d0");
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

QString HomeViewModel::noticeTone() const {
    switch (shown_.tone) {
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
    commands_.clearError();
}
void HomeViewModel::leaveRoom() {
    commands_.leaveRoom();
}
void HomeViewModel::retryNow() {
    commands_.retryNow();
}
void HomeViewModel::dismissUpdate() {
    commands_.dismissUpdate();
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
    if (!yes) return;
    runUpdate(QPointer<HomeViewModel>(this));
}

QCoro::Task<> HomeViewModel::runUpdate(QPointer<HomeViewModel> self) {
    const std::optional<QString> failure = co_await self->commands_.runUpdate();
    if (!self || !failure) co_return;
    if (self->snackBars_) self->snackBars_->show(*failure, AppToast::error);
}

}  // namespace korvanta
