#include "state/preferences.h"
#include "fake_clock.h"
#include "platform/memory_key_value_store.h"
#include "state/ui_signals.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvanta {
namespace {

// A store whose reads answer after a virtual delay, which counts writes per
// key and can be told to fail.
class SlowStore final : public KeyValueStore {
public:
    explicit SlowStore(Clock& clock) : clock_(clock) {}

    MemoryKeyValueStore values;
    std::int64_t readDelayMs = 0;
    bool failReads = false;
    bool failWrites = false;
    QHash<QString, int> writes;

    QCoro::Task<std::optional<QString>> read(QString key) override {
        co_await clock_.sleep(readDelayMs);
        if (failReads) throw std::runtime_error("store locked");
        co_return values.get(key);
    }
    QCoro::Task<> write(QString key, QString value) override {
        ++writes[key];
        if (failWrites) throw std::runtime_error("store locked");
        values.set(key, value);
        co_return;
    }
    QCoro::Task<> remove(QString key) override {
        values.erase(key);
        co_return;
    }

private:
    Clock& clock_;
};

class PreferencesTest : public ::testing::Test {
protected:
    testing::FakeClock clock;
    SlowStore store{clock};
};

TEST_F(PreferencesTest, PaneWidthWritesOnceAfterTheLastSet) {
    RightPaneWidthNotifier width(store, clock);
    width.set(400);
    clock.advance(300);
    width.set(420.25);
    clock.advance(300);
    width.set(455);
    clock.advance(399);
    EXPECT_EQ(store.writes.value(QStringLiteral("right_pane_width")), 0);
    clock.advance(1);
    EXPECT_EQ(store.writes.value(QStringLiteral("right_pane_width")), 1);
    EXPECT_EQ(store.values.get(QStringLiteral("right_pane_width")), QStringLiteral("455.0"));
    EXPECT_TRUE(width.hasExplicitWidth());
}

TEST_F(PreferencesTest, StoredPaneWidthLosesToAWidthSetMeanwhile) {
    store.values.set(QStringLiteral("right_pane_width"), QStringLiteral("512.5"));
    store.readDelayMs = 50;
    {
        RightPaneWidthNotifier width(store, clock);
        EXPECT_EQ(width.value(), 460);
        clock.advance(50);
        EXPECT_EQ(width.value(), 512.5);
        EXPECT_TRUE(width.hasExplicitWidth());
    }
    RightPaneWidthNotifier width(store, clock);
    width.set(300);
    clock.advance(50);
    EXPECT_EQ(width.value(), 300);
}

TEST_F(PreferencesTest, DisposedPaneWidthCancelsItsWrite) {
    {
        RightPaneWidthNotifier width(store, clock);
        width.set(300);
    }
    clock.advance(1000);
    EXPECT_EQ(store.writes.value(QStringLiteral("right_pane_width")), 0);
}

TEST_F(PreferencesTest, TileSizeLoadsClampedAndUnsnapped) {
    struct Case {
        const char* stored;
        double expected;
    };
    const Case cases[] = {{"500", 320}, {"200", 200}, {"10", 96}, {"wide", 168}, {"nan", 168}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store.values.set(QStringLiteral("library_tile_size"), QString::fromUtf8(c.stored));
        LibraryTileSizeNotifier tiles(store);
        EXPECT_EQ(tiles.value(), c.expected);
    }
}

TEST_F(PreferencesTest, TileSizeStopsAndSteps) {
    struct Case {
        double from;
        int delta;
        double expected;
    };
    const Case cases[] = {{168, +1, 220}, {280, +1, 280}, {100, -1, 120}, {144, +1, 168}, {250, -1, 168}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        LibraryTileSizeNotifier tiles(store);
        tiles.setContinuous(c.from);
        tiles.step(c.delta);
        EXPECT_EQ(tiles.value(), c.expected);
        EXPECT_EQ(store.values.get(QStringLiteral("library_tile_size")),
                  preference_text::tileSize(c.expected));
    }
    EXPECT_EQ(LibraryTileSizeNotifier::nearestStop(194), 168);
    EXPECT_EQ(LibraryTileSizeNotifier::nearestStop(std::nan("")), 120);
}

TEST_F(PreferencesTest, ContinuousSizeWritesNothingUntilCommit) {
    LibraryTileSizeNotifier tiles(store);
    tiles.setContinuous(50);
    EXPECT_EQ(tiles.value(), 96);
    EXPECT_EQ(store.writes.value(QStringLiteral("library_tile_size")), 0);
    tiles.commit();
    EXPECT_EQ(tiles.value(), 120);
    EXPECT_EQ(store.values.get(QStringLiteral("library_tile_size")), QStringLiteral("120.0"));

    tiles.setContinuous(201.5);
    tiles.persist();
    EXPECT_EQ(store.values.get(QStringLiteral("library_tile_size")), QStringLiteral("201.5"));
}

TEST_F(PreferencesTest, RowDensityReadsOnlyItsTwoWords) {
    struct Case {
        std::optional<QString> stored;
        std::optional<LibraryRowDensity> expected;
    };
    const Case cases[] = {{QStringLiteral("compact"), LibraryRowDensity::compact},
                          {QStringLiteral("comfortable"), LibraryRowDensity::comfortable},
                          {QStringLiteral("Compact"), std::nullopt},
                          {std::nullopt, std::nullopt}};
    for (const Case& c : cases) {
        if (c.stored) {
            store.values.set(QStringLiteral("library_row_density"), *c.stored);
        } else {
            store.values.erase(QStringLiteral("library_row_density"));
        }
        LibraryRowDensityNotifier density(store);
        EXPECT_EQ(density.value(), c.expected);
    }
    LibraryRowDensityNotifier density(store);
    density.set(LibraryRowDensity::comfortable);
    EXPECT_EQ(store.values.get(QStringLiteral("library_row_density")), QStringLiteral("comfortable"));
}

TEST_F(PreferencesTest, FailedReadsAndWritesNeverReachTheCaller) {
    store.failReads = true;
    store.failWrites = true;
    LibraryRowDensityNotifier density(store);
    NowPlayingHintDismissedNotifier hint(store);
    EXPECT_EQ(density.value(), std::nullopt);
    hint.dismiss();
    EXPECT_TRUE(hint.value());
}

TEST_F(PreferencesTest, HintDismissedOnlyForExactTrue) {
    store.values.set(QStringLiteral("now_playing_hint_dismissed"), QStringLiteral("TRUE"));
    EXPECT_FALSE(NowPlayingHintDismissedNotifier(store).value());
    store.values.set(QStringLiteral("now_playing_hint_dismissed"), QStringLiteral("true"));
    EXPECT_TRUE(NowPlayingHintDismissedNotifier(store).value());
}

TEST_F(PreferencesTest, HiddenPlaylists) {
    const QString key = QStringLiteral("hidden_applemusic_playlists");
    store.values.set(key, QStringLiteral(",a,,b,"));
    HiddenPlaylistIdsNotifier hidden(store, key);
    EXPECT_EQ(hidden.value(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    hidden.hide(QStringLiteral("a"));
    EXPECT_EQ(store.writes.value(key), 0);
    hidden.hide(QStringLiteral("c"));
    EXPECT_EQ(store.values.get(key), QStringLiteral("a,b,c"));
    hidden.show(QStringLiteral("a"));
    hidden.show(QStringLiteral("b"));
    hidden.show(QStringLiteral("c"));
    EXPECT_EQ(store.values.get(key), QString());
    hidden.show(QStringLiteral("c"));
    EXPECT_EQ(store.writes.value(key), 4);

    HiddenPlaylistIdsNotifier reread(store, key);
    EXPECT_TRUE(reread.value().isEmpty());
}

TEST(LibrarySearchFocus, FreshForLessThanOneSecond) {
    testing::FakeClock clock;
    LibrarySearchFocusSignal signal(clock);
    EXPECT_FALSE(signal.hasFreshRequest());
    int heard = 0;
    QObject::connect(&signal, &LibrarySearchFocusSignal::requested, [&] { ++heard; });
    signal.request();
    EXPECT_EQ(heard, 1);
    clock.advance(500);
    EXPECT_TRUE(signal.hasFreshRequest());
    clock.advance(500);
    EXPECT_FALSE(signal.hasFreshRequest());
}

}  // namespace
}  // namespace korvanta
