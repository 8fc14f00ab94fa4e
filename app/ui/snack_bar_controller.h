#pragma once

#include "platform/clock.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <functional>

namespace korvanta {

// The tone of a feedback message.
enum class AppToast { info, success, error };

QString appToastName(AppToast tone);

// The one feedback queue of the window, shown by one host in the root view.
// A new message replaces whatever is shown or waiting, so at most one bar is
// ever visible. A bar without an action closes after kDurationMs; one with an
// action stays until the action is pressed, the bar is closed or replaced.
// Info and success messages are shown too, so their "Undo" can be pressed.
class SnackBarController final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The snack bars are made by start-up")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString tone READ toneName NOTIFY changed)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)
    // Counts the bars shown, so the host restarts its entry animation for a
    // bar that replaces one with the same text.
    Q_PROPERTY(int serial READ serial NOTIFY changed)

public:
    static constexpr std::int64_t kDurationMs = 3000;

    explicit SnackBarController(Clock& clock, QObject* parent = nullptr) : QObject(parent), clock_(clock) {}

    // A label without a callback, or a callback without a label, adds no
    // action.
    void show(const QString& message, AppToast tone = AppToast::info, const QString& actionLabel = {},
              std::function<void()> onAction = {});

    bool shown() const { return shown_; }
    QString message() const { return message_; }
    AppToast tone() const { return tone_; }
    QString toneName() const { return appToastName(tone_); }
    QString actionLabel() const { return actionLabel_; }
    int serial() const { return serial_; }

    // QML calls these from the bar.
    Q_INVOKABLE void showMessage(const QString& message, const QString& tone);
    Q_INVOKABLE void triggerAction();
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();

private:
    void close();

    Clock& clock_;
    bool shown_ = false;
    QString message_;
    AppToast tone_ = AppToast::info;
    QString actionLabel_;
    std::function<void()> onAction_;
    int serial_ = 0;
    TimerHandle timeout_;
};

}  // namespace korvanta
