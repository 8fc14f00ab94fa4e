#include "snack_bar_controller.h"

#include "core/logging.h"

namespace korvanta {

QString appToastName(AppToast tone) {
    switch (tone) {
        case AppToast::success:
            return QStringLiteral("success");
        case AppToast::error:
            return QStringLiteral("error");
        case AppToast::info:
            break;
    }
    return QStringLiteral("info");
}

void SnackBarController::show(const QString& message, AppToast tone, const QString& actionLabel,
                              std::function<void()> onAction) {
    qCDebug(lcApp).noquote() << QStringLiteral("[snackbar/%1] %2").arg(appToastName(tone), message);
    const bool hasAction = !actionLabel.isEmpty() && onAction;
    timeout_.cancel();
    shown_ = true;
    message_ = message;
    tone_ = tone;
    actionLabel_ = hasAction ? actionLabel : QString();
    onAction_ = hasAction ? std::move(onAction) : std::function<void()>();
    ++serial_;
    if (!hasAction) timeout_ = clock_.singleShot(kDurationMs, [this] { close(); });
    Q_EMIT changed();
}

void SnackBarController::showMessage(const QString& message, const QString& tone) {
    const AppToast parsed = tone == QLatin1String("error")     ? AppToast::error
                            : tone == QLatin1String("success") ? AppToast::success
                                                               : AppToast::info;
    show(message, parsed);
}

void SnackBarController::triggerAction() {
    if (!shown_ || !onAction_) return;
    // Closed first: the action may show a bar of its own.
    std::function<void()> action = std::move(onAction_);
    close();
    action();
}

void SnackBarController::dismiss() {
    if (shown_) close();
}

void SnackBarController::close() {
    timeout_.cancel();
    shown_ = false;
    onAction_ = {};
    actionLabel_.clear();
    Q_EMIT changed();
}

}  // namespace korvanta
