#include "services/update/app_update_verifier.h"

#ifdef Q_OS_WIN
#include "platform/win/authenticode.h"
#endif

// The release build names its signing certificate; these are the names
// the app is signed with.
#ifndef KORVANTA_PUBLISHER_SUBJECT
#define KORVANTA_PUBLISHER_SUBJECT "CN=Korvanta, O=Korvanta"
#endif
#ifndef KORVANTA_PUBLISHER_ISSUER
#define KORVANTA_PUBLISHER_ISSUER "CN=Korvanta Code Signing CA, O=Korvanta"
#endif

namespace korvanta {

SignatureVerifier::Publisher SignatureVerifier::configuredPublisher() {
    return {QStringLiteral(KORVANTA_PUBLISHER_SUBJECT), QStringLiteral(KORVANTA_PUBLISHER_ISSUER)};
}

#ifdef Q_OS_WIN

bool SignatureVerifier::verify(const QString& path, QString* reason) {
    const win::AuthenticodeVerdict verdict = win::verifyAuthenticode(
        path.toStdWString(),
        win::Publisher{expectedPublisher_.subject.toStdWString(), expectedPublisher_.issuer.toStdWString()});
    if (!verdict.accepted && reason) *reason = QString::fromStdWString(verdict.reason);
    return verdict.accepted;
}

#else

bool SignatureVerifier::verify(const QString&, QString* reason) {
    if (reason) *reason = QStringLiteral("installer signatures can be checked on Windows only");
    return false;
}

#endif

}  // namespace korvanta
