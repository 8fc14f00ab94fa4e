#include "screens/library/library_zoom.h"
#include "fake_clock.h"
#include "platform/memory_key_value_store.h"

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

class LibraryZoomTest : public ::testing::Test {
protected:
    std::optional<double> stored() const {
        const auto text = store.get(QStringLiteral("library_tile_size"));
        return text ? std::optional<double>(text->toDouble()) : std::nullopt;
    }

    MemoryKeyValueStore store;
    korvanta::testing::FakeClock clock;
    LibraryTileSizeNotifier tileSize{store};
    LibraryZoom zoom{tileSize, clock};
};

TEST_F(LibraryZoomTest, WheelStepsAtMostOncePer120Ms) {
    // Each row: ms to wait before the wheel event, the modifier, the delta,
    // whether the event zoomed, and the size after it.
    const struct {
        std::int64_t waitMs;
        bool modifier;
        double delta;
        bool zoomed;
        double size;
    } steps[] = {
        {500, true, -120, true, 220},    // wheel up: bigger
        {100, true, -120, false, 220},   // too soon: left to the scroll view
        {19, true, -120, false, 220},    // 119 ms after the step
        {1, true, -120, true, 280},      // 120 ms after it
        {200, false, -120, false, 280},  // no modifier: scrolls
        {0, true, 120, true, 220},       // a plain wheel did not start the interval
        {120, true, 0, true, 168},       // no vertical movement: smaller
        {120, true, 120, true, 120},    {120, true, 120, true, 120},  // the first stop holds
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        clock.advance(steps[i].waitMs);
        EXPECT_EQ(zoom.wheel(steps[i].modifier, steps[i].delta), steps[i].zoomed) << "step " << i;
        EXPECT_EQ(tileSize.value(), steps[i].size) << "step " << i;
    }
    EXPECT_EQ(stored(), 120);
}

TEST_F(LibraryZoomTest, PinchFollowsLiveAndStoresOnlyAtTheEnd) {
    zoom.pinchStarted(2);
    zoom.pinchUpdated(2, 1.2);
    EXPECT_DOUBLE_EQ(tileSize.value(), 201.6);
    zoom.pinchUpdated(2, 1.5);
    EXPECT_DOUBLE_EQ(tileSize.value(), 252);
    EXPECT_EQ(stored(), std::nullopt);
    zoom.pinchEnded();
    EXPECT_DOUBLE_EQ(tileSize.value(), 252);  // left between stops
    EXPECT_EQ(stored(), 252);
    EXPECT_FALSE(zoom.pinching());

    // The next step starts from the nearest stop.
    tileSize.step(-1);
    EXPECT_EQ(tileSize.value(), 220);
}

TEST_F(LibraryZoomTest, PinchClampsAndIgnoresOnePointer) {
    zoom.pinchStarted(1);
    zoom.pinchUpdated(1, 2);
    EXPECT_EQ(tileSize.value(), 168);
    zoom.pinchEnded();
    EXPECT_EQ(stored(), std::nullopt);

    zoom.pinchStarted(3);
    zoom.pinchUpdated(3, 3);
    EXPECT_EQ(tileSize.value(), 320);
    zoom.pinchUpdated(3, 0.1);
    EXPECT_EQ(tileSize.value(), 96);
    zoom.pinchEnded();
    EXPECT_EQ(stored(), 96);
}

TEST(LibraryDensity, AnUnsetDensityFollowsTheWidth) {
    const struct {
        std::optional<LibraryRowDensity> stored;
        double width;
        LibraryRowDensity resolved;
    } cases[] = {
        {std::nullopt, 719, LibraryRowDensity::compact},
        {std::nullopt, 720, LibraryRowDensity::comfortable},
        {LibraryRowDensity::compact, 1000, LibraryRowDensity::compact},
        {LibraryRowDensity::comfortable, 300, LibraryRowDensity::comfortable},
    };
    for (const auto& c : cases) EXPECT_EQ(resolvedDensity(c.stored, c.width), c.resolved) << c.width;
}

}  // namespace
}  // namespace korvanta::library
