#include "state/app_version.h"

#include <QDebug>
#include "core/logging.h"

#include <exception>
#include <stdexcept>

#ifndef KORVANTA_VERSION
#define KORVANTA_VERSION ""
#endif
#ifndef KORVANTA_BUILD_NUMBER
#define KORVANTA_BUILD_NUMBER ""
#endif

namespace korvanta {

namespace {
std::optional<QString>& storage() {
    static std::optional<QString> value;
    return value;
}
}  // namespace

void AppVersion::init(const Reader& reader) {
    try {
        storage() = compose(reader());
    } catch (const std::exception& e) {
        qCDebug(lcApp).noquote() << "[app-version] lookup failed:" << QString::fromUtf8(e.what());
        storage().reset();
    } catch (...) {
        qCDebug(lcApp).noquote() << "[app-version] lookup failed: unknown error";
        storage().reset();
    }
}

std::optional<QString> AppVersion::value() {
    return storage();
}

std::optional<QString> AppVersion::dotted() {
    if (!storage()) return std::nullopt;
    QString text = *storage();
    return text.replace(QLatin1Char('+'), QLatin1Char('.'));
}

QString AppVersion::compose(const PackageInfo& info) {
    if (!info.buildNumber.isEmpty() && !info.version.contains(QLatin1Char('+'))) {
        return info.version + QLatin1Char('+') + info.buildNumber;
    }
    return info.version;
}

PackageInfo AppVersion::compiledIn() {
    const QString version = QStringLiteral(KORVANTA_VERSION);
    if (version.isEmpty()) throw std::runtime_error("no version was built into this program");
    return PackageInfo{version, QStringLiteral(KORVANTA_BUILD_NUMBER)};
}

void AppVersion::setForTesting(std::optional<QString> value) {
    storage() = std::move(value);
}

}  // namespace korvanta
