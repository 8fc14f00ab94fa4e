#include "screens/home/linked_accounts_view_model.h"

#include "protocol/humanize_error.h"
#include "services/auth/browser_url.h"

namespace korvanta {

LinkedAccountsViewModel::LinkedAccountsViewModel(Inputs inputs, Commands commands, QObject* parent)
    : QObject(parent), in_(std::move(inputs)), commands_(std::move(commands)) {
    const auto refresh = [this] {
        accounts_ = in_.accounts();
        Q_EMIT changed();
    };
    if (in_.accounts.changes) connect(in_.accounts.changes, &Notifier::changed, this, refresh);
    if (in_.appleMusicConfigured.changes)
        connect(in_.appleMusicConfigured.changes, &Notifier::changed, this,
                &LinkedAccountsViewModel::changed);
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
    busy_ = std::move(platform);
    Q_EMIT changed();
}

void LinkedAccountsViewModel::linkSpotify() {
    if (!commands_.signedIn || !commands_.signedIn() || !commands_.startSpotifyLink) return;
    runLink(QPointer<LinkedAccountsViewModel>(this));
}

QCoro::Task<> LinkedAccountsViewModel::runLink(QPointer<LinkedAccountsViewModel> self) {
    self->error_.clear();
    self->setBusy(QStringLiteral("spotify"));
    std::optional<QString> failure;
    try {
        const QUrl consent = co_await self->commands_.startSpotifyLink();
        if (!self) co_return;
        // A consent address the server hands over is opened only when it is
        // a web address the user could have typed themselves.
        const bool opened =
            isSafeBrowserUrl(consent) && self->commands_.openBrowser && self->commands_.openBrowser(consent);
        if (!opened) failure = QStringLiteral("Could not open browser. URL: ") + consent.toString();
    } catch (...) {
        failure = QString::fromStdString(protocol::humanizeError(std::current_exception()));
    }
    if (!self) co_return;
    if (failure) self->error_ = *failure;
    self->setBusy(QString());
}

void LinkedAccountsViewModel::linkAppleMusic() {
    if (commands_.openAppleMusicPlayer) commands_.openAppleMusicPlayer();
}

void LinkedAccountsViewModel::unlink(const QString& platform) {
    if (!commands_.signedIn || !commands_.signedIn() || !commands_.unlink) return;
    runUnlink(QPointer<LinkedAccountsViewModel>(this), platform);
}

QCoro::Task<> LinkedAccountsViewModel::runUnlink(QPointer<LinkedAccountsViewModel> self, QString platform) {
    self->error_.clear();
    self->setBusy(platform);
    std::optional<QString> failure;
    try {
        co_await self->commands_.unlink(platform);
    } catch (...) {
        failure = QString::fromStdString(protocol::humanizeError(std::current_exception()));
    }
    if (!self) co_return;
    if (failure) self->error_ = *failure;
    self->setBusy(QString());
}

void LinkedAccountsViewModel::youtubeSignIn() {
    if (commands_.showYouTubeSignIn) commands_.showYouTubeSignIn();
}

}  // namespace korvanta
