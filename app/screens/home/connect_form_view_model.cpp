#include "screens/home/connect_form_view_model.h"

#include "protocol/humanize_error.h"
#include "services/http/rest_conventions.h"

namespace korvanta {

ConnectFormViewModel::ConnectFormViewModel(Inputs inputs, Commands commands, QObject* parent)
    : QObject(parent), in_(std::move(inputs)), commands_(std::move(commands)) {
    serverUrl_ = in_.serverUrl();
    if (in_.serverUrl.changes)
        connect(in_.serverUrl.changes, &Notifier::changed, this, &ConnectFormViewModel::followServerUrl);
    if (in_.loadStoredSession) prefillName(QPointer<ConnectFormViewModel>(this));
}

void ConnectFormViewModel::followServerUrl() {
    const QString url = in_.serverUrl();
    if (url == serverUrl_) return;
    serverUrl_ = url;
    Q_EMIT changed();
}

QCoro::Task<> ConnectFormViewModel::prefillName(QPointer<ConnectFormViewModel> self) {
    std::optional<Session> stored;
    try {
        stored = co_await self->in_.loadStoredSession();
    } catch (...) {
        co_return;  // a store that cannot be read prefills nothing
    }
    if (!self || !stored || stored->sessionToken || !self->displayName_.isEmpty()) co_return;
    self->displayName_ = stored->user.displayName;
    Q_EMIT self->changed();
}

void ConnectFormViewModel::setServerUrl(const QString& url) {
    if (url == serverUrl_) return;
    serverUrl_ = url;
    Q_EMIT changed();
}

void ConnectFormViewModel::setDisplayName(const QString& name) {
    if (name == displayName_) return;
    displayName_ = name;
    Q_EMIT changed();
}

void ConnectFormViewModel::setAdvanced(bool advanced) {
    if (advanced == advanced_) return;
    advanced_ = advanced;
    Q_EMIT changed();
}

void ConnectFormViewModel::clearError() {
    if (error_.isEmpty()) return;
    error_.clear();
    Q_EMIT changed();
}

void ConnectFormViewModel::persistServerUrl() {
    // The notifier answers synchronously; its listener above puts a default
    // that replaced an empty entry back into the field.
    if (commands_.storeServerUrl) commands_.storeServerUrl(serverUrl_.trimmed());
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
    self->busy_ = true;
    self->error_.clear();
    Q_EMIT self->changed();
    std::optional<QString> failure;
    try {
        auto run = google ? self->commands_.signInWithGoogle : self->commands_.signInDev;
        if (run) co_await run(argument);
    } catch (...) {
        failure = QString::fromStdString(protocol::humanizeError(std::current_exception()));
    }
    if (!self) co_return;
    if (failure) self->error_ = *failure;
    self->busy_ = false;
    Q_EMIT self->changed();
}

}  // namespace korvanta
