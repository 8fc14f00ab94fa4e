#include "platform/keychain_key_value_store.h"

#include "core/completion.h"
#include "core/logging.h"
#include "protocol/errors.h"

#include <QDebug>
#include <QSettings>

#include <qt6keychain/keychain.h>

namespace korvanta {

namespace {

struct JobResult {
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString text;
};

// Runs one keychain job to its end. The job deletes itself after finished().
QCoro::Task<JobResult> runJob(QKeychain::Job* job) {
    auto done = Completion<JobResult>::create();
    QObject::connect(job, &QKeychain::Job::finished, job, [done](QKeychain::Job* finished) {
        JobResult result{finished->error(), finished->errorString(), {}};
        if (auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(finished))
            result.text = reader->textData();
        done->complete(std::move(result));
    });
    job->start();
    co_return co_await *done;
}

}  // namespace

KeychainKeyValueStore::KeychainKeyValueStore(QString service, std::unique_ptr<QSettings> settings)
    : service_(std::move(service)),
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
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key);
    const std::weak_ptr<const bool> alive = alive_;
    const JobResult result = co_await runJob(job);
    if (alive.expired()) co_return false;
    if (result.error == QKeychain::NoError || result.error == QKeychain::EntryNotFound) {
        track(key, QString());
        co_return true;
    }
    track(key, kRemoving);
    if (failure) *failure = result.errorText;
    co_return false;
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
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key);
    const std::weak_ptr<const bool> alive = alive_;
    const JobResult result = co_await runJob(job);
    if (result.error == QKeychain::NoError) {
        if (!alive.expired()) track(key, kHeld);
        co_return result.text;
    }
    if (result.error == QKeychain::EntryNotFound || alive.expired()) co_return std::nullopt;
    fallBackToMemory(result.errorText);
    co_return memory_.get(key);
}

QCoro::Task<> KeychainKeyValueStore::write(QString key, QString value) {
    if (!isSecret(key)) {
        settings_->setValue(key, value);
        settings_->sync();
        co_return;
    }
    if (!secretsInMemory_) {
        auto* job = new QKeychain::WritePasswordJob(service_);
        job->setKey(key);
        job->setTextData(value);
        const std::weak_ptr<const bool> alive = alive_;
        const JobResult result = co_await runJob(job);
        if (alive.expired()) co_return;
        if (result.error == QKeychain::NoError) {
            // The new value replaced whatever was left to remove.
            memory_.erase(key);
            track(key, kHeld);
            co_return;
        }
        fallBackToMemory(result.errorText);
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
    fallBackToMemory(failure);
    throw UserFacingError(
        "The sign-in saved on this computer could not be removed from the system's credential store. "
        "The app will not use it again and removes it at the next start.");
}

}  // namespace korvanta
