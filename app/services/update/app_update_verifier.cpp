#include "services/update/app_update_verifier.h"

#include "platform/win/authenticode_reasons.h"
#include "services/update/installer_publisher.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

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

InstallerCheck checkSignedInstaller(const QString& path, const win::PublisherPin& pin) {
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    std::unique_ptr<win::HeldFile> held = win::HeldFile::open(native);
    if (!held) return {nullptr, QStringLiteral("the installer could not be opened for checking")};
    const win::AuthenticodeVerdict verdict = win::verifyAuthenticode(native, held->handle(), pin);
    if (!verdict.accepted) return {nullptr, QString::fromStdWString(verdict.reason)};
    return {std::make_shared<HeldInstaller>(std::move(held)), QString()};
}

#else

InstallerCheck checkSignedInstaller(const QString&, const win::PublisherPin&) {
    return {nullptr, QStringLiteral("installer signatures can be checked on Windows only")};
}

#endif

}  // namespace

SignatureVerifier::Publisher SignatureVerifier::configuredPublisher() {
    return {QStringLiteral(KORVANTA_PUBLISHER_SUBJECT), QStringLiteral(KORVANTA_PUBLISHER_ISSUER)};
}

QCoro::Task<InstallerCheck> SignatureVerifier::verify(QString path) {
    // Copied before the first suspension: the worker owns what it reads.
    const win::PublisherPin pin = pinOf(pinned_);
    if (const auto incomplete = win::incompletePin(pin)) {
        co_return InstallerCheck{nullptr, QString::fromStdWString(*incomplete)};
    }
    auto checking = QtConcurrent::run([path, pin] { return checkSignedInstaller(path, pin); });
    co_return co_await checking;
}

}  // namespace korvanta
