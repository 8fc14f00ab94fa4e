#include "protocol/expected_field.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korvanta::protocol {
namespace {

// Times are monotonic milliseconds, passed in as the owner's clock would.
constexpr std::int64_t kT0 = 10'000;

TEST(ExpectedField, ReportWinsWhenNothingIsExpected) {
    ExpectedField<std::string> field;
    EXPECT_EQ(field.resolve("b", kT0), "b");
}

TEST(ExpectedField, DisagreeingReportLosesUntilAnAgreeingOneArrives) {
    ExpectedField<std::string> field;
    field.expect("a", kT0);
    EXPECT_EQ(field.resolve("b", kT0 + 100), "a");
    EXPECT_EQ(field.resolve("a", kT0 + 200), "a");
    EXPECT_FALSE(field.isExpecting());
    EXPECT_EQ(field.resolve("b", kT0 + 300), "b");
}

TEST(ExpectedField, HoldsThroughExactlyTheHoldTimeAndNotAMillisecondLonger) {
    ExpectedField<std::string> held;
    held.expect("a", kT0);
    EXPECT_EQ(held.resolve("b", kT0 + 1500), "a");
    EXPECT_TRUE(held.isExpecting());

    ExpectedField<std::string> expired;
    expired.expect("a", kT0);
    EXPECT_EQ(expired.resolve("b", kT0 + 1501), "b");
    EXPECT_FALSE(expired.isExpecting());
    EXPECT_EQ(expired.resolve("c", kT0 + 1502), "c");
}

TEST(ExpectedField, ExpectingAgainRestartsTheHold) {
    ExpectedField<std::string> field;
    field.expect("a", kT0);
    field.expect("c", kT0 + 1000);
    EXPECT_EQ(field.resolve("b", kT0 + 2400), "c");
}

TEST(ExpectedField, ClearForgetsAtOnce) {
    ExpectedField<std::string> field;
    field.expect("a", kT0);
    field.clear();
    EXPECT_EQ(field.resolve("b", kT0 + 1), "b");
}

TEST(ExpectedField, ExpectingAnAbsentValueIsNoExpectation) {
    ExpectedField<std::optional<std::string>> activeItem;
    activeItem.expect(std::string("q1"), kT0);
    activeItem.expect(std::nullopt, kT0 + 10);
    EXPECT_EQ(activeItem.resolve(std::string("q2"), kT0 + 20), std::optional<std::string>("q2"));

    // A present expectation does hold against a report of no active item.
    activeItem.expect(std::string("q1"), kT0 + 30);
    EXPECT_EQ(activeItem.resolve(std::nullopt, kT0 + 40), std::optional<std::string>("q1"));
}

TEST(ExpectedField, PositionsAgreeWithinTwoSeconds) {
    struct Case {
        std::int64_t report;
        std::int64_t shown;
        bool stillExpecting;
    };
    for (const Case& c : {Case{11'999, 11'999, false}, Case{8'001, 8'001, false}, Case{12'000, 10'000, true},
                          Case{8'000, 10'000, true}}) {
        auto position = expectedPosition();
        position.expect(10'000, kT0);
        EXPECT_EQ(position.resolve(c.report, kT0 + 100), c.shown) << c.report;
        EXPECT_EQ(position.isExpecting(), c.stillExpecting) << c.report;
    }
}

TEST(ExpectedField, SpeedsAgreeWithinAThousandth) {
    auto agreeing = expectedSpeed();
    agreeing.expect(1.05, kT0);
    EXPECT_DOUBLE_EQ(agreeing.resolve(1.0505, kT0 + 100), 1.0505);
    EXPECT_FALSE(agreeing.isExpecting());

    auto disagreeing = expectedSpeed();
    disagreeing.expect(1.05, kT0);
    EXPECT_DOUBLE_EQ(disagreeing.resolve(1.052, kT0 + 100), 1.05);
}

}  // namespace
}  // namespace korvanta::protocol
