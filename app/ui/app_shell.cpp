#include "ui/app_shell.h"

#include "platform/full_screen_controller.h"
#include "core/crash_reporter.h"
#include "ui/theme.h"

namespace korvanta {

namespace {
QPointer<FullScreenController> providedFullScreen;
double providedTextScale = 1.0;
}  // namespace

void AppShell::provideFullScreen(FullScreenController* controller) {
    providedFullScreen = controller;
}

void AppShell::provideTextScale(double scale) {
    providedTextScale = clampTextScale(scale);
}

AppShell::AppShell(QObject* parent) : QObject(parent), fullScreen_(providedFullScreen) {
    if (fullScreen_) connect(fullScreen_, &Notifier::changed, this, &AppShell::fullScreenChanged);
}

bool AppShell::fullScreen() const {
    return fullScreen_ && fullScreen_->isFullScreen();
}

double AppShell::textScale() const {
    return providedTextScale;
}

void AppShell::toggleFullScreen() {
    if (fullScreen_) fullScreen_->requestToggle();
}

void AppShell::reportViewFailure(const QString& source, const QString& error) {
    CrashReporter::instance().report(source.isEmpty() ? error : source + QStringLiteral(": ") + error,
                                     std::nullopt, QStringLiteral("errorWidget"), false);
}

}  // namespace korvanta
