// The heat editor offscreen: its layout at each width, taps and drops that
// add rounds, and the pictures for review.

#include "fake_clock.h"
#include "fake_practice_commands.h"
#include "practice_fixtures.h"
#include "practice_view_world.h"
#include "screen_harness.h"
#include "screens/practice/practice_view_models.h"
#include "ui/route_stack.h"
#include "wait_until.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace korvanta::practice {
namespace {

using namespace korvanta::testing::practice_fixtures;
using korvanta::test::findVisual;
using korvanta::test::ScreenHarness;
using korvanta::test::waitForFrame;
using korvanta::testing::FakeClock;
using korvanta::testing::waitUntil;

constexpr const char* kEditor = R"(
    import QtQuick
    import Korvanta.Practice
    HeatEditor { anchors.fill: parent }
)";

protocol::RoundTemplate roundOf(std::string id, std::string name, int slots) {
    std::vector<protocol::RoundSlot> list;
    for (int i = 0; i < slots; ++i) list.push_back(slot(id + "-s" + std::to_string(i)));
    auto r = roundWith(std::move(list));
    r.id = std::move(id);
    r.name = std::move(name);
    return r;
}

protocol::HeatRoundRef ref(std::string id, std::string roundId, double position) {
    protocol::HeatRoundRef r;
    r.id = std::move(id);
    r.heatId = "h1";
    r.roundTemplateId = std::move(roundId);
    r.position = position;
    return r;
}

class HeatEditorViewTest : public ::testing::Test, public PracticeViewWorld {
public:
    HeatEditorViewTest() {
        rounds.set({roundOf("r1", "Standard Final", 5), roundOf("r2", "Latin Semi", 3),
                    roundOf("r3", "Smooth Quarter", 3)});
        protocol::HeatTemplate heat;
        heat.id = "h1";
        heat.name = "Saturday heats";
        auto faded = ref("x", "r1", 1.0);
        faded.fadeDurationMs = 2500;
        auto clap = ref("z", "r2", 3.0);
        clap.defaultBreakMode = protocol::SpacerMode::clap;
        clap.defaultBreakMs = 45000;
        heat.rounds = {faded, ref("y", "gone", 2.0), clap};
        heats.set({heat});
    }

    QQuickItem* show(ScreenHarness& harness, bool wide = true) {
        QQuickItem* view = harness.load(kEditor, {{"viewModels", QVariant::fromValue(viewModels.get())},
                                                  {"heatId", QString("h1")},
                                                  {"wide", wide}});
        EXPECT_TRUE(waitForFrame(harness.window()));
        return view;
    }
    static bool shown(ScreenHarness& harness, const QString& name) {
        return anyVisible(harness.window().contentItem(), name);
    }
    static bool anyVisible(QQuickItem* item, const QString& name) {
        if (item->objectName() == name && item->isVisible()) return true;
        for (QQuickItem* child : item->childItems())
            if (anyVisible(child, name)) return true;
        return false;
    }
    static QQuickItem* firstVisible(QQuickItem* item, const QString& name) {
        if (item->objectName() == name && item->isVisible()) return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = firstVisible(child, name)) return found;
        return nullptr;
    }
    static QString textOf(ScreenHarness& harness, const char* name) {
        QQuickItem* item = findVisual(harness.window(), name);
        return item ? item->property("text").toString() : QString("<none: %1>").arg(name);
    }
    static QPoint centreOf(ScreenHarness& harness, const QString& name) {
        QQuickItem* item = firstVisible(harness.window().contentItem(), name);
        EXPECT_NE(item, nullptr) << name.toStdString();
        if (!item) return {};
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
};

TEST_F(HeatEditorViewTest, LayoutByWidth) {
    struct Case {
        int width;
        bool wide;
        double shelfWidth;  // 0: a strip across
        bool inspector;
    };
    const std::vector<Case> cases{
        {719, true, 0, false},   {720, true, 260, false},  {900, false, 260, false},
        {900, true, 300, false}, {1199, true, 300, false}, {1200, true, 300, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        ScreenHarness harness(c.width, 700);
        show(harness, c.wide);
        QQuickItem* shelf = firstVisible(harness.window().contentItem(), "shelf");
        ASSERT_NE(shelf, nullptr);
        if (c.shelfWidth == 0) {
            EXPECT_EQ(shelf->height(), 160);
            EXPECT_EQ(shelf->width(), c.width);
        } else {
            EXPECT_EQ(shelf->width(), c.shelfWidth);
        }
        EXPECT_EQ(shown(harness, "heatInspector"), c.inspector);
        EXPECT_EQ(shown(harness, "playHeat"), !c.inspector);
    }
}

TEST_F(HeatEditorViewTest, RowsCountsAndPushes) {
    ScreenHarness harness(1300, 760);
    show(harness);
    EXPECT_EQ(textOf(harness, "heatSummary"), "3 rounds · 8 total slots · interleaves 5 passes");
    EXPECT_TRUE(shown(harness, "ref_y"));
    EXPECT_TRUE(shown(harness, "fadePill"));
    EXPECT_TRUE(shown(harness, "spacerPill"));
    harness.screenshot("heat_editor_1300");

    // A push: the deleted reference goes, and the counts follow.
    auto heat = heats.value();
    heat[0].rounds.erase(heat[0].rounds.begin() + 1);
    heats.set(heat);
    EXPECT_TRUE(waitUntil([&] { return !shown(harness, "ref_y"); }));
    EXPECT_EQ(textOf(harness, "heatSummary"), "2 rounds · 8 total slots · interleaves 5 passes");
    EXPECT_EQ(textOf(harness, "stat_Passes"), "5");

    // Out of the room, the inspector says so and the play button rests.
    room.set(std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "inspectorJoinLine"); }));
    QQuickItem* play = firstVisible(harness.window().contentItem(), "inspectorPlayHeat");
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(play->isEnabled());
}

TEST_F(HeatEditorViewTest, AnEmptyHeatAndNarrowerWidths) {
    heats.set({});
    ScreenHarness wideHarness(1000, 700);
    show(wideHarness);
    protocol::HeatTemplate heat;
    heat.id = "h1";
    heat.name = "Sunday heats";
    heats.set({heat});
    EXPECT_TRUE(waitUntil([&] { return shown(wideHarness, "emptyWorkspace"); }));
    EXPECT_EQ(textOf(wideHarness, "dropTitle"), "Drag rounds here");
    EXPECT_EQ(textOf(wideHarness, "heatSummary"), "Empty — drag rounds in to build a schedule.");
    wideHarness.screenshot("heat_editor_1000");

    ScreenHarness narrow(700, 700);
    show(narrow);
    heat.rounds = {ref("x", "r1", 1.0), ref("w", "r3", 2.0)};
    heats.set({heat});
    EXPECT_TRUE(waitUntil([&] { return shown(narrow, "ref_w"); }));
    narrow.screenshot("heat_editor_700");
}

TEST_F(HeatEditorViewTest, TheShelfCardsHandleSaysWhatATapDoes) {
    ScreenHarness harness(1000, 700);
    show(harness);
    QQuickItem* card = firstVisible(harness.window().contentItem(), "shelf_r2");
    ASSERT_NE(card, nullptr);
    QQuickItem* handle = firstVisible(card, "addToHeatHandle");
    ASSERT_NE(handle, nullptr);
    QTest::mouseMove(&harness.window(),
                     handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint());
    QObject* tip = handle->findChild<QObject*>("addToHeatTip");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(waitUntil([&] { return tip->property("opened").toBool(); }));
    EXPECT_EQ(tip->property("text").toString(), "Add to heat");
    harness.screenshot("heat_shelf_tooltip");
}

// "Nothing to play" opens through the dialog host and reads the reason.
TEST_F(HeatEditorViewTest, NothingToPlaySaysWhy) {
    ScreenHarness harness(1000, 700);
    show(harness);
    commands.fail("playHeat", std::make_exception_ptr(HeatEmptyException({})));
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(harness, "playHeat"));
    QQuickItem* content = harness.window().contentItem();
    QQuickItem* root = content->parentItem() ? content->parentItem() : content;
    ASSERT_TRUE(waitUntil([&] { return firstVisible(root, "notConfiguredLine") != nullptr; }));
    EXPECT_EQ(firstVisible(root, "notConfiguredLine")->property("text").toString(),
              "Add tracks to the referenced folders first.");
    EXPECT_EQ(routes.topName(), "practice-notice");
    harness.screenshot("heat_nothing_to_play");
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return routes.depth() == 0; }));
}

TEST_F(HeatEditorViewTest, ATapAddsAndALongPressDropAdds) {
    ScreenHarness harness(1000, 700);
    show(harness);
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(harness, "shelf_r2"));
    EXPECT_TRUE(waitUntil([&] { return commands.sent.size() == 1; }));
    EXPECT_EQ(commands.sent.value(0), R"(addHeatRound h1 r2)");

    // Held for the long press, carried over the references and let go.
    const QPoint from = centreOf(harness, "shelf_r3");
    const QPoint to = centreOf(harness, "refList");
    QTest::mousePress(&harness.window(), Qt::LeftButton, {}, from);
    clock.advance(500);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(&harness.window(), from + (to - from) * step / 10);
    EXPECT_TRUE(shown(harness, "dragFeedback"));
    harness.screenshot("heat_drag");
    QTest::mouseRelease(&harness.window(), Qt::LeftButton, {}, to);
    EXPECT_TRUE(waitUntil([&] { return commands.sent.size() == 2; }));
    EXPECT_EQ(commands.sent.value(1), R"(addHeatRound h1 r3)");
}

// The keyboard alone adds a round: Tab reaches each shelf card, ringed and
// scrolled into the shelf's sight (a strip across a narrow editor, a column
// beside a wide one), and Enter adds it as a tap does.
TEST_F(HeatEditorViewTest, TabReachesTheShelfAndEnterAddsTheRound) {
    for (const int width : {1000, 400}) {
        SCOPED_TRACE(width);
        commands.sent.clear();
        ScreenHarness harness(width, 700);
        show(harness);
        QQuickWindow& window = harness.window();
        QQuickItem* shelf = findVisual(window, "shelfList");
        ASSERT_NE(shelf, nullptr);
        window.contentItem()->childItems().first()->forceActiveFocus();
        QQuickItem* last = nullptr;
        for (int press = 0; press < 30 && !last; ++press) {
            QTest::keyClick(&window, Qt::Key_Tab);
            QQuickItem* focused = window.activeFocusItem();
            if (!focused || focused->objectName() != QStringLiteral("shelf_r3")) continue;
            last = focused;
        }
        ASSERT_NE(last, nullptr) << "Tab reaches the last card on the shelf";
        ASSERT_TRUE(waitForFrame(window));
        const QRectF at = last->mapRectToItem(shelf, QRectF(0, 0, last->width(), last->height()));
        EXPECT_TRUE(QRectF(-0.5, -0.5, shelf->width() + 1, shelf->height() + 1).contains(at))
            << "in the shelf's sight";
        QQuickItem* ring = findVisual(last, "focusRing");
        EXPECT_TRUE(ring && ring->isVisible()) << "ringed";
        harness.screenshot(QStringLiteral("heat_shelf_keyboard_%1").arg(width));
        QTest::keyClick(&window, Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return commands.sent.size() == 1; }));
        EXPECT_EQ(commands.sent.value(0), R"(addHeatRound h1 r3)");
    }
}

// Tab walks each reference and then its buttons; Shift+Tab walks back the
// same stops, each row itself included (the focus chain passes over a row
// whose own button holds the keyboard).
TEST_F(HeatEditorViewTest, TabAndShiftTabStopOnEachReferenceAndItsButtons) {
    ScreenHarness harness(1000, 700);
    show(harness);
    QQuickWindow& window = harness.window();
    const auto stopName = [](QQuickItem* focused) -> QString {
        if (!focused) return QStringLiteral("none");
        for (QQuickItem* up = focused; up; up = up->parentItem())
            if (up->objectName().startsWith(QStringLiteral("ref_")))
                return focused->objectName() + QLatin1Char(' ') + up->objectName().mid(4);
        for (QQuickItem* child : focused->findChildren<QQuickItem*>())
            if (child->objectName().startsWith(QStringLiteral("ref_"))) return child->objectName().mid(4);
        return focused->objectName();
    };
    QQuickItem* slot = findVisual(window, "ref_x");
    while (slot && !slot->inherits("QQuickFocusScope")) slot = slot->parentItem();
    ASSERT_TRUE(slot);
    slot->forceActiveFocus(Qt::TabFocusReason);
    // The reference to a round that is gone has no settings.
    QStringList down{stopName(window.activeFocusItem())};
    for (int press = 0; press < 7; ++press) {
        QTest::keyClick(&window, Qt::Key_Tab);
        down << stopName(window.activeFocusItem());
    }
    EXPECT_EQ(down.join(", ").toStdString(),
              "x, refSettings x, removeRef x, y, removeRef y, z, refSettings z, removeRef z");
    QStringList up;
    for (int press = 0; press < 7; ++press) {
        QTest::keyClick(&window, Qt::Key_Tab, Qt::ShiftModifier);
        up << stopName(window.activeFocusItem());
    }
    EXPECT_EQ(up.join(", ").toStdString(), "refSettings z, z, removeRef y, y, removeRef x, refSettings x, x");
}

// A reference removed by the keyboard hands the keyboard on to the row that
// comes into its place, rather than dropping it to the window's start.
TEST_F(HeatEditorViewTest, RemovingAReferenceByKeyboardKeepsTheKeyboardInTheList) {
    ScreenHarness harness(1000, 700);
    show(harness);
    QQuickWindow& window = harness.window();
    QQuickItem* remove = findVisual(findVisual(window, "ref_y"), "removeRef");
    ASSERT_NE(remove, nullptr);
    remove->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_EQ(commands.calls.size(), 1u);
    auto heat = heats.value()[0];
    heat.rounds.erase(heat.rounds.begin() + 1);
    heats.set({heat});
    ASSERT_TRUE(waitUntil([&] { return !shown(harness, "ref_y"); }));
    // The keyboard is on the row of z, which came into y's place.
    EXPECT_TRUE(waitUntil([&] {
        QQuickItem* focused = window.activeFocusItem();
        return focused && focused->inherits("QQuickFocusScope") && findVisual(focused, "ref_z");
    })) << (window.activeFocusItem() ? window.activeFocusItem()->metaObject()->className() : "nothing");
    harness.screenshot("heat_ref_removed_by_keyboard");
}

// The rows of x, y, z from the top, as they stand on the screen.
static QStringList rowOrder(ScreenHarness& harness) {
    std::vector<std::pair<double, QString>> rows;
    for (const char* id : {"x", "y", "z"}) {
        QQuickItem* item = findVisual(harness.window(), QStringLiteral("ref_%1").arg(id));
        if (item && item->isVisible()) rows.emplace_back(item->mapToScene(QPointF(0, 0)).y(), id);
    }
    std::sort(rows.begin(), rows.end());
    QStringList ids;
    for (const auto& row : rows) ids << row.second;
    return ids;
}

// A hand's drag of a row's handle: press, small steps, release.
static void dragHandle(ScreenHarness& harness, const QString& refId, QPoint to) {
    QQuickItem* handle = findVisual(harness.window(), QStringLiteral("refHandle_") + refId);
    ASSERT_NE(handle, nullptr);
    const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    harness.drag(from, to, 12);
}

TEST_F(HeatEditorViewTest, DraggingAReferenceByItsHandleReordersIt) {
    ScreenHarness harness(1000, 700);
    show(harness);
    ASSERT_EQ(rowOrder(harness), (QStringList{"x", "y", "z"}));

    // The last row to the top: the first position less one, shown at once.
    QQuickItem* top = findVisual(harness.window(), "ref_x");
    ASSERT_NE(top, nullptr);
    dragHandle(harness, "z", top->mapToScene(QPointF(12, 4)).toPoint());
    ASSERT_TRUE(waitUntil([&] { return commands.sent.size() == 1; }));
    EXPECT_EQ(commands.sent.value(0), R"(moveHeatRound h1 z 0)");
    EXPECT_TRUE(waitUntil([&] {
        return rowOrder(harness) == QStringList({"z", "x", "y"});
    })) << rowOrder(harness).join(",").toStdString();

    // Before the server pushes, the next move computes from the rows as shown:
    // y (now last) to the top goes above z's new place, not to x's old one.
    QQuickItem* newTop = findVisual(harness.window(), "ref_z");
    ASSERT_NE(newTop, nullptr);
    dragHandle(harness, "y", newTop->mapToScene(QPointF(12, 4)).toPoint());
    ASSERT_TRUE(waitUntil([&] { return commands.sent.size() == 2; }));
    EXPECT_EQ(commands.sent.value(1), R"(moveHeatRound h1 y -1)");
    EXPECT_TRUE(waitUntil([&] {
        return rowOrder(harness) == QStringList({"y", "z", "x"});
    })) << rowOrder(harness).join(",").toStdString();
}

TEST_F(HeatEditorViewTest, AFailedReorderReturnsTheRowsToThePushedOrder) {
    ScreenHarness harness(1000, 700);
    show(harness);
    commands.refuse("moveHeatRound");
    QQuickItem* last = findVisual(harness.window(), "ref_z");
    ASSERT_NE(last, nullptr);
    dragHandle(harness, "x", last->mapToScene(QPointF(12, last->height() - 4)).toPoint());
    ASSERT_TRUE(waitUntil([&] { return commands.sent.size() == 1; }));
    EXPECT_EQ(commands.sent.value(0), R"(moveHeatRound h1 x 4)");
    EXPECT_TRUE(waitUntil([&] { return !commands.snacks.isEmpty(); }));
    EXPECT_TRUE(commands.snacks.value(0).startsWith("error: Reorder failed: "))
        << commands.snacks.value(0).toStdString();
    EXPECT_TRUE(waitUntil([&] {
        return rowOrder(harness) == QStringList({"x", "y", "z"});
    })) << rowOrder(harness).join(",").toStdString();
}

// The play button stands beside the title from a 600 px header, below it
// narrower. The header has 16 px either side inside the editor.
TEST_F(HeatEditorViewTest, HeaderPutsPlayBesideTheTitleFrom600) {
    for (const int header : {599, 600}) {
        SCOPED_TRACE(header);
        ScreenHarness harness(header + 32, 700);
        show(harness, false);
        QQuickItem* head = findVisual(harness.window(), "heatHeader");
        QQuickItem* play = findVisual(harness.window(), "playHeat");
        QQuickItem* summary = findVisual(harness.window(), "heatSummary");
        ASSERT_TRUE(head && play && summary);
        EXPECT_EQ(head->width(), header);
        const QRectF p = play->mapRectToScene(QRectF(0, 0, play->width(), play->height()));
        const QRectF t = summary->mapRectToScene(QRectF(0, 0, summary->width(), summary->height()));
        if (header >= 600) {
            EXPECT_GE(p.left(), t.right());
            EXPECT_LT(p.top(), t.bottom());
        } else {
            EXPECT_GE(p.top(), t.bottom() + 12);
            EXPECT_NEAR(p.right(), head->mapToScene(QPointF(head->width(), 0)).x(), 0.5);
        }
    }
}

TEST_F(HeatEditorViewTest, ReferenceSettingsDialogStaysOpenOnAFailedSave) {
    auto heat = heats.value();
    heat[0].rounds[0].defaultBreakMode = protocol::SpacerMode::filler;
    heat[0].rounds[0].defaultBreakFillerVolumePercent = 60;
    heats.set(heat);
    ScreenHarness harness(1300, 860);
    show(harness);
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(harness, "refSettings"));
    EXPECT_TRUE(waitUntil([&] { return routes.topName() == "heat-ref-settings"; }));
    EXPECT_EQ(textOf(harness, "refRoundName"), "Standard Final");
    EXPECT_TRUE(shown(harness, "fillerCard"));
    EXPECT_TRUE(shown(harness, "fadeRamp"));
    harness.screenshot("heat_ref_settings");

    // Back to the round's breaks: the one change "Save" sends.
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(harness, "customSpacer"));
    EXPECT_TRUE(waitUntil([&] { return !shown(harness, "fillerCard"); }));
    commands.refuse("updateHeatRound");
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(harness, "saveButton"));
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "saveError"); }));
    EXPECT_TRUE(textOf(harness, "saveError").startsWith("Update failed: "))
        << textOf(harness, "saveError").toStdString();
    EXPECT_EQ(routes.topName(), "heat-ref-settings");
    ASSERT_EQ(commands.sent.size(), 1);
    EXPECT_TRUE(commands.sent[0].startsWith("updateHeatRound h1 x {\"defaultBreakMs\":null"))
        << commands.sent[0].toStdString();
}

}  // namespace
}  // namespace korvanta::practice
