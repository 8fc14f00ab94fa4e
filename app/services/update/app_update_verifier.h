#pragma once

#include "services/update/app_update.h"

namespace korvanta {

// Accepts an installer only when it carries a valid Authenticode signature
// whose signer is the expected publisher. The publisher is fixed in the
// build: whatever can write the user's settings must not choose whom the
// app trusts to run an installer. Off Windows no installer is ever
// accepted: the server publishes Windows installers only.
class SignatureVerifier final : public InstallerVerifier {
public:
    static inline const QString kPublisher = QStringLiteral("Korvanta");

    explicit SignatureVerifier(QString expectedPublisher)
        : expectedPublisher_(std::move(expectedPublisher)) {}

    // The publisher this build trusts; no setting changes it.
    static QString configuredPublisher() { return kPublisher; }

    bool verify(const QString& path, QString* reason) override;

private:
    QString expectedPublisher_;
};

}  // namespace korvanta
