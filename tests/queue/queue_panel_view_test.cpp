#include "../room/animation_time.h"
#include "dialog_frame.h"
#include "fake_http_transport.h"
#include "platform/desktop_drop.h"
#include "queue_items.h"
#include "queue_panel_world.h"
#include "screen_harness.h"
#include "ui/press_aim.h"
#include "ui/theme.h"
#include "upload_placements.h"
#include "view_teardown.h"
#include "wait_until.h"

#include <QAccessible>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <QGuiApplication>
#include <QStyleHints>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string_view>

namespace korvanta::queue {
namespace {

using namespace testing::queue_items;
using testing::waitUntil;

// An evening: a finished warm-up, a heat of two rounds, a live social.
protocol::Room evening() {
    auto yt = track("v1", 150000);
    protocol::YouTubeTrack video;
    video.title = "Cumbia Sampuesana";
    video.durationMs = 150000;
    yt.track = protocol::Track(video);
    auto r = room(
        {titled(track("w1", 140000), "Moon River", "Andy Williams", 84),
         titled(track("w2", 150000), "Fly Me to the Moon", "Frank Sinatra", 120),
         heat(round(titled(track("h1", 90000), "Por Una Cabeza", "Carlos Gardel", 64), "R1", "Tango"), "H1",
              "Heat A"),
         heat(round(pause("hp", 20000, protocol::SpacerMode::silent), "R1"), "H1"),
         heat(round(randomPick(titled(track("h2", 95000), "Libertango", "Astor Piazzolla", 66), "Tangos"),
                    "R1"),
              "H1"),
         heat(round(titled(track("h3", 100000), "Sway", "Dean Martin", 124), "R2", "Cha cha"), "H1"),
         heat(round(titled(track("h4", 110000), "Smooth", "Santana", 116), "R2"), "H1"),
         social(round(yt, "R9"), "S1", "Late social"),
         social(titled(track("s2", 200000), "Despacito", "Luis Fonsi", 89), "S1")},
        "h2");
    r.activeSocial = liveSocial("S1");
    r.queueDefaults.fadeStartAtMs = 90000;
    r.queueDefaults.fadeDurationMs = 5000;
    r.queueDefaults.defaultSpacerMs = 30000;
    return r;
}

// The panel in the app's window, on the controller the panel factory makes,
// with a file dialog that answers at once with `pickedFiles`.
constexpr const char* kView = R"(
    import QtQuick
    import Korvanta.Queue
    Item {
        id: w
        required property QueuePanelController controller
        property var pickedFiles: []
        property bool workspaceOpen: true
        // Below 0 the panel takes the window's height; a place that is laid
        // out late gives it 0 first, and a tab not shown yet hides it.
        property real panelHeight: -1
        property bool panelVisible: true
        anchors.fill: parent
        FilePicker {
            id: picker
            function pickAudioFiles(done, cancelled) { done(w.pickedFiles) }
        }
        QueuePanel {
            objectName: "panel"
            width: parent.width
            height: w.panelHeight < 0 ? parent.height : w.panelHeight
            visible: w.panelVisible
            controller: w.controller
            filePicker: picker
            closeWorkspace: () => { w.workspaceOpen = false }
        }
    }
)";

// The rows a queue list may hold: those in view and in its cache (400 px
// each way) of 62 px rows, twice over, as rows growing in start zero high. A
// list that builds more keeps rows nobody sees.
int rowBound(QQuickItem* list) {
    return static_cast<int>(2 * (list->height() + 2 * 400) / 62);
}

class QueuePanelViewTest : public ::testing::Test {
protected:
    void load(protocol::Room r, int width, int height, bool workspaceMode, QVariantMap properties) {
        world.room.apply(std::move(r));
        controller = world.panel(workspaceMode);
        harness = std::make_unique<test::ScreenHarness>(width, height);
        properties.insert(QStringLiteral("controller"), QVariant::fromValue(controller.get()));
        view = harness->load(QString::fromUtf8(kView), properties);
        ASSERT_TRUE(view);
        window = &harness->window();
        // The queue's host is the window's, as start-up makes it: the kit's
        // sheets (the source picker) open through it too.
        if (aimingPresses) world.dialogHost.aimPresses(world.clock);
        world.dialogHost.setWindow(window);
    }
    // The window's press rule on the world's clock, as start-up installs it.
    bool aimingPresses = false;
    // Thirty songs in a panel 500 px high: more than its list shows.
    void showLongQueue() {
        std::vector<protocol::QueueItem> queue;
        for (int i = 0; i < 30; ++i) queue.push_back(track("t" + std::to_string(i)));
        show(room(queue), 600, 500);
    }
    void show(protocol::Room r, int width, int height, bool workspaceMode = false) {
        load(std::move(r), width, height, workspaceMode, {});
        ASSERT_TRUE(view);
        // Drawn: the list has built its rows, or the empty queue shows as such.
        ASSERT_TRUE(waitUntil([&] {
            const auto* model = controller->rows()->model();
            if (model->rowCount() == 0) return shows("queueEmptyState") || !controller->rows()->hasRoom();
            return shows("queueRow-" + model->rows().front().itemId);
        }));
    }
    void TearDown() override { testing::closeView(harness); }

    QPoint centreOf(QQuickItem* item) const {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void click(const QString& name) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item) << name.toStdString();
        test::ScreenHarness::click(*window, item);
    }
    // Delegates hang in the visual tree only, so the search walks child items.
    QQuickItem* find(const QString& name) const { return findIn(window->contentItem(), name); }
    static QQuickItem* findIn(QQuickItem* item, const QString& name) {
        if (item->objectName() == name) return item;
        for (auto* child : item->childItems())
            if (auto* found = findIn(child, name)) return found;
        for (auto* child : item->children())
            if (auto* found = qobject_cast<QQuickItem*>(child); found && found->objectName() == name)
                return found;
        return nullptr;
    }
    // Every item whose name starts with `prefix`.
    std::vector<QQuickItem*> findAll(const QString& prefix) const {
        std::vector<QQuickItem*> found;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName().startsWith(prefix)) found.push_back(item);
            for (auto* child : item->childItems()) walk(child);
        };
        walk(window->contentItem());
        return found;
    }
    static QRectF sceneRect(QQuickItem* item) {
        return item ? QRectF(item->mapToScene(QPointF(0, 0)), QSizeF(item->width(), item->height()))
                    : QRectF();
    }
    bool shows(const QString& name) const {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }
    QString textOf(const QString& name, const char* property = "text") const {
        QQuickItem* item = find(name);
        return item ? item->property(property).toString() : QString();
    }
    // Popups hang in the window's object tree.
    QObject* popup(const char* name) const { return window->findChild<QObject*>(QString::fromLatin1(name)); }
    // What every dialog and sheet shares with the kit: a dialog's buttons in
    // its frame (24 px from the side, 20 px from the bottom), every length
    // edited on the kit's one control, and action icons that are icons (the
    // social sheet's read as check boxes).
    void lookOfTheKit(const char* name) {
        QObject* shown = popup(name);
        ASSERT_NE(shown, nullptr);
        if (shown->property("buttons").isValid()) {
            waitUntil([&] { return shown->property("opened").toBool(); });
            const test::DialogFrame frame = test::dialogFrame(shown);
            EXPECT_GT(frame.buttons, 0);
            EXPECT_EQ(frame.right, 24);
            EXPECT_EQ(frame.bottom, 20);
            EXPECT_EQ(frame.sides, 24);
        }
        static const std::map<std::string, std::vector<const char*>> lengths{
            {"fadeDialog", {"fadeStartField", "fadeDurationField"}},
            {"breakSettingsDialog", {"breakLengthField"}},
            {"queueItemSettingsSheet", {"fadeStartRow", "fadeDurationRow", "speedRow"}},
            {"roundSheet", {"musicRow"}},
        };
        if (const auto it = lengths.find(name); it != lengths.end()) {
            for (const char* field : it->second) {
                QQuickItem* row = find(QString::fromLatin1(field));
                ASSERT_NE(row, nullptr) << field;
                EXPECT_NE(findIn(row, QStringLiteral("durationTrack")), nullptr) << field;
                EXPECT_NE(findIn(row, QStringLiteral("durationMore")), nullptr) << field;
            }
        }
        // Every step of a value (a length, a speed, a count, a tempo) on the
        // kit's one step button, and a count on the kit's one count editor.
        if (auto* content = shown->property("contentItem").value<QQuickItem*>()) {
            static const QSet<QString> stepWords{QStringLiteral("Less"), QStringLiteral("More"),
                                                 QStringLiteral("Fewer"), QStringLiteral("Slower (−1 BPM)"),
                                                 QStringLiteral("Faster (+1 BPM)")};
            std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
                if (stepWords.contains(item->property("tooltip").toString())) {
                    EXPECT_TRUE(QByteArray(item->metaObject()->className()).startsWith("AppStepButton"))
                        << item->property("tooltip").toString().toStdString() << " in " << name;
                }
                for (auto* child : item->childItems()) walk(child);
            };
            walk(content);
        }
        static const std::map<std::string, std::vector<const char*>> counts{
            {"breakSettingsDialog", {"beepsStepper"}},
        };
        if (const auto it = counts.find(name); it != counts.end()) {
            for (const char* field : it->second) {
                QQuickItem* count = find(QString::fromLatin1(field));
                ASSERT_NE(count, nullptr) << field;
                EXPECT_TRUE(QByteArray(count->metaObject()->className()).startsWith("AppStepper")) << field;
            }
        }
        // A break's type is chosen as in every break dialog: each type with
        // its icon, the chosen one filled, no check mark.
        if (std::string_view(name) == "breakSettingsDialog") {
            QQuickItem* modes = find(QStringLiteral("breakModes"));
            ASSERT_NE(modes, nullptr);
            for (int i = 0; i < 3; ++i) {
                QQuickItem* segment = findIn(modes, QStringLiteral("segment%1").arg(i));
                ASSERT_NE(segment, nullptr) << i;
                QQuickItem* icon = findIn(segment, QStringLiteral("segmentIcon"));
                EXPECT_TRUE(icon && icon->isVisible() && !icon->property("glyph").toString().isEmpty()) << i;
                QQuickItem* check = findIn(segment, QStringLiteral("segmentCheck"));
                EXPECT_TRUE(!check || !check->isVisible()) << i;
            }
        }
        test::screenshot(*window, QStringLiteral("queue_kit_%1").arg(QString::fromLatin1(name)));
        if (std::string_view(name) == "socialSheet") {
            const QStringList boxes{QStringLiteral("\ue047"), QStringLiteral("\ue909"),
                                    QStringLiteral("\ue834"), QStringLiteral("\ue835")};
            for (const char* entry : {"stopMixing", "stopAndClear"}) {
                QQuickItem* row = find(QString::fromLatin1(entry));
                ASSERT_NE(row, nullptr) << entry;
                const QString glyph = row->property("glyph").toString();
                EXPECT_FALSE(glyph.isEmpty()) << entry;
                EXPECT_FALSE(boxes.contains(glyph)) << entry;
            }
        }
    }
    bool popupOpen(const char* name) const {
        QObject* found = popup(name);
        return found && found->property("opened").toBool();
    }
    // The row's framed part (without its drop gap) in the window.
    QRectF framedOf(const QString& row) const {
        QQuickItem* item = find(row);
        auto* content = item ? item->findChild<QQuickItem*>(QStringLiteral("rowContent")) : nullptr;
        if (!content) return {};
        const QPointF top = content->mapToItem(window->contentItem(), QPointF());
        return QRectF(0, top.y(), item->width(), content->height());
    }

    testing::QueuePanelWorld world;
    std::unique_ptr<QueuePanelController> controller;
    std::unique_ptr<test::ScreenHarness> harness;
    QQuickItem* view = nullptr;
    QQuickWindow* window = nullptr;
};

TEST_F(QueuePanelViewTest, GroupsWithACollapsedRoundDimmedRowsAndAPinnedHeader) {
    show(evening(), 600, 760);
    auto* list = find("queueList");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->property("count").toInt(), 9);

    // The round collapses on screen: its second row folds away.
    controller->rows()->toggleGroup("round", "R2");
    ASSERT_TRUE(waitUntil([&] { return !shows("queueRow-h4"); }));
    // The list holds the rows shown; the rows after the folded one keep
    // their queue index (their gaps are named by it).
    EXPECT_EQ(list->property("count").toInt(), 8);
    EXPECT_EQ(find("queueRow-v1")->property("rowIndex").toInt(), 7);
    EXPECT_TRUE(find("dropGap-7"));
    EXPECT_LT(findIn(find("queueRow-w1"), "rowContent")->opacity(), 1.0) << "played before the active row";
    EXPECT_EQ(findIn(find("queueRow-h3"), "rowContent")->opacity(), 1.0);

    // Scroll the heat's header just out of view: its round is pinned.
    list->setProperty("contentY", 160);
    ASSERT_TRUE(waitUntil([&] { return shows("pinnedHeader") && textOf("pinnedTitle") == "Tango"; }));
    // Taken once it has faded in (a loaded machine can end the fade a hair
    // short of one).
    ASSERT_TRUE(waitUntil([&] { return std::abs(find("pinnedHeader")->opacity() - 1) < 1e-6; }));
    test::screenshot(*window, QStringLiteral("queue_groups"));

    // Back to the top: nothing is pinned.
    list->setProperty("contentY", 0);
    EXPECT_TRUE(waitUntil([&] { return !shows("pinnedHeader"); }));
}

// How strongly an item is drawn: its own opacity and every ancestor's.
double queueDrawnOpacity(QQuickItem* item) {
    double opacity = 1;
    for (; item; item = item->parentItem()) opacity *= item->opacity();
    return opacity;
}

// The colour a row draws under `item`: the nearest opaque rectangle above it.
QColor queueFaceUnder(QQuickItem* item) {
    for (item = item->parentItem(); item; item = item->parentItem()) {
        const QColor colour = item->property("color").value<QColor>();
        if (QByteArray(item->metaObject()->className()).startsWith("QQuickRectangle") &&
            colour.alpha() == 255)
            return colour;
    }
    return {};
}

// A break's actions rest as quietly as a song's, played or still to come:
// a break is no more to be pressed than a song. At rest they still read on
// the break's own surface, and quieter than the break's own text.
TEST_F(QueuePanelViewTest, ABreakRowsActionsRestAsQuietlyAsASongRows) {
    show(room({titled(track("s0"), "Moon River", "Andy Williams", 84), pause("p0", 20000),
               titled(track("s1"), "Sway", "Dean Martin", 124), pause("p1", 20000),
               titled(track("s2"), "Smooth", "Santana", 116)},
              "s1"),
         600, 600);
    ASSERT_TRUE(waitUntil([&] { return shows("settingsButton-p1") && shows("settingsButton-s2"); }));
    // Whatever the list's own fades, they are over.
    ASSERT_TRUE(
        waitUntil([&] { return std::abs(findIn(find("queueRow-p1"), "rowContent")->opacity() - 1) < 1e-6; }));
    const struct {
        const char* breakAction;
        const char* songAction;
    } pairs[] = {
        {"startBreak-p1", "settingsButton-s2"},     {"settingsButton-p1", "settingsButton-s2"},
        {"removeButton-p1", "removeButton-s2"},     {"startBreak-p0", "settingsButton-s0"},
        {"settingsButton-p0", "settingsButton-s0"}, {"removeButton-p0", "removeButton-s0"},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.breakAction);
        QQuickItem* breakAction = find(QString::fromLatin1(pair.breakAction));
        QQuickItem* songAction = find(QString::fromLatin1(pair.songAction));
        ASSERT_TRUE(breakAction && songAction);
        EXPECT_NEAR(queueDrawnOpacity(breakAction), queueDrawnOpacity(songAction), 1e-6);
        const QColor ink = breakAction->property("color").value<QColor>();
        EXPECT_EQ(ink, songAction->property("color").value<QColor>());
        const QColor face = queueFaceUnder(breakAction);
        ASSERT_TRUE(face.isValid());
        const double opacity = queueDrawnOpacity(breakAction);
        const auto mix = [opacity](float a, float b) {
            return static_cast<float>(a * opacity + b * (1 - opacity));
        };
        const QColor drawn = QColor::fromRgbF(mix(ink.redF(), face.redF()), mix(ink.greenF(), face.greenF()),
                                              mix(ink.blueF(), face.blueF()));
        EXPECT_GE(contrastRatio(drawn, face), 3.0);
        if (std::string_view(pair.breakAction).ends_with("p1")) {
            EXPECT_LT(contrastRatio(drawn, face), contrastRatio(ink, face))
                << "quieter than the break's text";
        }
    }
    test::screenshot(*window, QStringLiteral("queue_break_rows_at_rest"));
}

// A title without a line under it sits in the row's middle; the line under
// a random pick's title starts where the title does, past its shuffle icon.
TEST_F(QueuePanelViewTest, TitlesLineUpInTheirRows) {
    auto bare = track("b");
    auto upload = *bare.track->as<protocol::UploadTrack>();
    upload.durationMs.reset();
    bare.track = protocol::Track(upload);
    // Only its length to say: that goes on the title's line.
    auto timed = track("d", 125000);
    show(room({bare, randomPick(titled(track("r"), "Milonga", "Ana Ferreira", 90)), timed}), 600, 500);
    ASSERT_TRUE(test::waitForFrame(*window));
    for (const char* id : {"b", "d"}) {
        SCOPED_TRACE(id);
        const QRectF title = sceneRect(find(QStringLiteral("rowTitle-") + QString::fromLatin1(id)));
        const QRectF body = sceneRect(find(QStringLiteral("rowBody-") + QString::fromLatin1(id)));
        EXPECT_NEAR(title.center().y(), body.center().y(), 1.0) << "a lone title is centred";
    }
    QQuickItem* length = find("rowDuration-d");
    ASSERT_TRUE(length && length->isVisible());
    EXPECT_EQ(length->property("text").toString(), QStringLiteral("2:05"));
    EXPECT_NEAR(sceneRect(length).center().y(), sceneRect(find("rowTitle-d")).center().y(), 1.0);
    EXPECT_NEAR(sceneRect(find("rowMeta-r")).left(), sceneRect(find("rowTitle-r")).left(), 0.5)
        << "the artist line starts under the title";
    test::screenshot(*window, QStringLiteral("queue_rows_lined_up"));
}

TEST_F(QueuePanelViewTest, DraggingBBetweenCAndDSendsIndexTwoAndShowsTheOrderAtOnce) {
    show(room({track("a"), track("b"), track("c"), track("d")}), 600, 500);
    auto* handle = find("dragHandle-b");
    auto* target = find("dragHandle-c");
    ASSERT_TRUE(handle && target);
    const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    const QPoint to = target->mapToScene(QPointF(target->width() / 2, target->height() / 2 + 10)).toPoint();
    test::ScreenHarness::drag(*window, from, to, 10, test::ScreenHarness::DragEnd::hold);
    ASSERT_TRUE(waitUntil([&] { return controller->rows()->reordering(); }));
    test::screenshot(*window, QStringLiteral("queue_drag"));
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    // The lifted row settles into its gap first; the move is made when it lands.
    EXPECT_TRUE(waitUntil([&] { return !world.commands.sent.empty(); }, 3000));
    EXPECT_FALSE(controller->rows()->reordering());
    EXPECT_EQ(world.commands.sent, std::vector<std::string>{"reorder b 2"});
    QStringList shown;
    for (const auto& r : controller->rows()->model()->rows()) shown << r.itemId;
    EXPECT_EQ(shown, (QStringList{"a", "c", "b", "d"})) << "before the server answers";
}

// Another device reorders the queue while a row is lifted here: the drag
// ends, as it does when rows come or go, and the release moves nothing (the
// row that took the lifted one's place stays where it is).
TEST_F(QueuePanelViewTest, AReorderElsewhereEndsTheDragHere) {
    show(room({track("a"), track("b"), track("c"), track("d")}), 600, 500);
    auto* handle = find("dragHandle-b");
    auto* target = find("dragHandle-c");
    ASSERT_TRUE(handle && target);
    auto* list = find("queueList");
    ASSERT_TRUE(list && list->parentItem());
    auto* drag = list->parentItem()->property("controller").value<QObject*>();
    ASSERT_NE(drag, nullptr);
    const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    const QPoint to = target->mapToScene(QPointF(target->width() / 2, target->height() / 2 + 10)).toPoint();
    test::ScreenHarness::drag(*window, from, to, 10, test::ScreenHarness::DragEnd::hold);
    ASSERT_TRUE(waitUntil([&] { return drag->property("dragging").toBool(); }));
    // Elsewhere, d went to the top: b is now the third row, a the second.
    world.room.apply(room({track("d"), track("a"), track("b"), track("c")}));
    EXPECT_TRUE(waitUntil([&] { return !drag->property("dragging").toBool(); }));
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    ASSERT_TRUE(test::waitForFrame(*window));
    EXPECT_TRUE(world.commands.sent.empty()) << world.commands.sent.front();
    QStringList shown;
    for (const auto& r : controller->rows()->model()->rows()) shown << r.itemId;
    EXPECT_EQ(shown, (QStringList{"d", "a", "b", "c"}));
}

// Rows arriving before and between the shown ones grow in and move the rest
// down; once that has settled nothing animates (and asks the window for
// frames), the list's first row moved along with the others included.
TEST_F(QueuePanelViewTest, NothingAnimatesOnceTheQueueHasSettled) {
    testing::AnimationTime animations;
    show(room({track("a"), track("b"), track("c"), track("d")}), 600, 500);
    const auto settled = [&] {
        for (int frame = 0; frame < 120; ++frame) animations.advance(16);
        QCoreApplication::sendPostedEvents();
        return !animations.isRunning();
    };
    EXPECT_TRUE(settled()) << "as shown";
    world.room.apply(room({track("x"), track("a"), track("y"), track("b"), track("c"), track("d")}));
    ASSERT_TRUE(waitUntil([&] { return find("queueRow-x") != nullptr; }));
    EXPECT_TRUE(settled()) << "after two rows arrived";
    world.room.apply(room({track("b"), track("c"), track("d")}));
    ASSERT_TRUE(waitUntil([&] { return find("queueRow-x") == nullptr; }));
    EXPECT_TRUE(settled()) << "after three rows went";
}

// Tab walks the rows of a queue longer than the list: the row it reaches is
// scrolled into view (its ring is seen), and the walk goes on past the rows
// the list built at first.
TEST_F(QueuePanelViewTest, TabScrollsTheRowItReachesIntoView) {
    ASSERT_NO_FATAL_FAILURE(showLongQueue());
    QQuickItem* list = find("queueList");
    QQuickItem* first = find("queueRow-t0");
    ASSERT_TRUE(list && first);
    first->forceActiveFocus(Qt::TabFocusReason);
    std::function<QQuickItem*(QQuickItem*)> rowIn = [&](QQuickItem* item) -> QQuickItem* {
        if (item->objectName().startsWith(QStringLiteral("queueRow-"))) return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = rowIn(child)) return found;
        return nullptr;
    };
    QSet<QString> reached;
    for (int i = 0; i < 100 && !reached.contains(QStringLiteral("queueRow-t20")); ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        ASSERT_TRUE(test::waitForFrame(*window));
        QQuickItem* focused = window->activeFocusItem();
        ASSERT_TRUE(focused);
        // The row's slot holds the keyboard; the row is what it shows.
        QQuickItem* row = rowIn(focused);
        if (!row) continue;
        reached.insert(row->objectName());
        EXPECT_TRUE(sceneRect(list).contains(sceneRect(focused)))
            << row->objectName().toStdString() << " at " << sceneRect(focused).top();
    }
    EXPECT_TRUE(reached.contains(QStringLiteral("queueRow-t20"))) << reached.size() << " rows reached";
}

// Down a long queue with Tab and back up with Shift+Tab: every stop in the
// list is on screen (rows parked for reuse, and the buttons in them, are no
// stops), and the walk up comes back to the first row.
TEST_F(QueuePanelViewTest, TabDownALongQueueAndShiftTabBackUpStopOnlyOnRowsShown) {
    ASSERT_NO_FATAL_FAILURE(showLongQueue());
    QQuickItem* list = find("queueList");
    QQuickItem* first = find("queueRow-t0");
    ASSERT_TRUE(list && first);
    const auto inList = [&](QQuickItem* item) {
        for (QQuickItem* up = item; up; up = up->parentItem())
            if (up == list) return true;
        return false;
    };
    // A row's slot holds the keyboard for the row it shows.
    const auto stopName = [](QQuickItem* focused) {
        if (!focused->objectName().isEmpty()) return focused->objectName();
        for (QQuickItem* child : focused->findChildren<QQuickItem*>())
            if (child->objectName().startsWith(QStringLiteral("queueRow-"))) return child->objectName();
        return QStringLiteral("?") + QString::fromLatin1(focused->metaObject()->className());
    };
    const auto walk = [&](Qt::KeyboardModifiers modifiers, int presses) {
        QStringList stops;
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(window, Qt::Key_Tab, modifiers);
            EXPECT_TRUE(test::waitForFrame(*window));
            QQuickItem* focused = window->activeFocusItem();
            if (!focused || !inList(focused)) break;
            stops << stopName(focused);
            EXPECT_TRUE(sceneRect(list).adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneRect(focused)))
                << (modifiers ? "up " : "down ") << i << " " << focused->objectName().toStdString() << " at "
                << sceneRect(focused).top();
        }
        return stops;
    };
    first->forceActiveFocus(Qt::TabFocusReason);
    const QStringList down = walk(Qt::NoModifier, 45);
    ASSERT_TRUE(down.contains(QStringLiteral("queueRow-t14"))) << down.join(", ").toStdString();
    // Up again, each row with its two controls, the row itself last.
    const QStringList up = walk(Qt::ShiftModifier, 200);
    EXPECT_TRUE(window->activeFocusItem() && !inList(window->activeFocusItem()))
        << "the walk up left the list";
    QStringList rowsUp;
    for (int i = 14; i >= 0; --i)
        rowsUp << QStringLiteral("settingsButton-t%1").arg(i) << QStringLiteral("queueRow-t%1").arg(i)
               << QStringLiteral("removeButton-t%1").arg(i - 1);
    rowsUp.removeLast();
    ASSERT_GE(up.size(), rowsUp.size()) << up.join(", ").toStdString();
    EXPECT_EQ(up.mid(up.size() - rowsUp.size()).join(", ").toStdString(), rowsUp.join(", ").toStdString());
    // And down once more: the rows walked before take the keyboard themselves
    // again, not the control that held it last.
    const QStringList again = walk(Qt::NoModifier, 7);
    EXPECT_EQ(
        again.join(", ").toStdString(),
        "queueRow-t0, settingsButton-t0, removeButton-t0, queueRow-t1, settingsButton-t1, removeButton-t1, "
        "queueRow-t2");
}

// The keyboard alone reaches the toolbar's split buttons (both halves), a
// group's settings and a song's settings and remove, each showing its ring;
// Enter on a split half does what a click does.
TEST_F(QueuePanelViewTest, TabReachesTheSplitButtonsAndTheGroupAndRowActions) {
    show(evening(), 1280, 800);
    const QStringList wanted{"playTypeButtonMain", "faderButtonMain",  "faderButtonArrow",
                             "breakButtonMain",    "breakButtonArrow", "groupSettings-round-R1",
                             "settingsButton-h1",  "removeButton-h1"};
    std::function<bool(QQuickItem*)> ringShown = [&](QQuickItem* at) {
        for (QQuickItem* child : at->childItems())
            if ((child->isVisible() && child->property("controlRadius").isValid()) || ringShown(child))
                return true;
        return false;
    };
    find("addSongButton")->forceActiveFocus(Qt::TabFocusReason);
    QSet<QString> reached;
    for (int i = 0; i < 80 && reached.size() < wanted.size(); ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem* focused = window->activeFocusItem();
        if (!focused || !wanted.contains(focused->objectName())) continue;
        reached.insert(focused->objectName());
        EXPECT_TRUE(ringShown(focused)) << focused->objectName().toStdString();
    }
    EXPECT_EQ(reached.size(), wanted.size()) << QStringList(reached.values()).join(", ").toStdString();
    find("breakButtonMain")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(world.commands.sent, std::vector<std::string>{"spacer default"});
    find("faderButtonArrow")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return popupOpen("fadeDialog"); }));
}

// Enter on a focused row starts the queue there, as a tap on its cover
// does; on the playing row it does nothing.
TEST_F(QueuePanelViewTest, EnterOnARowStartsHereButNotOnThePlayingOne) {
    show(room({track("a"), track("b"), track("c")}, "a"), 600, 500);
    for (const auto& [row, sent] : {std::pair{"queueRow-b", std::vector<std::string>{"select b"}},
                                    std::pair{"queueRow-a", std::vector<std::string>{}}}) {
        world.commands.sent.clear();
        QQuickItem* focused = find(QString::fromLatin1(row));
        ASSERT_TRUE(focused) << row;
        focused->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_EQ(world.commands.sent, sent) << row;
    }
}

// A random pick's swap is a stop of the row's own for the keyboard: Tab
// from the row reaches it, Space swaps the song, and Tab goes on to the
// row's settings.
TEST_F(QueuePanelViewTest, TheKeyboardSwapsARandomPick) {
    show(room({track("a"), randomPick(track("b"), "Salsa")}, "a"), 600, 500);
    QQuickItem* rowB = find("queueRow-b");
    ASSERT_TRUE(rowB);
    rowB->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Tab);
    QQuickItem* swap = window->activeFocusItem();
    ASSERT_TRUE(swap);
    EXPECT_EQ(swap->objectName(), QStringLiteral("rerollButton-b"));
    world.commands.sent.clear();
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_EQ(world.commands.sent, std::vector<std::string>{"reroll b"});
    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(window->activeFocusItem());
    EXPECT_EQ(window->activeFocusItem()->objectName(), QStringLiteral("settingsButton-b"));
}

TEST_F(QueuePanelViewTest, MoveDownByKey) {
    show(room({track("a"), track("b"), track("c")}), 600, 500);
    auto* rowA = find("queueRow-a");
    ASSERT_TRUE(rowA);
    rowA->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(world.commands.sent, std::vector<std::string>{"reorder a 1"});
    QTest::keyClick(window, Qt::Key_Down);  // without Alt the key is the playback shortcuts'
    EXPECT_EQ(world.commands.sent.size(), 1u);
}

// In a short window the empty queue's panel starts under the toolbar and
// scrolls to its buttons, instead of spreading over the toolbar.
TEST_F(QueuePanelViewTest, AShortPanelKeepsTheEmptyStateUnderTheToolbar) {
    show(room({}), 600, 300);
    ASSERT_TRUE(shows("queueEmptyState"));
    QQuickItem* area = find("queueListArea");
    QQuickItem* empty = find("queueEmptyState");
    QQuickItem* view = find("queueEmptyView");
    ASSERT_TRUE(area && empty && view);
    ASSERT_GT(empty->height(), area->height()) << "the window is not short enough to show the fault";
    const QRectF areaBox = area->mapRectToScene(area->boundingRect());
    EXPECT_GE(empty->mapRectToScene(empty->boundingRect()).top(), areaBox.top() - 0.5);
    EXPECT_TRUE(view->property("clip").toBool());
    view->setProperty("contentY", view->property("contentHeight").toReal() - view->height());
    QQuickItem* lastButton = find("emptyAddBreak");
    ASSERT_NE(lastButton, nullptr);
    EXPECT_LE(lastButton->mapRectToScene(lastButton->boundingRect()).bottom(), areaBox.bottom() + 0.5)
        << "the panel's last button is reached by scrolling";
}

// The queue fills and empties under the open panel: the empty state, the
// list, the toolbar's clear button and its split buttons follow the room.
TEST_F(QueuePanelViewTest, ThePanelFollowsTheRoomAfterItHasLoaded) {
    show(room({}), 600, 500);
    EXPECT_TRUE(shows("queueEmptyState"));
    // The empty state takes the panel's width, not its own narrowest child's:
    // its title stands on one line.
    QQuickItem* empty = find("queueEmptyState");
    ASSERT_NE(empty, nullptr);
    EXPECT_GT(empty->width(), 300.0);
    EXPECT_EQ(test::findVisual(empty, QStringLiteral("emptyStateTitle"))->property("lineCount").toInt(), 1);
    EXPECT_FALSE(shows("queueList"));
    EXPECT_FALSE(shows("clearQueueButton"));

    auto full = room({track("a"), pause("p"), track("b")}, "a");
    full.playbackMode = protocol::PlaybackMode::repeatAll;
    full.queueDefaults.fadeDurationMs = 0;
    full.queueDefaults.defaultSpacerMs = 120000;
    world.room.apply(full);
    ASSERT_TRUE(waitUntil([&] { return shows("queueRow-b") && shows("queueList"); }));
    EXPECT_FALSE(shows("queueEmptyState"));
    EXPECT_TRUE(shows("clearQueueButton"));
    EXPECT_EQ(find("playTypeButton")->property("label").toString(), "Repeat all");
    EXPECT_EQ(find("faderButton")->property("label").toString(), "Off");
    EXPECT_EQ(find("breakButton")->property("tip").toString(), "Add 2m break");

    full.queueDefaults.fadeDurationMs = 8000;
    full.queueDefaults.fadeStartAtMs = 90000;
    world.room.apply(full);
    EXPECT_TRUE(waitUntil([&] { return find("faderButton")->property("label").toString() == "1:30"; }));
    // The split buttons' dividers stay drawn when the panel under them repaints.
    EXPECT_EQ(test::opaqueHairlinesIn(window->contentItem()), QStringList{});

    // A row another device removed leaves; the queue emptied shows its state again.
    world.room.apply(room({track("a"), track("b")}, "a"));
    EXPECT_TRUE(waitUntil([&] { return find("queueRow-p") == nullptr; }));
    world.room.apply(room({}));
    EXPECT_TRUE(waitUntil([&] { return shows("queueEmptyState") && !shows("clearQueueButton"); }));
}

// The list keeps the playing song in view: a new active item scrolls the
// list to it, a scroll by hand stops that and the pill brings it back.
TEST_F(QueuePanelViewTest, TheListFollowsTheActiveItem) {
    std::vector<protocol::QueueItem> queue;
    for (int i = 0; i < 40; ++i) queue.push_back(round(track("t" + std::to_string(i)), "R"));
    show(room(queue, "t0"), 600, 500);
    auto* list = find("queueList");
    ASSERT_TRUE(list);
    const auto contentY = [&] { return list->property("contentY").toDouble(); };
    EXPECT_EQ(contentY(), 0);

    const auto activeRowAt = [&](double y) {
        QQuickItem* row = find("queueRow-t30");
        if (!row || !row->isVisible()) return false;
        return std::abs(row->mapToItem(list, QPointF(0, 0)).y() - y) < 1.0;
    };
    // The active row lands 60 px below the top edge (its round goes on above).
    world.room.apply(room(queue, "t30"));
    ASSERT_TRUE(waitUntil([&] { return activeRowAt(60.0); }));
    EXPECT_FALSE(shows("followPill"));

    // A drag on the list by hand: the list stays where the user put it.
    const QPoint start = centreOf(list);
    test::ScreenHarness::drag(*window, start, start + QPoint(0, 200));
    ASSERT_TRUE(waitUntil([&] { return shows("followPill"); }));
    EXPECT_FALSE(controller->follow()->following());
    ASSERT_TRUE(waitUntil([&] { return !list->property("moving").toBool(); }));
    test::screenshot(*window, QStringLiteral("queue_follow_pill"));
    // The pill stands over no row's buttons.
    const QRectF pill = sceneRect(find("followPill"));
    // The rows shown: the pill's band hides the list's bottom.
    QRectF viewport = sceneRect(list);
    viewport.setBottom(std::min(viewport.bottom(), sceneRect(find("followPillBand")).top()));
    for (const char* prefix : {"settingsButton-", "removeButton-", "dragHandle-"}) {
        for (QQuickItem* button : findAll(QString::fromLatin1(prefix))) {
            if (!button->isVisible()) continue;
            EXPECT_FALSE(pill.intersects(sceneRect(button) & viewport)) << button->objectName().toStdString();
        }
    }
    const double byHand = contentY();

    click("followPill");
    // Back where following put it: the playing row 60 px below the top edge
    // (a drag under a loaded machine may have left the list close to it).
    EXPECT_TRUE(waitUntil([&] { return !shows("followPill") && activeRowAt(60.0); }))
        << "pill " << shows("followPill") << ", following " << controller->follow()->following()
        << ", contentY " << contentY() << " after " << byHand;
}

// A user's wheel over the list, one notch (120) per step, down for negative
// steps' opposite: positive steps scroll towards the queue's end.
void wheel(QQuickWindow* window, QPoint at, int steps) {
    for (int i = 0; i < std::abs(steps); ++i) {
        const int notch = steps > 0 ? -120 : 120;
        QWheelEvent event(QPointF(at), window->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, notch),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Notches a user turns come apart in time: the list takes the speed
        // of the wheel from them.
        static ulong timestamp = 0;
        event.setTimestamp(timestamp += 25);
        QCoreApplication::sendEvent(window, &event);
    }
}

// The wheel that opens "Now playing" leaves the list its size: the list
// keeps the rows it parked for reuse (a list that changes size lets them all
// go and builds the next ones afresh, a stall in a long queue), and the last
// row still scrolls clear of the pill.
TEST_F(QueuePanelViewTest, AWheelThatOpensNowPlayingKeepsTheListsSizeAndItsParkedRows) {
    std::vector<protocol::QueueItem> queue;
    for (int i = 0; i < 60; ++i) queue.push_back(track("t" + std::to_string(i)));
    show(room(queue, "t0"), 400, 600);
    QQuickItem* list = find("queueList");
    ASSERT_TRUE(list);
    const QSizeF size = list->size();
    // A parked row is only culled: in view is shown and within the list.
    const auto inView = [&](const char* name) {
        QQuickItem* row = find(QString::fromLatin1(name));
        return row && row->isVisible() && sceneRect(row).intersects(sceneRect(list));
    };
    // Down three screens and back: the rows that scrolled out are parked.
    std::vector<QPointer<QQuickItem>> made;
    const auto keep = [&] {
        for (QQuickItem* row : findAll(QStringLiteral("queueRow-"))) made.emplace_back(row);
    };
    keep();
    list->setProperty("contentY", 3 * list->height());
    ASSERT_TRUE(waitUntil([&] { return !inView("queueRow-t0"); }));
    keep();
    list->setProperty("contentY", list->property("originY"));
    ASSERT_TRUE(waitUntil([&] { return inView("queueRow-t0"); }));
    ASSERT_GT(made.size(), 10U);

    wheel(window, centreOf(list), 3);
    ASSERT_TRUE(waitUntil([&] { return shows("followPill"); }));
    EXPECT_FALSE(controller->follow()->following());
    EXPECT_EQ(list->width(), size.width());
    EXPECT_EQ(list->height(), size.height());
    // Rows let go are deleted by the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto gone = std::count_if(made.begin(), made.end(), [](const auto& row) { return row.isNull(); });
    EXPECT_EQ(gone, 0) << "of " << made.size() << " rows made before the wheel";

    // The last row scrolls up until it stands whole above the pill.
    ASSERT_TRUE(waitUntil([&] { return !list->property("moving").toBool(); }));
    const double end =
        list->property("originY").toDouble() + list->property("contentHeight").toDouble() - list->height();
    list->setProperty("contentY", end - list->height() / 2);
    ASSERT_TRUE(waitUntil([&] { return inView("queueRow-t59"); }));
    QQuickItem* last = find("queueRow-t59");
    const double pillTop = list->mapFromScene(sceneRect(find("followPill")).topLeft()).y();
    const double lastBottom =
        last->mapToItem(list->property("contentItem").value<QQuickItem*>(), QPointF(0, last->height())).y();
    const double clear = lastBottom - pillTop;
    EXPECT_LE(clear, end);
    list->setProperty("contentY", std::min(clear, end));
    ASSERT_TRUE(waitUntil([&] { return inView("queueRow-t59"); }));
    EXPECT_LE(sceneRect(last).bottom(), sceneRect(find("followPill")).top());
    EXPECT_GE(sceneRect(last).top(), sceneRect(list).top());
    test::screenshot(*window, QStringLiteral("queue_wheel_end_with_pill"));

    // "Now playing" from there brings the playing row back into view.
    click("followPill");
    QQuickItem* panelItem = find("panel");
    ASSERT_TRUE(panelItem);
    ASSERT_TRUE(
        waitUntil([&] { return !shows("followPill") && !panelItem->property("followScrolling").toBool(); }));
    EXPECT_TRUE(inView("queueRow-t0")) << "contentY " << list->property("contentY").toDouble();
}

// A queue given to a room at once (a fixture, a long playlist added): only
// the new rows the list has room to show grow in, so the list builds about
// what it shows rather than every new row zero high; and a long wheel through
// them keeps it so: each row it brings in shows whole at once, the rows it
// parks are shown again, and none stays parked past the rows shown.
TEST_F(QueuePanelViewTest, ALongQueueArrivingAtOnceAndALongWheelKeepAboutTheRowsTheListShows) {
    show(room({track("t0")}, "t0"), 400, 600);
    std::vector<protocol::QueueItem> queue;
    for (int i = 0; i < 300; ++i)
        queue.push_back(round(track("t" + std::to_string(i)), "R" + std::to_string(i / 100)));
    world.room.apply(room(queue, "t0"));
    QQuickItem* list = find("queueList");
    QQuickItem* rowsList = find("queueReorderList");
    ASSERT_TRUE(list && rowsList);
    auto* content = list->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(content);
    ASSERT_TRUE(waitUntil([&] { return shows("queueRow-t1"); }));
    EXPECT_LT(find("queueRow-t1")->property("shown").toDouble(), 1.0) << "a new row in view grows in";
    const qsizetype bound = rowBound(list);
    const auto built = [&] { return content->childItems().size(); };
    EXPECT_LE(built(), bound) << "rows built for 300 arriving at once";
    ASSERT_TRUE(waitUntil([&] { return find("queueRow-t1")->property("shown").toDouble() == 1.0; }));

    const auto contentY = [&] { return list->property("contentY").toDouble(); };
    for (int notch = 1; notch <= 80; ++notch) {
        const double before = contentY();
        wheel(window, centreOf(list), 1);
        ASSERT_TRUE(waitUntil([&] { return contentY() != before; })) << "notch " << notch;
        ASSERT_LE(built(), bound) << "after " << notch << " notches";
    }
    ASSERT_TRUE(waitUntil([&] { return !list->property("moving").toBool(); }));
    ASSERT_GT(contentY(), 40 * 62.0);
    for (QQuickItem* row : findAll(QStringLiteral("queueRow-"))) {
        if (!row->isVisible() || !sceneRect(row).intersects(sceneRect(list))) continue;
        EXPECT_EQ(row->property("shown").toDouble(), 1.0) << row->objectName().toStdString();
    }
    // Back at the top, a round folded and opened again: the list keeps no
    // more rows parked than it shows.
    list->setProperty("contentY", list->property("originY"));
    ASSERT_TRUE(waitUntil([&] { return shows("queueRow-t0"); }));
    controller->rows()->toggleGroup("round", "R0");
    ASSERT_TRUE(waitUntil([&] { return shows("queueRow-t100"); }));
    EXPECT_LE(built(), bound) << "rows built with the round folded";
    controller->rows()->toggleGroup("round", "R0");
    ASSERT_TRUE(waitUntil([&] { return shows("queueRow-t5"); }));
    const auto parked = [&] { return rowsList->property("parkedRows").toInt(); };
    const auto shownRows = [&] { return rowsList->property("shownRows").toInt(); };
    // Laid out again: the rows shown are those in view and its cache.
    EXPECT_TRUE(waitUntil([&] { return shownRows() < bound && parked() <= shownRows(); }))
        << parked() << " parked, " << shownRows() << " shown";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LE(built(), bound);
    test::screenshot(*window, QStringLiteral("queue_long_arrival_wheeled_back"));
}

// The queue rows made under `item` (parked ones too): a row's parts, built
// for an item, are what a long fold would make by the hundred.
int countQueueRows(QQuickItem* item) {
    int count = item->metaObject()->indexOfProperty("growthClaim") >= 0 ? 1 : 0;
    for (QQuickItem* child : item->childItems()) count += countQueueRows(child);
    return count;
}

// Folding a round of 300 hides its rows; opening it shows them again.
// Neither makes more rows than the list shows with its cache: a row made
// for each of the 300 (zero high, filling nothing) stalls the fold.
TEST_F(QueuePanelViewTest, FoldingAndOpeningALargeRoundMakesAboutTheRowsTheListShows) {
    std::vector<protocol::QueueItem> queue;
    for (int i = 0; i < 300; ++i) queue.push_back(round(track("t" + std::to_string(i)), "R"));
    for (int i = 300; i < 340; ++i) queue.push_back(round(track("t" + std::to_string(i)), "S"));
    show(room({track("t0")}, "t0"), 400, 600);
    world.room.apply(room(queue, "t0"));
    QQuickItem* list = find("queueList");
    QQuickItem* rowsList = find("queueReorderList");
    ASSERT_TRUE(list && rowsList);
    auto* content = list->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(content);
    ASSERT_TRUE(waitUntil([&] { return shows("queueRow-t1"); }));
    ASSERT_TRUE(waitUntil([&] { return find("queueRow-t1")->property("shown").toDouble() == 1.0; }));
    const int bound = rowBound(list);
    const auto made = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return countQueueRows(content);
    };
    EXPECT_LE(made(), bound) << "before folding";

    controller->rows()->toggleGroup("round", "R");
    ASSERT_TRUE(waitUntil([&] { return shows("queueRow-t300"); }));
    EXPECT_FALSE(shows("queueRow-t1"));
    EXPECT_LE(made(), bound) << "rows made with the round folded";
    test::screenshot(*window, QStringLiteral("queue_large_round_folded"));

    controller->rows()->toggleGroup("round", "R");
    ASSERT_TRUE(waitUntil([&] { return shows("queueRow-t1") && !shows("queueRow-t300"); }));
    EXPECT_LE(made(), bound) << "rows made with the round opened";
    const auto parked = [&] { return rowsList->property("parkedRows").toInt(); };
    const auto shownRows = [&] { return rowsList->property("shownRows").toInt(); };
    EXPECT_TRUE(waitUntil([&] { return shownRows() <= bound && parked() <= shownRows(); }))
        << parked() << " parked, " << shownRows() << " shown";
    for (int i = 1; i < 5; ++i) {
        QQuickItem* row = find(QString::fromStdString("queueRow-t" + std::to_string(i)));
        ASSERT_TRUE(row) << i;
        EXPECT_TRUE(waitUntil([&] { return row->height() == 62.0; })) << i << " " << row->height();
    }
    test::screenshot(*window, QStringLiteral("queue_large_round_opened"));
}

// Where the active row stands in the list's viewport, or NaN while the list
// has not built it.
double activeRowTop(QQuickItem* list, QQuickItem* row) {
    if (!list || !row || !row->isVisible()) return std::nan("");
    return row->mapToItem(list, QPointF(0, 0)).y();
}

std::vector<protocol::QueueItem> longRound(int count) {
    std::vector<protocol::QueueItem> queue;
    for (int i = 0; i < count; ++i) queue.push_back(round(track("t" + std::to_string(i)), "R"));
    return queue;
}

// A long wheel down a queue stops at its end with the last row in view: the
// room below the last row (for following it up to the top edge) never
// scrolls the list's whole height into emptiness. The round's rows pin its
// header over the top edge, so the last row, a break shorter than that
// header, stands clear below it; and it stays clear of "Now playing".
TEST_F(QueuePanelViewTest, AWheelPastTheEndStopsWithTheLastRowInView) {
    std::vector<protocol::QueueItem> queue = longRound(30);
    queue.push_back(round(pause("last", 20000), "R"));
    show(room(queue, "t0"), 600, 500);
    QQuickItem* list = find("queueList");
    ASSERT_TRUE(list);
    const auto moving = [&] { return list->property("moving").toBool(); };
    for (int turn = 0; turn < 10 && !list->property("atYEnd").toBool(); ++turn) {
        wheel(window, centreOf(list), 30);
        ASSERT_TRUE(waitUntil([&] { return !moving(); }));
    }
    ASSERT_TRUE(list->property("atYEnd").toBool()) << "contentY " << list->property("contentY").toDouble();
    ASSERT_TRUE(waitUntil([&] { return shows("followPill"); }));

    // What the list shows of its content: under the pinned header (when a
    // group is pinned) and above the pill's band.
    const auto shownPart = [&] {
        QRectF shown = sceneRect(list);
        if (controller->pinned()->shown()) shown.setTop(sceneRect(find("pinnedHeader")).bottom());
        shown.setBottom(std::min(shown.bottom(), sceneRect(find("followPillBand")).top()));
        return shown;
    };
    const auto lastInView = [&] {
        const QRectF last = framedOf(QStringLiteral("queueRow-last"));
        return !last.isEmpty() && shows("queueRow-last") && shownPart().contains(last);
    };
    EXPECT_TRUE(waitUntil(lastInView)) << "last row " << framedOf(QStringLiteral("queueRow-last")).top()
                                       << ".." << framedOf(QStringLiteral("queueRow-last")).bottom()
                                       << ", shown " << shownPart().top() << ".." << shownPart().bottom();
    test::screenshot(*window, QStringLiteral("queue_wheel_past_the_end"));
}

// A place that lays the panel out late (a tab of the narrow window) gives it
// no height first: the list still opens on the playing song once it has
// room, by a jump, and fills the height it is then given.
TEST_F(QueuePanelViewTest, ThePanelOpensOnTheActiveItemOnceItIsGivenItsHeight) {
    load(room(longRound(40), "t30"), 400, 740, false, {{"panelHeight", 0}});
    ASSERT_TRUE(view);
    QQuickItem* list = find("queueList");
    ASSERT_TRUE(list);
    // The list has made its first rows, with no room for them.
    ASSERT_TRUE(waitUntil([&] { return find("queueRow-t0") != nullptr; }));
    EXPECT_LE(list->height(), 0);
    // What the view put off until after loading has run.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    view->setProperty("panelHeight", 740);
    ASSERT_TRUE(waitUntil([&] { return std::abs(activeRowTop(list, find("queueRow-t30")) - 60.0) < 1.0; }))
        << "contentY " << list->property("contentY").toDouble();
    // The list reaches the panel's bottom edge and scrolls.
    QQuickItem* panel = find("panel");
    EXPECT_NEAR(list->mapToItem(panel, QPointF(0, list->height())).y(), panel->height(), 1.0);
    EXPECT_GT(list->property("contentHeight").toDouble(), list->height());
    test::screenshot(*window, QStringLiteral("queue_narrow"));
}

// Three heats of three rounds, each round a song and a break, the first
// rows of each group under its headers; the song playing opens the last heat.
protocol::Room heatsOfRounds() {
    std::vector<protocol::QueueItem> queue;
    for (int h = 0; h < 3; ++h) {
        const std::string heatId = "H" + std::to_string(h);
        for (int r = 0; r < 3; ++r) {
            const std::string roundId = heatId + "R" + std::to_string(r);
            const std::string id = heatId + "-" + std::to_string(r);
            queue.push_back(heat(round(track(id + "a"), roundId, "Round"), heatId, "Heat"));
            queue.push_back(heat(round(pause(id + "p"), roundId), heatId));
        }
    }
    return room(queue, "H2-0a");
}

// The narrow window's queue tab makes its panel while the tab is still
// hidden and without height, so the list builds its first rows unseen; then
// the tab shows and takes its height at once. The song playing opens the
// last heat, below many group headers: the list lands on it and stays there
// once those rows are drawn.
TEST_F(QueuePanelViewTest, APanelShownLateOpensOnTheActiveItemBelowGroupHeaders) {
    load(heatsOfRounds(), 400, 740, false, {{"panelVisible", false}, {"panelHeight", 0}});
    ASSERT_TRUE(view);
    QQuickItem* list = find("queueList");
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return find("queueRow-H0-0a") != nullptr; }));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    view->setProperty("panelVisible", true);
    view->setProperty("panelHeight", 740);
    auto activeInView = [&] {
        QQuickItem* body = find("rowBody-H2-0a");
        if (!body || !body->isVisible()) return false;
        const double top = body->mapToItem(list, QPointF(0, 0)).y();
        return top >= 0 && top + body->height() <= list->height();
    };
    ASSERT_TRUE(waitUntil(activeInView)) << "contentY " << list->property("contentY").toDouble();
    for (int frame = 0; frame < 10; ++frame) ASSERT_TRUE(test::waitForFrame(*window));
    EXPECT_TRUE(activeInView()) << "contentY " << list->property("contentY").toDouble();
}

// In a narrow window the artist line of a row in a round of a heat reads
// in full when the row has the room for it: a row without a tempo leaves
// that column's room to the artist, and the duration stays in its column.
TEST_F(QueuePanelViewTest, ANarrowRowsArtistLineTakesTheRoomItHas) {
    auto byArtist = [](std::string id, const char* artist) {
        auto item = heat(round(track(std::move(id), 125000), "R1", "Waltz"), "H1", "Heat 1");
        auto upload = *item.track->as<protocol::UploadTrack>();
        upload.artist = artist;
        item.track = protocol::Track(upload);
        return item;
    };
    show(room({byArtist("a", "Frank Sinatra"), byArtist("b", "Engelbert"), byArtist("c", "Carlos Gardel"),
               byArtist("d", "Ella Fitzgerald")}),
         376, 700);
    ASSERT_TRUE(test::waitForFrame(*window));
    for (const char* id : {"a", "b", "c", "d"}) {
        SCOPED_TRACE(id);
        QQuickItem* meta = find(QStringLiteral("rowMeta-") + QString::fromLatin1(id));
        ASSERT_TRUE(meta);
        EXPECT_FALSE(meta->property("truncated").toBool()) << meta->width();
        // The duration keeps its place between the artist and the buttons.
        const QRectF duration = sceneRect(find(QStringLiteral("rowDuration-") + QString::fromLatin1(id)));
        const QRectF settings = sceneRect(find(QStringLiteral("settingsButton-") + QString::fromLatin1(id)));
        EXPECT_LE(sceneRect(meta).right(), duration.left());
        EXPECT_LE(duration.right(), settings.left() - 8 - 14 - 4) << "the added-by icon stands between";
    }
}

// The room's queue is replaced under the open panel (a room that fills after
// it opens): the list goes to the new active item, although the rows it
// measured a moment ago were three.
TEST_F(QueuePanelViewTest, AQueueThatArrivesLaterScrollsToItsActiveItem) {
    show(room({track("a"), track("b"), track("c")}), 400, 740);
    QQuickItem* list = find("queueList");
    ASSERT_TRUE(list);
    world.room.apply(room(longRound(40), "t30"));
    EXPECT_TRUE(waitUntil([&] { return std::abs(activeRowTop(list, find("queueRow-t30")) - 60.0) < 1.0; }))
        << "contentY " << list->property("contentY").toDouble();
}

// Rows say what they are to a screen reader, and follow the active item.
TEST_F(QueuePanelViewTest, RowsAreNamedForTheirTitleAndTheActiveOneIsSelected) {
    show(evening(), 700, 900);
    struct Expect {
        const char* row;
        const char* name;
        bool selected;
    };
    auto check = [&](const std::vector<Expect>& rows) {
        for (const auto& e : rows) {
            SCOPED_TRACE(e.row);
            QQuickItem* cover = find(QStringLiteral("coverButton-") + QString::fromLatin1(e.row));
            ASSERT_TRUE(cover);
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(cover);
            ASSERT_TRUE(a);
            EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(e.name));
            EXPECT_EQ(a->role() == QAccessible::Button, !e.selected) << "the playing row is no button";
            EXPECT_EQ(a->state().selected, e.selected);
        }
    };
    check({{"h2", "Now playing: Libertango", true}, {"h1", "Start here: Por Una Cabeza", false}});
    auto next = evening();
    next.activeItemId = "h1";
    world.room.apply(next);
    ASSERT_TRUE(waitUntil([&] { return controller->rows()->activeIndex() == 2; }));
    check({{"h2", "Start here: Libertango", false}, {"h1", "Now playing: Por Una Cabeza", true}});
}

// Under the list's top edge a round's header stays pinned, set as the header
// in the list it stands for and saying all it has room for; scrolled back,
// it fades out rather than going at once.
TEST_F(QueuePanelViewTest, ThePinnedHeaderUsesItsWidthAndFadesOut) {
    show(evening(), 460, 760);
    QQuickItem* list = find("queueList");
    const auto pixelSize = [](QQuickItem* text) { return text->property("font").value<QFont>().pixelSize(); };
    ASSERT_TRUE(waitUntil([&] { return find("groupTitle-round-R1") != nullptr; }));
    const int listedSize = pixelSize(find("groupTitle-round-R1"));
    list->setProperty("contentY", 160);
    ASSERT_TRUE(waitUntil([&] { return shows("pinnedHeader") && textOf("pinnedTitle") == "Tango"; }));
    EXPECT_EQ(pixelSize(find("pinnedTitle")), listedSize);
    QQuickItem* subtitle = find("pinnedSubtitle");
    ASSERT_TRUE(subtitle);
    EXPECT_EQ(subtitle->property("text").toString(), controller->pinned()->subtitle());
    EXPECT_FALSE(subtitle->property("truncated").toBool()) << subtitle->width();

    // The music plays on: the same group's progress moves without a new fade.
    QQuickItem* header = find("pinnedHeader");
    ASSERT_TRUE(waitUntil([&] { return std::abs(header->opacity() - 1) < 1e-6; }));
    const double progress = controller->pinned()->progress();
    world.position.set(30000);
    ASSERT_TRUE(waitUntil([&] { return controller->pinned()->progress() != progress; }));
    EXPECT_EQ(header->opacity(), 1.0);

    list->setProperty("contentY", 0);
    ASSERT_TRUE(waitUntil([&] { return !controller->pinned()->shown(); }));
    EXPECT_TRUE(shows("pinnedHeader")) << "fading";
    EXPECT_EQ(textOf("pinnedTitle"), "Tango") << "what faded out is what was pinned";
    EXPECT_TRUE(waitUntil([&] { return !shows("pinnedHeader"); }));
}

// Every entry of the play type menu reads in full.
TEST_F(QueuePanelViewTest, ThePlayTypeMenuShowsEveryEntryWhole) {
    show(evening(), 400, 740);
    click("playTypeButtonMain");
    ASSERT_TRUE(waitUntil([&] { return popupOpen("playTypeMenu"); }));
    const auto labels = controller->toolbar()->playModeLabels();
    for (int i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(labels[i].toStdString());
        QQuickItem* entry = find(QStringLiteral("playMode-%1").arg(i));
        ASSERT_TRUE(entry);
        // The menu shows what lies within its own box.
        const QRectF menu = sceneRect(entry->parentItem() ? entry->parentItem()->parentItem() : nullptr);
        bool whole = false;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->inherits("QQuickText") && item->property("text").toString() == labels[i])
                whole = !item->property("truncated").toBool() && item->isVisible() &&
                        menu.contains(sceneRect(item).adjusted(1, 1, -1, -1));
            for (auto* child : item->childItems()) walk(child);
        };
        walk(entry);
        EXPECT_TRUE(whole);
    }
    test::screenshot(*window, QStringLiteral("queue_play_type_menu"));
}

// A split button's tip goes when its press opens the menu (it would stand
// over the toolbar beside the menu) and stays away while the pointer rests.
TEST_F(QueuePanelViewTest, ASplitButtonsTipGoesWhenItsMenuOpens) {
    show(evening(), 1280, 800);
    auto tipShows = [&] {
        bool shown = false;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible()) return;
            if (item->inherits("QQuickText") && item->property("text").toString() == "Play type")
                shown = true;
            for (auto* child : item->childItems()) walk(child);
        };
        walk(window->contentItem());
        return shown;
    };
    QQuickItem* opener = find("playTypeButtonMain");
    ASSERT_TRUE(opener);
    QTest::mouseMove(window, centreOf(opener) - QPoint(1, 1));
    QTest::mouseMove(window, centreOf(opener));
    ASSERT_TRUE(waitUntil(tipShows));
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(opener));
    ASSERT_TRUE(waitUntil([&] { return popupOpen("playTypeMenu"); }));
    EXPECT_TRUE(waitUntil([&] { return !tipShows(); }));
    test::screenshot(*window, QStringLiteral("queue_play_type_menu_no_tip"));
}

// Rows of their own rounds are far taller than the 60 px estimate (each
// carries its round's header): the list still ends on the playing song.
TEST_F(QueuePanelViewTest, TheListReachesTheActiveItemBeyondTheEstimate) {
    std::vector<protocol::QueueItem> queue;
    for (int i = 0; i < 40; ++i)
        queue.push_back(round(track("t" + std::to_string(i)), "R" + std::to_string(i), "Round"));
    show(room(queue, "t0"), 400, 740);
    QQuickItem* list = find("queueList");
    ASSERT_TRUE(list);
    world.room.apply(room(queue, "t30"));
    EXPECT_TRUE(waitUntil([&] {
        const double top = activeRowTop(list, find("queueRow-t30"));
        return top >= 0 && top < list->height() / 2 && !list->property("moving").toBool();
    })) << "contentY "
        << list->property("contentY").toDouble();
}

// The list parks the rows a scroll leaves and shows other items in them: a
// row then follows the item it shows now, not the one it was made for.
TEST_F(QueuePanelViewTest, ARowTheListReusesFollowsItsNewItem) {
    std::vector<protocol::QueueItem> queue;
    for (int i = 0; i < 60; ++i) queue.push_back(track("t" + std::to_string(i)));
    show(room(queue, "t0"), 400, 740);
    QQuickItem* list = find("queueList");
    ASSERT_TRUE(list);
    // Rows leaving (their exit plays until the clock moves) and a row's menu
    // open. Removed at once by no double click: the platform's interval is
    // nil meanwhile, so no row counts as slid under the pointer.
    QStyleHints* hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(0);
    for (const char* id : {"t2", "t3", "t4", "t5", "t6"}) controller->rows()->removeItem(id);
    hints->setMouseDoubleClickInterval(interval);
    ASSERT_TRUE(shows("rowBody-t1"));
    QTest::mouseClick(window, Qt::RightButton, {}, centreOf(find("rowBody-t1")));
    ASSERT_TRUE(waitUntil([&] { return popupOpen("rowMenu"); }));
    ASSERT_EQ(world.routes.depth(), 1);

    // The rows in view (a parked row is only culled, out of view).
    const auto shownRows = [&] {
        std::map<QString, double> shown;
        const QRectF inView = sceneRect(list);
        for (QQuickItem* row : findAll(QStringLiteral("queueRow-")))
            if (row->isVisible() && sceneRect(row).intersects(inView))
                shown[row->objectName()] = row->property("shown").toDouble();
        return shown;
    };
    // Far down: every row there shows its item whole at once, none grows in
    // or shrinks from the state of the row it was before.
    list->setProperty("contentY", list->property("contentHeight").toDouble() - 2.5 * list->height());
    const auto below = shownRows();
    ASSERT_FALSE(below.empty());
    for (const auto& [name, shown] : below) {
        EXPECT_FALSE(name == "queueRow-t1" || name == "queueRow-t2") << name.toStdString();
        EXPECT_EQ(shown, 1.0) << name.toStdString();
    }
    EXPECT_TRUE(waitUntil([&] { return !popupOpen("rowMenu") && world.routes.depth() == 0; }))
        << "the menu went with the row that showed its item";
    test::screenshot(*window, QStringLiteral("queue_reused_rows"));

    // Back at the top the leaving rows are still gone and the others whole.
    list->setProperty("contentY", list->property("originY"));
    ASSERT_TRUE(waitUntil([&] { return shownRows().count(QStringLiteral("queueRow-t1")) == 1; }));
    const auto above = shownRows();
    EXPECT_EQ(above.count(QStringLiteral("queueRow-t7")), 1U);
    for (const char* id : {"t2", "t3", "t4", "t5", "t6"}) {
        QQuickItem* leaving = find(QStringLiteral("queueRow-") + QLatin1String(id));
        ASSERT_TRUE(leaving) << id;
        EXPECT_EQ(leaving->property("shown").toDouble(), 0.0) << id;
    }
    for (const auto& [name, shown] : above) {
        const bool leaving = name.size() == 11 && name.back() >= '2' && name.back() <= '6';
        EXPECT_EQ(shown, leaving ? 0.0 : 1.0) << name.toStdString();
    }
    // The next exit still plays and the removals go once it has.
    world.clock.advance(QueueRowsController::kExitMs);
    EXPECT_EQ(world.commands.sent.size(), 5U);
}

// A reused row keeps the track or break layout it made for an earlier item,
// hidden, and a parked row names none of its parts: scrolled through heats
// of rounds, each a song and a break, every row in view shows its own
// item's layout and every group's first row its own headers, and no other
// row answers to their names.
TEST_F(QueuePanelViewTest, ARowTheListReusesShowsItsNewItemsHeadersAndLayout) {
    std::vector<protocol::QueueItem> queue;
    for (int h = 0; h < 6; ++h) {
        const std::string heatId = "H" + std::to_string(h);
        for (int r = 0; r < 4; ++r) {
            const std::string roundId = heatId + "R" + std::to_string(r);
            const std::string id = heatId + "-" + std::to_string(r);
            queue.push_back(
                heat(round(track(id + "a"), roundId, "Round " + roundId), heatId, "Heat " + heatId));
            queue.push_back(heat(round(pause(id + "p"), roundId), heatId));
        }
    }
    show(room(queue, "H0-0a"), 400, 420);
    QQuickItem* list = find("queueList");
    ASSERT_TRUE(list);
    const double bottom = list->property("contentHeight").toDouble() - list->height();
    ASSERT_GT(bottom, 4 * list->height());

    const auto checkInView = [&](double at) {
        SCOPED_TRACE("contentY " + std::to_string(at));
        const QRectF inView = sceneRect(list);
        int rows = 0;
        for (QQuickItem* row : findAll(QStringLiteral("queueRow-"))) {
            if (!row->isVisible() || !sceneRect(row).intersects(inView)) continue;
            ++rows;
            const QString id = row->objectName().mid(9);
            const bool isBreak = id.endsWith(u'p');
            EXPECT_EQ(shows("rowTitle-" + id), !isBreak) << id.toStdString();
            EXPECT_EQ(shows("startBreak-" + id), isBreak) << id.toStdString();
            // A round's first row (its song) opens the round, and a heat's first round the heat.
            const QString roundId = id.left(2) + "R" + id.mid(3, 1);
            if (!isBreak) {
                EXPECT_EQ(textOf("rowTitle-" + id), "Song " + id);
                EXPECT_EQ(textOf("groupTitle-round-" + roundId), "Round " + roundId);
            }
            if (id.mid(3, 2) == u"0a") {
                EXPECT_EQ(textOf("groupTitle-heat-" + id.left(2)), "Heat " + id.left(2));
            }
        }
        EXPECT_GT(rows, 0);
        std::set<QString> names;
        for (const char* prefix : {"groupTitle-", "toggle-", "rowTitle-", "coverButton-", "startBreak-"})
            for (QQuickItem* named : findAll(QString::fromLatin1(prefix))) {
                if (named->objectName() != QLatin1String(prefix)) {
                    EXPECT_TRUE(names.insert(named->objectName()).second)
                        << named->objectName().toStdString();
                }
            }
    };
    // Down in steps, so the rows that leave at the top come back at the bottom, and up again.
    // The list's height is an estimate until its rows are made: the bottom is read again each step.
    const auto bottomNow = [&] { return list->property("contentHeight").toDouble() - list->height(); };
    for (double at = 0; at < bottomNow(); at += 90) {
        list->setProperty("contentY", at);
        ASSERT_TRUE(test::waitForFrame(*window));
        checkInView(at);
    }
    for (double at = bottomNow(); at > 0; at -= 130) {
        list->setProperty("contentY", at);
        ASSERT_TRUE(test::waitForFrame(*window));
        checkInView(at);
    }
}

TEST_F(QueuePanelViewTest, SwipingATrackRightPlaysItNextAndLeftRemovesIt) {
    show(room({track("a"), track("b"), track("c"), pause("p"), track("d")}, "b"), 800, 600);
    auto& commands = world.commands;
    // A horizontal drag on the row's face, `dx` px, in small steps; the
    // release is left to the caller.
    auto swipe = [&](const char* body, int dx, int steps) {
        QQuickItem* face = find(QString::fromLatin1(body));
        EXPECT_TRUE(face) << body;
        if (!face) return QPoint();
        const QPoint start = face->mapToScene(QPointF(face->width() * 0.4, face->height() / 2)).toPoint();
        test::ScreenHarness::drag(*window, start, start + QPoint(dx, 0), steps,
                                  test::ScreenHarness::DragEnd::hold);
        return start + QPoint(dx, 0);
    };

    // Half way to the right the hint says what letting go does.
    QPoint at = swipe("rowBody-d", 160, 8);
    EXPECT_TRUE(waitUntil([&] { return shows("playNextHint"); }, 3000));
    test::screenshot(*window, QStringLiteral("queue_swipe"));
    for (int step = 1; step <= 8; ++step) QTest::mouseMove(window, at + QPoint(30 * step, 0));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at + QPoint(240, 0));
    EXPECT_TRUE(waitUntil([&] { return !commands.sent.empty(); }, 3000));
    EXPECT_EQ(commands.sent, std::vector<std::string>{"reorder d 2"}) << "right after the active item";

    // A break does not go towards the end.
    commands.sent.clear();
    at = swipe("rowBody-p", 300, 12);
    QObject* breakSwipe = find("rowBody-p")->property("swipe").value<QObject*>();
    ASSERT_TRUE(breakSwipe);
    EXPECT_EQ(breakSwipe->property("position").toDouble(), 0.0);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    EXPECT_TRUE(commands.sent.empty());

    // Towards the start a row leaves: its exit plays, then the removal goes.
    at = swipe("rowBody-c", -300, 12);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    const auto* rows = controller->rows()->model();
    EXPECT_TRUE(waitUntil(
        [&] { return rows->rows()[static_cast<std::size_t>(rows->indexOfId("c"))].exiting; }, 3000));
    EXPECT_TRUE(commands.sent.empty()) << "not before the exit has played";
    world.clock.advance(QueueRowsController::kExitMs);
    EXPECT_EQ(commands.sent, std::vector<std::string>{"remove c"});
}

// Each control of the toolbar, the rows and the group headers sends its
// command or opens its sheet or dialog, on the route stack while it is open.
TEST_F(QueuePanelViewTest, ToolbarRowAndGroupActionsReachTheirCommandsAndDialogs) {
    world.library.set(test::pickerLibrary());
    world.playlists.set(test::pickerPlaylists());
    show(evening(), 700, 900);
    // The panel opened on the playing song; the rows above it are wanted too.
    QQuickItem* list = find("queueList");
    ASSERT_TRUE(waitUntil([&] { return list->property("contentY").toDouble() > 0; }));
    list->setProperty("contentY", 0);
    auto& commands = world.commands;
    struct Case {
        const char* control;
        std::vector<std::string> sent;
        const char* popup;
    };
    const std::vector<Case> cases{
        {"faderButtonMain", {"defaults"}, nullptr},
        {"faderButtonArrow", {}, "fadeDialog"},
        {"breakButtonMain", {"spacer default"}, nullptr},
        {"addSongButton", {}, "librarySourcePicker"},
        {"clearQueueButton", {}, "clearQueueDialog"},
        {"settingsButton-h1", {}, "queueItemSettingsSheet"},
        {"settingsButton-hp", {}, "breakSettingsDialog"},
        {"groupSettings-round-R1", {}, "roundSheet"},
        {"groupSettings-social-S1", {}, "socialSheet"},
        {"groupRemove-heat-H1", {"remove-heat H1"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        commands.sent.clear();
        click(QString::fromLatin1(c.control));
        EXPECT_EQ(commands.sent, c.sent);
        if (!c.popup) {
            EXPECT_EQ(world.routes.depth(), 0);
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return popupOpen(c.popup); }));
        EXPECT_EQ(world.routes.depth(), 1);
        lookOfTheKit(c.popup);
        QMetaObject::invokeMethod(popup(c.popup), "close");
        ASSERT_TRUE(waitUntil([&] { return world.routes.depth() == 0 && !popupOpen(c.popup); }));
    }

    // The menus: the play type as a whole opens one, the break's arrow another.
    struct MenuCase {
        const char* opener;
        const char* menu;
        const char* entry;
        std::string sent;
    };
    for (const auto& m :
         std::vector<MenuCase>{{"playTypeButtonMain", "playTypeMenu", "playMode-2", "mode 2"},
                               {"breakButtonArrow", "breakMenu", "addClapBreakItem", "spacer 0 clap"}}) {
        SCOPED_TRACE(m.menu);
        commands.sent.clear();
        click(QString::fromLatin1(m.opener));
        QQuickItem* entry = nullptr;
        // Clicked once its opening transition is over.
        ASSERT_TRUE(waitUntil([&] {
            entry = find(QString::fromLatin1(m.entry));
            return entry && entry->isVisible() && entry->height() > 0 && popupOpen(m.menu);
        }));
        EXPECT_EQ(world.routes.depth(), 1) << "the open menu is on the route stack";
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(entry));
        EXPECT_EQ(commands.sent, std::vector<std::string>{m.sent});
        EXPECT_TRUE(waitUntil([&] { return world.routes.depth() == 0 && popup(m.menu) == nullptr; }));
    }

    // The pinned round's settings open its sheet too.
    list->setProperty("contentY", 160);
    ASSERT_TRUE(waitUntil([&] { return shows("pinnedAction-settings"); }));
    click("pinnedAction-settings");
    ASSERT_TRUE(waitUntil([&] { return popupOpen("roundSheet"); }));
    QMetaObject::invokeMethod(popup("roundSheet"), "close");
    EXPECT_TRUE(waitUntil([&] { return world.routes.depth() == 0; }));
}

// A toolbar menu goes with the panel that opened it: a panel destroyed while
// the menu is open (a resize across a layout's width rebuilds it) leaves no
// menu and no route behind, and Esc and a press beside it find nothing dead.
TEST_F(QueuePanelViewTest, AToolbarMenuGoesWithItsPanel) {
    for (const auto& [opener, menu] :
         {std::pair{"playTypeButtonMain", "playTypeMenu"}, std::pair{"breakButtonArrow", "breakMenu"}}) {
        SCOPED_TRACE(menu);
        show(evening(), 640, 740);
        click(QString::fromLatin1(opener));
        ASSERT_TRUE(waitUntil([&] { return popupOpen(menu); }));
        EXPECT_EQ(world.routes.depth(), 1);
        find(QStringLiteral("panel"))->deleteLater();
        ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("panel")) == nullptr; }));
        EXPECT_TRUE(waitUntil([&] { return popup(menu) == nullptr && world.routes.depth() == 0; }))
            << "the menu went with its panel";
        EXPECT_EQ(world.dialogHost.openCount(), 0);
        QTest::keyClick(window, Qt::Key_Escape);
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_EQ(world.routes.depth(), 0);
        testing::closeView(harness);
    }
}

// A layout switch takes the panel and its controller at once: a toolbar
// menu open then goes without reading the controller that has gone (each
// read would file a crash report).
TEST_F(QueuePanelViewTest, AToolbarMenuReadsNothingOfAControllerThatWent) {
    for (const auto& [opener, menu] :
         {std::pair{"playTypeButtonMain", "playTypeMenu"}, std::pair{"breakButtonArrow", "breakMenu"}}) {
        SCOPED_TRACE(menu);
        show(evening(), 640, 740);
        click(QString::fromLatin1(opener));
        ASSERT_TRUE(waitUntil([&] { return popupOpen(menu); }));
        delete find(QStringLiteral("panel"));
        controller.reset();
        EXPECT_TRUE(waitUntil([&] { return popup(menu) == nullptr && world.routes.depth() == 0; }));
        testing::closeView(harness);
    }
}

TEST_F(QueuePanelViewTest, WorkspaceSidePanelBesideTheListFromItsWidth) {
    show(evening(), 1320, 820, true);
    ASSERT_TRUE(shows("queueWorkspaceSummaryBar"));
    EXPECT_FALSE(shows("openWorkspaceButton"));
    QQuickItem* side = find("queueWorkspaceSidePanel");
    ASSERT_TRUE(side);
    EXPECT_TRUE(waitUntil([&] { return side->isVisible() && side->width() == 380; }));
    EXPECT_EQ(textOf("workspaceNowCard", "title"), "Libertango");
    test::screenshot(*window, QStringLiteral("queue_workspace"));

    struct Case {
        int width;
        bool shown;
        double panelWidth;
    };
    for (const auto& c :
         std::vector<Case>{{1039, false, 0}, {1040, true, 330}, {1319, true, 330}, {1320, true, 380}}) {
        window->resize(c.width, 820);
        EXPECT_TRUE(waitUntil([&] {
            return side->isVisible() == c.shown && (!c.shown || side->width() == c.panelWidth);
        })) << c.width;
    }
    // The next song plays: the cards follow.
    auto next = evening();
    next.activeItemId = "h3";
    world.room.apply(next);
    EXPECT_TRUE(waitUntil([&] { return textOf("workspaceNowCard", "title") == "Sway"; }));
    EXPECT_EQ(textOf("workspaceNextCard", "title"), "Smooth");

    // A queue that empties leaves the list area to the empty state.
    world.room.apply(room({}));
    EXPECT_TRUE(waitUntil([&] { return !side->isVisible(); }));

    click("closeWorkspaceButton");
    EXPECT_FALSE(view->property("workspaceOpen").toBool());
}

// Files from the file manager, through the kit's drop target and the real
// library client against scripted replies.
class QueuePanelDropViewTest : public QueuePanelViewTest {
protected:
    void SetUp() override {
        world.uploads = std::make_unique<QueueUploadRun>([this] {
            return std::optional<LibraryApi>(LibraryApi(RestContext{&http, "http://h", "ann", QString("t")}));
        });
        ASSERT_TRUE(dir.isValid());
    }
    QString file(const char* name) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ID3");
        return path;
    }
    std::vector<std::string> placements() const { return testing::uploadPlacements(http); }
    bool gapOpenAt(int index, int items) {
        QQuickItem* gap = find(QStringLiteral("dropGap-%1").arg(index));
        // Fully open: its opening animation is over.
        return gap && gap->height() > 20 && gap->height() == gap->implicitHeight() &&
               gap->property("items").toList().size() == items;
    }
    bool gapClosedAt(int index) {
        QQuickItem* gap = find(QStringLiteral("dropGap-%1").arg(index));
        return gap && gap->height() == 0;
    }

    testing::FakeHttpTransport http;
    QTemporaryDir dir;
};

TEST_F(QueuePanelDropViewTest, ThreeDraggedFilesMoveTheGapAndUploadOneBehindTheOther) {
    const QStringList paths{file("03 - c.mp3"), file("01 - a.mp3"), file("02 - b.mp3")};
    show(room({track("a"), track("b"), track("c"), track("d")}), 600, 700);
    auto& drop = DesktopDrop::instance();
    auto over = [&](const char* row, double fraction) {
        const QRectF framed = framedOf(QString::fromLatin1(row));
        EXPECT_GT(framed.height(), 0) << row;
        return QPointF(200, framed.top() + framed.height() * fraction);
    };

    drop.enteredItems(paths);
    drop.entered(over("queueRow-b", 0.25));
    EXPECT_EQ(controller->drop()->hoverIndex(), 1) << "the upper half of b: above b";
    EXPECT_TRUE(waitUntil([&] { return gapOpenAt(1, 3); }));
    EXPECT_FALSE(controller->pinned()->shown());

    // The rows moved down by the gap; the lower half of c, wherever it is now.
    drop.updated(over("queueRow-c", 0.75));
    EXPECT_EQ(controller->drop()->hoverIndex(), 3);
    EXPECT_TRUE(waitUntil([&] { return gapOpenAt(3, 3) && gapClosedAt(1); }));

    http.reply(201);
    http.reply(201);
    http.reply(500, R"({"message":"disk full"})");
    drop.performOperation(paths);
    EXPECT_EQ(controller->drop()->pendingDropIndex(), 3) << "the placeholders stand where the gap was";
    ASSERT_TRUE(
        waitUntil([&] { return http.requests().size() == 3 && controller->drop()->uploadsRunning() == 0; }));
    EXPECT_EQ(placements(), (std::vector<std::string>{"a.mp3@3", "b.mp3@4", "c.mp3@5"}));
    EXPECT_TRUE(waitUntil([&] { return shows("queueErrorText"); }));
    EXPECT_TRUE(textOf("queueErrorText").startsWith("Upload failed: "))
        << textOf("queueErrorText").toStdString();
}

TEST_F(QueuePanelDropViewTest, PickedFilesAreAppended) {
    show(room({track("a")}), 600, 500);
    view->setProperty("pickedFiles",
                      QVariantList{QUrl::fromLocalFile(file("b.flac")), QUrl::fromLocalFile(file("a.ogg"))});
    http.reply(201);
    http.reply(201);
    click("pickFilesButton");
    ASSERT_TRUE(
        waitUntil([&] { return http.requests().size() == 2 && controller->drop()->uploadsRunning() == 0; }));
    EXPECT_EQ(placements(), (std::vector<std::string>{"a.ogg@end", "b.flac@end"}));
    EXPECT_EQ(world.routes.depth(), 0) << "the file dialog answered and closed";
}

// A press acts only on what the user aimed at: the second press of a double
// click on a group's remove, a press just after the list followed the
// playing item under the pointer at rest, and the second of two presses
// outside the fade dialog send nothing; what the pointer rests on longer
// than the interval takes its press. Once with the pointer still, and once
// with the hand on the mouse trembling a pixel or two meanwhile.
TEST_F(QueuePanelViewTest, APressOnWhatTheScreenMovedUnderThePointerSendsNothing) {
    aimingPresses = true;
    const auto groups = [](auto group, const std::string& first, const std::string& second) {
        return room({group(track("a1"), first), group(track("a2"), first), group(track("b1"), second),
                     group(track("b2"), second), track("z")});
    };
    const auto inRound = [](protocol::QueueItem item, const std::string& id) {
        return round(item, id, "Round");
    };
    const auto inHeat = [](protocol::QueueItem item, const std::string& id) {
        return heat(round(item, id + "-r"), id, "Heat");
    };
    const auto inSocial = [](protocol::QueueItem item, const std::string& id) {
        return social(item, id, "Social");
    };
    std::vector<protocol::QueueItem> forty;
    for (int i = 0; i < 40; ++i) forty.push_back(track("t" + std::to_string(i)));
    struct Case {
        const char* name;
        protocol::Room before;
        const char* opens;                    // a control pressed before, opening a popup
        const char* aimed;                    // where the pointer rests; pressed first unless `rests`
        bool rests;                           // the pointer rests there without a press
        std::optional<protocol::Room> after;  // the push that follows
        const char* slidUnder;                // what comes under the pointer
        std::vector<std::string> sent;
        // The push comes this long after the first press.
        std::int64_t answerAfterMs = 0;
    };
    const Case cases[] = {
        {"a round's remove pressed twice",
         groups(inRound, "R5", "R4"),
         nullptr,
         "groupRemove-round-R5",
         false,
         room({inRound(track("b1"), "R4"), inRound(track("b2"), "R4"), track("z")}),
         "groupRemove-round-R4",
         {"remove-round R5"}},
        {"a heat's remove pressed twice",
         groups(inHeat, "H5", "H4"),
         nullptr,
         "groupRemove-heat-H5",
         false,
         room({inHeat(track("b1"), "H4"), inHeat(track("b2"), "H4"), track("z")}),
         "groupRemove-heat-H4",
         {"remove-heat H5"}},
        {"a social's remove pressed twice",
         groups(inSocial, "S5", "S4"),
         nullptr,
         "groupRemove-social-S5",
         false,
         room({inSocial(track("b1"), "S4"), inSocial(track("b2"), "S4"), track("z")}),
         "groupRemove-social-S4",
         {"remove-social S5"}},
        {"a song's remove pressed twice",
         room({track("a"), track("b"), track("c")}),
         nullptr,
         "removeButton-a",
         false,
         room({track("b"), track("c")}),
         "removeButton-b",
         {"remove a"},
         QueueRowsController::kExitMs},
        {"the list follows another device's Next",
         room(forty, "t0"),
         nullptr,
         "removeButton-t3",
         true,
         room(forty, "t30"),
         nullptr,
         {}},
        {"two presses outside the fade dialog",
         evening(),
         "faderButtonArrow",
         "removeButton-h3",
         false,
         std::nullopt,
         "removeButton-h3",
         {}},
    };
    for (const bool trembling : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (trembling ? ", the hand trembling" : ""));
            world.commands.sent.clear();
            show(c.before, 1280, 800);
            QQuickItem* list = find("queueList");
            ASSERT_TRUE(list);
            if (c.opens) {
                click(QString::fromLatin1(c.opens));
                ASSERT_TRUE(waitUntil([&] { return popupOpen("fadeDialog"); }));
            }
            ASSERT_TRUE(shows(QString::fromLatin1(c.aimed)));
            // The rows have come in: the pointer finds the place it aims at.
            ASSERT_TRUE(test::waitUntilStill(*window, find(QString::fromLatin1(c.aimed))));
            const QPoint at = centreOf(find(QString::fromLatin1(c.aimed)));
            ASSERT_TRUE(test::waitForFrame(*window));
            if (c.rests) {
                QTest::mouseMove(window, at);
                world.clock.advance(1000);
            } else {
                QTest::mouseClick(window, Qt::LeftButton, {}, at);
            }
            // The trembling hand drifts every 80 ms of the clock and before
            // every frame the test waits for.
            test::Tremble hand(*window, at, trembling);
            const auto drift = [&] { hand.step(); };
            const auto pass = [&](std::int64_t ms) { hand.pass(world.clock, ms); };
            pass(c.answerAfterMs);
            const std::vector<std::string> first = world.commands.sent;
            const double contentY = list->property("contentY").toDouble();
            if (c.after) world.room.apply(*c.after);
            pass(150);
            ASSERT_TRUE(waitUntil([&] {
                drift();
                return !list->property("moving").toBool() && world.routes.depth() == 0 &&
                       !popup("fadeDialog");
            }));
            // Following the playing item scrolls the list by an animation of
            // its own, which starts no movement: it has run once the list
            // stands still where it went.
            if (c.rests) {
                ASSERT_TRUE(waitUntil([&] {
                    drift();
                    return list->property("contentY").toDouble() != contentY;
                })) << "the list followed";
            }
            ASSERT_TRUE(
                test::waitUntilStill(*window, list->property("contentItem").value<QQuickItem*>(), drift));
            if (c.slidUnder) {
                // A group's header shows twice while its group is pinned: the one
                // in the list is the one that slid.
                const std::vector<QQuickItem*> named = findAll(QString::fromLatin1(c.slidUnder));
                ASSERT_TRUE(std::any_of(named.cbegin(), named.cend(), [&](QQuickItem* under) {
                    return under->isVisible() && sceneRect(under).contains(at);
                })) << "the next control came under the pointer";
            }
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
            world.clock.advance(QueueRowsController::kExitMs);
            EXPECT_EQ(world.commands.sent, c.sent) << "first " << first.size();

            // Resting there past the interval, the pointer aims at what it rests
            // on: a remove takes the press.
            bool onRemove = false;
            for (const char* prefix : {"removeButton-", "groupRemove-"})
                for (QQuickItem* button : findAll(QString::fromLatin1(prefix)))
                    onRemove = onRemove || (button->isVisible() && sceneRect(button).contains(at));
            EXPECT_TRUE(onRemove || c.rests);
            world.clock.advance(PressAim::intervalMs());
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
            world.clock.advance(QueueRowsController::kExitMs);
            EXPECT_EQ(world.commands.sent.size(), c.sent.size() + (onRemove ? 1 : 0));
            testing::closeView(harness);
        }
}

}  // namespace
}  // namespace korvanta::queue
