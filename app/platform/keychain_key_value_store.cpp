#include "platform/keychain_key_value_store.h"

#include "core/completion.h"
#include "core/logging.h"
#include "protocol/errors.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QSettings>

#include <qt6keychain/keychain.h>

#if defined(Q_OS_LINUX)
#include <QCoroDBusPendingReply>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingReply>
#endif

namespace korvanta {

namespace {

// Runs one keychain job to its end. The job deletes itself after finished().
QCoro::Task<CredentialStore::Result> runJob(QKeychain::Job* job) {
    using Outcome = CredentialStore::Outcome;
    auto done = Completion<CredentialStore::Result>::create();
    QObject::connect(job, &QKeychain::Job::finished, job, [done](QKeychain::Job* finished) {
        CredentialStore::Result result;
        switch (finished->error()) {
            case QKeychain::NoError:
                result.outcome = Outcome::done;
                break;
            case QKeychain::EntryNotFound:
                result.outcome = Outcome::notFound;
                break;
            default:
                result.outcome = Outcome::failed;
                result.failure = finished->errorString();
                break;
        }
        if (auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(finished))
            result.value = reader->textData();
        done->complete(std::move(result));
    });
    job->start();
    co_return co_await *done;
}

#if defined(Q_OS_LINUX)
// Asks the Secret Service which entries it keeps under the attributes
// QtKeychain files them by, locked ones included (a search lists them
// without unlocking anything, so no password prompt comes up). Nothing when
// no Secret Service answers: the store there is another one.
QCoro::Task<std::optional<bool>> secretServiceKeeps(QString service, QString key) {
    using Attributes = QMap<QString, QString>;
    static const bool registered = [] {
        qDBusRegisterMetaType<Attributes>();
        qDBusRegisterMetaType<QList<QDBusObjectPath>>();
        return true;
    }();
    Q_UNUSED(registered);
    QDBusMessage search = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    search << QVariant::fromValue(
        Attributes{{QStringLiteral("user"), key}, {QStringLiteral("server"), service}});
    QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> reply =
        QDBusConnection::sessionBus().asyncCall(search);
    co_await reply;
    if (reply.isError()) co_return std::nullopt;
    co_return !reply.argumentAt<0>().isEmpty() || !reply.argumentAt<1>().isEmpty();
}
#endif

// Each job is an object of its own: nothing here is touched once a job has
// started, so a job may outlive this store.
class SystemCredentialStore final : public CredentialStore {
public:
    explicit SystemCredentialStore(QString service) : service_(std::move(service)) {}

    QCoro::Task<Result> read(QString key) override {
        auto* job = new QKeychain::ReadPasswordJob(service_);
        job->setKey(key);
        return runJob(job);
    }
    QCoro::Task<Result> write(QString key, QString value) override {
        auto* job = new QKeychain::WritePasswordJob(service_);
        job->setKey(key);
        job->setTextData(value);
        return runJob(job);
    }
    QCoro::Task<Result> remove(QString key) override {
        auto* job = new QKeychain::DeletePasswordJob(service_);
        job->setKey(key);
        return runJob(job);
    }
#if defined(Q_OS_LINUX)
    QCoro::Task<Result> held(QString key) override {
        return heldIn(service_, std::move(key));
    }
#endif

private:
#if defined(Q_OS_LINUX)
    // By value: the search may outlive this store.
    static QCoro::Task<Result> heldIn(QString service, QString key) {
        const std::optional<bool> keeps = co_await secretServiceKeeps(service, key);
        if (keeps) co_return Result{*keeps ? Outcome::done : Outcome::notFound, {}, {}};
        auto* job = new QKeychain::ReadPasswordJob(service);
        job->setKey(key);
        co_return co_await runJob(job);
    }
#endif
    QString service_;
};

}  // namespace

std::unique_ptr<CredentialStore> makeSystemCredentialStore(QString service) {
    return std::make_unique<SystemCredentialStore>(std::move(service));
}

KeychainKeyValueStore::KeychainKeyValueStore(QString service, std::unique_ptr<QSettings> settings,
                                             std::unique_ptr<CredentialStore> credentials)
    : credentials_(credentials ? std::move(credentials) : makeSystemCredentialStore(std::move(service))),
      settings_(settings ? std::move(settings) : std::make_unique<QSettings>()) {}

KeychainKeyValueStore::~KeychainKeyValueStore() = default;

namespace {
const auto kHeld = QStringLiteral("held");
const auto kRemoving = QStringLiteral("removing");
}  // namespace

bool KeychainKeyValueStore::isSecret(const QString& key) {
    return key == QLatin1String("session_token") || key == QLatin1String("session_user_json") ||
           key == QLatin1String("session_server_url");
}

QString KeychainKeyValueStore::trackingKey(const QString& key) {
    return QStringLiteral("credential_store/") + key;
}

QString KeychainKeyValueStore::tracked(const QString& key) const {
    return settings_->value(trackingKey(key)).toString();
}

void KeychainKeyValueStore::track(const QString& key, const QString& state) {
    if (tracked(key) == state) return;
    if (state.isEmpty()) {
        settings_->remove(trackingKey(key));
    } else {
        settings_->setValue(trackingKey(key), state);
    }
    settings_->sync();
}

QCoro::Task<bool> KeychainKeyValueStore::deleteFromKeychain(QString key, QString* failure) {
    // "Not found" proves nothing about an entry this app put there: a locked
    // keyring hides its entries from a deletion that then finds none. Only a
    // key the store never knew to hold is taken as gone on "not found".
    const bool knownHeld = !tracked(key).isEmpty();
    const std::weak_ptr<const bool> alive = alive_;
    const CredentialStore::Result result = co_await credentials_->remove(key);
    if (alive.expired()) co_return false;
    using Outcome = CredentialStore::Outcome;
    QString reason;
    if (result.outcome == Outcome::done || (result.outcome == Outcome::notFound && !knownHeld)) {
        // A store may say "removed" and keep the entry (a locked Secret
        // Service collection does, and then hides it from a read too): it
        // is gone only once the store no longer keeps it.
        const CredentialStore::Result check = co_await credentials_->held(key);
        if (alive.expired()) co_return false;
        if (check.outcome == Outcome::notFound) {
            track(key, QString());
            lastKnown_.remove(key);
            co_return true;
        }
        if (check.outcome == Outcome::done) {
            const QString kept = check.value.isEmpty() ? lastKnown_.value(key) : check.value;
            if (!kept.isEmpty()) markEnded(key, kept);
            reason = QStringLiteral("the store said it was removed, yet still holds it");
        } else {
            reason =
                QStringLiteral("the store said it was removed, yet could not confirm it: ") + check.failure;
        }
    } else {
        reason = result.outcome == Outcome::notFound
                     ? QStringLiteral("the entry it holds was not found (a locked store hides its entries)")
                     : result.failure;
    }
    track(key, kRemoving);
    if (failure) *failure = reason;
    co_return false;
}

QString KeychainKeyValueStore::endedKey(const QString& key) {
    return QStringLiteral("credential_store/ended/") + key;
}

namespace {
QString fingerprint(const QString& value) {
    return QString::fromLatin1(QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Sha256).toHex());
}
}  // namespace

void KeychainKeyValueStore::markEnded(const QString& key, const QString& value) {
    settings_->setValue(endedKey(key), fingerprint(value));
    settings_->sync();
}

void KeychainKeyValueStore::endMark(const QString& key) {
    settings_->remove(endedKey(key));
    settings_->sync();
}

bool KeychainKeyValueStore::wasEnded(const QString& key, const QString& value) const {
    const QString mark = settings_->value(endedKey(key)).toString();
    return !mark.isEmpty() && mark == fingerprint(value);
}

void KeychainKeyValueStore::fallBackToMemory(const QString& reason) {
    if (secretsInMemory_) return;
    secretsInMemory_ = true;
    qCDebug(lcStore).noquote() << "[store] no credential store answered (" + reason +
                                      "); the session is kept in memory for this run only";
}

QCoro::Task<std::optional<QString>> KeychainKeyValueStore::read(QString key) {
    if (!isSecret(key)) {
        const QVariant value = settings_->value(key);
        if (!value.isValid()) co_return std::nullopt;
        co_return value.toString();
    }
    if (tracked(key) == kRemoving) {
        // A sign-out could not remove it: try again, and never hand out
        // what the credential store still holds.
        const std::optional<QString> own = memory_.get(key);
        const std::weak_ptr<const bool> alive = alive_;
        QString failure;
        const bool removed = co_await deleteFromKeychain(key, &failure);
        if (alive.expired()) co_return std::nullopt;
        if (!removed) {
            qCDebug(lcStore).noquote()
                << "[store] a removed secret is still in the credential store:" << failure;
        }
        co_return own;
    }
    if (secretsInMemory_) co_return memory_.get(key);
    const std::weak_ptr<const bool> alive = alive_;
    const CredentialStore::Result result = co_await credentials_->read(key);
    if (result.outcome == CredentialStore::Outcome::done) {
        if (alive.expired()) co_return std::nullopt;
        if (wasEnded(key, result.value)) {
            // A sign-in that was ended and that the store would not let go
            // of: never used again, and removed once the store lets us.
            track(key, kRemoving);
            QString failure;
            co_await deleteFromKeychain(key, &failure);
            co_return std::nullopt;
        }
        track(key, kHeld);
        lastKnown_.insert(key, result.value);
        co_return result.value;
    }
    if (result.outcome == CredentialStore::Outcome::notFound || alive.expired()) co_return std::nullopt;
    fallBackToMemory(result.failure);
    co_return memory_.get(key);
}

QCoro::Task<> KeychainKeyValueStore::write(QString key, QString value) {
    if (!isSecret(key)) {
        settings_->setValue(key, value);
        settings_->sync();
        co_return;
    }
    if (!secretsInMemory_) {
        const std::weak_ptr<const bool> alive = alive_;
        const CredentialStore::Result result = co_await credentials_->write(key, value);
        if (alive.expired()) co_return;
        if (result.outcome == CredentialStore::Outcome::done) {
            // The new value replaced whatever was left to remove. A sign-in
            // that writes again the very value a refused sign-out marked
            // (the same user, the same server) is a new sign-in, not the old
            // one coming back: its mark ends. Any other mark goes on refusing
            // only the value it was made for.
            memory_.erase(key);
            track(key, kHeld);
            if (wasEnded(key, value)) endMark(key);
            lastKnown_.insert(key, value);
            co_return;
        }
        fallBackToMemory(result.failure);
    }
    memory_.set(key, value);
}

QCoro::Task<> KeychainKeyValueStore::remove(QString key) {
    if (!isSecret(key)) {
        settings_->remove(key);
        settings_->sync();
        co_return;
    }
    memory_.erase(key);
    // Without a credential store in this run, and nothing of this key known
    // to be in one, there is nothing to remove.
    if (secretsInMemory_ && tracked(key).isEmpty()) co_return;
    const std::weak_ptr<const bool> alive = alive_;
    QString failure;
    const bool removed = co_await deleteFromKeychain(key, &failure);
    if (removed || alive.expired()) co_return;
    // Refused, the key is marked and never handed out; the store itself
    // stays in use. A locked keyring refuses a removal yet takes the next
    // sign-in once it is unlocked, and that sign-in must reach it, not
    // this run's memory (which the next start would not find).
    qCDebug(lcStore).noquote() << "[store] a secret could not be removed from the credential store:"
                               << failure;
    throw UserFacingError(
        "The sign-in saved on this computer could not be removed from the system's credential store. "
        "The app will not use it again and removes it at the next start.");
}

}  // namespace korvanta
