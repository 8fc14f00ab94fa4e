#pragma once

#include "services/update/app_update.h"

namespace korvanta {

// Accepts an installer only when it carries a valid Authenticode signature
// whose signing certificate is the pinned publisher's, by subject and by
// issuer: a display name alone is what any authority may put on anybody's
// certificate. The file is held from before the check until the installer
// has started. The pin is fixed when the app is built: whatever can write
// the user's settings must not choose whom the app trusts to run an
// installer. Off Windows no installer is ever accepted: the server
// publishes Windows installers only.
class SignatureVerifier final : public InstallerVerifier {
public:
    struct Publisher {
        QString subject;
        QString issuer;
    };

    explicit SignatureVerifier(Publisher pinned) : pinned_(std::move(pinned)) {}

    // The publisher this build trusts (the build settings
    // KORVANTA_PUBLISHER_SUBJECT and KORVANTA_PUBLISHER_ISSUER); no setting
    // of the app changes it. A build that names no issuer trusts no one.
    static Publisher configuredPublisher();

    // The pin is checked at once; the file is held and its signature checked
    // on a worker thread, as the check may fetch revocation lists.
    QCoro::Task<InstallerCheck> verify(QString path) override;

private:
    Publisher pinned_;
};

}  // namespace korvanta
