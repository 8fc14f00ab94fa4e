// The practice area's views offscreen: what they show at each breakpoint,
// after the state changes, and the pictures for review.

#include "fake_clock.h"
#include "fake_practice_commands.h"
#include "practice_fixtures.h"
#include "practice_view_world.h"
#include "screen_harness.h"
#include "screens/practice/practice_view_models.h"
#include "ui/press_aim.h"
#include "ui/route_stack.h"
#include "wait_until.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace korvanta::practice {
namespace {

using namespace korvanta::testing::practice_fixtures;
using korvanta::test::findVisual;
using korvanta::test::ScreenHarness;
using korvanta::test::waitForFrame;
using korvanta::testing::FakeClock;
using korvanta::testing::waitUntil;

constexpr const char* kScreen = R"(
    import QtQuick
    import Korvanta.Practice
    PracticeScreen { anchors.fill: parent }
)";

// The name of what holds the keyboard, or nothing.
QString focusedObjectName(QQuickWindow& window) {
    QQuickItem* focused = window.activeFocusItem();
    return focused ? focused->objectName() : QString();
}

class PracticeViewTest : public ::testing::Test, public PracticeViewWorld {
public:
    // The seeded rounds in a window narrow enough for one pane, their list
    // shown.
    bool showSeededInOnePane(ScreenHarness& harness) {
        seed();
        show(harness);
        clock.advance(0);
        return waitUntil([&] { return shown(harness, "row_r2"); });
    }
    // Dance folders with uploads, one empty folder, a round over them.
    void seed() {
        protocol::Library lib;
        lib.userId = "ann";
        lib.folders = {folder("waltz", std::nullopt, "Waltz"), folder("tango", std::nullopt, "Tango"),
                       folder("samba", std::nullopt, "Samba")};
        lib.tracks = {upload("u1", "waltz", "Moon River Waltz", "Strings"),
                      upload("u2", "waltz", "Fascination"), upload("u3", "tango", "La Cumparsita")};
        library.set(std::move(lib));
        auto waltz = slot("s1", std::nullopt, 0, protocol::RoundSlotSourceFolder{"waltz"});
        waltz.label = "Waltz";
        waltz.targetBpm = 84.0;
        auto tango = slot("s2", 120000, 15000, protocol::RoundSlotSourceFolder{"tango"});
        tango.label = "Tango";
        tango.fadeDurationMs = 4000;
        auto samba = slot("s3", std::nullopt, 0, protocol::RoundSlotSourceFolder{"samba"});
        samba.label = "Samba";
        auto standard = roundWith({waltz, tango, samba}, std::nullopt, 20000);
        standard.name = "Saturday Final";
        standard.defaultBreakMode = protocol::SpacerMode::silent;
        auto latin = roundWith({});
        latin.id = "r2";
        latin.name = "International Latin";
        rounds.set({standard, latin});
        protocol::HeatTemplate heat;
        heat.id = "h1";
        heat.name = "Final heat";
        heat.rounds.resize(2);
        heats.set({heat});
        protocol::SocialTemplate social;
        social.id = "so1";
        social.name = "Friday Social";
        social.defaultDurationMs = 150000;
        social.slots = {dance("a"), dance("b")};
        socials.set({social});
    }

    QQuickItem* show(ScreenHarness& harness) {
        QQuickItem* view = harness.load(kScreen, screenProperties());
        EXPECT_TRUE(waitForFrame(harness.window()));
        return view;
    }
    // The screen shown, its first push taken, then the control of that name
    // pressed once it shows.
    void showAndClick(ScreenHarness& harness, const char* name) {
        show(harness);
        clock.advance(0);
        ASSERT_TRUE(waitUntil([&] { return shown(harness, name); })) << name;
        click(harness, name);
    }
    static void resize(ScreenHarness& harness, int width) {
        harness.window().resize(width, harness.window().height());
        EXPECT_TRUE(waitForFrame(harness.window()));
    }
    // Any item of that name is visible (delegates share their names).
    static bool shown(ScreenHarness& harness, const char* name) {
        QQuickItem* content = harness.window().contentItem();
        return anyVisible(content->parentItem() ? content->parentItem() : content, name);
    }
    static bool anyVisible(QQuickItem* item, const QString& name) {
        if (item->objectName() == name && item->isVisible()) return true;
        for (QQuickItem* child : item->childItems())
            if (anyVisible(child, name)) return true;
        return false;
    }
    static QString textOf(ScreenHarness& harness, const char* name) {
        QQuickItem* item = findVisual(harness.window(), name);
        return item ? item->property("text").toString() : QString("<none: %1>").arg(name);
    }
    static QQuickItem* firstVisible(QQuickItem* item, const QString& name) {
        if (item->objectName() == name && item->isVisible()) return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = firstVisible(child, name)) return found;
        return nullptr;
    }
    static void click(ScreenHarness& harness, const char* name) {
        QQuickItem* content = harness.window().contentItem();
        QQuickItem* item = firstVisible(content->parentItem() ? content->parentItem() : content, name);
        ASSERT_NE(item, nullptr) << name;
        ScreenHarness::click(harness.window(), item);
        EXPECT_TRUE(waitForFrame(harness.window()));
    }
};

TEST_F(PracticeViewTest, RailFromTwelveHundredAndCountsFollowPushes) {
    ScreenHarness harness(1199, 800);
    show(harness);
    EXPECT_TRUE(shown(harness, "practiceSegments"));
    EXPECT_FALSE(shown(harness, "practiceRail"));
    EXPECT_EQ(textOf(harness, "segmentSub0"), "0 rounds");
    // The segments share the width equally, whatever their counts say, so a
    // push never moves one under the pointer.
    const auto segmentBounds = [&] {
        std::vector<QRectF> bounds;
        for (const char* name : {"segmentTab0", "segmentTab1", "segmentTab2"}) {
            QQuickItem* tab = firstVisible(harness.window().contentItem(), name);
            bounds.push_back(tab ? tab->mapRectToScene(tab->boundingRect()) : QRectF());
        }
        return bounds;
    };
    const std::vector<QRectF> before = segmentBounds();
    EXPECT_EQ(before[0].width(), before[1].width());
    EXPECT_EQ(before[1].width(), before[2].width());
    rounds.set({roundWith({})});
    EXPECT_TRUE(waitForFrame(harness.window()));
    EXPECT_EQ(textOf(harness, "segmentSub0"), "1 round");
    EXPECT_EQ(segmentBounds(), before);
    resize(harness, 1200);
    EXPECT_TRUE(shown(harness, "practiceRail"));
    EXPECT_FALSE(shown(harness, "practiceSegments"));
    EXPECT_EQ(textOf(harness, "railCount0"), "1");
    rounds.set({});
    EXPECT_TRUE(waitForFrame(harness.window()));
    EXPECT_EQ(textOf(harness, "railCount0"), "0");
    harness.screenshot("practice_empty");
    // The empty rounds list is compact; the socials' one stands in the regular size.
    auto emptyListCompact = [&] {
        QQuickItem* content = harness.window().contentItem();
        QQuickItem* empty =
            firstVisible(content->parentItem() ? content->parentItem() : content, "emptyList");
        return empty ? empty->property("compact").toBool() : false;
    };
    EXPECT_TRUE(emptyListCompact());
    click(harness, "railTab2");
    EXPECT_TRUE(waitUntil([&] { return !emptyListCompact(); }));
}

// In a short window (a narrow room's Practice tab) the empty list is shorter
// than its panel: the panel starts under the header and scrolls, and Tab
// brings its buttons into sight.
TEST_F(PracticeViewTest, AnEmptyListInAShortWindowStaysUnderItsHeader) {
    ScreenHarness harness(400, 240);
    show(harness);
    clock.advance(0);
    QQuickItem* root = harness.window().contentItem();
    root = root->parentItem() ? root->parentItem() : root;
    QQuickItem* header = firstVisible(root, "newTemplate");
    QQuickItem* column = firstVisible(root, "emptyStateColumn");
    QQuickItem* preset = firstVisible(root, "fromPreset");
    ASSERT_TRUE(header && column && preset);
    const QRectF headerBox = header->mapRectToScene(header->boundingRect());
    const QRectF columnBox = column->mapRectToScene(column->boundingRect());
    EXPECT_GE(columnBox.top(), headerBox.bottom()) << "the empty state is drawn over the header";
    preset->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(waitForFrame(harness.window()));
    const QRectF presetBox = preset->mapRectToScene(preset->boundingRect());
    EXPECT_LE(presetBox.bottom(), harness.window().height());
    EXPECT_GE(presetBox.top(), headerBox.bottom());
    harness.screenshot("practice_empty_short");
}

TEST_F(PracticeViewTest, ListAndEditorSideBySideFromSevenTwenty) {
    seed();
    ScreenHarness harness(719, 800);
    show(harness);
    EXPECT_TRUE(shown(harness, "singlePaneLayout"));
    EXPECT_FALSE(shown(harness, "twoPaneLayout"));
    EXPECT_TRUE(shown(harness, "row_r1")) << "the list alone, nothing picked";
    resize(harness, 720);
    EXPECT_TRUE(shown(harness, "twoPaneLayout"));
    // Side by side, the first round is picked once the frame is drawn.
    clock.advance(0);
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "roundEditor"); }));
    EXPECT_EQ(textOf(harness, "roundSummary"), "3 slots · 5:15");
    // Back to one pane: the picked round stays open, with its back bar.
    resize(harness, 700);
    EXPECT_TRUE(shown(harness, "backToList"));
    EXPECT_TRUE(shown(harness, "roundEditor"));
    harness.screenshot("practice_rounds_narrow");
    click(harness, "backToList");
    EXPECT_TRUE(shown(harness, "row_r1"));
}

TEST_F(PracticeViewTest, InspectorFromNineHundredWithTheWideFlag) {
    seed();
    ScreenHarness harness(1400, 800);
    show(harness);
    clock.advance(0);
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "roundEditor"); }));
    QQuickItem* editor = findVisual(harness.window(), "roundEditor");
    ASSERT_NE(editor, nullptr);
    // The window width that leaves the editor 899 px.
    resize(harness, harness.window().width() + 899 - static_cast<int>(editor->width()));
    EXPECT_EQ(static_cast<int>(editor->width()), 899);
    EXPECT_FALSE(shown(harness, "inspector"));
    EXPECT_TRUE(shown(harness, "headerControls"));
    resize(harness, harness.window().width() + 1);
    EXPECT_EQ(static_cast<int>(editor->width()), 900);
    EXPECT_TRUE(shown(harness, "inspector"));
    EXPECT_FALSE(shown(harness, "headerControls"));
}

TEST_F(PracticeViewTest, TheRoundEditorFollowsPushesAndTheLibrary) {
    seed();
    ScreenHarness harness(1400, 860);
    show(harness);
    clock.advance(0);
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "roundEditor"); }));
    EXPECT_EQ(textOf(harness, "totalTime"), "5:15");
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "slotProblem"); })) << "the empty Samba folder";
    // The empty folder gains an upload: the card's error goes.
    auto lib = *library.value();
    lib.tracks.push_back(upload("u4", "samba", "Brasil"));
    library.set(std::move(lib));
    EXPECT_TRUE(waitUntil([&] { return !shown(harness, "slotProblem"); }));
    // A pushed name shows in the title.
    auto r = rounds.value();
    r[0].name = "Sunday Final";
    rounds.set(r);
    EXPECT_TRUE(waitForFrame(harness.window()));
    EXPECT_EQ(textOf(harness, "roundTitle"), "Sunday Final");
    // The renamed row is still the picked one.
    QQuickItem* picked = findVisual(harness.window(), "row_r1");
    ASSERT_NE(picked, nullptr);
    EXPECT_TRUE(picked->property("selected").toBool());
    // Back to unplayable for the picture.
    lib = *library.value();
    lib.tracks.pop_back();
    library.set(std::move(lib));
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "slotProblem"); }));
    // The picture shows the picked row once its fill has faded in.
    auto* fill = picked->property("background").value<QQuickItem*>();
    ASSERT_NE(fill, nullptr);
    EXPECT_TRUE(waitUntil([&] { return fill->property("color").value<QColor>().alphaF() == 1.0; }));
    harness.screenshot("practice_rounds_wide");
    EXPECT_EQ(test::opaqueHairlinesIn(harness.window().contentItem()), QStringList{});
}

// A preset round is picked while it is still empty and its slots come in
// one push at a time: the list stays at its first slot.
TEST_F(PracticeViewTest, AFreshRoundFillingUpStaysAtItsFirstSlot) {
    rounds.set({roundWith({})});
    ScreenHarness harness(1400, 600);
    show(harness);
    clock.advance(0);
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "roundEditor"); }));
    std::vector<protocol::RoundSlot> slots;
    for (const char* id : {"s1", "s2", "s3", "s4", "s5"}) {
        slots.push_back(slot(id));
        rounds.set({roundWith(slots)});
        EXPECT_TRUE(waitForFrame(harness.window()));
    }
    QQuickItem* list = findVisual(harness.window(), "slotList");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(waitUntil([&] { return list->property("contentHeight").toReal() > list->height(); }));
    EXPECT_EQ(list->property("contentY").toReal(),
              list->property("originY").toReal() - list->property("topMargin").toReal());
}

// A preset round from the "New" menu, with the round and its slots already
// pushed when the last reply comes: its editor starts at its first slot.
TEST_F(PracticeViewTest, APresetRoundOpensAtItsFirstSlot) {
    seed();
    commands.answer("createRound", QString("r9"));
    ScreenHarness harness(1400, 600);
    show(harness);
    clock.advance(0);
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "roundEditor"); }));
    auto standard = roundWith({slot("w"), slot("t"), slot("v"), slot("f"), slot("q")});
    standard.id = "r9";
    standard.name = "International Standard";
    rounds.set({rounds.value()[0], rounds.value()[1], standard});
    click(harness, "newTemplate");
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "preset1"); }));
    click(harness, "preset1");
    EXPECT_TRUE(waitUntil([&] { return textOf(harness, "roundTitle") == "International Standard"; }));
    QQuickItem* list = findVisual(harness.window(), "slotList");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(waitForFrame(harness.window()));
    EXPECT_TRUE(waitForFrame(harness.window()));
    EXPECT_EQ(list->property("contentY").toReal(),
              list->property("originY").toReal() - list->property("topMargin").toReal());
}

// Typing into a card's label goes out once, half a second after the last
// key, and a label the server pushes meanwhile does not replace the text.
TEST_F(PracticeViewTest, TypingALabelSendsItOnceTypingStops) {
    seed();
    ScreenHarness harness(1400, 860);
    ASSERT_NO_FATAL_FAILURE(showAndClick(harness, "slotLabel"));
    QTest::keyClick(&harness.window(), Qt::Key_End);
    for (const char c : std::string(" slow")) QTest::keyClick(&harness.window(), c);
    auto r = rounds.value();
    r[0].slots[0].label = "Valse";
    rounds.set(r);
    EXPECT_TRUE(waitForFrame(harness.window()));
    EXPECT_EQ(textOf(harness, "slotLabel"), "Waltz slow");
    clock.advance(499);
    EXPECT_TRUE(commands.calls.empty());
    clock.advance(1);
    EXPECT_EQ(commands.sent, QStringList{R"(updateSlot r1 s1 {"label":"Waltz slow"})"});
}

TEST_F(PracticeViewTest, PlayStopsAtTheCheckAndSaysWhy) {
    seed();
    ScreenHarness harness(1400, 860);
    ASSERT_NO_FATAL_FAILURE(showAndClick(harness, "inspectorPlayRound"));
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "notConfiguredLine"); }));
    EXPECT_EQ(textOf(harness, "notConfiguredLine"),
              "• Samba: No uploaded songs in this folder — pick a folder that has uploads.");
    EXPECT_TRUE(commands.calls.empty());
    harness.screenshot("round_not_configured");
}

TEST_F(PracticeViewTest, NewMenuOffersThePresets) {
    ScreenHarness harness(1400, 860);
    show(harness);
    click(harness, "newTemplate");
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "preset0"); }));
    EXPECT_TRUE(shown(harness, "preset3"));
    // As wide as its widest entry, no entry cut, and never over 440 px.
    for (const char* name : {"blankRound", "preset0", "preset1", "preset2", "preset3"}) {
        QQuickItem* entry = findVisual(harness.window(), name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_LE(entry->implicitWidth(), entry->width() + 0.5) << name;
        EXPECT_LE(entry->width(), 440) << name;
    }
    harness.screenshot("practice_new_round_menu");
    commands.holdNext();
    click(harness, "preset1");
    ASSERT_EQ(commands.sent.size(), 1);
    EXPECT_EQ(commands.sent[0], R"(createRound International Standard)");
    // Busy while the preset is being built: only the header's "New" waits.
    QQuickItem* newButton = findVisual(harness.window(), "newTemplate");
    ASSERT_NE(newButton, nullptr);
    EXPECT_TRUE(waitUntil([&] { return !newButton->isEnabled(); }));
    EXPECT_TRUE(findVisual(harness.window(), "fromPreset")->isEnabled());
}

// From the keyboard: "From preset" opens the menu, "Blank round…" its
// prompt, and Esc closes the prompt: the keyboard is back on "From
// preset", with its ring, as it left it.
TEST_F(PracticeViewTest, APromptFromTheNewMenuHandsTheKeyboardBackWithItsRing) {
    ScreenHarness harness(1400, 860);
    show(harness);
    clock.advance(0);
    ASSERT_TRUE(waitUntil([&] { return shown(harness, "fromPreset"); }));
    QQuickItem* content = harness.window().contentItem();
    QQuickItem* preset = firstVisible(content->parentItem() ? content->parentItem() : content, "fromPreset");
    ASSERT_NE(preset, nullptr);
    preset->forceActiveFocus(Qt::TabFocusReason);
    harness.key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] {
        QObject* menu = harness.window().findChild<QObject*>(QStringLiteral("newRoundMenu"));
        return menu && menu->property("opened").toBool();
    }));
    harness.key(Qt::Key_Down);
    harness.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] {
        QObject* prompt = harness.window().findChild<QObject*>(QStringLiteral("templatePrompt"));
        return prompt && prompt->property("opened").toBool() &&
               focusedObjectName(harness.window()) == QStringLiteral("promptField");
    }));
    harness.key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return harness.window().findChild<QObject*>(QStringLiteral("templatePrompt")) == nullptr; }));
    EXPECT_TRUE(waitUntil([&] {
        return harness.window().activeFocusItem() == preset && preset->property("visualFocus").toBool();
    })) << "held by " << focusedObjectName(harness.window()).toStdString();
}

TEST_F(PracticeViewTest, SlotSettingsDialog) {
    seed();
    ScreenHarness harness(1400, 900);
    ASSERT_NO_FATAL_FAILURE(showAndClick(harness, "slotSettings"));
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "settingsSubtitle"); }));
    EXPECT_EQ(textOf(harness, "settingsSubtitle"), "Slot settings");
    EXPECT_TRUE(shown(harness, "tempoSlider"));
    harness.screenshot("round_slot_settings");
    // The sections may take three quarters of the window's height: at 700 px
    // all three fit without scrolling.
    harness.window().resize(1400, 700);
    EXPECT_TRUE(waitForFrame(harness.window()));
    QQuickItem* sectionsView = findVisual(harness.window(), "settingsContent");
    ASSERT_NE(sectionsView, nullptr);
    EXPECT_TRUE(waitUntil([&] { return sectionsView->height() < 0.75 * 700; }));
    EXPECT_GE(sectionsView->height(), sectionsView->property("contentHeight").toReal());
    harness.window().resize(1400, 900);
    EXPECT_TRUE(waitForFrame(harness.window()));
    // "More" on the break sends at once, and the card's pill follows.
    click(harness, "durationMore");
    EXPECT_EQ(commands.sent, QStringList{R"(updateSlot r1 s1 {"breakAfterMs":5000})"});
    QQuickItem* content = harness.window().contentItem();
    QQuickItem* pill = firstVisible(content->parentItem() ? content->parentItem() : content, "breakPill");
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->property("label").toString(), "0:05 break");

    // Turning the tempo off folds its slider away under the dialog's other
    // controls: they stay where the pointer found them.
    const auto sceneY = [&](const char* name) {
        QQuickItem* item = findVisual(harness.window(), name);
        return item ? item->mapToScene(QPointF(0, 0)).y() : -1.0;
    };
    const double fadeToggle = sceneY("customFadeToggle");
    const double tempoToggle = sceneY("tempoToggle");
    click(harness, "tempoToggle");
    EXPECT_TRUE(waitUntil([&] { return !shown(harness, "tempoSlider"); }));
    EXPECT_TRUE(waitForFrame(harness.window()));
    EXPECT_EQ(sceneY("customFadeToggle"), fadeToggle);
    EXPECT_EQ(sceneY("tempoToggle"), tempoToggle);
}

// Another device removes slots: the cards that showed them go without a
// word in the log, with the slot's settings dialog open or not.
TEST_F(PracticeViewTest, SlotsRemovedElsewhereLeaveTheirCardsQuietly) {
    seed();
    ScreenHarness harness(1400, 900);
    ASSERT_NO_FATAL_FAILURE(showAndClick(harness, "slotSettings"));
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "settingsSubtitle"); }));
    auto r = rounds.value();
    r[0].slots.erase(r[0].slots.begin());
    rounds.set(r);
    EXPECT_TRUE(waitUntil([&] { return !shown(harness, "settingsSubtitle"); }));
    r[0].slots.erase(r[0].slots.begin());
    rounds.set(r);
    EXPECT_TRUE(waitForFrame(harness.window()));
    EXPECT_TRUE(waitForFrame(harness.window()));
    EXPECT_EQ(textOf(harness, "slotLabel"), "Samba");
}

// A slot's remove pressed twice on a slow server: the card goes when the
// answer comes, and the next card slides under the pointer at rest; the
// second press, 150 ms on, removes nothing. Resting there longer, the
// pointer aims at the card it rests on. Once with the pointer still, and
// once with the hand on the mouse trembling a pixel or two meanwhile.
TEST_F(PracticeViewTest, ASecondPressOnTheSlotThatSlidUpAfterASlowRemoveRemovesNothing) {
    const auto topRemove = [](ScreenHarness& harness) {
        QQuickItem* top = nullptr;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("removeSlot") && item->isVisible() &&
                (!top || item->mapToScene({}).y() < top->mapToScene({}).y()))
                top = item;
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(harness.window().contentItem());
        return top;
    };
    for (const bool trembling : {false, true})
        for (const std::int64_t heldMs : {400, 1500}) {
            SCOPED_TRACE(std::to_string(heldMs) + (trembling ? " ms, the hand trembling" : " ms"));
            commands.calls.clear();
            seed();
            ScreenHarness harness(1400, 860);
            harness.dialogs().aimPresses(clock);
            show(harness);
            clock.advance(0);
            ASSERT_TRUE(waitUntil([&] { return topRemove(harness) != nullptr; }));
            ASSERT_TRUE(waitForFrame(harness.window()));
            QQuickItem* first = topRemove(harness);
            const QPoint at = first->mapToScene(QPointF(first->width() / 2, first->height() / 2)).toPoint();
            QTest::mouseMove(&harness.window(), at);
            clock.advance(1000);
            ASSERT_TRUE(waitForFrame(harness.window()));
            commands.holdNext();
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, at);
            ASSERT_EQ(commands.calls, QStringList{"removeSlot r1 s1"});
            // The trembling hand drifts every 80 ms of the clock and before
            // every frame the test waits for.
            test::Tremble hand(harness.window(), at, trembling);
            const auto drift = [&] { hand.step(); };
            const auto pass = [&](std::int64_t ms) { hand.pass(clock, ms); };
            pass(heldMs);
            commands.release();
            auto r = rounds.value();
            r[0].slots.erase(r[0].slots.begin());
            rounds.set(r);
            ASSERT_TRUE(waitUntil([&] {
                drift();
                return textOf(harness, "slotLabel") == "Tango";
            }));
            drift();
            ASSERT_TRUE(waitForFrame(harness.window()));
            QQuickItem* next = topRemove(harness);
            ASSERT_TRUE(next && next->contains(next->mapFromScene(QPointF(at))))
                << "the next card came under it";
            EXPECT_EQ(commands.calls, QStringList{"removeSlot r1 s1"}) << "nothing goes without a press";
            pass(150);
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, at);
            EXPECT_EQ(commands.calls, QStringList{"removeSlot r1 s1"});

            clock.advance(PressAim::intervalMs());
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, at);
            EXPECT_EQ(commands.calls, (QStringList{"removeSlot r1 s1", "removeSlot r1 s2"}));
        }
}

// A prompt's Create double clicked: the first press creates and closes the
// prompt, and the second lands on what the prompt uncovered under the still
// pointer: it acts on nothing.
TEST_F(PracticeViewTest, TheSecondPressOfADoubleClickOnAPromptsCreateActsOnNothing) {
    seed();
    ScreenHarness harness(1400, 860);
    harness.dialogs().aimPresses(clock);
    ASSERT_NO_FATAL_FAILURE(showAndClick(harness, "newTemplate"));
    ASSERT_TRUE(waitUntil([&] {
        QObject* menu = harness.window().findChild<QObject*>(QStringLiteral("newRoundMenu"));
        return menu && menu->property("opened").toBool();
    }));
    harness.key(Qt::Key_Down);
    harness.key(Qt::Key_Return);
    QObject* prompt = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        prompt = harness.window().findChild<QObject*>(QStringLiteral("templatePrompt"));
        return prompt && prompt->property("opened").toBool();
    }));
    findVisual(harness.window(), "promptField")->setProperty("text", "Evening");
    QQuickItem* create = findVisual(harness.window(), "promptSubmit");
    ASSERT_NE(create, nullptr);
    ASSERT_TRUE(waitForFrame(harness.window()));
    const QPoint at = create->mapToScene(QPointF(create->width() / 2, create->height() / 2)).toPoint();
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, at);
    ASSERT_EQ(commands.calls.size(), 1);
    const QStringList created = commands.calls;
    ASSERT_TRUE(waitUntil(
        [&] { return harness.window().findChild<QObject*>(QStringLiteral("templatePrompt")) == nullptr; }));
    ASSERT_TRUE(waitForFrame(harness.window()));
    ASSERT_NE(PressAim::aimAt(&harness.window(), QPointF(at)).target, nullptr) << "a control lies beneath";
    clock.advance(150);
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, at);
    EXPECT_EQ(commands.calls, created);
}

TEST_F(PracticeViewTest, BreakDialogWithAFiller) {
    seed();
    auto r = rounds.value();
    r[0].defaultBreakMode = protocol::SpacerMode::filler;
    r[0].defaultBreakFillerFolderId = "waltz";
    r[0].defaultBreakFillerVolumePercent = 60;
    r[0].defaultBreakBeeps = 2;
    rounds.set(r);
    ScreenHarness harness(1400, 900);
    ASSERT_NO_FATAL_FAILURE(showAndClick(harness, "roundBreakPill"));
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "fillerCard"); }));
    EXPECT_EQ(textOf(harness, "beepsLine"), "2 beeps before each song");
    EXPECT_EQ(routes.topName(), "round-break");
    harness.screenshot("round_break_dialog");
    // Escape closes it and its route goes; nothing was sent.
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return routes.depth() == 0; }));
    EXPECT_TRUE(commands.calls.empty());
}

// Another device removes the slot whose source picker is open here: the
// pick says so, as the slot's own dialogs do, and sends nothing.
TEST_F(PracticeViewTest, APickForASlotRemovedElsewhereSaysSo) {
    seed();
    ScreenHarness harness(1400, 900);
    ASSERT_NO_FATAL_FAILURE(showAndClick(harness, "sourceChip"));
    ASSERT_TRUE(waitUntil([&] {
        QObject* sheet = harness.window().findChild<QObject*>("librarySourcePicker");
        // It opens in the slot's own folder.
        return sheet && sheet->property("position").toReal() >= 1.0 && shown(harness, "pickerFolderButton");
    }));
    auto r = rounds.value();
    r[0].slots.erase(r[0].slots.begin());
    rounds.set(r);
    ASSERT_TRUE(waitForFrame(harness.window()));
    click(harness, "pickerFolderButton");
    EXPECT_TRUE(waitUntil([&] { return !commands.snacks.isEmpty(); }));
    EXPECT_EQ(commands.snacks,
              QStringList{"info: \"Waltz\" was removed from \"Saturday Final\" on another device."});
    EXPECT_TRUE(commands.calls.empty()) << commands.calls.join(", ").toStdString();
}

// Tab walks every control of the slot cards and the "Add slot" button under
// them; each one it lands on is scrolled into the list's view, so the ring
// is seen on a round longer than the window.
TEST_F(PracticeViewTest, TabScrollsTheSlotItReachesIntoView) {
    seed();
    ScreenHarness harness(1400, 520);
    show(harness);
    clock.advance(0);
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "slotLabel"); }));
    QQuickWindow& window = harness.window();
    QQuickItem* list = findVisual(window, "slotList");
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->property("contentHeight").toReal(), list->height()) << "the cards do not all fit";
    EXPECT_GE(test::tabStopsScrolledIntoView(window, list, 60), 19)
        << "three cards of six stops and the button";
}

// The keyboard alone: Tab reaches the rail's tabs, the template rows, a
// slot's source and the round's break pill, each showing its ring; Enter on
// the pill opens its dialog and on a row its template, as a click does.
TEST_F(PracticeViewTest, TheRailTheRowsTheSourceAndTheBreakPillByKeyboard) {
    seed();
    ScreenHarness harness(1400, 900);
    show(harness);
    clock.advance(0);
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "roundBreakPill"); }));
    QQuickWindow& window = harness.window();
    window.contentItem()->childItems().first()->forceActiveFocus();
    std::function<bool(QQuickItem*)> ringShown = [&](QQuickItem* at) {
        for (QQuickItem* child : at->childItems())
            if ((child->isVisible() && child->property("controlRadius").isValid()) || ringShown(child))
                return true;
        return false;
    };
    const QStringList wanted{QStringLiteral("railTab1"), QStringLiteral("row_r2"),
                             QStringLiteral("sourceChip"), QStringLiteral("roundBreakPill")};
    QSet<QString> reached;
    QQuickItem* pill = nullptr;
    for (int i = 0; i < 60 && reached.size() < wanted.size(); ++i) {
        QTest::keyClick(&window, Qt::Key_Tab);
        QQuickItem* focused = window.activeFocusItem();
        if (!focused || !wanted.contains(focused->objectName()) || reached.contains(focused->objectName()))
            continue;
        reached.insert(focused->objectName());
        EXPECT_TRUE(ringShown(focused)) << focused->objectName().toStdString() << " shows its ring";
        if (focused->objectName() == QStringLiteral("roundBreakPill")) pill = focused;
    }
    EXPECT_EQ(reached.size(), wanted.size()) << "Tab reaches each of them";
    ASSERT_NE(pill, nullptr);
    pill->forceActiveFocus(Qt::TabFocusReason);
    harness.screenshot("practice_break_pill_focused");
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return routes.topName() == "round-break"; })) << "Enter opens the dialog";

    // In the dialog, a break type reached by Tab shows its ring too.
    ASSERT_TRUE(waitUntil([&] { return shown(harness, "breakModes"); }));
    QQuickItem* filler =
        findVisual(findVisual(window, QStringLiteral("breakModes")), QStringLiteral("segment1"));
    ASSERT_NE(filler, nullptr);
    filler->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ringShown(filler)) << "the focused break type shows its ring";

    // Closed again, Enter on a template row opens that template.
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return routes.depth() == 0; }));
    QQuickItem* latin = findVisual(window, QStringLiteral("row_r2"));
    ASSERT_NE(latin, nullptr);
    latin->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Return);
    clock.advance(0);
    EXPECT_TRUE(waitUntil([&] { return latin->property("selected").toBool(); }))
        << "Enter opens the template";
}

// The round's slots meet Tab in their order, each card's stops in turn, and
// "Add slot" after the last of them, as the list shows them: the view makes
// its footer before its cards, and Tab went to "Add slot" first.
TEST_F(PracticeViewTest, TabWalksTheSlotsThenAddSlot) {
    seed();
    ScreenHarness harness(1400, 900);
    show(harness);
    clock.advance(0);
    ASSERT_TRUE(waitUntil([&] { return shown(harness, "roundBreakPill"); }));
    QQuickWindow& window = harness.window();
    QQuickItem* slots = findVisual(window, QStringLiteral("slotList"));
    ASSERT_NE(slots, nullptr);
    const int slotCount = slots->property("count").toInt();
    ASSERT_GT(slotCount, 1);
    findVisual(window, QStringLiteral("playRound"))->forceActiveFocus(Qt::TabFocusReason);
    int sources = 0;
    int sourcesBeforeAdd = -1;
    for (int i = 0; i < 80 && sourcesBeforeAdd < 0; ++i) {
        QTest::keyClick(&window, Qt::Key_Tab);
        const QString name = focusedObjectName(window);
        if (name == QStringLiteral("sourceChip")) ++sources;
        if (name == QStringLiteral("addSlot")) sourcesBeforeAdd = sources;
    }
    EXPECT_EQ(sourcesBeforeAdd, slotCount) << "\"Add slot\" is reached after every slot's source";
}

// One pane at a time: the list and the editor replace each other, and the
// keyboard goes with them, to the back button over the template opened and
// back to that template's row, instead of being dropped to the window's start.
TEST_F(PracticeViewTest, TheKeyboardFollowsTheListAndTheEditorInOnePane) {
    ScreenHarness harness(600, 800);
    ASSERT_TRUE(showSeededInOnePane(harness));
    QQuickWindow& window = harness.window();
    const auto focusedName = [&] { return focusedObjectName(window); };
    findVisual(window, QStringLiteral("row_r2"))->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Return);
    clock.advance(0);
    ASSERT_TRUE(waitUntil([&] { return shown(harness, "backToList"); }));
    EXPECT_TRUE(waitUntil([&] { return focusedName() == QStringLiteral("backToList"); }))
        << focusedName().toStdString();
    EXPECT_TRUE(window.activeFocusItem()->property("visualFocus").toBool()) << "with its ring";
    harness.screenshot("practice_one_pane_back_focused");

    QTest::keyClick(&window, Qt::Key_Return);
    clock.advance(0);
    ASSERT_TRUE(waitUntil([&] { return shown(harness, "row_r2"); }));
    EXPECT_TRUE(waitUntil([&] { return focusedName() == QStringLiteral("row_r2"); }))
        << focusedName().toStdString();
    EXPECT_TRUE(window.activeFocusItem()->property("visualFocus").toBool()) << "with its ring";

    // A round made from the "New" menu opens in place of the list, the keyboard with it.
    commands.answer("createRound", QString("r9"));
    auto made = roundWith({slot("w")});
    made.id = "r9";
    made.name = "International Standard";
    rounds.set({rounds.value()[0], rounds.value()[1], made});
    findVisual(window, QStringLiteral("newTemplate"))->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return shown(harness, "preset1"); }));
    findVisual(window, QStringLiteral("preset1"))->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Return);
    clock.advance(0);
    ASSERT_TRUE(waitUntil([&] { return shown(harness, "backToList"); }));
    EXPECT_TRUE(waitUntil([&] { return focusedName() == QStringLiteral("backToList"); }))
        << focusedName().toStdString();
}

// A template deleted while the keyboard is on its row, by its menu or on
// another device: the keyboard goes on to the row in its place, and to
// "New" once none is left.
TEST_F(PracticeViewTest, ADeletedTemplatesRowHandsTheKeyboardOn) {
    ScreenHarness harness(600, 800);
    ASSERT_TRUE(showSeededInOnePane(harness));
    QQuickWindow& window = harness.window();
    const auto focusedName = [&] { return focusedObjectName(window); };
    findVisual(window, QStringLiteral("row_r1"))->forceActiveFocus(Qt::TabFocusReason);
    rounds.set({rounds.value()[1]});
    ASSERT_TRUE(waitUntil([&] { return !shown(harness, "row_r1"); }));
    EXPECT_TRUE(waitUntil([&] { return focusedName() == QStringLiteral("row_r2"); }))
        << focusedName().toStdString();
    EXPECT_TRUE(waitUntil([&] { return window.activeFocusItem()->property("visualFocus").toBool(); }))
        << "with its ring";

    rounds.set({});
    EXPECT_TRUE(waitUntil([&] { return focusedName() == QStringLiteral("newTemplate"); }))
        << focusedName().toStdString();
}

TEST_F(PracticeViewTest, HeatAndSocialLists) {
    seed();
    ScreenHarness harness(1400, 800);
    show(harness);
    clock.advance(0);
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "roundEditor"); }));
    click(harness, "railTab1");
    clock.advance(0);
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "row_h1"); }));
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "heatEditor"); }));
    harness.screenshot("practice_heats_list");
    EXPECT_EQ(test::opaqueHairlinesIn(harness.window().contentItem()), QStringList{});
    click(harness, "railTab2");
    clock.advance(0);
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "row_so1"); }));
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "socialEditor"); }));
    harness.screenshot("practice_socials_list");
    // Back to rounds: the round picked before is still open.
    click(harness, "railTab0");
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "roundEditor"); }));
    EXPECT_EQ(textOf(harness, "roundTitle"), "Saturday Final");
}

}  // namespace
}  // namespace korvanta::practice
