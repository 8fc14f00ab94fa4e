#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

namespace korvanta {

// Records every error that escapes the app's own handling. Reports stay on
// this machine: each becomes one debug line (plus its stack when known) and
// the newest lines are kept in memory.
class CrashReporter {
public:
    static constexpr int kMaxLines = 50;

    static CrashReporter& instance();

    // Never throws: it is called from the error paths themselves.
    void report(const QString& error, const std::optional<QString>& stack = std::nullopt,
                const std::optional<QString>& context = std::nullopt, bool fatal = false) noexcept;
    void report(const std::exception_ptr& error, const std::optional<QString>& context, bool fatal) noexcept;

    const QStringList& lines() const { return lines_; }
    void clearForTesting() { lines_.clear(); }

    static QString formatLine(const QString& error, const std::optional<QString>& context, bool fatal);
    static QString describe(const std::exception_ptr& error);

    // Qt Quick Controls' tooltip occasionally trips over its own animation
    // ticker; the warning is harmless and would otherwise flood the log.
    static bool isBenignTooltipTickerError(const QString& text);

private:
    CrashReporter() = default;
    QStringList lines_;
};

// Reports an uncaught exception as fatal before the process ends.
void installTerminateHandler();

}  // namespace korvanta
