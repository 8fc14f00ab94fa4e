#include "ui/app_shell.h"

#include "core/crash_reporter.h"
#include "core/notifier.h"
#include "platform/full_screen_controller.h"
#include "ui/theme.h"

namespace korvanta {

AppShell::AppShell(FullScreenController* fullScreen, double textScale, Watched<std::int64_t> seed,
                   QObject* parent)
    : QObject(parent),
      fullScreen_(fullScreen),
      textScale_(clampTextScale(textScale)),
      themeSeed_(QColor::fromRgba(kDefaultThemeSeed)) {
    if (fullScreen_) connect(fullScreen_, &Notifier::changed, this, &AppShell::fullScreenChanged);
    if (seed.changes && seed.read) {
        seed_ = std::move(seed);
        connect(seed_.changes, &Notifier::changed, this, &AppShell::followSeed);
        followSeed();
    }
}

bool AppShell::fullScreen() const {
    return fullScreen_ && fullScreen_->isFullScreen();
}

void AppShell::toggleFullScreen() {
    if (fullScreen_) fullScreen_->requestToggle();
}

void AppShell::followSeed() {
    // The notifier signals every replacement, also of an equal colour; the
    // bindings on the seed only need to hear of a new one.
    const QColor seed = QColor::fromRgba(static_cast<QRgb>(seed_() & 0xFFFFFFFF));
    if (seed == themeSeed_) return;
    themeSeed_ = seed;
    Q_EMIT themeSeedChanged();
}

void AppShell::reportViewFailure(const QString& source, const QString& error) {
    CrashReporter::instance().report(source.isEmpty() ? error : source + QStringLiteral(": ") + error,
                                     std::nullopt, QStringLiteral("errorWidget"), false);
}

}  // namespace korvanta
