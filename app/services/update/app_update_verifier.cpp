#include "services/update/app_update_verifier.h"

#include "platform/win/authenticode_reasons.h"
#include "services/update/installer_publisher.h"

#ifdef Q_OS_WIN
#include "platform/win/authenticode.h"
#include "platform/win/held_file.h"

#include <QDir>
#endif

namespace korvanta {

namespace {

win::PublisherPin pinOf(const SignatureVerifier::Publisher& publisher) {
    return win::PublisherPin{publisher.subject.toStdWString(), publisher.issuer.toStdWString()};
}

#ifdef Q_OS_WIN
class HeldInstaller final : public VerifiedInstaller {
public:
    explicit HeldInstaller(std::unique_ptr<win::HeldFile> file) : file_(std::move(file)) {}

private:
    std::unique_ptr<win::HeldFile> file_;
};
#endif

}  // namespace

SignatureVerifier::Publisher SignatureVerifier::configuredPublisher() {
    return {QStringLiteral(KORVANTA_PUBLISHER_SUBJECT), QStringLiteral(KORVANTA_PUBLISHER_ISSUER)};
}

std::unique_ptr<VerifiedInstaller> SignatureVerifier::verify(const QString& path, QString* reason) {
    const win::PublisherPin pin = pinOf(pinned_);
    if (const auto incomplete = win::incompletePin(pin)) {
        if (reason) *reason = QString::fromStdWString(*incomplete);
        return nullptr;
    }
#ifdef Q_OS_WIN
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    std::unique_ptr<win::HeldFile> held = win::HeldFile::open(native);
    if (!held) {
        if (reason) *reason = QStringLiteral("the installer could not be opened for checking");
        return nullptr;
    }
    const win::AuthenticodeVerdict verdict = win::verifyAuthenticode(native, held->handle(), pin);
    if (!verdict.accepted) {
        if (reason) *reason = QString::fromStdWString(verdict.reason);
        return nullptr;
    }
    return std::make_unique<HeldInstaller>(std::move(held));
#else
    Q_UNUSED(path);
    if (reason) *reason = QStringLiteral("installer signatures can be checked on Windows only");
    return nullptr;
#endif
}

}  // namespace korvanta
