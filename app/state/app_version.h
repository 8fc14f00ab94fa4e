#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace korvanta {

// What the running package says about itself.
struct PackageInfo {
    QString version;
    QString buildNumber;
};

// The running application's version text, looked up once at start-up. It
// is absent when the lookup failed: the hello then says "0.0.1" and the
// update check is skipped.
class AppVersion {
public:
    using Reader = std::function<PackageInfo()>;

    // Never throws: a reader that fails leaves the version absent.
    static void init(const Reader& reader);
    static std::optional<QString> value();
    // The version with every "+" turned into ".", as the update check compares it.
    static std::optional<QString> dotted();

    // The version, plus "+" and the build number when there is one and the
    // version does not already carry a build part.
    static QString compose(const PackageInfo& info);
    static PackageInfo compiledIn();

    // Replaces the process-wide value; for tests of its readers.
    static void setForTesting(std::optional<QString> value);
};

}  // namespace korvanta
