#include "fake_clock.h"
#include "fake_http_transport.h"
#include "platform/desktop_drop.h"
#include "queue_items.h"
#include "recording_queue_commands.h"
#include "screens/queue/queue_panel_controller.h"
#include "screenshot.h"
#include "services/library/queue_upload_run.h"
#include "state/last_fade_memory.h"
#include "state/room_notifier.h"
#include "upload_placements.h"
#include "view_teardown.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta::queue {
namespace {

using namespace testing::queue_items;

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

class QueuePanelViewTest : public ::testing::Test {
protected:
    void show(protocol::Room r, int width, int height, bool workspaceMode = false) {
        roomState.apply(std::move(r));
        controller = std::make_unique<QueuePanelController>(
            QueuePanelController::Services{roomState, commands, clock, fadeMemory, uploads.get(), nullptr},
            workspaceMode);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        // The dialogs host and the file dialog are fakes that note what
        // they were asked: "<opener> <argument>;" per call.
        component.setData(R"(
            import QtQuick
            import Korvanta.Queue
            Window {
                id: w
                required property QueuePanelController controller
                property string calls: ""
                property var pickedFiles: []
                property bool workspaceOpen: true
                width: 100; height: 100; visible: true
                color: "black"
                QtObject {
                    id: dialogs
                    function note(what) { w.calls += what + ";" }
                    function openItemSettings(id) { note("item " + id) }
                    function openBreakSettings(id) { note("break " + id) }
                    function openFadeDialog() { note("fade") }
                    function openSpacerDialog() { note("spacer") }
                    function openRoundSheet(id) { note("round " + id) }
                    function openSocialSheet(id) { note("social " + id) }
                    function openAddSong() { note("add-song") }
                    function confirmClearQueue() { note("clear") }
                }
                QtObject {
                    id: picker
                    function pickAudioFiles(done) { done(w.pickedFiles) }
                }
                QueuePanel {
                    objectName: "panel"
                    anchors.fill: parent
                    controller: w.controller
                    dialogs: dialogs
                    filePicker: picker
                    closeWorkspace: () => { w.workspaceOpen = false }
                }
            }
        )",
                          QUrl());
        // Qt 6.4 crashes creating a component that did not compile.
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        root.reset(
            component.createWithInitialProperties({{"controller", QVariant::fromValue(controller.get())}}));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        window = qobject_cast<QQuickWindow*>(root.get());
        window->resize(width, height);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::qWait(50);
    }
    void TearDown() override { testing::closeView(root); }
    QString calls() const { return root->property("calls").toString(); }
    QPoint centreOf(QQuickItem* item) const {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void click(const char* name) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item && item->isVisible()) << name;
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(item));
    }
    // Delegates hang in the visual tree only, so the search walks child items.
    QQuickItem* find(const char* name) { return findIn(window->contentItem(), QString::fromUtf8(name)); }
    static QQuickItem* findIn(QQuickItem* item, const QString& name) {
        if (item->objectName() == name) return item;
        for (auto* child : item->childItems())
            if (auto* found = findIn(child, name)) return found;
        for (auto* child : item->children())
            if (auto* found = qobject_cast<QQuickItem*>(child); found && found->objectName() == name)
                return found;
        return nullptr;
    }

    testing::FakeClock clock;
    RoomNotifier roomState{clock};
    testing::RecordingQueueCommands commands{&roomState};
    LastFadeMemory fadeMemory;
    std::unique_ptr<QueuePanelController> controller;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow* window = nullptr;
    std::unique_ptr<QueueUploadRun> uploads;
};

TEST_F(QueuePanelViewTest, GroupsWithACollapsedRoundDimmedRowsAndAPinnedHeader) {
    show(evening(), 600, 760);
    controller->toggleGroup("round", "R2");
    QTest::qWait(50);
    auto* list = find("queueList");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->property("count").toInt(), 9);
    // Scroll the heat's header just out of view: its round is pinned.
    list->setProperty("contentY", 160);
    // The rows' geometry reaches the controller once per drawn frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->pinnedHeader().isEmpty(); }, 5000));
    korvanta::test::saveScreenshot(*window, "queue_groups", KORVANTA_TEST_OUTPUT_DIR);
}

TEST_F(QueuePanelViewTest, DraggingBBetweenCAndDSendsIndexTwoAndShowsTheOrderAtOnce) {
    show(room({track("a"), track("b"), track("c"), track("d")}), 600, 500);
    auto* handle = find("dragHandle-b");
    auto* target = find("dragHandle-c");
    ASSERT_TRUE(handle && target);
    const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    const QPoint to = target->mapToScene(QPointF(target->width() / 2, target->height() / 2 + 10)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step) QTest::mouseMove(window, from + (to - from) * step / 10);
    QTest::qWait(30);
    EXPECT_TRUE(controller->reordering());
    korvanta::test::saveScreenshot(*window, "queue_drag", KORVANTA_TEST_OUTPUT_DIR);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    // The lifted row settles into its gap first; the move is made when it lands.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !commands.sent.empty(); }, 3000));
    EXPECT_FALSE(controller->reordering());
    EXPECT_EQ(commands.sent, std::vector<std::string>{"reorder b 2"});
    QStringList shown;
    for (const auto& r : controller->rows()->rows()) shown << r.itemId;
    EXPECT_EQ(shown, (QStringList{"a", "c", "b", "d"})) << "before the server answers";
}

TEST_F(QueuePanelViewTest, MoveDownByKey) {
    show(room({track("a"), track("b"), track("c")}), 600, 500);
    auto* rowA = find("queueRow-a");
    ASSERT_TRUE(rowA);
    rowA->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(commands.sent, std::vector<std::string>{"reorder a 1"});
    QTest::keyClick(window, Qt::Key_Down);  // without Alt the key is the playback shortcuts'
    EXPECT_EQ(commands.sent.size(), 1u);
}

TEST_F(QueuePanelViewTest, AnEmptyQueueShowsTheEmptyState) {
    show(room({}), 600, 500);
    auto* list = find("queueList");
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(QueuePanelViewTest, SwipingATrackRightPlaysItNextAndLeftRemovesIt) {
    show(room({track("a"), track("b"), track("c"), pause("p"), track("d")}, "b"), 800, 600);
    // A horizontal drag on the row's face, `dx` px, in small steps; the
    // release is left to the caller.
    auto swipe = [&](const char* body, int dx, int steps) {
        QQuickItem* face = find(body);
        EXPECT_TRUE(face) << body;
        if (!face) return QPoint();
        const QPoint start = face->mapToScene(QPointF(face->width() * 0.4, face->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        for (int step = 1; step <= steps; ++step)
            QTest::mouseMove(window, start + QPoint(dx * step / steps, 0));
        return start + QPoint(dx, 0);
    };

    // Half way to the right the hint says what letting go does.
    QPoint at = swipe("rowBody-d", 160, 8);
    QQuickItem* hint = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (hint = find("playNextHint")) && hint->isVisible(); }, 3000));
    korvanta::test::saveScreenshot(*window, "queue_swipe", KORVANTA_TEST_OUTPUT_DIR);
    for (int step = 1; step <= 8; ++step) QTest::mouseMove(window, at + QPoint(30 * step, 0));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at + QPoint(240, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !commands.sent.empty(); }, 3000));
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
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return controller->rows()
                ->rows()[static_cast<std::size_t>(controller->rows()->indexOfId("c"))]
                .exiting;
        },
        3000));
    EXPECT_TRUE(commands.sent.empty()) << "not before the exit has played";
    clock.advance(QueuePanelController::kExitMs);
    EXPECT_EQ(commands.sent, std::vector<std::string>{"remove c"});
}

TEST_F(QueuePanelViewTest, ToolbarRowAndGroupActionsReachTheirCommandsAndDialogs) {
    show(evening(), 700, 900);
    struct Case {
        const char* control;
        std::vector<std::string> sent;
        const char* dialog;
    };
    const std::vector<Case> cases{
        {"faderButtonMain", {"defaults"}, ""},
        {"faderButtonArrow", {}, "fade;"},
        {"breakButtonMain", {"spacer default"}, ""},
        {"addSongButton", {}, "add-song;"},
        {"clearQueueButton", {}, "clear;"},
        {"settingsButton-h1", {}, "item h1;"},
        {"settingsButton-hp", {}, "break hp;"},
        {"groupSettings-round-R1", {}, "round R1;"},
        {"groupSettings-social-S1", {}, "social S1;"},
        {"groupRemove-heat-H1", {"remove-heat H1"}, ""},
    };
    for (const auto& c : cases) {
        commands.sent.clear();
        root->setProperty("calls", QString());
        click(c.control);
        EXPECT_EQ(commands.sent, c.sent) << c.control;
        EXPECT_EQ(calls(), QString::fromLatin1(c.dialog)) << c.control;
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
        commands.sent.clear();
        click(m.opener);
        QQuickItem* entry = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (entry = find(m.entry)) && entry->isVisible() && entry->height() > 0; }, 3000))
            << m.entry;
        // Clicked once its opening transition is over.
        QObject* menu = root->findChild<QObject*>(QString::fromLatin1(m.menu));
        ASSERT_TRUE(menu) << m.menu;
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 3000)) << m.menu;
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(entry));
        EXPECT_EQ(commands.sent, std::vector<std::string>{m.sent}) << m.entry;
    }
}

TEST_F(QueuePanelViewTest, WorkspaceSidePanelBesideTheListFromItsWidth) {
    show(evening(), 1320, 820, true);
    ASSERT_TRUE(find("queueWorkspaceSummaryBar") && find("queueWorkspaceSummaryBar")->isVisible());
    EXPECT_FALSE(find("openWorkspaceButton")->isVisible());
    QQuickItem* side = find("queueWorkspaceSidePanel");
    ASSERT_TRUE(side);
    EXPECT_TRUE(QTest::qWaitFor([&] { return side->isVisible() && side->width() == 380; }, 3000));
    korvanta::test::saveScreenshot(*window, "queue_workspace", KORVANTA_TEST_OUTPUT_DIR);

    struct Case {
        int width;
        bool shown;
        double panelWidth;
    };
    for (const auto& c :
         std::vector<Case>{{1039, false, 0}, {1040, true, 330}, {1319, true, 330}, {1320, true, 380}}) {
        window->resize(c.width, 820);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return side->isVisible() == c.shown && (!c.shown || side->width() == c.panelWidth); },
            3000))
            << c.width;
    }
    // A queue that empties leaves the list area to the empty state.
    roomState.apply(room({}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !side->isVisible(); }, 3000));

    click("closeWorkspaceButton");
    EXPECT_FALSE(root->property("workspaceOpen").toBool());
}

// Files from the file manager, through the kit's drop target and the real
// library client against scripted replies.
class QueuePanelDropViewTest : public QueuePanelViewTest {
protected:
    void SetUp() override {
        uploads = std::make_unique<QueueUploadRun>([this] {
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
    bool gapOpenAt(int index) {
        QQuickItem* gap = find(QStringLiteral("dropGap-%1").arg(index).toUtf8().constData());
        // Fully open: its opening animation is over.
        return gap && gap->height() > 20 && gap->height() == gap->implicitHeight();
    }

    bool gapClosedAt(int index) {
        QQuickItem* gap = find(QStringLiteral("dropGap-%1").arg(index).toUtf8().constData());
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
        QQuickItem* item = find(row);
        EXPECT_TRUE(item) << row;
        QQuickItem* framed = item ? item->property("framed").value<QQuickItem*>() : nullptr;
        return framed ? framed->mapToScene(QPointF(200, framed->height() * fraction)) : QPointF();
    };

    drop.enteredItems(paths);
    drop.entered(over("queueRow-b", 0.25));
    EXPECT_EQ(controller->dropHoverIndex(), 1) << "the upper half of b: above b";
    EXPECT_TRUE(QTest::qWaitFor([&] { return gapOpenAt(1); }, 3000));
    EXPECT_EQ(controller->dropHoverNames().size(), 3);
    EXPECT_TRUE(controller->pinnedHeader().isEmpty());

    // The rows moved down by the gap; the lower half of c, wherever it is now.
    drop.updated(over("queueRow-c", 0.75));
    EXPECT_EQ(controller->dropHoverIndex(), 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gapOpenAt(3) && gapClosedAt(1); }, 3000));

    http.reply(201);
    http.reply(201);
    http.reply(500, R"({"message":"disk full"})");
    drop.performOperation(paths);
    EXPECT_EQ(controller->pendingDropIndex(), 3) << "the placeholders stand where the gap was";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return http.requests().size() == 3 && controller->uploadsRunning() == 0; }, 5000));
    EXPECT_EQ(placements(), (std::vector<std::string>{"a.mp3@3", "b.mp3@4", "c.mp3@5"}));
    QQuickItem* error = find("queueErrorText");
    ASSERT_TRUE(error);
    EXPECT_TRUE(QTest::qWaitFor([&] { return error->isVisible(); }, 3000));
    EXPECT_TRUE(error->property("text").toString().startsWith("Upload failed: "))
        << error->property("text").toString().toStdString();
}

TEST_F(QueuePanelDropViewTest, PickedFilesAreAppended) {
    show(room({track("a")}), 600, 500);
    root->setProperty("pickedFiles",
                      QVariantList{QUrl::fromLocalFile(file("b.flac")), QUrl::fromLocalFile(file("a.ogg"))});
    http.reply(201);
    http.reply(201);
    click("pickFilesButton");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return http.requests().size() == 2 && controller->uploadsRunning() == 0; }, 5000));
    EXPECT_EQ(placements(), (std::vector<std::string>{"a.ogg@end", "b.flac@end"}));
}

}  // namespace
}  // namespace korvanta::queue
