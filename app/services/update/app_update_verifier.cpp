#include "services/update/app_update_verifier.h"

#ifdef Q_OS_WIN
#include "platform/win/authenticode.h"
#endif

namespace korvanta {

#ifdef Q_OS_WIN

bool SignatureVerifier::verify(const QString& path, QString* reason) {
    const win::AuthenticodeVerdict verdict =
        win::verifyAuthenticode(path.toStdWString(), expectedPublisher_.toStdWString());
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
