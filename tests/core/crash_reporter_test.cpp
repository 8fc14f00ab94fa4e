#include "core/crash_reporter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvanta {
namespace {

TEST(CrashReporter, LineFormat) {
    struct Case {
        const char* name;
        std::optional<QString> context;
        bool fatal;
        const char* expected;
    };
    const Case cases[] = {
        {"fatal from the guarded start", QStringLiteral("zone"), true, "[crash/fatal] (zone) boom"},
        {"fatal from an event handler", QStringLiteral("platformDispatcher"), true,
         "[crash/fatal] (platformDispatcher) boom"},
        {"failed view", QStringLiteral("errorWidget"), false, "[crash] (errorWidget) boom"},
        {"no context", std::nullopt, false, "[crash] boom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CrashReporter::formatLine(QStringLiteral("boom"), c.context, c.fatal),
                  QString::fromUtf8(c.expected));
    }
}

TEST(CrashReporter, KeepsTheNewestFiftyLines) {
    CrashReporter& reporter = CrashReporter::instance();
    reporter.clearForTesting();
    for (int i = 1; i <= 51; ++i) reporter.report(QStringLiteral("error %1").arg(i));
    ASSERT_EQ(reporter.lines().size(), 50);
    EXPECT_EQ(reporter.lines().first(), QStringLiteral("[crash] error 2"));
    EXPECT_EQ(reporter.lines().last(), QStringLiteral("[crash] error 51"));
    reporter.clearForTesting();
}

TEST(CrashReporter, DescribesCaughtExceptions) {
    CrashReporter& reporter = CrashReporter::instance();
    reporter.clearForTesting();
    reporter.report(std::make_exception_ptr(std::runtime_error("disk full")), QStringLiteral("zone"), true);
    reporter.report(std::make_exception_ptr(42), std::nullopt, false);
    EXPECT_EQ(reporter.lines(), (QStringList{QStringLiteral("[crash/fatal] (zone) disk full"),
                                             QStringLiteral("[crash] unknown error")}));
    reporter.clearForTesting();
}

TEST(CrashReporter, OnlyTheTooltipTickerErrorIsBenign) {
    EXPECT_TRUE(CrashReporter::isBenignTooltipTickerError(
        QStringLiteral("RawTooltipState: multiple tickers were created")));
    EXPECT_FALSE(CrashReporter::isBenignTooltipTickerError(QStringLiteral("RawTooltipState failed")));
    EXPECT_FALSE(CrashReporter::isBenignTooltipTickerError(QStringLiteral("multiple tickers were created")));
}

}  // namespace
}  // namespace korvanta
