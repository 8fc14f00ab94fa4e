#include "fake_clock.h"
#include "library_builders.h"
#include "library_fakes.h"
#include "library_view_world.h"
#include "screen_harness.h"
#include "screens/library/library_screen_controller.h"
#include "state/library_notifier.h"
#include "ui/library_avatar.h"

#include <QQuickItem>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using testing::folder;
using testing::track;
using ViewedValue = AsyncValue<std::optional<ViewedLibraryState>>;

protocol::Library danceLibrary(std::string owner) {
    protocol::Library lib;
    lib.userId = owner;
    lib.folders = {folder("salsa", "Salsa", std::nullopt, 1), folder("cuban", "Cuban", "salsa", 1),
                   folder("waltz", "Waltz", std::nullopt, 2)};
    for (int i = 1; i <= 3; ++i) {
        lib.tracks.push_back(track({.id = "t" + std::to_string(i),
                                    .title = "Salsa song " + std::to_string(i),
                                    .folderId = "salsa",
                                    .sortOrder = double(i)}));
    }
    return lib;
}

protocol::Member member(std::string id, std::string name, protocol::MemberLibraryShareLevel level) {
    protocol::Member m;
    m.userId = std::move(id);
    m.displayName = std::move(name);
    m.libraryShareLevel = level;
    return m;
}

// The library screen in a room with Bob, who shares his library to write:
// one's own library or Bob's is shown, and rows are dragged with the mouse.
class LibraryDragViewTest : public ::testing::Test {
protected:
    LibraryDragViewTest() {
        own.set(danceLibrary("ann"));
        auto r = std::make_shared<protocol::Room>();
        r->id = "r1";
        r->members = {member("ann", "Ann", protocol::MemberLibraryShareLevel::write),
                      member("bob", "Bob", protocol::MemberLibraryShareLevel::write)};
        room.set(r);
    }

    QQuickItem* load(bool embedded = false) {
        LibraryScreenInputs in;
        in.viewed = {&own, [this] {
                         ViewedValue value;
                         value.status = ViewedValue::Status::finished;
                         if (memberShown)
                             value.value = ViewedLibraryState{bobs, "bob", "Bob", true, false, "r1"};
                         else
                             value.value = ViewedLibraryState{own.value(), "ann", "Ann", true, true, {}};
                         return value;
                     }};
        in.room = {&room, [this] { return room.value(); }};
        in.userId = {nullptr, [] { return QStringLiteral("ann"); }};
        in.ownLibrary = {&own, [this] { return own.value(); }};
        LibraryScreenTools tools{commands, dialogs, feedback};
        tools.clock = &clock;
        verbs.own = &own;
        tools.libraryCommands = &verbs;
        tools.avatarDrops = &avatars;
        controller = std::make_unique<LibraryScreenController>(in, tools);
        return harness.load(testing::kLibraryScreenQml,
                            {{QStringLiteral("controller"), QVariant::fromValue(controller.get())},
                             {QStringLiteral("embedded"), embedded}});
    }

    QQuickItem* find(const QString& name) { return testing::shownItem(harness.window().contentItem(), name); }
    static QPoint centreOf(QQuickItem* item, double yFraction = 0.5) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() * yFraction)).toPoint();
    }

    // Presses a row's drag handle, moves the mouse in steps and releases
    // it at `to`.
    void dragRow(const QString& rowName, QPoint to, const std::function<void()>& beforeRelease = {}) {
        QQuickItem* row = find(rowName);
        ASSERT_NE(row, nullptr) << rowName.toStdString();
        // A row lifts by its handle, a tile by itself.
        QQuickItem* handle = test::findVisual(row, "dragHandle");
        const QPoint from = centreOf(handle && handle->isVisible() ? handle : row);
        harness.drag(from, to, 12, test::ScreenHarness::DragEnd::hold);
        if (beforeRelease) beforeRelease();
        QTest::mouseRelease(&harness.window(), Qt::LeftButton, {}, to);
    }

    korvanta::testing::FakeClock clock;
    LibraryNotifier own;
    std::shared_ptr<const protocol::Library> bobs =
        std::make_shared<const protocol::Library>(danceLibrary("bob"));
    bool memberShown = false;
    ValueNotifier<std::shared_ptr<const protocol::Room>> room;
    LibraryAvatarDropRegistry avatars;
    testing::RecordingRoomCommands commands;
    testing::ScriptedDialogs dialogs;
    testing::RecordingFeedback feedback;
    testing::RecordingLibraryCommands verbs;
    std::unique_ptr<LibraryScreenController> controller;
    int width = 600;
    test::ScreenHarness harness{width, 720};
};

// The room's own rail beside a wide room: the pane's rail stays away, and
// a drag drops on the room rail's avatars.
class LibraryDragWideViewTest : public LibraryDragViewTest {
protected:
    LibraryDragWideViewTest() { harness.window().resize(1000, 720); }
};

TEST_F(LibraryDragWideViewTest, ATileReleasedOverAnotherTakesItsPlace) {
    ASSERT_TRUE(load());
    controller->navigation()->openFolder("salsa");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("track-tile-t1") && find("track-tile-t3"); }));
    QQuickItem* first = find("track-tile-t1");
    QQuickItem* second = find("track-tile-t2");
    const QPointF firstAt = first->mapToScene({0, 0});
    const QPointF secondAt = second->mapToScene({0, 0});
    dragRow("track-tile-t3", centreOf(first), [&] {
        // The tiles before it slide on a cell each, opening the first cell.
        EXPECT_TRUE(korvanta::testing::waitUntil([&] {
            return first->mapToScene({0, 0}) == secondAt &&
                   second->mapToScene({0, 0}).x() == secondAt.x() + (secondAt.x() - firstAt.x());
        }));
        // The tile itself, raised, follows the pointer, not a label.
        QQuickItem* proxy = test::findVisual(harness.window().contentItem(), "dragTileProxy");
        ASSERT_NE(proxy, nullptr);
        EXPECT_TRUE(proxy->isVisible());
        EXPECT_NE(test::findVisual(proxy, "track-tile-t3"), nullptr);
        EXPECT_FALSE(test::findVisual(harness.window().contentItem(), "dragProxy")->isVisible());
    });
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"updateTrack own t3 sortOrder=0"}));
}

TEST_F(LibraryDragWideViewTest, TheUploadPlaceholderIsNoPlaceOfTheTracks) {
    ASSERT_TRUE(load());
    controller->navigation()->openFolder("salsa");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("track-tile-t1") && find("track-tile-t3"); }));
    // Files about to land after the first track take the second cell:
    // t1, the placeholder, t2, t3.
    DropGeometry files;
    files.grid = true;
    files.gridPoint = {100, 50};
    files.gridWidth = 800;
    controller->uploads()->hoverEntered(files, {});
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("os-drop-phantom-tile") != nullptr; }));
    // Over the third cell: the second track's place.
    dragRow("track-tile-t3", centreOf(find("track-tile-t2")));
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"updateTrack own t3 sortOrder=1.5"}));
}

TEST_F(LibraryDragWideViewTest, ATrackDraggedOntoTheRoomRailsAvatarIsCopiedThere) {
    // Placed by the room before its music pane comes.
    QQuickItem roomAvatar(harness.window().contentItem());
    roomAvatar.setParentItem(harness.window().contentItem());
    roomAvatar.setPosition({940, 300});
    roomAvatar.setSize({56, 56});
    avatars.registerZone("bob", &roomAvatar, "write", false);
    ASSERT_TRUE(load(true));
    controller->navigation()->openFolder("salsa");
    // Wide: the tracks are tiles.
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("track-tile-t3") != nullptr; }));
    dialogs.picks = {PickResult{std::nullopt}};
    verbs.answer("fetchMemberLibrary", *bobs);
    dragRow("track-tile-t3", QPoint(960, 320));
    clock.advance(16);
    EXPECT_EQ(verbs.calls,
              (std::vector<std::string>{"fetchMemberLibrary bob@r1",
                                        "copyItems own track:t3 from=ann to=bob folder=- room=r1"}));
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_EQ(feedback.reports[0].message, QStringLiteral("Copied to Bob\u2019s library"));
}

TEST_F(LibraryDragViewTest, ATrackDraggedOntoAFolderRowMovesIntoIt) {
    ASSERT_TRUE(load());
    controller->navigation()->openFolder("salsa");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("track-t2") && find("folder-cuban"); }));
    dragRow("track-t2", centreOf(find("folder-cuban")));
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"updateTrack own t2 folder=cuban"}));
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return find("track-t2") == nullptr; }));
    EXPECT_FALSE(controller->drag()->active());
}

TEST_F(LibraryDragViewTest, ATrackDraggedOntoAMembersFolderMovesItInTheMembersLibrary) {
    memberShown = true;
    ASSERT_TRUE(load());
    controller->navigation()->openFolder("salsa");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("track-t1") && find("folder-cuban"); }));
    dragRow("track-t1", centreOf(find("folder-cuban")));
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"updateTrack bob@r1 t1 folder=cuban"}));
}

TEST_F(LibraryDragViewTest, TheBreadcrumbTakesDropsIncludingTheOpenFolder) {
    ASSERT_TRUE(load());
    controller->navigation()->openFolder("salsa");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("track-t2") && find("crumb-0"); }));
    dragRow("track-t2", centreOf(find("crumb-0")));
    dragRow("track-t2", centreOf(find("crumbDrop-root")));
    EXPECT_EQ(verbs.calls,
              (std::vector<std::string>{"updateTrack own t2 folder=salsa", "updateTrack own t2 folder=-"}));
}

TEST_F(LibraryDragViewTest, DraggingNearTheBodysBottomScrollsIt) {
    protocol::Library lib;
    lib.userId = "ann";
    for (int i = 0; i < 20; ++i)
        lib.folders.push_back(
            folder("f" + std::to_string(i), "Folder " + std::to_string(i), std::nullopt, i));
    own.set(std::move(lib));
    ASSERT_TRUE(load());
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("folder-f0") && find("folder-f5"); }));
    QQuickItem* body = find("libraryBody");
    ASSERT_NE(body, nullptr);
    const QPoint from = centreOf(test::findVisual(find("folder-f0"), "dragHandle"));
    QTest::mousePress(&harness.window(), Qt::LeftButton, {}, from);
    const int bottom = int(body->mapToScene({0, body->height()}).y()) - 10;
    for (int i = 0; i < 8; ++i) QTest::mouseMove(&harness.window(), QPoint(300, bottom - (i % 2)));
    EXPECT_GT(body->property("contentY").toDouble(), 0.0);
    // A folder that was in sight at the start is found where it scrolled to.
    const QPoint f5 = centreOf(find("folder-f5"));
    QTest::mouseMove(&harness.window(), f5);
    EXPECT_EQ(controller->drag()->armedFolderId(), QStringLiteral("f5"));
    QTest::mouseRelease(&harness.window(), Qt::LeftButton, {}, f5);
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"updateFolder own f0 parent=f5"}));
}

TEST_F(LibraryDragViewTest, AHeldHandleKeepsTheBodyStillUntilLetGo) {
    ASSERT_TRUE(load());
    controller->navigation()->openFolder("salsa");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("track-t1") != nullptr; }));
    QQuickItem* body = find("libraryBody");
    const QPoint handle = centreOf(test::findVisual(find("track-t1"), "dragHandle"));
    QTest::mousePress(&harness.window(), Qt::LeftButton, {}, handle);
    EXPECT_FALSE(body->property("interactive").toBool());
    // A click on the handle starts no drag and frees the body again.
    QTest::mouseRelease(&harness.window(), Qt::LeftButton, {}, handle);
    EXPECT_TRUE(body->property("interactive").toBool());
    EXPECT_FALSE(controller->drag()->active());
    EXPECT_TRUE(verbs.calls.empty());
}

TEST_F(LibraryDragViewTest, AFolderHeldOverAnotherForTwoSecondsReordersInstead) {
    ASSERT_TRUE(load());
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("folder-salsa") && find("folder-waltz"); }));
    const QPoint from = centreOf(test::findVisual(find("folder-waltz"), "dragHandle"));
    const QPoint salsa = centreOf(find("folder-salsa"));
    const double salsaTop = find("folder-salsa")->mapToScene({0, 0}).y();
    harness.drag(from, salsa, 6, test::ScreenHarness::DragEnd::hold);
    EXPECT_EQ(controller->drag()->armedFolderId(), QStringLiteral("salsa"));
    clock.advance(2000);
    QTest::mouseMove(&harness.window(), salsa + QPoint(4, 0));
    EXPECT_TRUE(controller->drag()->armedFolderId().isEmpty());
    // The gap opens where the held folder was: it slides down a row.
    QQuickItem* salsaRow = find("folder-salsa");
    EXPECT_TRUE(korvanta::testing::waitUntil([&] {
        return salsaRow->mapToScene({0, 0}).y() == salsaTop + salsaRow->height();
    }));
    QTest::mouseRelease(&harness.window(), Qt::LeftButton, {}, salsa + QPoint(4, 0));
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"updateFolder own waltz sortOrder=0"}));
}

TEST_F(LibraryDragViewTest, ARowReleasedOverAnotherOfItsSectionTakesItsPlace) {
    ASSERT_TRUE(load());
    controller->navigation()->openFolder("salsa");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("track-t1") && find("track-t3"); }));
    // A folder let go among the tracks stays where it was.
    dragRow("folder-cuban", centreOf(find("track-t2")));
    EXPECT_TRUE(verbs.calls.empty());
    EXPECT_FALSE(controller->drag()->active());

    QQuickItem* t2 = find("track-t2");
    QQuickItem* t3 = find("track-t3");
    const double t1Top = find("track-t1")->mapToScene({0, 0}).y();
    const double t2Top = t2->mapToScene({0, 0}).y();
    dragRow("track-t1", centreOf(t3), [&] {
        // The rows below slide up, opening the gap where the row goes.
        EXPECT_TRUE(korvanta::testing::waitUntil([&] {
            return t2->mapToScene({0, 0}).y() == t1Top && t3->mapToScene({0, 0}).y() == t2Top;
        }));
    });
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"updateTrack own t1 sortOrder=4"}));
    // Shown in its new place at once.
    QQuickItem* first = find("track-t1");
    QQuickItem* last = find("track-t3");
    ASSERT_TRUE(first && last);
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return first->y() > last->y(); }));
}

TEST_F(LibraryDragViewTest, ARowDraggedUpOpensTheGapBetweenItsNewNeighbours) {
    ASSERT_TRUE(load());
    controller->navigation()->openFolder("salsa");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("track-t1") && find("track-t3"); }));
    QQuickItem* t1 = find("track-t1");
    QQuickItem* t2 = find("track-t2");
    const double t1Top = t1->mapToScene({0, 0}).y();
    const double t2Top = t2->mapToScene({0, 0}).y();
    const double t3Top = find("track-t3")->mapToScene({0, 0}).y();
    dragRow("track-t3", centreOf(t2), [&] {
        // The second row slides down into the dragged one's place; the
        // first stays.
        EXPECT_TRUE(korvanta::testing::waitUntil([&] { return t2->mapToScene({0, 0}).y() == t3Top; }));
        EXPECT_EQ(t1->mapToScene({0, 0}).y(), t1Top);
        harness.screenshot("library_drag_reorder");
    });
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"updateTrack own t3 sortOrder=1.5"}));
    // The new order shows at once, and no row stays slid.
    QQuickItem* moved = find("track-t3");
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(korvanta::testing::waitUntil([&] {
        return moved->mapToScene({0, 0}).y() == t2Top && t2->mapToScene({0, 0}).y() == t3Top;
    }));
}

TEST_F(LibraryDragViewTest, TheDraggedRowItselfFollowsThePointer) {
    ASSERT_TRUE(load());
    controller->navigation()->openFolder("salsa");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("track-t1") && find("track-t3"); }));
    QQuickItem* t3 = find("track-t3");
    const QPoint from = centreOf(test::findVisual(t3, "dragHandle"));
    const QPointF grab = QPointF(from) - t3->mapToScene({0, 0});
    const QPoint to = centreOf(find("track-t1")) + QPoint(40, -6);
    harness.drag(from, to, 12, test::ScreenHarness::DragEnd::hold);
    ASSERT_TRUE(controller->drag()->active());

    QQuickItem* proxy = test::findVisual(harness.window().contentItem(), "dragProxy");
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(proxy->isVisible());
    // The row as the list shows it, held where the pointer took it and
    // kept to the list's column; the list's own row leaves its place empty.
    QQuickItem* lifted = test::findVisual(proxy, "track-t3");
    ASSERT_NE(lifted, nullptr);
    EXPECT_EQ(lifted->mapToScene({0, 0}), QPointF(t3->mapToScene({0, 0}).x(), to.y() - grab.y()));
    EXPECT_EQ(lifted->width(), t3->width());
    EXPECT_EQ(lifted->height(), t3->height());
    EXPECT_EQ(test::findVisual(lifted, "rowTitle")->property("text").toString(),
              QStringLiteral("Salsa song 3"));
    EXPECT_EQ(test::findVisual(lifted, "itemRow")->opacity(), 1.0);
    EXPECT_EQ(test::findVisual(t3, "itemRow")->opacity(), 0.0);
    // It answers no pointer: under it, it does not light up as hovered.
    EXPECT_FALSE(lifted->isEnabled());
    QTest::mouseMove(&harness.window(), to + QPoint(2, 0));
    EXPECT_EQ(test::findVisual(lifted, "itemRow")->property("color").value<QColor>().alpha(), 0);
    EXPECT_FALSE(test::findVisual(harness.window().contentItem(), "dragTileProxy")->isVisible());

    QTest::mouseRelease(&harness.window(), Qt::LeftButton, {}, to);
    EXPECT_FALSE(proxy->isVisible());
}

TEST_F(LibraryDragViewTest, PendingUploadRowsGoAlongWhenTheGapOpensAcrossThem) {
    ASSERT_TRUE(load());
    controller->navigation()->openFolder("salsa");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("track-t1") && find("track-t3"); }));
    // Two files about to land after the first track: t1, the placeholder,
    // t2, t3.
    DropGeometry files;
    files.y = 60;
    files.rows = {{0, 0, 56}, {1, 56, 56}, {2, 112, 56}};
    controller->uploads()->hoverEntered(files, {{false, "a.mp3"}, {false, "b.mp3"}});
    QQuickItem* gap = nullptr;
    ASSERT_TRUE(korvanta::testing::waitUntil([&] {
        gap = find("dropGap");
        return gap && gap->height() > 0 && gap->height() == gap->implicitHeight();
    }));
    QQuickItem* t2 = find("track-t2");
    QQuickItem* t3 = find("track-t3");
    const double t1Top = find("track-t1")->mapToScene({0, 0}).y();
    const auto top = [](QQuickItem* item) { return item->mapToScene({0, 0}).y(); };
    dragRow("track-t1", centreOf(t3), [&] {
        // The placeholder moves up into the dragged row's place with the
        // rows after it: each row stays whole in sight.
        EXPECT_TRUE(korvanta::testing::waitUntil([&] {
            return top(gap) == t1Top && top(t2) == t1Top + gap->height() && top(t3) == top(t2) + t2->height();
        })) << top(gap)
            << " " << top(t2) << " " << top(t3);
    });
    // Released over the last track: after it, as without the placeholder.
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"updateTrack own t1 sortOrder=4"}));
}

TEST_F(LibraryDragViewTest, ATrackDraggedOntoAnAvatarIsCopiedThere) {
    struct Case {
        const char* avatar;
        std::vector<std::string> requests;
        QString report;
    };
    const std::vector<Case> cases = {
        {"avatar-ann",
         {"copyItems own track:t3 from=ann to=ann folder=- room=r1"},
         QStringLiteral("Copied to your library")},
        {"avatar-bob",
         {"fetchMemberLibrary bob@r1", "copyItems own track:t3 from=ann to=bob folder=- room=r1"},
         QStringLiteral("Copied to Bob\u2019s library")},
    };
    ASSERT_TRUE(load());
    controller->navigation()->openFolder("salsa");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("track-t3") && find("avatar-bob"); }));
    for (const auto& k : cases) {
        verbs.calls.clear();
        feedback.reports.clear();
        dialogs.picks = {PickResult{std::nullopt}};
        if (k.requests.size() == 2) verbs.answer("fetchMemberLibrary", *bobs);
        QQuickItem* avatar = find(k.avatar);
        ASSERT_NE(avatar, nullptr);
        dragRow("track-t3", avatar->mapToScene(QPointF(28, 28)).toPoint());
        clock.advance(16);
        EXPECT_EQ(verbs.calls, k.requests) << k.avatar;
        ASSERT_EQ(feedback.reports.size(), 1u) << k.avatar;
        EXPECT_EQ(feedback.reports[0].message, k.report);
        // Hidden for one frame only.
        EXPECT_TRUE(korvanta::testing::waitUntil([&] { return find("track-t3") != nullptr; }));
    }
}

TEST_F(LibraryDragViewTest, AFolderDraggedOverTheTrashOrAnotherFolderArmsIt) {
    ASSERT_TRUE(load());
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("folder-waltz") && find("folder-salsa"); }));
    QQuickItem* handle = test::findVisual(find("folder-waltz"), "dragHandle");
    ASSERT_NE(handle, nullptr);
    const QPoint from = centreOf(handle);
    QQuickItem* trash = test::findVisual(harness.window().contentItem(), "dragTrash");
    ASSERT_NE(trash, nullptr);
    QPoint to = centreOf(trash);
    harness.drag(from, to, 12, test::ScreenHarness::DragEnd::hold);
    ASSERT_TRUE(controller->drag()->active());
    EXPECT_TRUE(controller->drag()->trashArmed());
    // Over the other folder row: that row is armed instead.
    const QPoint salsa = centreOf(find("folder-salsa"));
    QTest::mouseMove(&harness.window(), salsa);
    EXPECT_EQ(controller->drag()->armedFolderId(), QStringLiteral("salsa"));
    EXPECT_FALSE(controller->drag()->trashArmed());
    // A loaded machine can end the fade a hair short of one.
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return std::abs(trash->opacity() - 1) < 1e-6; }));
    // The dragged folder's row lies opaque over the one it is held on: the
    // names never print into each other.
    QQuickItem* proxy = test::findVisual(harness.window().contentItem(), "dragProxy");
    ASSERT_NE(proxy, nullptr);
    ASSERT_TRUE(proxy->isVisible());
    EXPECT_EQ(testing::textOf(proxy, "rowTitle"), QStringLiteral("Waltz"));
    for (QQuickItem* up = proxy; up; up = up->parentItem()) EXPECT_EQ(up->opacity(), 1.0);
    QQuickItem* surface = test::findVisual(proxy, "dragProxySurface");
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->property("color").value<QColor>().alphaF(), 1.0);
    // It steps aside, so the lit folder's name shows whole.
    QQuickItem* salsaTitle = testing::shownItem(find("folder-salsa"), "rowTitle");
    ASSERT_NE(salsaTitle, nullptr);
    const QRectF proxyBox = proxy->mapRectToScene(QRectF(0, 0, proxy->width(), proxy->height()));
    EXPECT_FALSE(proxyBox.intersects(salsaTitle->mapRectToScene(
        QRectF(0, 0, salsaTitle->property("contentWidth").toReal(), salsaTitle->height()))));
    harness.screenshot("library_drag_folder");
    QTest::mouseMove(&harness.window(), to);
    EXPECT_TRUE(controller->drag()->trashArmed());
    EXPECT_TRUE(controller->drag()->armedFolderId().isEmpty());
    dialogs.confirms = {false};
    QTest::mouseRelease(&harness.window(), Qt::LeftButton, {}, to);
    EXPECT_EQ(dialogs.shownConfirmations.size(), 1u);
    EXPECT_FALSE(controller->drag()->active());
    EXPECT_TRUE(verbs.calls.empty());
}

}  // namespace
}  // namespace korvanta::library
