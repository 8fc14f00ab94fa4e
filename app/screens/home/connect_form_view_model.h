#pragma once

#include "core/watched.h"
#include "state/session.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace korvanta {

// One sign-in form: made when the form is shown, destroyed when the session
// leaves idle or disconnected. A sign-in that finishes after that changes
// nothing (the guard is this object's lifetime).
class ConnectFormViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(QString serverUrl READ serverUrl WRITE setServerUrl NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY changed)
    Q_PROPERTY(bool advanced READ advanced WRITE setAdvanced NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    struct Inputs {
        Watched<QString> serverUrl;
        // The stored session, loaded once: a developer session prefills the name.
        std::function<QCoro::Task<std::optional<Session>>()> loadStoredSession;
    };
    struct Commands {
        // Stores the URL; an empty text makes the server URL fall back to its default.
        std::function<void(const QString& url)> storeServerUrl;
        // Each signs in, starts the connection and completes once it is ready.
        std::function<QCoro::Task<>(QString httpBase)> signInWithGoogle;
        std::function<QCoro::Task<>(QString displayName)> signInDev;
    };

    ConnectFormViewModel(Inputs inputs, Commands commands, QObject* parent = nullptr);

    QString serverUrl() const { return serverUrl_; }
    void setServerUrl(const QString& url);
    QString displayName() const { return displayName_; }
    void setDisplayName(const QString& name);
    bool advanced() const { return advanced_; }
    void setAdvanced(bool advanced);
    bool busy() const { return busy_; }
    QString error() const { return error_; }

    Q_INVOKABLE void toggleAdvanced() { setAdvanced(!advanced_); }
    Q_INVOKABLE void clearError();
    // Enter in the URL field: stores the URL, no sign-in.
    Q_INVOKABLE void persistServerUrl();
    Q_INVOKABLE void signInWithGoogle();
    // The button and Enter in the name field; Enter while a sign-in runs
    // would start a second one, so it is ignored like the disabled button.
    Q_INVOKABLE void signInDev();

Q_SIGNALS:
    void changed();

private:
    void followServerUrl();
    static QCoro::Task<> prefillName(QPointer<ConnectFormViewModel> self);
    static QCoro::Task<> runSignIn(QPointer<ConnectFormViewModel> self, bool google, QString argument);

    Inputs in_;
    Commands commands_;
    QString serverUrl_;
    QString displayName_;
    bool advanced_ = false;
    bool busy_ = false;
    QString error_;
};

}  // namespace korvanta
