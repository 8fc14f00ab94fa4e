#pragma once

#include "services/update/app_update.h"

namespace korvanta {

// Accepts an installer only when it carries a valid Authenticode signature
// whose signing certificate is the expected publisher's: its full subject
// and its issuer, not a display name any authority could put on anybody's
// certificate. The publisher is fixed in the build: whatever can write the
// user's settings must not choose whom the app trusts to run an installer.
// Off Windows no installer is ever accepted: the server publishes Windows
// installers only.
class SignatureVerifier final : public InstallerVerifier {
public:
    struct Publisher {
        QString subject;  // X.500 names as Windows writes them: "CN=…, O=…, C=…"
        QString issuer;
    };

    explicit SignatureVerifier(Publisher expectedPublisher)
        : expectedPublisher_(std::move(expectedPublisher)) {}

    // The publisher this build trusts; no setting changes it.
    static Publisher configuredPublisher();

    bool verify(const QString& path, QString* reason) override;

private:
    Publisher expectedPublisher_;
};

}  // namespace korvanta
