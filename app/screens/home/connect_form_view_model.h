#pragma once

#include "core/watched.h"
#include "screens/home/home_commands.h"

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
    Q_PROPERTY(QString serverUrl READ serverUrl WRITE setServerUrl NOTIFY serverUrlChanged)
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(bool advanced READ advanced WRITE setAdvanced NOTIFY advancedChanged)
    // "Hide advanced" under an up chevron while open, "Advanced" under a
    // down one while closed; the chevron is an icon of the icon font.
    Q_PROPERTY(QString advancedToggleText READ advancedToggleText NOTIFY advancedChanged)
    Q_PROPERTY(QString advancedToggleGlyph READ advancedToggleGlyph NOTIFY advancedChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    // The stored session (loaded once through the commands) prefills the
    // name of a developer session.
    ConnectFormViewModel(Watched<QString> serverUrl, HomeCommands& commands, QObject* parent = nullptr);

    QString serverUrl() const { return serverUrl_; }
    void setServerUrl(const QString& url);
    QString displayName() const { return displayName_; }
    void setDisplayName(const QString& name);
    bool advanced() const { return advanced_; }
    void setAdvanced(bool advanced);
    QString advancedToggleText() const {
        return advanced_ ? QStringLiteral("Hide advanced") : QStringLiteral("Advanced");
    }
    QString advancedToggleGlyph() const {
        return advanced_ ? QStringLiteral("\ue5ce") : QStringLiteral("\ue5cf");
    }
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
    void serverUrlChanged();
    void displayNameChanged();
    void advancedChanged();
    void busyChanged();
    void errorChanged();

private:
    void followServerUrl();
    void setBusy(bool busy);
    void setError(QString error);
    static QCoro::Task<> prefillName(QPointer<ConnectFormViewModel> self);
    static QCoro::Task<> runSignIn(QPointer<ConnectFormViewModel> self, bool google, QString argument);

    Watched<QString> serverUrlSource_;
    HomeCommands& commands_;
    QString serverUrl_;
    QString displayName_;
    bool advanced_ = false;
    bool busy_ = false;
    QString error_;
};

}  // namespace korvanta
