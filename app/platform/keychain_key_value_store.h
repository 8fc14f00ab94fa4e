#pragma once

#include "platform/credential_store.h"
#include "platform/key_value_store.h"
#include "platform/memory_key_value_store.h"

#include <QHash>
#include <QSettings>

#include <memory>

namespace korvanta {

// Secrets ("session_token", "session_user_json") go to the OS credential
// store; every other key to QSettings. When the credential store does not
// answer (a bare Linux session has no Secret Service and fails within
// milliseconds), secrets are kept in memory for the rest of the run, never
// in a plain file. Reads never fail. The store may be destroyed while a call
// awaits the credential store; that call then ends without touching it.
//
// Removing a secret always asks the credential store, also after it failed
// once in this run. When it refuses, or answers "not found" for an entry
// this app put there (a locked store hides its entries), the removal throws (the caller tells
// the user), and the key is marked in the settings: from then on the
// credential store's value is never handed out, and every later start tries
// the removal again until it succeeds. A removal counts only once the entry
// can no longer be read: a store that says "removed" and keeps it (a locked
// Secret Service collection) has not removed it, and the value it kept is
// fingerprinted so that it is never taken as a sign-in again. The settings
// hold the marks, the key's name and a fingerprint, never a value. A mark
// refuses only that one value: a later sign-in that writes the same value
// again (the same user on the same server) ends it.
class KeychainKeyValueStore final : public KeyValueStore {
public:
    // `settings` defaults to the application's QSettings and `credentials`
    // to the system's credential store; tests pass their own.
    explicit KeychainKeyValueStore(QString service, std::unique_ptr<QSettings> settings = nullptr,
                                   std::unique_ptr<CredentialStore> credentials = nullptr);
    ~KeychainKeyValueStore() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    static bool isSecret(const QString& key);
    // The settings entry that tracks what the credential store may hold for
    // `key`: absent (nothing known), "held", or "removing".
    static QString trackingKey(const QString& key);
    // The settings entry that fingerprints (SHA-256, never the value) the
    // last value of `key` the credential store claimed to remove yet kept.
    static QString endedKey(const QString& key);
    // True once the credential store failed and secrets live in memory.
    bool secretsInMemory() const { return secretsInMemory_; }

private:
    void fallBackToMemory(const QString& reason);
    QString tracked(const QString& key) const;
    void markEnded(const QString& key, const QString& value);
    void endMark(const QString& key);
    bool wasEnded(const QString& key, const QString& value) const;
    void track(const QString& key, const QString& state);
    // Asks the credential store to delete `key`; true when it is gone.
    QCoro::Task<bool> deleteFromKeychain(QString key, QString* failure);

    std::unique_ptr<CredentialStore> credentials_;
    std::unique_ptr<QSettings> settings_;
    MemoryKeyValueStore memory_;
    // What this run last read from or wrote to the credential store, so an
    // entry the store keeps against a removal can be marked ended even when
    // the store hides it (locked).
    QHash<QString, QString> lastKnown_;
    bool secretsInMemory_ = false;
    // A keychain job can outlive the store (the app quits during a
    // sign-out); a call resumed after that checks this and leaves the store
    // alone.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace korvanta
