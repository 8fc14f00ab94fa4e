#include "core/crash_reporter.h"

#include <QDebug>
#include "core/logging.h"

#include <cstdlib>
#include <stdexcept>

namespace korvanta {

CrashReporter& CrashReporter::instance() {
    static CrashReporter reporter;
    return reporter;
}

QString CrashReporter::formatLine(const QString& error, const std::optional<QString>& context, bool fatal) {
    QString line = fatal ? QStringLiteral("[crash/fatal]") : QStringLiteral("[crash]");
    if (context) line += QStringLiteral(" (") + *context + QLatin1Char(')');
    line += QLatin1Char(' ') + error;
    return line;
}

QString CrashReporter::describe(const std::exception_ptr& error) {
    if (!error) return QStringLiteral("unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void CrashReporter::report(const QString& error, const std::optional<QString>& stack,
                           const std::optional<QString>& context, bool fatal) noexcept {
    try {
        const QString line = formatLine(error, context, fatal);
        qCDebug(lcCrash).noquote() << line;
        if (stack) {
            if (context) {
                qCDebug(lcCrash).noquote() << *context;
            }
            qCDebug(lcCrash).noquote() << *stack;
        }
        lines_.append(line);
        while (lines_.size() > kMaxLines) lines_.removeFirst();
    } catch (...) {
        // Out of memory while reporting: nothing sensible is left to do.
    }
}

void CrashReporter::report(const std::exception_ptr& error, const std::optional<QString>& context,
                           bool fatal) noexcept {
    report(describe(error), std::nullopt, context, fatal);
}

bool CrashReporter::isBenignTooltipTickerError(const QString& text) {
    return text.contains(QLatin1String("RawTooltipState")) &&
           text.contains(QLatin1String("multiple tickers were created"));
}

namespace {
std::terminate_handler previousTerminate = nullptr;

void onTerminate() {
    CrashReporter::instance().report(std::current_exception(), QStringLiteral("zone"), true);
    if (previousTerminate) previousTerminate();
    std::abort();
}
}  // namespace

void installTerminateHandler() {
    previousTerminate = std::set_terminate(onTerminate);
}

}  // namespace korvanta
