#include "screens/home/linked_accounts_view_model.h"

#include "protocol/humanize_error.h"
#include "services/auth/browser_url.h"
#include "ui/route_stack.h"

namespace korvanta {

LinkedAccountsViewModel::LinkedAccountsViewModel(Inputs inputs, HomeCommands& commands, RouteStack* routes,
                                                 QObject* parent)
    : QObject(parent), in_(std::move(inputs)), commands_(commands), routes_(routes) {
    if (in_.accounts.changes)
        connect(in_.accounts.changes, &Notifier::changed, this, [this] {
            accounts_ = in_.accounts();
            Q_EMIT accountsChanged();
        });
    if (in_.appleMusicConfigured.changes)
        connect(in_.appleMusicConfigured.changes, &Notifier::changed, this,
                &LinkedAccountsViewModel::appleMusicShownChanged);
    accounts_ = in_.accounts();
}

const protocol::LinkedAccount* LinkedAccountsViewModel::accountFor(
    protocol::LinkedAccountPlatform platform) const {
    for (const protocol::LinkedAccount& account : accounts_)
        if (account.platform == platform) return &account;
    return nullptr;
}

namespace {
QString tileLine(const protocol::LinkedAccount* account, const QString& description) {
    if (account && account->linked && account->externalDisplayName)
        return QStringLiteral("Linked as ") + QString::fromStdString(*account->externalDisplayName);
    return description;
}
}  // namespace

bool LinkedAccountsViewModel::spotifyLinked() const {
    const auto* account = accountFor(protocol::LinkedAccountPlatform::spotify);
    return account && account->linked;
}
QString LinkedAccountsViewModel::spotifyLine() const {
    return tileLine(accountFor(protocol::LinkedAccountPlatform::spotify), kSpotifyDescription);
}
bool LinkedAccountsViewModel::appleMusicShown() const {
    return in_.appleMusicConfigured() == true;
}
bool LinkedAccountsViewModel::appleMusicLinked() const {
    const auto* account = accountFor(protocol::LinkedAccountPlatform::appleMusic);
    return account && account->linked;
}
QString LinkedAccountsViewModel::appleMusicLine() const {
    return tileLine(accountFor(protocol::LinkedAccountPlatform::appleMusic), kAppleMusicDescription);
}

void LinkedAccountsViewModel::setBusy(QString platform) {
    if (platform == busy_) return;
    busy_ = std::move(platform);
    Q_EMIT busyChanged();
}

void LinkedAccountsViewModel::setError(QString error) {
    if (error == error_) return;
    error_ = std::move(error);
    Q_EMIT errorChanged();
}

void LinkedAccountsViewModel::linkSpotify() {
    if (!in_.signedIn()) return;
    runLink(QPointer<LinkedAccountsViewModel>(this));
}

QCoro::Task<> LinkedAccountsViewModel::runLink(QPointer<LinkedAccountsViewModel> self) {
    self->setError(QString());
    self->setBusy(QStringLiteral("spotify"));
    HomeCommands& commands = self->commands_;
    std::optional<QString> failure;
    try {
        const QUrl consent = co_await commands.startSpotifyLink();
        if (!self) co_return;
        // A consent address the server hands over is opened only when it is
        // a web address the user could have typed themselves.
        const bool opened = isSafeBrowserUrl(consent) && commands.openBrowser(consent);
        if (!opened) failure = QStringLiteral("Could not open browser. URL: ") + consent.toString();
    } catch (...) {
        failure = QString::fromStdString(protocol::humanizeError(std::current_exception()));
    }
    if (!self) co_return;
    if (failure) self->setError(*failure);
    self->setBusy(QString());
}

void LinkedAccountsViewModel::linkAppleMusic() {
    commands_.openAppleMusicPlayer();
}

void LinkedAccountsViewModel::askUnlink(const QString& platform) {
    unlinkPlatform_ = platform;
    Q_EMIT unlinkAsked();
    // The question goes with the page that asked (this model's owner).
    if (dialogs_) dialogs_->openWith(QStringLiteral("unlink"), this, parent());
}

void LinkedAccountsViewModel::confirmUnlink() {
    if (unlinkPlatform_.isEmpty() || !in_.signedIn()) return;
    runUnlink(QPointer<LinkedAccountsViewModel>(this), unlinkPlatform_);
}

QCoro::Task<> LinkedAccountsViewModel::runUnlink(QPointer<LinkedAccountsViewModel> self, QString platform) {
    self->setError(QString());
    self->setBusy(platform);
    HomeCommands& commands = self->commands_;
    const auto saidElsewhere = self->in_.saidElsewhere;
    std::optional<QString> failure;
    try {
        co_await commands.unlinkPlatform(platform);
    } catch (...) {
        failure = QString::fromStdString(protocol::humanizeError(std::current_exception()));
    }
    if (!self) {
        // The account stays linked: the user still hears why.
        if (failure && saidElsewhere) saidElsewhere(QStringLiteral("Unlink failed: ") + *failure);
        co_return;
    }
    if (failure) self->setError(*failure);
    self->setBusy(QString());
}

void LinkedAccountsViewModel::youtubeSignIn() {
    commands_.showYouTubeSignIn();
}

}  // namespace korvanta
