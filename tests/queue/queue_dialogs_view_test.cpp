#include "queue_items.h"
#include "queue_panel_world.h"
#include "screen_harness.h"
#include "screenshot.h"
#include "ui/theme.h"
#include "view_teardown.h"
#include "wait_until.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace korvanta::queue {
namespace {

using namespace testing::queue_items;
using testing::waitUntil;

// A round of two dances with a break between them, a track of its own fade,
// a break with a filler, and a live social.
protocol::Room evening() {
    auto own = titled(track("a", 200000), "Por Una Cabeza", "Carlos Gardel", 120);
    own.fadeStartAtMs = 60000;
    auto filler = pause("f", 20000, protocol::SpacerMode::filler);
    filler.fillerFolderId = "rumba";
    auto r = room({own, round(titled(track("r1", 90000), "Sway", "Dean Martin", 124), "R1", "Cha cha"),
                   round(pause("rp", 20000, protocol::SpacerMode::silent), "R1"),
                   round(titled(track("r2", 100000), "Smooth", "Santana", 116), "R1"), filler,
                   social(track("s1"), "S1", "Late social"), randomPick(track("x"), "Waltzes")});
    r.activeSocial = liveSocial("S1");
    r.activeSocial->name = "Late social";
    r.queueDefaults.fadeStartAtMs = 90000;
    r.queueDefaults.fadeDurationMs = 5000;
    r.queueDefaults.defaultSpacerMs = 30000;
    r.queueDefaults.fillerFolderId = "latin";
    return r;
}

// Delegates and popups hang in the item tree: search it.
QQuickItem* findVisual(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (auto* child : item->childItems())
        if (auto* found = findVisual(child, name)) return found;
    return nullptr;
}

class QueueDialogsViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.room.apply(evening());
        world.library.set(test::pickerLibrary());
        world.playlists.set({test::playlist("p1", "Warm-up", {})});
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls.Material
            import Korvanta.Ui
            import Korvanta.Queue
            Window {
                id: w
                required property QueueDialogsFactory dialogs
                width: 640; height: 820; visible: true
                color: Theme.surfaceContainerLowest
                // As the app's main window sets them.
                Material.theme: Material.Dark
                Material.accent: Theme.primary
                // The panel, rebuilt as a resize across a layout's width rebuilds it.
                Loader {
                    objectName: "panel"
                    anchors.fill: parent
                    sourceComponent: QueueDialogHost { objectName: "host"; factory: w.dialogs }
                }
            }
        )",
                          QUrl());
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        root.reset(component.createWithInitialProperties({{"dialogs", QVariant::fromValue(&world.dialogs)}}));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        window = qobject_cast<QQuickWindow*>(root.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        host = findVisual(window->contentItem(), QStringLiteral("host"));
        ASSERT_TRUE(host);
    }

    void TearDown() override { testing::closeView(root); }

    // The panel goes and a new one takes its place, its dialog host with it.
    void rebuildPanel() {
        QQuickItem* panel = item("panel");
        ASSERT_TRUE(panel);
        QPointer<QQuickItem> old(host);
        panel->setProperty("active", false);
        ASSERT_TRUE(waitUntil([&] { return old.isNull(); }));
        panel->setProperty("active", true);
        host = findVisual(window->contentItem(), QStringLiteral("host"));
        ASSERT_TRUE(host);
    }

    // Calls one of the host's open functions, as the panel does; a group's
    // settings take its kind and id ("round R1").
    void open(const char* function, const QString& id = {}) {
        QVariant ignored;
        const QStringList args = id.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool called = false;
        if (args.isEmpty())
            called = QMetaObject::invokeMethod(host, function, Q_RETURN_ARG(QVariant, ignored));
        else if (args.size() == 1)
            called = QMetaObject::invokeMethod(host, function, Q_RETURN_ARG(QVariant, ignored),
                                               Q_ARG(QVariant, args[0]));
        else
            called = QMetaObject::invokeMethod(host, function, Q_RETURN_ARG(QVariant, ignored),
                                               Q_ARG(QVariant, args[0]), Q_ARG(QVariant, args[1]));
        ASSERT_TRUE(called) << function;
    }
    QObject* popup(const char* name) {
        return window->contentItem()->findChild<QObject*>(QString::fromLatin1(name));
    }
    // Open and done sliding in, so its controls take input.
    bool shown(const char* name) {
        return waitUntil([&] {
            QObject* view = popup(name);
            return view && view->property("opened").toBool();
        });
    }
    bool gone(const char* name) {
        return waitUntil([&] { return popup(name) == nullptr; });
    }
    QQuickItem* item(const char* name) {
        return findVisual(window->contentItem(), QString::fromLatin1(name));
    }
    void click(const char* name) {
        QQuickItem* target = item(name);
        ASSERT_TRUE(target) << name;
        test::ScreenHarness::click(*window, target);
    }
    // Break "f"'s settings, then the filler picker from them, fully open.
    void openFillerPickerOverABreak() {
        open("openBreakSettings", QStringLiteral("f"));
        ASSERT_TRUE(shown("breakSettingsDialog"));
        click("moreBeeps");
        click("pickFillerButton");
        ASSERT_TRUE(waitUntil([&] {
            QObject* sheet = popup("librarySourcePicker");
            return sheet && sheet->property("position").toReal() >= 1.0;
        }));
    }
    // One key step on the track of a length row.
    void stepRight(const char* row) {
        QQuickItem* slider = findVisual(item(row), QStringLiteral("durationTrack"));
        ASSERT_TRUE(slider) << row;
        slider->forceActiveFocus();
        QTest::keyClick(window, Qt::Key_Right);
    }

    testing::QueuePanelWorld world;
    testing::RecordingQueueCommands& commands = world.commands;
    RouteStack& routes = world.routes;
    RoomNotifier& roomState = world.room;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow* window = nullptr;
    QQuickItem* host = nullptr;
};

// Each sheet and dialog, opened from the host the way the panel opens it:
// one gesture gives one command, as the server receives it, and "Save"
// closes the dialog.
TEST_F(QueueDialogsViewTest, OneGestureSendsOneCommand) {
    using Recorded = testing::RecordingQueueCommands;
    struct Case {
        const char* name;
        const char* function;
        const char* id;
        const char* view;
        std::function<void()> gesture;
        std::vector<std::string> sent;
        std::function<void(const Recorded&)> payload;
    };
    const Case cases[] = {
        {"fade start of one song, by a key step",
         "openItemSettings",
         "a",
         "queueItemSettingsSheet",
         [&] { stepRight("fadeStartRow"); },
         {"fade a"},
         [](const Recorded& c) {
             EXPECT_EQ(c.fades[0].fadeStartAtMs, 65000);
             EXPECT_FALSE(c.fades[0].fadeDurationMs || c.fades[0].clearFadeStart ||
                          c.fades[0].clearFadeDuration);
         }},
        {"reset of its own fade start",
         "openItemSettings",
         "a",
         "queueItemSettingsSheet",
         [&] { click("durationReset"); },
         {"fade a"},
         [](const Recorded& c) {
             EXPECT_TRUE(c.fades[0].clearFadeStart);
             EXPECT_FALSE(c.fades[0].fadeStartAtMs);
         }},
        {"one BPM faster",
         "openItemSettings",
         "a",
         "queueItemSettingsSheet",
         [&] { click("bpmFaster"); },
         {"speed a 1.008333"},
         {}},
        {"fade defaults, saved unchanged", "openFadeDialog", "", "fadeDialog", [&] { click("saveButton"); }, {}, {}},
        {"fade defaults, a later start",
         "openFadeDialog",
         "",
         "fadeDialog",
         [&] {
             stepRight("fadeStartField");
             click("saveButton");
         },
         {"defaults"},
         [](const Recorded& c) {
             EXPECT_EQ(c.defaults[0].fadeStartAtMs, 95000);
             EXPECT_EQ(c.defaults[0].fadeDurationMs, 5000);
             EXPECT_FALSE(c.defaults[0].defaultSpacerMs);
         }},
        {"break defaults, filler cleared",
         "openSpacerDialog",
         "",
         "spacerDialog",
         [&] {
             click("clearFillerButton");
             click("saveButton");
         },
         {"defaults"},
         [](const Recorded& c) {
             EXPECT_EQ(c.defaults[0].defaultSpacerMs, 30000);
             EXPECT_EQ(c.defaults[0].filler, protocol::FillerChoice::none());
             EXPECT_EQ(c.defaults[0].fillerVolumePercent, 100);
         }},
        {"one more beep",
         "openBreakSettings",
         "f",
         "breakSettingsDialog",
         [&] {
             click("moreBeeps");
             click("saveButton");
         },
         {"spacer-settings f"},
         [](const Recorded& c) {
             EXPECT_EQ(c.spacers[0].countInBeeps, 1);
             EXPECT_FALSE(c.spacers[0].durationMs || c.spacers[0].mode);
             EXPECT_FALSE(c.spacers[0].filler) << "its own filler stays as stored";
         }},
        {"the round's music length, by a key step",
         "openGroupSettings",
         "round R1",
         "roundSheet",
         [&] { stepRight("musicRow"); },
         {"update-round R1 break=- music=95000"},
         {}},
        {"stop and clear the social",
         "openGroupSettings",
         "social S1",
         "socialSheet",
         [&] { click("stopAndClear"); },
         {"stop-social remove"},
         {}},
        {"clear the queue",
         "confirmClearQueue",
         "",
         "clearQueueDialog",
         [&] { click("clearQueueButton"); },
         {"clear"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        commands.sent.clear();
        commands.fades.clear();
        commands.defaults.clear();
        commands.spacers.clear();
        open(c.function, QString::fromLatin1(c.id));
        ASSERT_TRUE(shown(c.view));
        EXPECT_EQ(routes.depth(), 1);
        c.gesture();
        EXPECT_EQ(commands.sent, c.sent);
        if (c.payload && commands.sent == c.sent) c.payload(commands);
        // Sheets stay for more gestures; dismiss what is still open.
        if (QObject* view = popup(c.view); view && view->property("opened").toBool())
            QMetaObject::invokeMethod(view, "close");
        ASSERT_TRUE(gone(c.view));
        EXPECT_EQ(routes.depth(), 0);
    }
}

// While the thumb is dragged the value runs ahead of the server and nothing
// is sent; the release sends the end value once.
TEST_F(QueueDialogsViewTest, ADragSendsOnceWhenItEnds) {
    open("openItemSettings", QStringLiteral("a"));
    ASSERT_TRUE(shown("queueItemSettingsSheet"));
    auto* slider = findVisual(item("speedRow"), QStringLiteral("durationTrack"));
    ASSERT_TRUE(slider);
    auto* handle = slider->property("handle").value<QQuickItem*>();
    ASSERT_TRUE(handle);
    const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    test::ScreenHarness::drag(*window, from, from + QPoint(120, 0), 10, test::ScreenHarness::DragEnd::hold);
    // The shown tempo follows the thumb.
    ASSERT_TRUE(waitUntil([&] { return item("targetBpm")->property("text").toString() != "120 BPM"; }));
    EXPECT_TRUE(commands.sent.empty()) << "nothing while sliding";
    const QString bpmWhileSliding = item("targetBpm")->property("text").toString();
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(120, 0));
    ASSERT_EQ(commands.sent.size(), 1u);
    EXPECT_EQ(commands.sent[0].rfind("speed a 1.", 0), 0u) << commands.sent[0];
    EXPECT_EQ(item("targetBpm")->property("text").toString(), bpmWhileSliding);
    // The sheet draws its press feedback itself and its dividers stay drawn
    // under the software renderer.
    EXPECT_EQ(test::materialRipplesIn(window->contentItem()), QStringList{});
    EXPECT_EQ(test::opaqueHairlinesIn(window->contentItem()), QStringList{});
}

// A resize or full screen across the layout's width rebuilds the panel while
// a sheet or dialog of it is open: the open one keeps working and sends.
TEST_F(QueueDialogsViewTest, AnOpenDialogOutlivesItsPanel) {
    struct Case {
        const char* function;
        const char* id;
        const char* view;
        std::function<void()> gesture;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"openItemSettings",
         "a",
         "queueItemSettingsSheet",
         [&] { click("bpmFaster"); },
         {"speed a 1.008333"}},
        {"openFadeDialog",
         "",
         "fadeDialog",
         [&] {
             stepRight("fadeStartField");
             click("saveButton");
         },
         {"defaults"}},
        {"openSpacerDialog",
         "",
         "spacerDialog",
         [&] {
             stepRight("spacerLengthField");
             click("saveButton");
         },
         {"defaults"}},
        {"openBreakSettings",
         "f",
         "breakSettingsDialog",
         [&] {
             click("moreBeeps");
             click("saveButton");
         },
         {"spacer-settings f"}},
        {"openGroupSettings",
         "round R1",
         "roundSheet",
         [&] { stepRight("musicRow"); },
         {"update-round R1 break=- music=95000"}},
        {"openGroupSettings", "social S1", "socialSheet", [&] { click("stopMixing"); }, {"stop-social"}},
        {"confirmClearQueue", "", "clearQueueDialog", [&] { click("clearQueueButton"); }, {"clear"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        commands.sent.clear();
        open(c.function, QString::fromLatin1(c.id));
        ASSERT_TRUE(shown(c.view));
        rebuildPanel();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_NE(popup(c.view), nullptr);
        QPointer<QObject> model = popup(c.view)->property("model").value<QObject*>();
        ASSERT_TRUE(model);
        EXPECT_EQ(model->parent(), popup(c.view)) << "the view is its one owner";
        EXPECT_EQ(routes.depth(), 1);
        c.gesture();
        EXPECT_EQ(commands.sent, c.sent);
        if (QObject* view = popup(c.view); view && view->property("opened").toBool())
            QMetaObject::invokeMethod(view, "close");
        ASSERT_TRUE(gone(c.view));
        EXPECT_FALSE(model) << "gone with its view";
        EXPECT_EQ(routes.depth(), 0);
    }
}

TEST_F(QueueDialogsViewTest, CancelSendsNothingAndAnEmptyQueueAsksNothing) {
    open("openBreakSettings", QStringLiteral("f"));
    ASSERT_TRUE(shown("breakSettingsDialog"));
    click("moreBeeps");
    click("cancelButton");
    ASSERT_TRUE(gone("breakSettingsDialog"));
    EXPECT_TRUE(commands.sent.empty());

    open("openBreakSettings", QStringLiteral("a"));  // a song, not a break
    EXPECT_EQ(popup("breakSettingsDialog"), nullptr);

    roomState.apply(room({}));
    open("confirmClearQueue");
    EXPECT_EQ(popup("clearQueueDialog"), nullptr);
}

// Another device changes the song while its sheet is open: the sheet shows
// the room's latest copy.
TEST_F(QueueDialogsViewTest, AnOpenSheetFollowsTheRoom) {
    open("openItemSettings", QStringLiteral("a"));
    ASSERT_TRUE(shown("queueItemSettingsSheet"));
    const auto valueOf = [&](const char* row) {
        QQuickItem* value = findVisual(item(row), QStringLiteral("durationValue"));
        return value ? value->property("text").toString() : QString();
    };
    EXPECT_EQ(valueOf("fadeStartRow"), "1:00");
    EXPECT_EQ(item("sheetTitle")->property("text").toString(), "Por Una Cabeza");

    auto changed = evening();
    changed.queue[0].fadeStartAtMs = 120000;
    changed.queue[0] = titled(changed.queue[0], "Volver", "Carlos Gardel", 120);
    roomState.apply(changed);
    EXPECT_TRUE(waitUntil([&] { return valueOf("fadeStartRow") == "2:00"; }));
    EXPECT_EQ(item("sheetTitle")->property("text").toString(), "Volver");
    EXPECT_TRUE(commands.sent.empty());
}

// A sheet is laid out at a narrow width before it takes its own: a wrapped
// label that wrapped then must not keep the lines it no longer needs (the
// fade row's label stood above its steps rather than beside them).
TEST_F(QueueDialogsViewTest, NoWrappedLabelKeepsTheHeightOfANarrowerLayout) {
    const auto staleTexts = [](QQuickItem* root) {
        QStringList stale;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* it) {
            if (!it->isVisible()) return;
            if (it->inherits("QQuickText") && it->property("wrapMode").toInt() != 0 && it->parentItem() &&
                it->parentItem()->inherits("QQuickLayout")) {
                if (it->height() != it->implicitHeight())
                    stale << QStringLiteral("%1 (%2 high, needs %3)")
                                 .arg(it->property("text").toString())
                                 .arg(it->height())
                                 .arg(it->implicitHeight());
                // Nor the row around it.
                QQuickItem* row = it->parentItem();
                if (row->height() != row->implicitHeight())
                    stale << QStringLiteral("the row of %1 (%2 high, needs %3)")
                                 .arg(it->property("text").toString())
                                 .arg(row->height())
                                 .arg(row->implicitHeight());
            }
            for (QQuickItem* child : it->childItems()) walk(child);
        };
        walk(root);
        return stale;
    };
    // A song whose own fade is its length, not its start, as well.
    auto room = evening();
    room.queue.push_back(titled(track("d", 180000), "Tico Tico", "Ethel Smith", 130));
    room.queue.back().fadeDurationMs = 500;
    roomState.apply(room);
    const std::pair<const char*, const char*> views[] = {
        {"openItemSettings a", "queueItemSettingsSheet"},
        {"openItemSettings d", "queueItemSettingsSheet"},
        {"openGroupSettings round R1", "roundSheet"},
        {"openGroupSettings social S1", "socialSheet"},
        {"openBreakSettings f", "breakSettingsDialog"},
        {"openFadeDialog", "fadeDialog"},
        {"openSpacerDialog", "spacerDialog"},
    };
    for (const auto& [call, view] : views) {
        SCOPED_TRACE(call);
        const QString text = QString::fromLatin1(call);
        const qsizetype space = text.indexOf(QLatin1Char(' '));
        open(text.left(space).toLatin1().constData(), space < 0 ? QString() : text.mid(space + 1));
        ASSERT_TRUE(shown(view));
        QQuickItem* content = qobject_cast<QQuickItem*>(popup(view)->property("contentItem").value<QObject*>());
        ASSERT_TRUE(content);
        waitUntil([&] { return staleTexts(content).isEmpty(); });
        EXPECT_TRUE(staleTexts(content).isEmpty()) << staleTexts(content).join(QStringLiteral("; ")).toStdString();
        QMetaObject::invokeMethod(popup(view), "close");
        ASSERT_TRUE(gone(view));
    }
}

// The room's popups ride out a dropped connection, which joins the room
// again, but not a room that is gone: closed while away, left, or a rejoin
// refused. Left open over the lobby, the sheet took the lobby's clicks.
TEST_F(QueueDialogsViewTest, PopupsCloseWhenTheRoomIsGoneButNotWhileItIsRejoined) {
    const std::pair<const char*, const char*> views[] = {
        {"openItemSettings a", "queueItemSettingsSheet"},
        {"openGroupSettings round R1", "roundSheet"},
        {"openBreakSettings f", "breakSettingsDialog"},
        {"openFadeDialog", "fadeDialog"},
        {"confirmClearQueue", "clearQueueDialog"},
        {"openAddSong", "librarySourcePicker"},
    };
    for (const auto& [call, view] : views) {
        SCOPED_TRACE(call);
        roomState.apply(evening());
        world.rejoining = true;
        const QString text = QString::fromLatin1(call);
        const qsizetype space = text.indexOf(QLatin1Char(' '));
        open(text.left(space).toLatin1().constData(), space < 0 ? QString() : text.mid(space + 1));
        ASSERT_TRUE(shown(view));
        roomState.clear();
        QCoreApplication::processEvents();
        ASSERT_TRUE(test::waitForFrame(*window));
        ASSERT_NE(popup(view), nullptr);
        EXPECT_TRUE(popup(view)->property("opened").toBool()) << "a dropped connection joins the room again";
        roomState.apply(evening());
        world.rejoining = false;
        roomState.clear();
        EXPECT_TRUE(gone(view));
    }
    EXPECT_TRUE(commands.sent.empty());
}

// The filler picker a break's settings opened goes with the room too, and
// the dialog under it with it: neither is left over the lobby.
TEST_F(QueueDialogsViewTest, AFillerPickerOverABreakGoesWithTheRoomAndTheBreakToo) {
    world.dialogHost.setWindow(window);
    roomState.apply(evening());
    world.rejoining = false;
    ASSERT_NO_FATAL_FAILURE(openFillerPickerOverABreak());
    ASSERT_EQ(routes.depth(), 2);
    commands.sent.clear();
    roomState.clear();
    EXPECT_TRUE(gone("librarySourcePicker"));
    EXPECT_TRUE(gone("breakSettingsDialog"));
    EXPECT_EQ(routes.depth(), 0);
    EXPECT_TRUE(commands.sent.empty());
}

// Another device removes the song or the round: its sheet closes after the
// frame, but never while a dialog opened over it is on top.
TEST_F(QueueDialogsViewTest, ASheetWhoseSubjectLeavesCloses) {
    open("openItemSettings", QStringLiteral("a"));
    ASSERT_TRUE(shown("queueItemSettingsSheet"));
    open("openFadeDialog");
    ASSERT_TRUE(shown("fadeDialog"));
    auto without = evening();
    without.queue.erase(without.queue.begin());
    roomState.apply(without);
    // The close is tried after the frame; the sheet is under the dialog.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_NE(popup("queueItemSettingsSheet"), nullptr) << "the dialog over it stays on top";
    EXPECT_EQ(routes.depth(), 2);
    click("cancelButton");
    ASSERT_TRUE(gone("fadeDialog"));
    roomState.apply(without);  // the next room state finds the sheet on top
    ASSERT_TRUE(gone("queueItemSettingsSheet"));
    EXPECT_EQ(routes.depth(), 0);

    // A room away while the connection rejoins it takes no subject away:
    // the sheet stays and works on when the room comes back with it.
    open("openGroupSettings", QStringLiteral("round R1"));
    ASSERT_TRUE(shown("roundSheet"));
    roomState.clear();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(popup("roundSheet") && popup("roundSheet")->property("opened").toBool());
    roomState.apply(evening());
    QCoreApplication::processEvents();
    EXPECT_TRUE(popup("roundSheet") && popup("roundSheet")->property("opened").toBool());
    EXPECT_EQ(routes.depth(), 1);
    auto noRound = room({track("x")});
    roomState.apply(noRound);
    ASSERT_TRUE(gone("roundSheet"));
    EXPECT_EQ(routes.depth(), 0);
    EXPECT_TRUE(commands.sent.empty());
}

// Another device removes the break: its settings close, as a song's sheet
// does, rather than stay open over a break whose "Save" can only fail.
TEST_F(QueueDialogsViewTest, BreakSettingsCloseWhenTheirBreakLeaves) {
    open("openBreakSettings", QStringLiteral("f"));
    ASSERT_TRUE(shown("breakSettingsDialog"));
    auto kept = evening();
    kept.queueDefaults.fillerVolumePercent = 40;
    roomState.apply(kept);
    QCoreApplication::processEvents();
    ASSERT_TRUE(test::waitForFrame(*window));
    EXPECT_TRUE(popup("breakSettingsDialog") && popup("breakSettingsDialog")->property("opened").toBool())
        << "a change of the room's defaults keeps it";
    auto without = kept;
    std::erase_if(without.queue, [](const protocol::QueueItem& item) { return item.id == "f"; });
    roomState.apply(without);
    ASSERT_TRUE(gone("breakSettingsDialog"));
    EXPECT_EQ(routes.depth(), 0);
    EXPECT_TRUE(commands.sent.empty());
}

// The keyboard alone: Tab reaches the sheet's two actions, each ringed, and
// Enter takes the one it is on.
// In a short window the song sheet and the break and default break dialogs
// scroll, and Tab brings each control it reaches into their sight.
TEST_F(QueueDialogsViewTest, TabBringsEachControlOfAShortSheetOrDialogIntoSight) {
    window->resize(400, 420);
    struct Case {
        const char* function;
        const char* id;
        const char* popup;
        const char* scroll;
    };
    for (const Case& c : {Case{"openItemSettings", "a", "queueItemSettingsSheet", "itemSettingsScroll"},
                          Case{"openBreakSettings", "f", "breakSettingsDialog", "breakSettingsScroll"},
                          Case{"openSpacerDialog", "", "spacerDialog", "spacerScroll"}}) {
        SCOPED_TRACE(c.popup);
        open(c.function, QString::fromLatin1(c.id));
        ASSERT_TRUE(shown(c.popup));
        QQuickItem* scroll = item(c.scroll);
        ASSERT_TRUE(scroll);
        ASSERT_GT(scroll->property("contentHeight").toDouble(), scroll->height()) << "the window is short enough";
        const QRectF sight = scroll->mapRectToScene(QRectF(0, 0, scroll->width(), scroll->height()));
        int inside = 0;
        for (int press = 0; press < 30; ++press) {
            QTest::keyClick(window, Qt::Key_Tab);
            QCoreApplication::processEvents();
            QQuickItem* focused = window->activeFocusItem();
            bool within = false;
            for (QQuickItem* up = focused; up && !within; up = up->parentItem()) within = up == scroll;
            if (!within) continue;
            ++inside;
            const QRectF box = focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()));
            EXPECT_TRUE(waitUntil([&] {
                const QRectF now = focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()));
                return sight.contains(now);
            })) << focused->objectName().toStdString() << " at " << box.top() << ".." << box.bottom()
                << " out of " << sight.top() << ".." << sight.bottom();
        }
        EXPECT_GT(inside, 0);
        QMetaObject::invokeMethod(popup(c.popup), "close");
        ASSERT_TRUE(gone(c.popup));
    }
}

TEST_F(QueueDialogsViewTest, TheSocialSheetsActionsAreTabStopsThatEnterTakes) {
    roomState.apply(evening());
    open("openGroupSettings", QStringLiteral("social S1"));
    ASSERT_TRUE(shown("socialSheet"));
    QStringList reached;
    for (int i = 0; i < 6 && !reached.contains(QStringLiteral("stopAndClear")); ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem* focused = window->activeFocusItem();
        if (!focused) continue;
        reached << focused->objectName();
        if (focused->objectName() == QStringLiteral("stopMixing")) {
            EXPECT_TRUE(focused->property("visualFocus").toBool());
        }
    }
    EXPECT_TRUE(reached.contains(QStringLiteral("stopMixing")) && reached.contains(QStringLiteral("stopAndClear")))
        << reached.join(", ").toStdString();
    QTest::keyClick(window, Qt::Key_Backtab);
    ASSERT_EQ(window->activeFocusItem()->objectName(), QStringLiteral("stopMixing"));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(commands.sent, std::vector<std::string>{"stop-social"});
}

// Another device stops the social (and may start the next one): its sheet
// here closes, and a stop pressed before it has gone stops nothing else.
TEST_F(QueueDialogsViewTest, TheSocialSheetClosesWhenItsSocialStopsElsewhere) {
    for (const bool next : {false, true}) {
        SCOPED_TRACE(next ? "the next social runs" : "no social runs");
        roomState.apply(evening());
        open("openGroupSettings", QStringLiteral("social S1"));
        ASSERT_TRUE(shown("socialSheet"));
        auto stopped = evening();
        stopped.activeSocial.reset();
        if (next) stopped.activeSocial = liveSocial("S2");
        roomState.apply(stopped);
        click("stopAndClear");
        ASSERT_TRUE(gone("socialSheet"));
        EXPECT_EQ(routes.depth(), 0);
    }
    EXPECT_TRUE(commands.sent.empty());
}

// The pick is the room's: a panel rebuilt while the sheet is open (a resize
// across the room's layouts) still gets the song queued.
TEST_F(QueueDialogsViewTest, AddSongQueuesTheLibraryRootAsARandomPick) {
    for (const bool rebuilt : {false, true}) {
        SCOPED_TRACE(rebuilt ? "panel rebuilt while the sheet is open" : "panel kept");
        commands.sent.clear();
        open("openAddSong");
        ASSERT_TRUE(waitUntil([&] {
            QObject* sheet =
                window->contentItem()->findChild<QObject*>(QStringLiteral("librarySourcePicker"));
            QQuickItem* button = item("pickerFolderButton");
            return sheet && sheet->property("position").toReal() >= 1.0 && button && button->isVisible();
        }));
        if (rebuilt) rebuildPanel();
        click("pickerFolderButton");
        ASSERT_TRUE(waitUntil([&] { return !commands.sent.empty(); }));
        EXPECT_EQ(commands.sent, std::vector<std::string>{"random-folder (root) Library"});
        ASSERT_TRUE(gone("librarySourcePicker"));
    }
}

// The filler picker a break's settings open lies over that dialog, on the
// route stack above it: Esc closes the picker, and the dialog beneath stays
// with its edit; a second Esc closes the dialog.
TEST_F(QueueDialogsViewTest, EscClosesTheFillerPickerBeforeTheDialogThatOpenedIt) {
    world.dialogHost.setWindow(window);
    ASSERT_NO_FATAL_FAILURE(openFillerPickerOverABreak());
    EXPECT_EQ(routes.depth(), 2);

    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(gone("librarySourcePicker"));
    ASSERT_NE(popup("breakSettingsDialog"), nullptr) << "the dialog beneath stays";
    EXPECT_TRUE(popup("breakSettingsDialog")->property("opened").toBool());
    EXPECT_EQ(routes.depth(), 1);
    commands.sent.clear();
    click("saveButton");
    EXPECT_EQ(commands.sent, std::vector<std::string>{"spacer-settings f"}) << "the edit is kept";
    ASSERT_TRUE(gone("breakSettingsDialog"));
    EXPECT_EQ(routes.depth(), 0);
}

// The filler picker a break's settings open lies over that dialog: its rows,
// running past its edge, scroll by the wheel and by a drag over them, as
// they do where the picker opens on its own.
TEST_F(QueueDialogsViewTest, TheFillerPickerOverABreakScrollsByWheelAndDrag) {
    auto many = test::pickerLibrary();
    for (const char* folder : {"", "latin", "rumba"}) {
        for (int i = 0; i < 40; ++i) {
            const std::string id = std::string("many-") + folder + std::to_string(i);
            many.tracks.push_back(test::upload(id,
                                               *folder ? std::optional<std::string>(folder) : std::nullopt,
                                               "Song " + std::to_string(i)));
        }
    }
    world.library.set(many);
    world.dialogHost.setWindow(window);
    ASSERT_NO_FATAL_FAILURE(openFillerPickerOverABreak());
    QQuickItem* list = item("pickerBrowser");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] {
        return list->isVisible() && list->property("contentHeight").toReal() > list->height() + 200;
    })) << "the rows run past the picker's edge";
    ASSERT_TRUE(test::waitForFrame(*window));
    const auto contentY = [&] { return list->property("contentY").toReal(); };
    const qreal top = contentY();
    const QPointF middle = list->mapRectToScene(QRectF(0, 0, list->width(), list->height())).center();
    QWheelEvent wheel(middle, window->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &wheel);
    EXPECT_TRUE(waitUntil([&] { return contentY() > top + 20; })) << "the wheel scrolls the rows";
    EXPECT_NE(popup("librarySourcePicker"), nullptr) << "and leaves the picker open";

    ASSERT_TRUE(waitUntil([&] { return !list->property("moving").toBool(); }));
    const qreal before = contentY();
    const QPoint from = middle.toPoint() + QPoint(0, 100);
    test::ScreenHarness::drag(*window, from, from - QPoint(0, 200), 20);
    EXPECT_TRUE(waitUntil([&] { return contentY() > before + 100; })) << "a drag scrolls the rows";
    EXPECT_NE(popup("librarySourcePicker"), nullptr) << "and leaves the picker open";
    test::screenshot(*window, QStringLiteral("filler-picker-over-break-scrolled"));
    EXPECT_FALSE(popup("breakSettingsDialog")->property("modal").toBool())
        << "covered, the dialog is modeless";

    // The picker gone, the dialog holds the input again, as it did.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(gone("librarySourcePicker"));
    EXPECT_TRUE(popup("breakSettingsDialog")->property("modal").toBool()) << "the dialog is modal again";
    EXPECT_TRUE(popup("breakSettingsDialog")->property("dim").toBool()) << "and dims as it did";
}

// The desktop's file dialog goes with the panel that asked for it: a panel
// rebuilt while it is open (a resize across the room's layouts) leaves no
// dialog on screen whose answer would reach a panel that is gone.
TEST(QueueFilePickerView, TheFileDialogGoesWithItsPanel) {
    test::ScreenHarness harness(900, 700);
    QQuickItem* place = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Queue
        Loader {
            anchors.fill: parent
            sourceComponent: FilePicker { objectName: "picker" }
        })"),
                                     {});
    ASSERT_NE(place, nullptr);
    QQuickItem* picker = harness.find("picker");
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(picker, "pickAudioFiles", Q_ARG(QVariant, QVariant()),
                                          Q_ARG(QVariant, QVariant())));
    // Qt's own dialog, in the window's overlay, when the platform has none.
    const auto shownPopups = [&] {
        int shown = 0;
        for (QObject* popup : harness.window().findChildren<QObject*>())
            if (popup->inherits("QQuickPopup") && popup->property("visible").toBool()) ++shown;
        return shown;
    };
    ASSERT_TRUE(waitUntil([&] { return shownPopups() > 0; }));
    place->setProperty("active", false);
    EXPECT_TRUE(waitUntil([&] { return shownPopups() == 0; })) << "the dialog outlived its panel";
}

// Icon code points drawn in a text font (they show as stray letters): each
// such text, as "text [font]".
QStringList iconCodePointsInATextFont(QQuickItem* item, const QString& iconFamily) {
    QStringList found;
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        const bool privateUse = std::any_of(
            text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF; });
        const QString family = item->property("font").value<QFont>().family();
        if (privateUse && family != iconFamily)
            found << text + QStringLiteral(" [") + family + QLatin1Char(']');
    }
    for (auto* child : item->childItems()) found << iconCodePointsInATextFont(child, iconFamily);
    return found;
}

// The dimming layers of the open popups, in the window's overlay.
std::vector<QQuickItem*> scrims(QQuickWindow* window) {
    std::vector<QQuickItem*> found;
    for (auto* top : window->contentItem()->childItems()) {
        if (!top->inherits("QQuickOverlay")) continue;
        for (auto* layer : top->childItems())
            if (!layer->inherits("QQuickPopupItem") && layer->isVisible()) found.push_back(layer);
    }
    return found;
}

// Every sheet and dialog darkens the whole window behind it, and draws its
// icons in the icon font.
TEST_F(QueueDialogsViewTest, EachPopupDimsTheWholeWindowAndDrawsItsIconsAsIcons) {
    QObject* theme = engine.singletonInstance<Theme*>(qmlTypeId("Korvanta.Ui", 1, 0, "Theme"));
    const QString iconFamily = theme->property("iconFontFamily").toString();
    const QColor scrim = theme->property("scrim").value<QColor>();
    // Wider than any sheet: the scrim beside a sheet counts too.
    window->resize(1000, 820);
    ASSERT_TRUE(waitUntil([&] { return window->contentItem()->width() == 1000; }));
    ASSERT_FALSE(iconFamily.isEmpty());
    struct Case {
        const char* function;
        const char* id;
        const char* view;
    };
    const Case cases[] = {
        {"openItemSettings", "x", "queueItemSettingsSheet"},
        {"openFadeDialog", "", "fadeDialog"},
        {"openSpacerDialog", "", "spacerDialog"},
        {"openBreakSettings", "f", "breakSettingsDialog"},
        {"openGroupSettings", "round R1", "roundSheet"},
        {"openGroupSettings", "social S1", "socialSheet"},
        {"confirmClearQueue", "", "clearQueueDialog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        open(c.function, QString::fromLatin1(c.id));
        ASSERT_TRUE(shown(c.view));
        const auto layers = scrims(window);
        ASSERT_FALSE(layers.empty());
        for (QQuickItem* layer : layers) {
            const QRectF covered(layer->mapToScene(QPointF(0, 0)), QSizeF(layer->width(), layer->height()));
            EXPECT_TRUE(covered.contains(QRectF(0, 0, window->width(), window->height())))
                << covered.height();
            EXPECT_EQ(layer->property("color").value<QColor>(), scrim) << "the one dark scrim";
        }
        auto* view = qobject_cast<QQuickItem*>(popup(c.view)->property("contentItem").value<QObject*>());
        ASSERT_TRUE(view);
        EXPECT_EQ(iconCodePointsInATextFont(view->parentItem(), iconFamily), QStringList());
        // A press on the darkened window closes it, beside a sheet too.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(8, window->height() - 20));
        ASSERT_TRUE(gone(c.view));
    }
}

TEST_F(QueueDialogsViewTest, Screenshots) {
    // A song with its own fade start and a known tempo.
    open("openItemSettings", QStringLiteral("a"));
    ASSERT_TRUE(shown("queueItemSettingsSheet"));
    EXPECT_EQ(item("targetBpm")->property("text").toString(), QStringLiteral("120 BPM"));
    EXPECT_EQ(item("badge-Fade")->property("text").toString(), QStringLiteral("Custom"));
    test::screenshot(*window, QStringLiteral("queue_item_settings"));
    QMetaObject::invokeMethod(popup("queueItemSettingsSheet"), "close");
    ASSERT_TRUE(gone("queueItemSettingsSheet"));

    struct Shot {
        const char* function;
        const char* id;
        const char* view;
        const char* file;
    };
    const Shot shots[] = {
        {"openFadeDialog", "", "fadeDialog", "queue_fade_dialog"},
        {"openSpacerDialog", "", "spacerDialog", "queue_spacer_dialog"},
        {"openBreakSettings", "f", "breakSettingsDialog", "queue_break_settings"},
        {"openGroupSettings", "round R1", "roundSheet", "queue_round_sheet"},
        {"openGroupSettings", "social S1", "socialSheet", "queue_social_sheet"},
        {"confirmClearQueue", "", "clearQueueDialog", "queue_clear_queue"},
    };
    for (const auto& s : shots) {
        SCOPED_TRACE(s.file);
        open(s.function, QString::fromLatin1(s.id));
        ASSERT_TRUE(shown(s.view));
        if (QLatin1String(s.view) == QLatin1String("spacerDialog")) {
            EXPECT_NE(korvanta::test::shownText(window->contentItem(),
                                                QStringLiteral("Plays during the gap instead of silence. Faded in "
                                                               "and out so transitions stay smooth. Upload tracks "
                                                               "only in v1.")),
                      nullptr)
                << "the filler's note says what the first version plays";
        }
        korvanta::test::screenshot(*window, QString::fromLatin1(s.file));
        QMetaObject::invokeMethod(popup(s.view), "close");
        ASSERT_TRUE(gone(s.view));
    }
    EXPECT_TRUE(commands.sent.empty());
}

}  // namespace
}  // namespace korvanta::queue
