// The room view in the real home screen, on the view models and queue
// panels the app's root builds on a whole client, against the test server:
// loaded before the room exists, then following the room as a member
// starts sharing, a song is queued, the workspace opens and the window
// narrows and widens again.

#include "composition/app_container.h"
#include "animation_time.h"
#include "composition/app_root.h"
#include "queue_fixture.h"
#include "run_task.h"
#include "screen_harness.h"
#include "screens/library/library_toolbar.h"
#include "screenshot.h"
#include "services/api/sharing_api.h"
#include "services/library/viewed_library.h"
#include "services/links/pending_links.h"
#include "state/preferences.h"
#include "state/room_notifier.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "test_server_rest.h"
#include "tone_library.h"
#include "library_demo.h"
#include "ui/playback_shortcuts.h"
#include "ui/snack_bar_controller.h"
#include "wait_until.h"
#include "wav_tone.h"
#include "ws/connection_controller.h"

#include <QCborArray>
#include <QCborMap>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <tuple>

namespace korvanta::testing {
namespace {

using Status = ConnectionState::Status;

class RoomViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        pushToneLibrary(server, blobs, QStringLiteral("Anna"));
        anna = std::make_unique<TestClient>(server.wsUrl());
        root = std::make_unique<AppRoot>(*anna->app, AppRoot::Window{});
        view = std::make_unique<test::ScreenHarness>(1400, 860);
        ASSERT_NE(view->loadHome({root->shell(), root->viewModels(), false}), nullptr);
        window = &view->window();
        // As the app's window does: a question asked while no room view
        // is on screen (the reconnect card) still opens over the window.
        root->dialogs()->setWindow(window);
    }

    QQuickItem* item(const QString& name) const { return test::findVisual(*window, name); }
    QQuickItem* item(const char* name) const { return item(QString::fromLatin1(name)); }
    bool shows(const char* name) const {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // Until the view shows (or hides) it; timers due now run too.
    // The room's view, made in turns after the room came, stands whole.
    bool roomBuilt() {
        return waitUntil([&] {
            anna->clock->advance(0);
            QQuickItem* wide = item("roomWide");
            return wide && wide->parentItem() && wide->parentItem()->property("built").toBool();
        });
    }
    bool becomes(const char* name, bool shown = true) {
        return waitUntil([&] {
            anna->clock->advance(0);
            return shows(name) == shown;
        });
    }
    QStringList shownTexts(const char* name) const {
        QStringList texts;
        collect(item(name), texts);
        return texts;
    }
    static void collect(QQuickItem* at, QStringList& texts) {
        if (!at || !at->isVisible()) return;
        if (at->inherits("QQuickText")) texts.append(at->property("text").toString());
        for (QQuickItem* child : at->childItems()) collect(child, texts);
    }
    void click(QQuickItem* target) { test::ScreenHarness::click(*window, target); }
    // Whether the dialog host's topmost popup is the named one, standing.
    bool topPopupOpen(const char* name) const {
        QObject* top = root->dialogs()->topPopup();
        return top && top->objectName() == QLatin1String(name) && top->property("opened").toBool();
    }
    // What the open prompt's field holds.
    QString promptTyped() const {
        QQuickItem* field = item("promptField");
        return field ? field->property("text").toString() : QString();
    }
    // Anna signed in and in a room of her own, "Tango".
    bool annaInARoom() {
        anna->connectAs(QStringLiteral("Anna"));
        if (!anna->waitForStatus(Status::ready)) return false;
        anna->roomCommands().createRoom("Tango");
        return anna->waitForRoom();
    }
    // Anna in a room of her own holding the practice evening's queue.
    bool annaInARoomWithTheEvening() {
        if (!annaInARoom()) return false;
        addQueueFixtureAudio(blobs, QueueFixture::evening);
        if (!installQueueFixture(server, QString::fromStdString(anna->app->room().value()->id),
                                 QueueFixture::evening))
            return false;
        return waitUntil([&] {
            anna->clock->advance(0);
            return anna->app->room().value()->queue.size() > 20;
        });
    }
    // Anna in a room of her own, her library shown in the Music pane: the
    // pane's controller, or null.
    QObject* ownLibraryInARoom() {
        if (!annaInARoom() || !becomes("libraryPane")) return nullptr;
        QObject* controller = item("libraryPane")->property("controller").value<QObject*>();
        if (!controller || !waitUntil([&] { return controller->property("ownLibraryShown").toBool(); }))
            return nullptr;
        (void)window->grabWindow();
        return controller;
    }
    // The library's "New folder" question open, `text` typed into it.
    bool newFolderPromptTyped(QObject* controller, const QString& text) {
        QMetaObject::invokeMethod(controller, "runToolbarAction",
                                  Q_ARG(int, static_cast<int>(library::ToolbarActionId::newFolder)));
        if (!waitUntil([&] { return topPopupOpen("libraryPromptDialog"); })) return false;
        view->type(text);
        return promptTyped() == text;
    }
    static QRectF sceneBox(QQuickItem* at) {
        return at ? at->mapRectToScene(QRectF(0, 0, at->width(), at->height())) : QRectF();
    }
    // The shown texts under `at` cut short with an ellipsis.
    static QStringList cutTexts(QQuickItem* at) {
        QStringList cut;
        if (!at || !at->isVisible()) return cut;
        if (at->inherits("QQuickText") && at->property("truncated").toBool())
            cut.append(at->property("text").toString());
        for (QQuickItem* child : at->childItems()) cut += cutTexts(child);
        return cut;
    }
    QQuickItem* roomPaneFlickable() const {
        QQuickItem* scroller = item("roomPaneScroll");
        return scroller ? scroller->property("contentItem").value<QQuickItem*>() : nullptr;
    }
    // Once laid out, as far down as the room pane goes.
    void scrollRoomPaneToEnd() {
        QQuickItem* flick = roomPaneFlickable();
        ASSERT_NE(flick, nullptr);
        (void)window->grabWindow();
        const double end = flick->property("contentHeight").toDouble() - flick->height();
        flick->setProperty("contentY", std::max(0.0, end));
        (void)window->grabWindow();
    }
    void shoot(const char* name) {
        (void)window->grabWindow();
        test::screenshot(*window, QString::fromLatin1(name));
    }

    TestServer server;
    TestServerBlobs blobs{server};
    TestServerRest rest{server};
    std::unique_ptr<TestClient> anna;
    std::unique_ptr<AppRoot> root;
    std::unique_ptr<test::ScreenHarness> view;
    QQuickWindow* window = nullptr;
};

TEST_F(RoomViewsTest, TheRoomFollowsItsMembersItsQueueAndTheWindowsWidth) {
    ASSERT_TRUE(annaInARoom());
    const std::string roomId = anna->app->room().value()->id;

    // Wide: the console with the master line, the bar's hint and the queue;
    // nobody shares yet, so no member rail.
    ASSERT_TRUE(becomes("roomWide"));
    EXPECT_TRUE(becomes("consoleCard"));
    EXPECT_TRUE(becomes("nowPlayingBar"));
    EXPECT_TRUE(shows("queuePanel"));
    EXPECT_TRUE(shows("dragSplitter"));
    EXPECT_FALSE(shows("memberRail"));
    EXPECT_FALSE(shows("roomBottomNav"));
    ASSERT_TRUE(becomes("masterStatusLine"));
    EXPECT_TRUE(shownTexts("masterStatusLine")
                    .contains(QStringLiteral("Master: This device · You control playback")));

    // Ben joins and shares his library: his avatar comes onto the rail.
    TestClient ben(server.wsUrl());
    ben.connectAs(QStringLiteral("Ben"));
    ASSERT_TRUE(ben.waitForStatus(Status::ready));
    ben.roomCommands().joinRoom(roomId);
    ASSERT_TRUE(ben.waitForRoom());
    ASSERT_TRUE(waitUntil([&] { return ben.app->apis().sharing.value().has_value(); }));
    const SharingApi benSharing = *ben.app->apis().sharing.value();
    ASSERT_TRUE(finish(benSharing.setRoomOverride(QString::fromStdString(roomId),
                                                  ShareOverride{ShareMode::all, false}))
                    ->value);
    const QString benId = QString::fromStdString(ben.state().user->id);
    ASSERT_TRUE(becomes("memberRail"));
    ASSERT_TRUE(waitUntil([&] { return shows(("avatar-drop-" + benId).toLatin1().constData()); }));
    QQuickItem* ring = item("railRing");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->y(), 7) << "the ring starts on You";

    // A tap on his avatar shows his library in the Music pane.
    anna->app->desktopPaneIndex().set(2);
    ASSERT_TRUE(waitUntil([&] { return shows("roomPane"); }));
    // The pane keeps clear of the divider on its left, and its actions,
    // last on a wide window, come whole into view at its end.
    QQuickItem* pane = item("roomPane");
    ASSERT_TRUE(becomes("memberCountPill"));
    EXPECT_GE(sceneBox(item("roomPaneContent")).left(), sceneBox(pane).left() + 16);
    scrollRoomPaneToEnd();
    EXPECT_TRUE(sceneBox(pane).contains(sceneBox(item("roomActionsBottom"))));
    click(item(QStringLiteral("avatar-drop-") + benId));
    ASSERT_TRUE(waitUntil([&] { return anna->app->viewedLibraryOwner().value() == benId; }));
    EXPECT_EQ(anna->app->desktopPaneIndex().value(), 0);
    EXPECT_TRUE(waitUntil([&] { return shows("libraryPane"); }));
    EXPECT_TRUE(waitUntil([&] { return ring->y() == 72 + 7; })) << "the ring moves to Ben";
    // The keyboard reaches the rail too: Tab to her own avatar, ringed, and
    // Enter brings her own library back.
    {
        const QString own = QStringLiteral("avatar-drop-") + QString::fromStdString(anna->state().user->id);
        window->contentItem()->childItems().first()->forceActiveFocus();
        QQuickItem* focused = nullptr;
        for (int i = 0; i < 40 && !(focused && focused->objectName() == own); ++i) {
            QTest::keyClick(window, Qt::Key_Tab);
            focused = window->activeFocusItem();
        }
        ASSERT_TRUE(focused && focused->objectName() == own) << "Tab reaches the member rail";
        std::function<bool(QQuickItem*)> ringShown = [&](QQuickItem* at) {
            for (QQuickItem* child : at->childItems())
                if ((child->isVisible() && child->property("controlRadius").isValid()) || ringShown(child))
                    return true;
            return false;
        };
        EXPECT_TRUE(ringShown(focused)) << "the focused avatar shows its ring";
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return ring->y() == 7; })) << "Enter opens her own library";
    }

    // A song queued: the bar and the console's queue show it.
    anna->roomCommands().addToQueue("t1");
    ASSERT_TRUE(waitUntil([&] {
        anna->clock->advance(0);
        return shows("nowPlayingCover") && shows("trackRow");
    }));
    EXPECT_NEAR(sceneBox(item("queuePanel")).bottom(), sceneBox(item("consoleCard")).bottom(), 1)
        << "the console's queue takes the card's height below the bar";
    // The song's row grows in; the picture waits for it to stand whole.
    const QString queuedRow =
        QString::fromStdString("queueRow-" + anna->app->room().value()->queue.front().id);
    EXPECT_TRUE(waitUntil([&] {
        QQuickItem* row = item(queuedRow);
        return row && row->isVisible() && row->property("shown").toDouble() == 1.0;
    }));
    shoot("room-wide");

    // The console's panel opens the workspace; the splitter and the main
    // pane give way.
    ASSERT_TRUE(shows("openWorkspaceButton"));
    QMetaObject::invokeMethod(item("openWorkspaceButton"), "clicked");
    ASSERT_TRUE(becomes("queuePanelWorkspace"));
    EXPECT_FALSE(shows("dragSplitter"));
    EXPECT_FALSE(shows("mainPane"));
    shoot("room-workspace");

    // Narrow: the tabs and the bottom navigation; the workspace waits.
    window->resize(800, 860);
    ASSERT_TRUE(becomes("roomBottomNav"));
    EXPECT_TRUE(shows("roomTabs"));
    EXPECT_FALSE(shows("queuePanelWorkspace"));
    EXPECT_TRUE(becomes("nowPlayingBar"));
    EXPECT_FALSE(shows("masterStatusLine")) << "the narrow layout shows only the warnings";
    QMetaObject::invokeMethod(item("tabMusic"), "clicked");
    EXPECT_TRUE(waitUntil([&] { return anna->app->roomTabIndex().value() == 1; }));
    shoot("room-narrow");

    window->resize(1400, 860);
    EXPECT_TRUE(becomes("queuePanelWorkspace")) << "widening again shows the workspace left open";
}

// At a laptop's sizes and up, the transport stays whole in sight under
// every tab and in the console and the workspace, the room's column does not
// scroll (only what lies under the bar does), and the queue keeps rows.
TEST_F(RoomViewsTest, TheTransportStaysInSightAndTheQueueKeepsItsRows) {
    // Rows first built as the window grows still grow in, and the queue may
    // scroll after its playing song: the rows are counted once both have
    // ended, however slowly the machine draws.
    AnimationTime animations;
    // A practice evening: heats, rounds and a social, each heading its rows.
    ASSERT_TRUE(annaInARoomWithTheEvening());
    ASSERT_TRUE(becomes("nowPlayingBar"));
    ASSERT_TRUE(roomBuilt());
    const auto columnName = [&] { return shows("narrowColumn") ? "narrowColumn" : "consoleColumn"; };
    // The bar and its play button lie whole inside the column and the window.
    const auto transportInSight = [&](const std::string& where) {
        SCOPED_TRACE(where);
        QQuickItem* column = item(columnName());
        QQuickItem* bar = item("nowPlayingBar");
        ASSERT_TRUE(column && bar && bar->isVisible());
        QQuickItem* play = test::findVisual(bar, QStringLiteral("playPauseButton"));
        ASSERT_TRUE(play && play->isVisible());
        const QRectF shown = sceneBox(column).intersected(QRectF(0, 0, window->width(), window->height()));
        EXPECT_TRUE(shown.adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneBox(bar)))
            << "the bar lies at " << sceneBox(bar).top() << "-" << sceneBox(bar).bottom()
            << ", the column shows " << shown.top() << "-" << shown.bottom();
        EXPECT_TRUE(shown.contains(sceneBox(play))) << "the play button is cut";
        EXPECT_FALSE(column->property("interactive").toBool()) << "one scroll area at a time: not the column";
    };
    // The rows standing whole in the queue's list: its songs only, or every
    // row (songs, breaks and the headers of its heats and rounds).
    const auto wholeRows = [&](bool songsOnly) {
        QQuickItem* area = item("queueListArea");
        if (!area) return 0;
        const QRectF box = sceneBox(area)
                               .intersected(QRectF(0, 0, window->width(), window->height()))
                               .adjusted(-0.5, -0.5, 0.5, 0.5);
        int rows = 0;
        std::function<void(QQuickItem*, bool)> walk = [&](QQuickItem* at, bool song) {
            if (!at->isVisible()) return;
            const QString name = at->objectName();
            if (name.startsWith(QLatin1String("queueRow-"))) song = !at->property("isBreak").toBool();
            const bool counted = name.startsWith(QLatin1String("rowBody-"))
                                     ? song || !songsOnly
                                     : !songsOnly && name.startsWith(QLatin1String("groupTitle-"));
            if (counted && box.contains(sceneBox(at))) ++rows;
            for (QQuickItem* child : at->childItems()) walk(child, song);
        };
        walk(area, false);
        return rows;
    };
    const auto settle = [&] {
        ASSERT_TRUE(test::waitForFrame(*window));
        for (int i = 0; i < 3; ++i) {
            anna->clock->advance(1000);
            animations.advance(1000);
            (void)window->grabWindow();
        }
    };
    // How many rows the queue holds, counted from its top: where a list
    // scrolled to follows the playing song, a row cut at either edge would
    // make the count depend on the scroll.
    const auto fromTheQueuesTop = [&] {
        QQuickItem* list = item("queueReorderList");
        ASSERT_NE(list, nullptr);
        QObject* view = list->property("view").value<QObject*>();
        ASSERT_NE(view, nullptr);
        // Rows the list builds for the first time grow in, and as they grow
        // the list follows its playing song again: it is put at its top
        // once more after they stand.
        for (int i = 0; i < 5; ++i) {
            QMetaObject::invokeMethod(view, "positionViewAtBeginning");
            settle();
            if (view->property("atYBeginning").toBool()) break;
        }
        ASSERT_TRUE(view->property("atYBeginning").toBool());
    };

    // A button the user is shown lies whole inside the scrolling pane that
    // holds it and the window: not cut at the pane's edge, below a scroll
    // it gives no sign of.
    std::function<QQuickItem*(QQuickItem*, const char*)> firstShown = [&](QQuickItem* at,
                                                                          const char* name) -> QQuickItem* {
        if (!at || !at->isVisible()) return nullptr;
        if (at->objectName() == QLatin1String(name)) return at;
        for (QQuickItem* child : at->childItems())
            if (QQuickItem* found = firstShown(child, name)) return found;
        return nullptr;
    };
    const auto wholeIn = [&](const char* pane, const char* button, const std::string& where) {
        QQuickItem* holder = firstShown(window->contentItem(), pane);
        QQuickItem* shown = firstShown(holder, button);
        ASSERT_TRUE(holder && shown && shown->isVisible()) << where << ": " << button;
        const QRectF box = sceneBox(holder)
                               .intersected(QRectF(0, 0, window->width(), window->height()))
                               .adjusted(-0.5, -0.5, 0.5, 0.5);
        EXPECT_TRUE(box.contains(sceneBox(shown)))
            << where << ": " << button << " lies at " << sceneBox(shown).top() << "-"
            << sceneBox(shown).bottom() << ", " << pane << " shows " << box.top() << "-" << box.bottom();
    };

    // The queue counted as rows (songs, breaks and headers alike) and as
    // songs. From the evening's top, the heat heads nearly every song with
    // its round, so a laptop's height holds two songs under the bar's
    // default form, and a full-HD window three under its large form; a
    // queue of songs alone shows five at a laptop's 1280 x 800 and three on
    // the narrow Queue tab.
    struct Size {
        int width;
        int height;
        int wideRows;
        int wideSongs;
        int narrowRows;
        int narrowSongs;
    };
    const auto fitsAt = [&](const std::string& queueName, std::initializer_list<Size> sizes) {
    for (const Size& size : sizes) {
        const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(at);
        window->resize(size.width, size.height);
        if (size.wideRows > 0) {
            ASSERT_TRUE(becomes("roomWide"));
            for (const bool workspace : {false, true}) {
                const char* toggle = workspace ? "openWorkspaceButton" : "closeWorkspaceButton";
                if (shows(toggle)) QMetaObject::invokeMethod(item(toggle), "clicked");
                ASSERT_TRUE(becomes(workspace ? "queuePanelWorkspace" : "consoleCard"));
                settle();
                const std::string where = at + (workspace ? " workspace" : " console");
                transportInSight(where);
                fromTheQueuesTop();
                EXPECT_GE(wholeRows(false), size.wideRows) << where;
                EXPECT_GE(wholeRows(true), size.wideSongs) << where << ", of " << wholeRows(false) << " rows";
                if (workspace) {
                    for (const char* add : {"workspaceAddSong", "workspaceAddFiles", "workspaceAddBreak"})
                        wholeIn("workspaceSideScroll", add, where);
                    if (firstShown(window->contentItem(), "jumpToActiveButton"))
                        wholeIn("workspaceSideScroll", "jumpToActiveButton", where);
                }
                shoot(("room-fit-" + at + (workspace ? "-workspace" : "-console") + queueName).c_str());
            }
            if (shows("closeWorkspaceButton"))
                QMetaObject::invokeMethod(item("closeWorkspaceButton"), "clicked");
            continue;
        }
        ASSERT_TRUE(becomes("roomBottomNav"));
        for (const char* tab : {"tabQueue", "tabMusic", "tabPractice", "tabRoom"}) {
            QMetaObject::invokeMethod(item(tab), "clicked");
            settle();
            const std::string where = at + " " + tab;
            transportInSight(where);
            if (std::string(tab) == "tabQueue") {
                fromTheQueuesTop();
                EXPECT_GE(wholeRows(false), size.narrowRows) << where << ", of them songs " << wholeRows(true);
                EXPECT_GE(wholeRows(true), size.narrowSongs)
                    << where << ", of " << wholeRows(false) << " rows";
            }
            // No round yet: the empty list offers a preset under "New round".
            if (std::string(tab) == "tabPractice") wholeIn("emptyListScroll", "fromPreset", where);
            shoot(("room-fit-" + at + "-" + tab + queueName).c_str());
        }
        QMetaObject::invokeMethod(item("tabQueue"), "clicked");
    }
    };
    fitsAt("", {Size{1920, 1080, 8, 3, 0, 0}, Size{1366, 768, 5, 2, 0, 0}, Size{1280, 800, 5, 2, 0, 0},
            Size{800, 800, 0, 0, 5, 2}, Size{400, 800, 0, 0, 5, 3}});

    // The same room with a queue of songs alone (each with its artist, as
    // tall as a song row comes), none of them playing.
    auto* room = server.world().findRoom(QString::fromStdString(anna->app->room().value()->id));
    ASSERT_NE(room, nullptr);
    room->queue.clear();
    room->activeItemId.clear();
    server.world().pushRoomState(*room);
    for (int i = 0; i < 4; ++i)
        for (const char* song : {"evening-warmup", "evening-last-waltz", "evening-cabeza"})
            anna->roomCommands().addToQueue(song);
    ASSERT_TRUE(waitUntil([&] {
        anna->clock->advance(0);
        return anna->app->room().value()->queue.size() == 12;
    }));
    fitsAt("-songs", {Size{1280, 800, 5, 5, 0, 0}, Size{800, 800, 0, 0, 3, 3}});
}

// A room made anew (a reconnect) with a long queue whose song playing lies
// far down opens its queue on that song, though the queue's rows come in a
// turn of their own after its panel: the opening jump waits for them.
TEST_F(RoomViewsTest, TheQueueOpensOnTheSongPlaying) {
    ASSERT_TRUE(annaInARoomWithTheEvening());
    server.dropAll();
    ASSERT_TRUE(becomes("roomWide", false));
    anna->clock->advance(1'000);
    ASSERT_TRUE(anna->waitForStatus(Status::ready));
    ASSERT_TRUE(becomes("roomWide"));
    ASSERT_TRUE(roomBuilt());
    // The playing song's row, whole inside the queue's list.
    const auto playingInView = [&] {
        QQuickItem* list = item("queueList");
        if (!list) return false;
        const QRectF box = sceneBox(list).adjusted(-0.5, -0.5, 0.5, 0.5);
        bool found = false;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* at) {
            if (!at->isVisible() || found) return;
            if (at->objectName().startsWith(QLatin1String("queueRow-")) && at->property("active").toBool() &&
                box.contains(sceneBox(at)))
                found = true;
            for (QQuickItem* child : at->childItems()) walk(child);
        };
        walk(list);
        return found;
    };
    EXPECT_TRUE(waitUntil([&] {
        anna->clock->advance(0);
        return playingInView();
    })) << "the list stands at " << item("queueList")->property("contentY").toDouble();
}

// A short wide window leaves the console's queue no height under the bar:
// the console's column scrolls then, and the queue keeps a height its
// toolbar and a few rows fit in; Tab onto its toolbar brings it into view.
TEST_F(RoomViewsTest, AShortWindowsConsoleScrollsToItsQueue) {
    ASSERT_TRUE(annaInARoom());
    anna->roomCommands().addToQueue("t1");
    ASSERT_TRUE(becomes("roomWide"));
    ASSERT_TRUE(waitUntil([&] {
        anna->clock->advance(0);
        return shows("nowPlayingCover") && shows("trackRow");
    }));
    ASSERT_TRUE(roomBuilt());

    // Short enough that the bar, in its default form with the speed beside
    // the transport, leaves the queue's toolbar below the fold.
    window->resize(1280, 360);
    ASSERT_TRUE(test::waitForFrame(*window));
    QQuickItem* card = item("consoleCard");
    QQuickItem* queue = item("queuePanel");
    ASSERT_TRUE(card && queue);
    ASSERT_TRUE(waitUntil([&] { return queue->height() >= 200; })) << "the queue got " << queue->height();
    QQuickItem* add = item("addSongButton");
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(sceneBox(card).contains(sceneBox(add))) << "the toolbar starts below the fold";
    add->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(waitUntil([&] { return sceneBox(card).contains(sceneBox(add)); }))
        << "Tab onto the toolbar scrolls it into view: " << sceneBox(add).top();
    shoot("room-wide-short");

    // Narrow and as short: the column scrolls the same way, the queue tab
    // keeps its height and the bar its play button.
    window->resize(800, 420);
    ASSERT_TRUE(becomes("roomBottomNav"));
    ASSERT_TRUE(becomes("roomTabs"));
    QQuickItem* tabs = item("roomTabs");
    EXPECT_TRUE(waitUntil([&] { return tabs->height() >= 200; })) << "the tabs got " << tabs->height();
    QQuickItem* column = item("narrowColumn");
    ASSERT_NE(column, nullptr);
    QQuickItem* play = item("playPauseButton");
    ASSERT_NE(play, nullptr);
    play->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(waitUntil([&] { return sceneBox(column).contains(sceneBox(play)); }))
        << "Tab onto the play button scrolls it into view: " << sceneBox(play).bottom();
    shoot("room-narrow-short");

    // A tall window again: the queue fills the card below the bar.
    window->resize(1400, 860);
    ASSERT_TRUE(test::waitForFrame(*window));
    EXPECT_TRUE(waitUntil([&] {
        return std::abs(sceneBox(item("queuePanel")).bottom() - sceneBox(item("consoleCard")).bottom()) <= 1;
    })) << sceneBox(item("queuePanel")).bottom()
        << " " << sceneBox(item("consoleCard")).bottom();
}

// Opening the queue workspace from the keyboard leaves the focus on the
// workspace's way back, and closing it on the console's way in: the button
// pressed goes with its place, and Tab would start again from the top.
TEST_F(RoomViewsTest, TheKeyboardTogglesTheWorkspaceAndKeepsItsPlace) {
    ASSERT_TRUE(annaInARoom());
    ASSERT_TRUE(becomes("roomWide"));
    ASSERT_TRUE(becomes("openWorkspaceButton"));
    const auto focusedName = [&] {
        QQuickItem* focused = window->activeFocusItem();
        return focused ? focused->objectName() : QString();
    };
    item("openWorkspaceButton")->forceActiveFocus(Qt::TabFocusReason);
    for (const auto& [key, shell, lands] :
         {std::tuple{Qt::Key_Space, "queueWorkspaceShell", "closeWorkspaceButton"},
          std::tuple{Qt::Key_Return, "consoleCard", "openWorkspaceButton"}}) {
        QTest::keyClick(window, key);
        ASSERT_TRUE(becomes(shell)) << shell;
        EXPECT_TRUE(waitUntil([&] { return focusedName() == QString::fromLatin1(lands); }))
            << "the focus is on " << focusedName().toStdString() << ", not " << lands;
        EXPECT_TRUE(window->activeFocusItem()->property("visualFocus").toBool())
            << lands << " shows its ring";
    }
}

// A short narrow window: the Music tab's header nearly fills the height any
// tab keeps, so the tab asks for its header and a few rows and the column
// scrolls; the rows are reached, and the header scrolls away over them.
TEST_F(RoomViewsTest, AShortNarrowWindowsMusicTabKeepsRoomForItsRows) {
    ASSERT_TRUE(annaInARoom());
    window->resize(400, 420);
    ASSERT_TRUE(becomes("roomBottomNav"));
    QMetaObject::invokeMethod(item("tabMusic"), "clicked");
    ASSERT_TRUE(waitUntil([&] { return anna->app->roomTabIndex().value() == 1; }));
    ASSERT_TRUE(becomes("libraryBody"));
    QQuickItem* body = item("libraryBody");
    QQuickItem* column = item("narrowColumn");
    ASSERT_TRUE(body && column);
    EXPECT_TRUE(waitUntil([&] { return body->height() >= 3 * 48; }))
        << "the list is left " << body->height() << " px";
    EXPECT_GT(column->property("contentHeight").toDouble(), column->height()) << "the column scrolls";
    column->setProperty("contentY", column->property("contentHeight").toDouble() - column->height());
    (void)window->grabWindow();
    EXPECT_TRUE(sceneBox(column).contains(sceneBox(body))) << "scrolled, the whole list shows";
    shoot("room-narrow-short-music");

    // Wide enough for tiles, and under a song's whole bar (its transport
    // and scrub row: only a search keeps it to one row), which stays in
    // sight, the list keeps a whole line of them, not the height of three
    // rows.
    anna->roomCommands().addToQueue("t1");
    ASSERT_TRUE(waitUntil([&] {
        anna->clock->advance(0);
        return shows("nowPlayingCover");
    }));
    window->resize(800, 800);
    QObject* controller = item("libraryPane")->property("controller").value<QObject*>();
    QObject* layout = controller->property("layout").value<QObject*>();
    ASSERT_TRUE(waitUntil([&] { return layout->property("grid").toBool(); }));
    const double line = layout->property("tileRowPitch").toDouble();
    EXPECT_TRUE(waitUntil([&] { return body->height() >= line && line > 3 * 48; }))
        << "the tiles are left " << body->height() << " px of " << line;
    QQuickItem* play = item("playPauseButton");
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(QRectF(0, 0, window->width(), window->height()).contains(sceneBox(play)))
        << "the play button lies at " << sceneBox(play).top();
    shoot("room-narrow-music-tiles");
    window->resize(400, 420);

    // The queue tab keeps the height it had, and shows from its top: its
    // toolbar does not hide above the column scrolled for the Music tab.
    QMetaObject::invokeMethod(item("tabQueue"), "clicked");
    ASSERT_TRUE(waitUntil([&] { return anna->app->roomTabIndex().value() == 0; }));
    EXPECT_TRUE(waitUntil([&] { return item("roomTabs")->height() == 240; })) << item("roomTabs")->height();
    ASSERT_TRUE(becomes("queueToolbar"));
    (void)window->grabWindow();
    EXPECT_TRUE(sceneBox(column).contains(sceneBox(item("queueToolbar"))))
        << "the toolbar's top lies at " << sceneBox(item("queueToolbar")).top() << ", the column's at "
        << sceneBox(column).top();
}

// A member whose library leaves the rail while its avatar holds the
// keyboard hands it on to the avatar in its place, or the one before it at
// the end, not to the window.
TEST_F(RoomViewsTest, ALibraryLeavingTheRailWithTheKeyboardHandsItOn) {
    ASSERT_TRUE(annaInARoom());
    const std::string roomId = anna->app->room().value()->id;
    std::vector<std::unique_ptr<TestClient>> sharers;
    for (const char* name : {"Ben", "Cara", "Dina"}) {
        sharers.push_back(std::make_unique<TestClient>(server.wsUrl()));
        TestClient& member = *sharers.back();
        member.connectAs(QString::fromLatin1(name));
        ASSERT_TRUE(member.waitForStatus(Status::ready));
        member.roomCommands().joinRoom(roomId);
        ASSERT_TRUE(member.waitForRoom());
        ASSERT_TRUE(waitUntil([&] { return member.app->apis().sharing.value().has_value(); }));
        const SharingApi sharing = *member.app->apis().sharing.value();
        ASSERT_TRUE(finish(sharing.setRoomOverride(QString::fromStdString(roomId),
                                                   ShareOverride{ShareMode::all, false}))
                        ->value);
        const QString avatar =
            QStringLiteral("avatar-drop-") + QString::fromStdString(member.state().user->id);
        ASSERT_TRUE(waitUntil([&] { return shows(avatar.toLatin1().constData()); }));
    }
    const auto avatarOf = [](TestClient& client) {
        return QStringLiteral("avatar-drop-") + QString::fromStdString(client.state().user->id);
    };
    const auto railEntries = [&] {
        QList<QQuickItem*> entries;
        for (QQuickItem* child : item(avatarOf(*anna))->parentItem()->childItems())
            if (child->objectName().startsWith(QStringLiteral("avatar-drop-"))) entries.append(child);
        return entries;
    };
    // Ben leaves while his avatar holds the keyboard: the one after him
    // moves up and takes it; then Dina, the last, and the one before her.
    for (const std::size_t i : {0, 2}) {
        const QString leaving = avatarOf(*sharers[i]);
        SCOPED_TRACE(leaving.toStdString());
        const QList<QQuickItem*> before = railEntries();
        const qsizetype at = before.indexOf(item(leaving));
        ASSERT_GE(at, 0);
        const QString expected =
            at + 1 < before.size() ? before[at + 1]->objectName() : before[at - 1]->objectName();
        item(leaving)->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_EQ(window->activeFocusItem(), item(leaving));
        sharers[i]->roomCommands().leaveRoom();
        ASSERT_TRUE(waitUntil([&] { return item(leaving) == nullptr; }));
        EXPECT_TRUE(waitUntil([&] {
            return window->activeFocusItem() && window->activeFocusItem()->objectName() == expected;
        })) << "the keyboard is on "
            << (window->activeFocusItem() ? window->activeFocusItem()->objectName().toStdString() : "nothing")
            << ", not " << expected.toStdString();
    }
}

// The room pane rebuilt as the window crosses the room's layout widths
// lays its buttons out whole again: "Disconnect others" keeps its label.
TEST_F(RoomViewsTest, TheRoomPaneRebuiltAfterANarrowWindowKeepsItsButtonsWhole) {
    ASSERT_TRUE(annaInARoom());
    TestClient ben(server.wsUrl());
    ben.connectAs(QStringLiteral("Ben"));
    ASSERT_TRUE(ben.waitForStatus(Status::ready));
    ben.roomCommands().joinRoom(anna->app->room().value()->id);
    ASSERT_TRUE(ben.waitForRoom());
    window->resize(1280, 800);
    anna->app->desktopPaneIndex().set(2);
    ASSERT_TRUE(becomes("paneDisconnectOthers"));

    window->resize(800, 800);
    ASSERT_TRUE(becomes("roomBottomNav"));
    window->resize(1280, 800);
    ASSERT_TRUE(becomes("roomWide"));
    ASSERT_TRUE(becomes("paneDisconnectOthers"));
    QQuickItem* button = item("paneDisconnectOthers");
    EXPECT_TRUE(waitUntil([&] {
        (void)window->grabWindow();
        return button->width() >= button->implicitWidth();
    })) << "the button is "
        << button->width() << " px of its " << button->implicitWidth();
    EXPECT_GT(button->implicitWidth(), 120) << "icon and label";
    shoot("room-pane-after-narrow");
}

// The narrow room builds a tab the first time it is shown and keeps it: a
// phone that never opens Practice never pays for it.
TEST_F(RoomViewsTest, ANarrowTabIsBuiltWhenFirstShownAndKept) {
    ASSERT_TRUE(annaInARoom());
    // In the wide layout's Practice pane: the narrowed window stays in
    // Practice, on its tab.
    ASSERT_TRUE(becomes("railPractice"));
    QMetaObject::invokeMethod(item("railPractice"), "clicked");
    ASSERT_TRUE(becomes("practicePane"));
    window->resize(400, 860);
    ASSERT_TRUE(becomes("roomBottomNav"));
    EXPECT_EQ(anna->app->roomTabIndex().value(), 2);
    ASSERT_TRUE(becomes("practicePane"));
    QQuickItem* tabs = item("roomTabs");
    ASSERT_NE(tabs, nullptr);
    const auto built = [&](const char* name) {
        return test::findVisual(tabs, QString::fromLatin1(name)) != nullptr;
    };
    EXPECT_FALSE(built("libraryPane"));
    EXPECT_FALSE(built("roomPane"));

    QMetaObject::invokeMethod(item("tabMusic"), "clicked");
    ASSERT_TRUE(waitUntil([&] { return anna->app->roomTabIndex().value() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return built("libraryPane"); }));
    EXPECT_FALSE(built("roomPane"));

    QMetaObject::invokeMethod(item("tabQueue"), "clicked");
    ASSERT_TRUE(waitUntil([&] { return anna->app->roomTabIndex().value() == 0; }));
    (void)window->grabWindow();
    EXPECT_TRUE(built("libraryPane")) << "a tab once shown is kept, with its folder and scroll";
    EXPECT_TRUE(built("practicePane"));
    EXPECT_TRUE(shows("queuePanel"));

    // The Music tab widened opens the Music pane; the queue stands beside
    // every pane, so its tab keeps the pane the wide layout had.
    QMetaObject::invokeMethod(item("tabMusic"), "clicked");
    window->resize(1400, 860);
    ASSERT_TRUE(becomes("roomWide"));
    EXPECT_TRUE(becomes("libraryPane"));
    EXPECT_EQ(anna->app->desktopPaneIndex().value(), 0);
    QMetaObject::invokeMethod(item("railPractice"), "clicked");
    window->resize(400, 860);
    ASSERT_TRUE(becomes("roomBottomNav"));
    QMetaObject::invokeMethod(item("tabQueue"), "clicked");
    window->resize(1400, 860);
    ASSERT_TRUE(becomes("roomWide"));
    EXPECT_TRUE(becomes("practicePane"));
}

// A library dialog open while the window crosses the room's layout widths
// stays open with what was typed, though the Music pane is rebuilt (narrow,
// on the Music tab; wide again, in the main pane), and its answer still acts.
TEST_F(RoomViewsTest, ALibraryDialogKeepsItsTypingAcrossTheRoomsLayouts) {
    QObject* controller = ownLibraryInARoom();
    ASSERT_NE(controller, nullptr);

    ASSERT_TRUE(newFolderPromptTyped(controller, QStringLiteral("Tango night")));
    const auto promptOpen = [&] { return topPopupOpen("libraryPromptDialog"); };
    const auto typed = [&] { return promptTyped(); };

    window->resize(800, 860);
    ASSERT_TRUE(becomes("roomBottomNav"));
    EXPECT_EQ(anna->app->roomTabIndex().value(), 1) << "the user stays in Music";
    ASSERT_TRUE(becomes("libraryPane"));
    ASSERT_TRUE(test::waitForFrame(*window));
    EXPECT_TRUE(promptOpen()) << "the dialog outlives the pane that asked";
    EXPECT_EQ(typed(), QStringLiteral("Tango night"));
    shoot("room-library-prompt-narrow");

    window->resize(1400, 860);
    ASSERT_TRUE(becomes("roomWide"));
    ASSERT_TRUE(becomes("libraryPane"));
    ASSERT_TRUE(test::waitForFrame(*window));
    EXPECT_TRUE(promptOpen());
    EXPECT_EQ(typed(), QStringLiteral("Tango night"));
    EXPECT_EQ(item("libraryPane")->property("controller").value<QObject*>(), controller)
        << "the new pane carries on with the question's screen";

    QMetaObject::invokeMethod(item("promptSubmit"), "clicked");
    EXPECT_TRUE(waitUntil([&] {
        const auto library = anna->app->library().value();
        return library && std::any_of(library->folders.begin(), library->folders.end(),
                                      [](const auto& f) { return f.name == "Tango night"; });
    })) << "the answer still makes the folder";
    EXPECT_TRUE(waitUntil([&] { return root->dialogs()->openCount() == 0; })) << "and closes";
}

// A short narrow window under a song's whole bar: the Practice tab asks for
// the height its empty lists need, as the Music tab does, and the column
// scrolls; nothing of the tab is drawn over its Rounds/Heats/Socials row.
TEST_F(RoomViewsTest, AShortNarrowWindowsPracticeTabKeepsRoomForItsLists) {
    ASSERT_TRUE(annaInARoom());
    anna->roomCommands().addToQueue("t1");
    window->resize(800, 800);
    ASSERT_TRUE(becomes("roomBottomNav"));
    ASSERT_TRUE(waitUntil([&] {
        anna->clock->advance(0);
        return shows("nowPlayingCover");
    }));
    QMetaObject::invokeMethod(item("tabPractice"), "clicked");
    ASSERT_TRUE(becomes("practiceScreen"));
    ASSERT_TRUE(becomes("emptyDetail"));
    QQuickItem* detail = item("emptyDetail");
    QQuickItem* segments = item("practiceSegments");
    ASSERT_TRUE(detail && segments);
    EXPECT_TRUE(waitUntil([&] {
        (void)window->grabWindow();
        return detail->height() >= detail->implicitHeight();
    })) << "the empty state gets "
        << detail->height() << " px of " << detail->implicitHeight();
    QQuickItem* disc = test::findVisual(detail, QStringLiteral("emptyStateDisc"));
    ASSERT_NE(disc, nullptr);
    EXPECT_GE(sceneBox(disc).top(), sceneBox(segments).bottom()) << "the icon stays under the tab row";
    QQuickItem* column = item("narrowColumn");
    column->setProperty("contentY", column->property("contentHeight").toDouble() - column->height());
    shoot("room-narrow-short-practice");
}

// A practice prompt open while the window crosses the room's layout widths
// stays open with what was typed, and its answer still makes the round.
TEST_F(RoomViewsTest, APracticePromptKeepsItsTypingAcrossTheRoomsLayouts) {
    ASSERT_TRUE(annaInARoom());
    anna->app->desktopPaneIndex().set(1);
    ASSERT_TRUE(becomes("practiceScreen"));
    QObject* screenModel = item("practiceScreen")->property("model").value<QObject*>();
    ASSERT_NE(screenModel, nullptr);
    QObject* rounds = screenModel->property("rounds").value<QObject*>();
    ASSERT_NE(rounds, nullptr);
    (void)window->grabWindow();

    QMetaObject::invokeMethod(rounds, "requestCreate");
    const auto promptOpen = [&] { return topPopupOpen("templatePrompt"); };
    ASSERT_TRUE(waitUntil(promptOpen));
    view->type(QStringLiteral("Latin night"));
    const auto typed = [&] { return promptTyped(); };
    ASSERT_EQ(typed(), QStringLiteral("Latin night"));

    for (const int width : {800, 1400}) {
        SCOPED_TRACE(width);
        window->resize(width, 860);
        ASSERT_TRUE(becomes(width < 1000 ? "roomBottomNav" : "roomWide"));
        ASSERT_TRUE(test::waitForFrame(*window));
        EXPECT_TRUE(promptOpen()) << "the prompt outlives the pane that asked";
        EXPECT_EQ(typed(), QStringLiteral("Latin night"));
    }

    QMetaObject::invokeMethod(item("promptSubmit"), "clicked");
    EXPECT_TRUE(waitUntil([&] { return rounds->property("count").toInt() == 1; }))
        << "the answer makes the round";
    EXPECT_TRUE(waitUntil([&] { return root->dialogs()->openCount() == 0; })) << "the prompt closes";
}

// A question answered with no Music pane shown (the room moved to Practice
// and the window narrowed meanwhile) may lead to the next: a link's import
// then asks where it goes, and that sheet shows too.
TEST_F(RoomViewsTest, TheNextQuestionOfAnAnswerGivenWithNoMusicPaneShows) {
    QObject* controller = ownLibraryInARoom();
    ASSERT_NE(controller, nullptr);

    QMetaObject::invokeMethod(controller, "runToolbarAction",
                              Q_ARG(int, static_cast<int>(library::ToolbarActionId::importUrl)));
    DialogHost& kit = *root->dialogs();
    const auto shown = [&](const char* name) {
        QObject* top = kit.topPopup();
        return top && top->objectName() == QString::fromLatin1(name) && top->property("opened").toBool();
    };
    ASSERT_TRUE(waitUntil([&] { return shown("libraryPromptDialog"); }));
    view->type(QStringLiteral("https://youtu.be/dQw4w9WgXcQ"));
    anna->app->desktopPaneIndex().set(1);
    window->resize(800, 860);
    ASSERT_TRUE(becomes("roomBottomNav"));
    ASSERT_TRUE(becomes("practicePane"));
    ASSERT_FALSE(shows("libraryPane"));
    ASSERT_TRUE(test::waitForFrame(*window));
    ASSERT_TRUE(shown("libraryPromptDialog"));
    QMetaObject::invokeMethod(item("promptSubmit"), "clicked");
    EXPECT_TRUE(waitUntil([&] { return shown("importTargetSheet"); }))
        << "the import asks where the link goes";
    shoot("room-import-target-narrow");
}

// A library dialog open while the connection drops (the room's body gives
// way to the reconnect card) stays open with what was typed, and its answer
// acts once the room is back.
TEST_F(RoomViewsTest, ALibraryDialogKeepsItsTypingAcrossAReconnect) {
    QObject* controller = ownLibraryInARoom();
    ASSERT_NE(controller, nullptr);

    ASSERT_TRUE(newFolderPromptTyped(controller, QStringLiteral("Tango night")));
    const auto promptOpen = [&] { return topPopupOpen("libraryPromptDialog"); };
    const auto typed = [&] { return promptTyped(); };

    server.dropAll();
    ASSERT_TRUE(becomes("roomWide", false));
    ASSERT_TRUE(test::waitForFrame(*window));
    EXPECT_TRUE(promptOpen()) << "the dialog outlives the room's body";
    EXPECT_EQ(typed(), QStringLiteral("Tango night"));

    anna->clock->advance(1'000);
    ASSERT_TRUE(anna->waitForStatus(Status::ready));
    ASSERT_TRUE(becomes("libraryPane"));
    EXPECT_TRUE(promptOpen());
    EXPECT_EQ(typed(), QStringLiteral("Tango night"));
    QMetaObject::invokeMethod(item("promptSubmit"), "clicked");
    EXPECT_TRUE(waitUntil([&] {
        const auto library = anna->app->library().value();
        return library && std::any_of(library->folders.begin(), library->folders.end(),
                                      [](const auto& f) { return f.name == "Tango night"; });
    })) << "the answer still makes the folder";
    // The prompt, kept with the session, fades out before the window goes.
    EXPECT_TRUE(waitUntil([&] { return root->dialogs()->openCount() == 0; }));
}

// The sheet of "Move to…" open while the window crosses the room's layout
// widths still moves the folder with its pick.
TEST_F(RoomViewsTest, AMoveSheetOpenAcrossTheRoomsLayoutsStillMoves) {
    QObject* controller = ownLibraryInARoom();
    ASSERT_NE(controller, nullptr);
    const auto folderNamed = [&](const char* name) {
        const auto library = anna->app->library().value();
        if (library)
            for (const auto& f : library->folders)
                if (f.name == name) return std::optional<protocol::Folder>(f);
        return std::optional<protocol::Folder>();
    };
    DialogHost& kit = *root->dialogs();
    for (const char* name : {"Tango night", "Waltz"}) {
        QMetaObject::invokeMethod(controller, "runToolbarAction",
                                  Q_ARG(int, static_cast<int>(library::ToolbarActionId::newFolder)));
        ASSERT_TRUE(waitUntil([&] { return kit.topPopup() && kit.topPopup()->property("opened").toBool(); }));
        view->type(QString::fromLatin1(name));
        QMetaObject::invokeMethod(item("promptSubmit"), "clicked");
        ASSERT_TRUE(waitUntil([&] { return folderNamed(name).has_value() && kit.openCount() == 0; }));
    }
    const std::string moved = folderNamed("Tango night")->id;
    const std::string into = folderNamed("Waltz")->id;

    QMetaObject::invokeMethod(controller, "prepareFolderMenu", Q_ARG(QString, QString::fromStdString(moved)));
    QMetaObject::invokeMethod(controller, "chooseMenuEntry", Q_ARG(QString, QStringLiteral("move")));
    // The sheet opens on the window's own host.
    DialogHost& windowDialogs = *DialogHost::forWindow(window);
    const auto sheetOpen = [&] {
        QObject* top = windowDialogs.topPopup();
        return top && top->objectName() == QStringLiteral("librarySourcePicker") &&
               top->property("opened").toBool();
    };
    ASSERT_TRUE(waitUntil(sheetOpen));
    window->resize(800, 860);
    ASSERT_TRUE(becomes("roomBottomNav"));
    ASSERT_TRUE(test::waitForFrame(*window));
    ASSERT_TRUE(sheetOpen());
    QObject* picker = windowDialogs.topPopup()->property("model").value<QObject*>();
    ASSERT_NE(picker, nullptr);
    QMetaObject::invokeMethod(picker, "openFolder", Q_ARG(int, 0));
    QMetaObject::invokeMethod(picker, "pickFolderButton");
    EXPECT_TRUE(waitUntil([&] {
        const auto folder = folderNamed("Tango night");
        return folder && folder->parentId == std::optional<std::string>(into);
    })) << "the pick still moves the folder";
}

// A link handed over while the narrow room shows another tab waits for the
// Music tab, then goes at once.
TEST_F(RoomViewsTest, AWaitingLinkGoesOnceTheMusicTabIsShown) {
    ASSERT_TRUE(annaInARoom());
    window->resize(400, 860);
    ASSERT_TRUE(becomes("roomBottomNav"));
    QMetaObject::invokeMethod(item("tabQueue"), "clicked");
    ASSERT_TRUE(becomes("queuePanel"));
    (void)window->grabWindow();  // the hidden Music pane's first frame: it counts as mounted

    const QString link = QStringLiteral("https://youtu.be/dQw4w9WgXcQ");
    anna->app->pendingImportUrl().set(link);
    (void)window->grabWindow();
    EXPECT_EQ(anna->app->pendingImportUrl().value(), std::optional<QString>(link));

    QMetaObject::invokeMethod(item("tabMusic"), "clicked");
    ASSERT_TRUE(waitUntil([&] { return anna->app->roomTabIndex().value() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return !anna->app->pendingImportUrl().value().has_value(); }));
}

// A phone-sized window: each tab takes the whole height above the bar and
// scrolls what does not fit, so a full room's last member and its invite
// are reached.
TEST_F(RoomViewsTest, ANarrowWindowsTabsFillTheirHeightAndScroll) {
    ASSERT_TRUE(annaInARoom());
    const std::string roomId = anna->app->room().value()->id;
    std::vector<std::unique_ptr<TestClient>> others;
    for (const char* name : {"Ben", "Cleo", "Dario"}) {
        others.push_back(std::make_unique<TestClient>(server.wsUrl()));
        others.back()->connectAs(QString::fromLatin1(name));
        ASSERT_TRUE(others.back()->waitForStatus(Status::ready));
        others.back()->roomCommands().joinRoom(roomId);
        ASSERT_TRUE(others.back()->waitForRoom());
    }
    ASSERT_TRUE(waitUntil([&] { return anna->app->room().value()->members.size() == 4; }));
    anna->roomCommands().addToQueue("t1");

    window->resize(400, 860);
    ASSERT_TRUE(becomes("roomBottomNav"));
    QMetaObject::invokeMethod(item("tabQueue"), "clicked");
    ASSERT_TRUE(becomes("queuePanel"));
    ASSERT_TRUE(waitUntil([&] {
        anna->clock->advance(0);
        return shows("trackRow");
    }));
    QQuickItem* tabs = item("roomTabs");
    ASSERT_NE(tabs, nullptr);
    QQuickItem* queue = item("queuePanel");
    EXPECT_EQ(queue->height(), tabs->height()) << "the queue panel is given the tab's whole height";
    EXPECT_GT(tabs->height(), 400) << "the tabs take what the bar and the status lines leave";
    // The queued song reached the tab's panel after it was made, so its row
    // grows in: the picture waits until the row stands at its full height.
    const QString queued = QString::fromStdString("queueRow-" + anna->app->room().value()->queue.front().id);
    EXPECT_TRUE(waitUntil([&] {
        QQuickItem* row = item(queued);
        return row && row->isVisible() && row->property("shown").toDouble() == 1.0;
    })) << "the queue tab shows the queued song";
    shoot("room-narrow-queue");

    QMetaObject::invokeMethod(item("tabRoom"), "clicked");
    ASSERT_TRUE(becomes("memberCountPill"));
    QQuickItem* pane = item("roomPane");
    EXPECT_EQ(pane->height(), tabs->height());
    QQuickItem* flick = roomPaneFlickable();
    ASSERT_NE(flick, nullptr);
    ASSERT_TRUE(waitUntil([&] {
        int rows = 0;
        for (const auto& member : anna->app->room().value()->members)
            rows += shows(("memberRow-" + member.connId).c_str()) ? 1 : 0;
        return rows == 4;
    })) << "every member has a row";
    for (const auto& member : anna->app->room().value()->members)
        EXPECT_EQ(cutTexts(item(("memberRow-" + member.connId).c_str())), QStringList())
            << "a member's lines fit the row";
    // Scrolled to the end, the invite's last line lies inside the pane.
    scrollRoomPaneToEnd();
    EXPECT_GT(flick->property("contentY").toDouble(), 0)
        << "a full room is taller than the tab, so it scrolls";
    EXPECT_TRUE(sceneBox(pane).contains(sceneBox(item("serverText"))));
    flick->setProperty("contentY", 0);
    shoot("room-narrow-room");
}

// Where the user was in the music pane (its tab, its open folder, its
// search) stays across a layout change and a reconnect.
TEST_F(RoomViewsTest, TheMusicPaneKeepsItsTabFolderAndSearch) {
    QObject* controller = ownLibraryInARoom();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(newFolderPromptTyped(controller, QStringLiteral("Waltz")));
    QMetaObject::invokeMethod(item("promptSubmit"), "clicked");
    std::string folderId;
    ASSERT_TRUE(waitUntil([&] {
        const auto library = anna->app->library().value();
        if (library)
            for (const auto& f : library->folders)
                if (f.name == "Waltz") folderId = f.id;
        return !folderId.empty() && root->dialogs()->openCount() == 0;
    }));
    QObject* navigation = controller->property("navigation").value<QObject*>();
    QObject* sources = controller->property("sources").value<QObject*>();
    ASSERT_TRUE(navigation && sources);
    QMetaObject::invokeMethod(navigation, "openFolder", Q_ARG(QString, QString::fromStdString(folderId)));
    navigation->setProperty("searchText", QStringLiteral("ton"));
    const auto where = [&] {
        QObject* shown =
            item("libraryPane") ? item("libraryPane")->property("controller").value<QObject*>() : nullptr;
        if (!shown) return QString();
        QObject* nav = shown->property("navigation").value<QObject*>();
        QObject* tabs = shown->property("sources").value<QObject*>();
        return QStringLiteral("%1 %2 %3")
            .arg(tabs->property("tab").toInt())
            .arg(nav->property("currentFolderId").toString(), nav->property("searchText").toString());
    };
    const QString inFolder = where();
    ASSERT_EQ(inFolder, QStringLiteral("0 %1 ton").arg(QString::fromStdString(folderId)));
    const auto disturb = [&](bool reconnect) {
        if (reconnect) {
            server.dropAll();
            ASSERT_TRUE(becomes("roomWide", false));
            anna->clock->advance(5'000);
            ASSERT_TRUE(anna->waitForStatus(Status::ready));
        } else {
            window->resize(800, 860);
            ASSERT_TRUE(becomes("roomBottomNav"));
            window->resize(1400, 860);
        }
        ASSERT_TRUE(becomes("libraryPane"));
        (void)window->grabWindow();
        anna->clock->advance(0);
    };
    for (const bool reconnect : {false, true}) {
        disturb(reconnect);
        EXPECT_EQ(where(), inFolder) << (reconnect ? "after a reconnect" : "after a layout change");
    }

    QMetaObject::invokeMethod(sources, "tap", Q_ARG(int, 1));
    const int tab = sources->property("tab").toInt();
    ASSERT_NE(tab, 0);
    for (const bool reconnect : {false, true}) {
        disturb(reconnect);
        EXPECT_EQ(where().section(QLatin1Char(' '), 0, 0).toInt(), tab)
            << (reconnect ? "after a reconnect" : "after a layout change");
    }
}

// The library's search holding the keyboard keeps it while the room's views
// are rebuilt, by a layout change or a reconnect: what is typed on goes on
// into the search, and a Space is a space in it, not play or pause for the
// whole room.
TEST_F(RoomViewsTest, TheLibrarysSearchKeepsTheKeyboardAcrossARebuild) {
    QObject* controller = ownLibraryInARoom();
    ASSERT_NE(controller, nullptr);
    QObject* navigation = controller->property("navigation").value<QObject*>();
    ASSERT_NE(navigation, nullptr);
    QMetaObject::invokeMethod(navigation, "toggleSearch");
    ASSERT_TRUE(becomes("librarySearchField"));
    click(item("librarySearchField"));
    view->type(QStringLiteral("ton"));
    ASSERT_EQ(navigation->property("searchText").toString(), QStringLiteral("ton"));
    int toggles = 0;
    PlaybackShortcutTarget target;
    target.inRoom = [this] { return anna->app->room().value() != nullptr; };
    target.canToggle = [] { return true; };
    target.togglePlayPause = [&toggles] { ++toggles; };
    PlaybackShortcutFilter filter(std::move(target));
    qApp->installEventFilter(&filter);

    QString typed = QStringLiteral("ton");
    for (const char* rebuild : {"resize", "reconnect"}) {
        SCOPED_TRACE(rebuild);
        QPointer<QQuickItem> before = item("librarySearchField");
        if (std::string_view(rebuild) == "resize") {
            window->resize(800, 860);
            ASSERT_TRUE(becomes("roomBottomNav"));
            window->resize(1400, 860);
        } else {
            server.dropAll();
            ASSERT_TRUE(becomes("roomWide", false));
            anna->clock->advance(5'000);
            ASSERT_TRUE(anna->waitForStatus(Status::ready));
        }
        ASSERT_TRUE(becomes("libraryPane"));
        ASSERT_TRUE(becomes("librarySearchField"));
        ASSERT_TRUE(test::waitForFrame(*window));
        anna->clock->advance(0);
        QQuickItem* field = item("librarySearchField");
        EXPECT_NE(field, before.data()) << "the view was rebuilt";
        EXPECT_TRUE(waitUntil([&] { return window->activeFocusItem() == field; }))
            << "the keyboard is on "
            << (window->activeFocusItem() ? window->activeFocusItem()->objectName().toStdString()
                                          : "nothing");
        view->type(QStringLiteral(" w"));
        typed += QStringLiteral(" w");
        EXPECT_EQ(navigation->property("searchText").toString(), typed);
        EXPECT_EQ(toggles, 0) << "a Space typed on played or paused the room";
    }
    qApp->removeEventFilter(&filter);
}

// A library of some two hundred songs and a search that finds most of
// them: from the search field the keyboard reaches the queue beside the
// library in a few Tabs, the hits one Tab stop among them.
TEST_F(RoomViewsTest, TabFromTheLibrarysSearchReachesTheQueueInAFewPresses) {
    seedDanceLibrary(server, QStringLiteral("anna"), nullptr);
    QObject* controller = ownLibraryInARoom();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(becomes("queuePanel"));
    QObject* navigation = controller->property("navigation").value<QObject*>();
    ASSERT_NE(navigation, nullptr);
    QMetaObject::invokeMethod(navigation, "toggleSearch");
    navigation->setProperty("searchText", QStringLiteral("a"));
    ASSERT_TRUE(becomes("librarySearchField"));
    ASSERT_TRUE(waitUntil([&] {
        anna->clock->advance(500);
        return item("libraryBody")->property("count").toInt() > 40;
    })) << item("libraryBody")->property("count").toInt();
    item("librarySearchField")->forceActiveFocus(Qt::TabFocusReason);
    QQuickItem* queue = item("queuePanel");
    int presses = 0;
    while (presses < 200 && !queue->isAncestorOf(window->activeFocusItem())) {
        QTest::keyClick(window, Qt::Key_Tab);
        ++presses;
    }
    EXPECT_LE(presses, 8) << "Tabs from the search to the queue";
    shoot("room-keyboard-search-to-queue");
}

// Two members; Anna alone is cut off. The playlist and the folder she makes
// meanwhile are made (their requests need no socket), Ben sees the folder in
// her shared library, and once Anna is back nothing was lost or said.
TEST_F(RoomViewsTest, APlaylistAndAFolderMadeDuringACutAreMadeForBoth) {
    QObject* controller = ownLibraryInARoom();
    ASSERT_NE(controller, nullptr);
    const std::string roomId = anna->app->room().value()->id;
    const QString annaId = QString::fromStdString(anna->state().user->id);
    auto ben = std::make_unique<TestClient>(server.wsUrl());
    ben->connectAs(QStringLiteral("Ben"));
    ASSERT_TRUE(ben->waitForStatus(Status::ready));
    ben->roomCommands().joinRoom(roomId);
    ASSERT_TRUE(ben->waitForRoom());
    rest.shareLibrary(annaId, QString::fromStdString(roomId), false);
    ben->app->viewedLibraryOwner().set(annaId);
    const auto benSees = [&](const char* folder) {
        const auto& state = ben->app->viewedLibrary().state();
        if (!state.finished() || !state.value || !*state.value || !(*state.value)->library) return false;
        const auto& folders = (*state.value)->library->folders;
        return std::any_of(folders.begin(), folders.end(), [&](const auto& f) { return f.name == folder; });
    };
    QStringList failures;
    QObject::connect(root->snackBars(), &SnackBarController::changed, root->snackBars(), [&] {
        if (root->snackBars()->shown() && root->snackBars()->toneName() == QStringLiteral("error"))
            failures << root->snackBars()->message();
    });

    for (int connection = 0; connection < server.connectionCount(); ++connection)
        if (server.isOpen(connection) && server.connectionUserId(connection) == annaId)
            server.dropConnection(connection);
    ASSERT_TRUE(becomes("roomWide", false));

    ASSERT_TRUE(newFolderPromptTyped(controller, QStringLiteral("Tango night")));
    QMetaObject::invokeMethod(item("promptSubmit"), "clicked");
    ASSERT_TRUE(waitUntil([&] { return root->dialogs()->openCount() == 0; }));
    QObject* panes = controller->property("playlistPanes").value<QObject*>();
    QMetaObject::invokeMethod(panes, "newPlaylist");
    ASSERT_TRUE(waitUntil([&] { return topPopupOpen("libraryPromptDialog"); }));
    view->type(QStringLiteral("Friday warm-up"));
    QMetaObject::invokeMethod(item("promptSubmit"), "clicked");
    const auto made = [&] {
        const auto& playlists = server.world().playlists.value(annaId);
        return std::any_of(playlists.begin(), playlists.end(), [](const QCborMap& p) {
            return p.value(QStringLiteral("name")).toString() == QStringLiteral("Friday warm-up");
        });
    };
    EXPECT_TRUE(waitUntil(made)) << "the playlist is made during the cut";
    EXPECT_TRUE(waitUntil([&] { return root->dialogs()->openCount() == 0; })) << "the prompt closes";
    EXPECT_TRUE(waitUntil([&] {
        ben->clock->advance(0);
        return benSees("Tango night");
    })) << "Ben, still connected, sees the folder";

    anna->clock->advance(5'000);
    ASSERT_TRUE(anna->waitForStatus(Status::ready));
    ASSERT_TRUE(becomes("libraryPane"));
    EXPECT_TRUE(waitUntil([&] {
        const auto library = anna->app->library().value();
        return library && std::any_of(library->folders.begin(), library->folders.end(),
                                      [](const auto& f) { return f.name == "Tango night"; });
    })) << "Anna's own library has the folder once she is back";
    EXPECT_EQ(controller->property("errorMessage").toString(), QString());
    EXPECT_EQ(failures, QStringList());
}

// --- the room's questions under a resize, a cut and a lost room -----------

// What happens to the room while one of its questions is open.
enum class Disturbance {
    // The window crosses the room's layout widths and back.
    resize,
    // The socket drops for 5 s; the question is answered meanwhile.
    socketCut,
    // The same, and the server refuses the answer.
    cutRefused,
    // The server restarts without the room: the session comes back to the lobby.
    roomLost,
};

const char* disturbanceName(Disturbance d) {
    switch (d) {
        case Disturbance::resize:
            return "Resize";
        case Disturbance::socketCut:
            return "SocketCut";
        case Disturbance::cutRefused:
            return "CutRefused";
        case Disturbance::roomLost:
            return "RoomLost";
    }
    return "";
}

class RoomQuestionsTest;

// One question the room asks: how it is asked, what its answer goes out as
// and what that answer makes.
struct RoomQuestion {
    const char* name;
    const char* popup;
    // What the user types into it; none: a confirmation.
    const char* typed;
    const char* submit;
    const char* method;
    // Puts in place what the question needs and asks it; its request's path.
    std::function<std::optional<QString>(RoomQuestionsTest&)> ask;
    // The answer's effect, once there.
    std::function<bool(RoomQuestionsTest&)> done;
    // A name of the user's own (a folder, a playlist, a template): its prompt is not
    // the room's, and stays when the room is lost.
    bool outlivesRoom = false;
};

class RoomQuestionsTest : public RoomViewsTest,
                          public ::testing::WithParamInterface<std::tuple<int, Disturbance>> {
public:
    static const std::vector<RoomQuestion>& questions();

    void SetUp() override {
        RoomViewsTest::SetUp();
        if (HasFatalFailure()) return;
        QObject::connect(root->snackBars(), &SnackBarController::changed, root->snackBars(), [this] {
            SnackBarController* bars = root->snackBars();
            if (!bars->shown() || bars->serial() == lastSnack) return;
            lastSnack = bars->serial();
            if (bars->toneName() == QStringLiteral("error")) failures << bars->message();
        });
    }
    // The room's practice rounds shown, one named "Waltz" among them when
    // `seeded`; the list, or null.
    QObject* roundsInARoom(bool seeded) {
        if (!annaInARoom()) return nullptr;
        anna->app->desktopPaneIndex().set(1);
        if (!becomes("practiceScreen")) return nullptr;
        QObject* screenModel = item("practiceScreen")->property("model").value<QObject*>();
        QObject* rounds = screenModel ? screenModel->property("rounds").value<QObject*>() : nullptr;
        (void)window->grabWindow();
        if (seeded) {
            QMetaObject::invokeMethod(rounds, "submitPrompt", Q_ARG(QString, QStringLiteral("create")),
                                      Q_ARG(QString, QString()), Q_ARG(QVariant, QStringLiteral("Waltz")));
            if (!waitUntil([&] { return anna->app->rounds().value().size() == 1; })) return nullptr;
        }
        return rounds;
    }
    QString firstRoundId() const { return QString::fromStdString(anna->app->rounds().value().front().id); }
    std::optional<std::string> roundName() const {
        const auto& rounds = anna->app->rounds().value();
        return rounds.empty() ? std::nullopt : std::optional<std::string>(rounds.front().name);
    }
    // The music pane's library, or null.
    QObject* shownLibrary() const {
        QQuickItem* pane = item("libraryPane");
        return pane ? pane->property("controller").value<QObject*>() : nullptr;
    }
    // Until the session is back in its room, the room's body shown.
    bool backInTheRoom() {
        anna->clock->advance(5'000);
        return anna->waitForStatus(Status::ready) && anna->waitForRoom() && becomes("roomWide");
    }
    bool questionOpen(const RoomQuestion& q) const { return topPopupOpen(q.popup); }
    void answer(const RoomQuestion& q) {
        QQuickItem* button = item(q.submit);
        ASSERT_NE(button, nullptr);
        QMetaObject::invokeMethod(button, "clicked");
    }

    int lastSnack = -1;
    // Every failure the snack bar said, in order.
    QStringList failures;
};

const std::vector<RoomQuestion>& RoomQuestionsTest::questions() {
    static const std::vector<RoomQuestion> all{
        {"NewFolder", "libraryPromptDialog", "Tango night", "promptSubmit", "POST",
         [](RoomQuestionsTest& t) -> std::optional<QString> {
             QObject* controller = t.ownLibraryInARoom();
             if (!controller) return std::nullopt;
             QMetaObject::invokeMethod(controller, "runToolbarAction",
                                       Q_ARG(int, static_cast<int>(library::ToolbarActionId::newFolder)));
             return QStringLiteral("/api/folders");
         },
         [](RoomQuestionsTest& t) {
             const auto library = t.anna->app->library().value();
             return library && std::any_of(library->folders.begin(), library->folders.end(),
                                           [](const auto& f) { return f.name == "Tango night"; });
         },
         true},
        {"NewPlaylist", "libraryPromptDialog", "Friday warm-up", "promptSubmit", "POST",
         [](RoomQuestionsTest& t) -> std::optional<QString> {
             QObject* controller = t.ownLibraryInARoom();
             if (!controller) return std::nullopt;
             QObject* panes = controller->property("playlistPanes").value<QObject*>();
             QMetaObject::invokeMethod(panes, "newPlaylist");
             return QStringLiteral("/api/playlists");
         },
         [](RoomQuestionsTest& t) {
             const QString user = QString::fromStdString(t.anna->state().user->id);
             const auto& made = t.server.world().playlists.value(user);
             return std::any_of(made.begin(), made.end(), [](const QCborMap& p) {
                 return p.value(QStringLiteral("name")).toString() == QStringLiteral("Friday warm-up");
             });
         },
         true},
        {"NewRound", "templatePrompt", "Latin night", "promptSubmit", "POST",
         [](RoomQuestionsTest& t) -> std::optional<QString> {
             QObject* rounds = t.roundsInARoom(false);
             if (!rounds) return std::nullopt;
             QMetaObject::invokeMethod(rounds, "requestCreate");
             return QStringLiteral("/api/rounds");
         },
         [](RoomQuestionsTest& t) { return t.roundName() == std::optional<std::string>("Latin night"); },
         true},
        {"RenameRound", "templatePrompt", "Slow waltz", "promptSubmit", "PATCH",
         [](RoomQuestionsTest& t) -> std::optional<QString> {
             QObject* rounds = t.roundsInARoom(true);
             if (!rounds) return std::nullopt;
             QMetaObject::invokeMethod(rounds, "requestRename", Q_ARG(QString, t.firstRoundId()));
             return QStringLiteral("/api/rounds/") + t.firstRoundId();
         },
         [](RoomQuestionsTest& t) { return t.roundName() == std::optional<std::string>("Slow waltz"); },
         true},
        {"DeleteRound", "deleteConfirmation", nullptr, "confirmDelete", "DELETE",
         [](RoomQuestionsTest& t) -> std::optional<QString> {
             QObject* rounds = t.roundsInARoom(true);
             if (!rounds) return std::nullopt;
             QMetaObject::invokeMethod(rounds, "requestDelete", Q_ARG(QString, t.firstRoundId()));
             return QStringLiteral("/api/rounds/") + t.firstRoundId();
         },
         [](RoomQuestionsTest& t) { return t.anna->app->rounds().value().empty(); }},
    };
    return all;
}

// Whatever happens to the room while one of its questions is open, what was
// typed stays with the question while the room lasts, and the answer ends in
// exactly one of: done, or its failure said once, where the user is then
// (over the room while its body gives way to the reconnect card), never
// again later. A room the session loses takes its questions with it, but
// not a name of the user's own being typed, which is carried out from the
// lobby; nothing of the room shows in the next room.
TEST_P(RoomQuestionsTest, KeepsTheTypingAndTheAnswerReachesTheUser) {
    const RoomQuestion& q = questions()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    const Disturbance disturbance = std::get<1>(GetParam());
    const std::optional<QString> path = q.ask(*this);
    ASSERT_TRUE(path.has_value());
    ASSERT_TRUE(waitUntil([&] { return questionOpen(q); }));
    if (q.typed) {
        item("promptField")->setProperty("text", QString());
        view->type(QString::fromUtf8(q.typed));
        ASSERT_EQ(promptTyped(), QString::fromUtf8(q.typed));
    }
    const auto kept = [&] {
        return questionOpen(q) && (!q.typed || promptTyped() == QString::fromUtf8(q.typed));
    };

    switch (disturbance) {
        case Disturbance::resize:
            for (const int width : {800, 1400}) {
                window->resize(width, 860);
                ASSERT_TRUE(becomes(width < 1000 ? "roomBottomNav" : "roomWide"));
                ASSERT_TRUE(test::waitForFrame(*window));
                EXPECT_TRUE(kept()) << "at " << width << " px";
            }
            answer(q);
            EXPECT_TRUE(waitUntil([&] { return q.done(*this); })) << "the answer is carried out";
            break;
        case Disturbance::socketCut:
        case Disturbance::cutRefused: {
            const bool refused = disturbance == Disturbance::cutRefused;
            if (refused)
                server.scriptReply(QString::fromLatin1(q.method), *path, 500,
                                   R"({"error":"internal","message":"Database unavailable"})");
            server.dropAll();
            ASSERT_TRUE(becomes("roomWide", false));
            ASSERT_TRUE(test::waitForFrame(*window));
            EXPECT_TRUE(kept()) << "the question outlives the room's body";
            const auto requestsBefore = server.receivedRequests().size();
            // Its request is no socket message: it goes while the socket is down.
            answer(q);
            if (refused) {
                EXPECT_TRUE(waitUntil([&] { return failures.size() == 1; }))
                    << "the refusal is said over the room at once";
                server.clearScriptedReplies();
            } else {
                EXPECT_TRUE(waitUntil([&] { return server.receivedRequests().size() > requestsBefore; }));
            }
            ASSERT_TRUE(backInTheRoom());
            if (!refused) {
                EXPECT_TRUE(waitUntil([&] { return q.done(*this); })) << "the answer is carried out";
            }
            (void)window->grabWindow();
            EXPECT_EQ(failures.size(), refused ? 1 : 0) << failures.join(QStringLiteral(" | ")).toStdString();
            if (QObject* library = shownLibrary()) {
                EXPECT_EQ(library->property("errorMessage").toString(), QString())
                    << "a failure said then is not said again";
            }
            break;
        }
        case Disturbance::roomLost: {
            anna->app->desktopPaneIndex().set(0);
            ASSERT_TRUE(becomes("libraryPane"));
            QPointer<QObject> lost = shownLibrary();
            server.dropAll();
            ASSERT_TRUE(becomes("roomWide", false));
            server.world().rooms.clear();
            anna->clock->advance(5'000);
            ASSERT_TRUE(anna->waitForStatus(Status::ready));
            ASSERT_TRUE(waitUntil([&] { return !anna->app->room().value() && !lost; }))
                << "the room's models go with it";
            if (q.outlivesRoom) {
                anna->clock->advance(0);
                (void)window->grabWindow();
                EXPECT_TRUE(kept()) << "a name of the user's own stays, with what was typed";
                answer(q);
                EXPECT_TRUE(waitUntil([&] { return q.done(*this); })) << "and is carried out from the lobby";
            }
            EXPECT_TRUE(waitUntil([&] { return root->dialogs()->openCount() == 0; }))
                << (q.outlivesRoom ? "answered" : "the room's questions go with it");
            anna->roomCommands().createRoom("Salsa");
            ASSERT_TRUE(anna->waitForRoom());
            ASSERT_TRUE(becomes("roomWide"));
            anna->clock->advance(0);
            (void)window->grabWindow();
            EXPECT_EQ(root->dialogs()->openCount(), 0) << "nothing of the old room shows in the next";
            ASSERT_TRUE(becomes("libraryPane"));
            ASSERT_NE(shownLibrary(), nullptr);
            EXPECT_EQ(shownLibrary()->property("errorMessage").toString(), QString());
            EXPECT_EQ(failures, QStringList());
            break;
        }
    }
    shoot((std::string("room-question-") + q.name + "-" + disturbanceName(disturbance)).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    EachQuestion, RoomQuestionsTest,
    ::testing::Combine(::testing::Range(0, 5),
                       ::testing::Values(Disturbance::resize, Disturbance::socketCut, Disturbance::cutRefused,
                                         Disturbance::roomLost)),
    [](const auto& info) {
        return std::string(
                   RoomQuestionsTest::questions()[static_cast<std::size_t>(std::get<0>(info.param))].name) +
               disturbanceName(std::get<1>(info.param));
    });

}  // namespace
}  // namespace korvanta::testing
