#pragma once

#include "services/update/app_update.h"

namespace korvanta {

// Accepts an installer only when it carries a valid Authenticode signature
// whose signer is the expected publisher (a setting, so a re-signed build
// needs no code change). Off Windows no installer is ever accepted: the
// server publishes Windows installers only.
class SignatureVerifier final : public InstallerVerifier {
public:
    static inline const QString kPublisherSetting = QStringLiteral("update/expected_publisher");
    static inline const QString kDefaultPublisher = QStringLiteral("Korvanta");

    explicit SignatureVerifier(QString expectedPublisher)
        : expectedPublisher_(std::move(expectedPublisher)) {}

    // The publisher from the app's settings, or the default.
    static QString configuredPublisher();

    bool verify(const QString& path, QString* reason) override;

private:
    QString expectedPublisher_;
};

}  // namespace korvanta
