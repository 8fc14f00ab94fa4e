#include "screens/library/library_layout.h"
#include "screens/library/library_zoom.h"
#include "library_fakes.h"
#include "fake_clock.h"
#include "platform/memory_key_value_store.h"

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

// The layout's zoom over the app's own preference: the wheel and the pinch
// change the stored size only through the library's verbs.
class LibraryZoomTest : public ::testing::Test {
protected:
    std::optional<double> stored() const {
        const auto text = store.get(QStringLiteral("library_tile_size"));
        return text ? std::optional<double>(text->toDouble()) : std::nullopt;
    }

    MemoryKeyValueStore store;
    korvanta::testing::FakeClock clock;
    LibraryTileSizeNotifier tileSize{store};
    ApiLibraryCommands verbs{{}, nullptr, &tileSize};
    LibraryLayout layout{{.tileSize = watchValue(tileSize), .density = {}, .room = {}, .userId = {}},
                         std::shared_ptr<LibraryCommands>(&verbs, [](LibraryCommands*) {}),
                         &clock};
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
        EXPECT_EQ(layout.wheelZoom(steps[i].modifier, steps[i].delta), steps[i].zoomed) << "step " << i;
        EXPECT_EQ(layout.tileSize(), steps[i].size) << "step " << i;
    }
    EXPECT_EQ(stored(), 120);
}

TEST_F(LibraryZoomTest, PinchFollowsLiveAndStoresOnlyAtTheEnd) {
    layout.pinchStarted(2);
    layout.pinchUpdated(2, 1.2);
    EXPECT_DOUBLE_EQ(layout.tileSize(), 201.6);
    layout.pinchUpdated(2, 1.5);
    EXPECT_DOUBLE_EQ(layout.tileSize(), 252);
    EXPECT_EQ(tileSize.value(), 168) << "the preference waits for the end";
    EXPECT_EQ(stored(), std::nullopt);
    layout.pinchEnded();
    EXPECT_DOUBLE_EQ(layout.tileSize(), 252);  // left between stops
    EXPECT_DOUBLE_EQ(tileSize.value(), 252);
    EXPECT_EQ(stored(), 252);

    // The next step starts from the nearest stop.
    layout.stepTileSize(-1);
    EXPECT_EQ(layout.tileSize(), 220);
}

TEST_F(LibraryZoomTest, PinchClampsAndIgnoresOnePointer) {
    layout.pinchStarted(1);
    layout.pinchUpdated(1, 2);
    EXPECT_EQ(layout.tileSize(), 168);
    layout.pinchEnded();
    EXPECT_EQ(stored(), std::nullopt);

    layout.pinchStarted(3);
    layout.pinchUpdated(3, 3);
    EXPECT_EQ(layout.tileSize(), 320);
    layout.pinchUpdated(3, 0.1);
    EXPECT_EQ(layout.tileSize(), 96);
    layout.pinchEnded();
    EXPECT_EQ(stored(), 96);
}

// Every way of zooming asks the verbs; a pinch asks once, at its end, for
// the size it left, while its steps only move the tiles on the screen.
TEST(LibraryZoomVerbs, EachZoomGoesThroughTheVerbsAndAPinchIsStoredOnce) {
    korvanta::testing::FakeClock clock;
    ValueNotifier<double> stored(168);
    testing::RecordingLibraryCommands verbs;
    LibraryLayout layout({.tileSize = watchValue(stored), .density = {}, .room = {}, .userId = {}},
                         std::shared_ptr<LibraryCommands>(&verbs, [](LibraryCommands*) {}), &clock);
    layout.setAvailableWidth(1000);
    int relaidOut = 0;
    QObject::connect(&layout, &LibraryLayout::layoutChanged, [&] { ++relaidOut; });

    layout.pinchStarted(2);
    for (double scale : {1.1, 1.2, 1.25}) layout.pinchUpdated(2, scale);
    EXPECT_DOUBLE_EQ(layout.tileSize(), 210);
    EXPECT_EQ(relaidOut, 3) << "the tiles follow each step";
    EXPECT_TRUE(verbs.preferences.empty());
    layout.pinchEnded();
    layout.pinchEnded();
    clock.advance(500);
    EXPECT_TRUE(layout.wheelZoom(true, -120));
    layout.stepTileSize(-1);
    EXPECT_EQ(verbs.preferences, (std::vector<std::string>{"tiles store 210", "tiles +1", "tiles -1"}));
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
