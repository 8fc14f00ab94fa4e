#include "protocol/whole_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace korvanta::protocol {
namespace {

// A real from outside turns into a whole number without undefined behaviour
// and without a sign flip, whatever its size.
TEST(WholeNumber, RealsOfAnySizeRoundWithinTheRange) {
    const auto most = static_cast<std::int64_t>(kMaxWholeNumber);
    struct Case {
        const char* name;
        double value;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"a tempo", 119.5, 120},
        {"a small negative", -0.4, 0},
        {"the largest 64-bit integer", 9'223'372'036'854'775'807.0, most},
        {"1e300", 1e300, most},
        {"-1e300", -1e300, -most},
        {"infinity", std::numeric_limits<double>::infinity(), most},
        {"not a number", std::nan(""), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nearestWhole(c.value), c.expected);
    }
}

}  // namespace
}  // namespace korvanta::protocol
