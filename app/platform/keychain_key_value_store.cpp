#include "platform/keychain_key_value_store.h"

#include "core/completion.h"
#include "core/logging.h"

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

bool KeychainKeyValueStore::isSecret(const QString& key) {
    return key == QLatin1String("session_token") || key == QLatin1String("session_user_json");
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
    if (secretsInMemory_) co_return memory_.get(key);
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key);
    const std::weak_ptr<const bool> alive = alive_;
    const JobResult result = co_await runJob(job);
    if (result.error == QKeychain::NoError) co_return result.text;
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
        if (result.error == QKeychain::NoError || alive.expired()) co_return;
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
    if (secretsInMemory_) co_return;
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key);
    const std::weak_ptr<const bool> alive = alive_;
    const JobResult result = co_await runJob(job);
    if (alive.expired()) co_return;
    if (result.error != QKeychain::NoError && result.error != QKeychain::EntryNotFound) {
        fallBackToMemory(result.errorText);
    }
}

}  // namespace korvanta
