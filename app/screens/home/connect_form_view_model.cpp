#include "screens/home/connect_form_view_model.h"

#include "protocol/humanize_error.h"
#include "services/auth/auth_service.h"
#include "services/http/rest_conventions.h"

namespace korvanta {

ConnectFormViewModel::ConnectFormViewModel(Watched<QString> serverUrl, HomeCommands& commands,
                                           QObject* parent)
    : QObject(parent), serverUrlSource_(std::move(serverUrl)), commands_(commands) {
    serverUrl_ = serverUrlSource_();
    if (serverUrlSource_.changes)
        connect(serverUrlSource_.changes, &Notifier::changed, this, &ConnectFormViewModel::followServerUrl);
    prefillName(QPointer<ConnectFormViewModel>(this));
}

void ConnectFormViewModel::followServerUrl() {
    setServerUrl(serverUrlSource_());
}

QCoro::Task<> ConnectFormViewModel::prefillName(QPointer<ConnectFormViewModel> self) {
    std::optional<Session> stored;
    try {
        stored = co_await self->commands_.loadStoredSession();
    } catch (...) {
        co_return;  // a store that cannot be read prefills nothing
    }
    if (!self || !stored || stored->sessionToken || !self->displayName_.isEmpty()) co_return;
    self->setDisplayName(stored->user.displayName);
}

void ConnectFormViewModel::setServerUrl(const QString& url) {
    if (url == serverUrl_) return;
    serverUrl_ = url;
    Q_EMIT serverUrlChanged();
}

void ConnectFormViewModel::setDisplayName(const QString& name) {
    if (name == displayName_) return;
    displayName_ = name;
    Q_EMIT displayNameChanged();
}

void ConnectFormViewModel::setAdvanced(bool advanced) {
    if (advanced == advanced_) return;
    advanced_ = advanced;
    Q_EMIT advancedChanged();
}

void ConnectFormViewModel::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    Q_EMIT busyChanged();
}

void ConnectFormViewModel::setError(QString error) {
    if (error == error_) return;
    error_ = std::move(error);
    Q_EMIT errorChanged();
}

void ConnectFormViewModel::clearError() {
    setError(QString());
}

void ConnectFormViewModel::persistServerUrl() {
    // The notifier answers synchronously; its listener above puts a default
    // that replaced an empty entry back into the field.
    commands_.storeServerUrl(serverUrl_.trimmed());
}

void ConnectFormViewModel::signInWithGoogle() {
    if (busy_) return;
    persistServerUrl();
    runSignIn(QPointer<ConnectFormViewModel>(this), true, wsUrlToHttpBase(serverUrl_.trimmed()));
}

void ConnectFormViewModel::signInDev() {
    if (busy_) return;
    const QString name = displayName_.trimmed();
    if (name.isEmpty()) return;
    persistServerUrl();
    runSignIn(QPointer<ConnectFormViewModel>(this), false, name);
}

QCoro::Task<> ConnectFormViewModel::runSignIn(QPointer<ConnectFormViewModel> self, bool google,
                                              QString argument) {
    self->setBusy(true);
    self->setError(QString());
    HomeCommands& commands = self->commands_;
    std::optional<QString> failure;
    try {
        if (google) {
            co_await commands.signInWithGoogle(argument);
        } else {
            co_await commands.signInDev(argument);
        }
    } catch (const SignInException& refused) {
        failure = QString::fromStdString(refused.forUser());
    } catch (...) {
        failure = QString::fromStdString(protocol::humanizeError(std::current_exception()));
    }
    if (!self) co_return;
    if (failure) self->setError(*failure);
    self->setBusy(false);
}

}  // namespace korvanta
