#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

namespace korvanta {

// The operating system's store of secrets, one entry per key. Each call
// says plainly how it ended: a value, no such entry, or a failure the
// store could not get past (locked, refused, not answering).
class CredentialStore {
public:
    enum class Outcome { done, notFound, failed };
    struct Result {
        Outcome outcome = Outcome::failed;
        QString value;    // a read's value when done
        QString failure;  // the store's own words when failed
    };

    virtual ~CredentialStore() = default;

    virtual QCoro::Task<Result> read(QString key) = 0;
    virtual QCoro::Task<Result> write(QString key, QString value) = 0;
    virtual QCoro::Task<Result> remove(QString key) = 0;
    // Whether the store still keeps an entry for the key, locked away or
    // not: done when it does, notFound when it does not. A read cannot tell
    // (a locked keyring hides its entries from it), so a store that can see
    // past its lock says so here.
    virtual QCoro::Task<Result> held(QString key) { return read(std::move(key)); }
};

// The system's credential store (Secret Service, Windows Credential Manager).
std::unique_ptr<CredentialStore> makeSystemCredentialStore(QString service);

}  // namespace korvanta
