#include "platform/desktop_drop.h"
#include "platform/gui/window_drop_filter.h"
#include "ui/drop_target.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace korvanta {
namespace {

// Two targets in one window: A at (0,0) 200×200 and B at (100,0) 200×200,
// overlapping between x 100 and 200. Each records what it was told.
class DropTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        a = std::make_unique<DropTarget>(drop, window.contentItem());
        a->setSize(QSizeF(200, 200));
        b = std::make_unique<DropTarget>(drop, window.contentItem());
        b->setPosition(QPointF(100, 0));
        b->setSize(QSizeF(200, 200));
        record(*a, logA);
        record(*b, logB);
    }

    static void record(DropTarget& target, QStringList& log) {
        QObject::connect(&target, &DropTarget::dragEntered,
                         [&log](QPointF p) { log << QStringLiteral("enter %1").arg(p.x()); });
        QObject::connect(&target, &DropTarget::dragUpdated,
                         [&log](QPointF p) { log << QStringLiteral("update %1").arg(p.x()); });
        QObject::connect(&target, &DropTarget::dragExited,
                         [&log](QPointF p) { log << QStringLiteral("exit %1").arg(p.x()); });
        QObject::connect(&target, &DropTarget::dropped, [&log](const QStringList& paths) {
            log << QStringLiteral("drop ") + paths.join(QLatin1Char(','));
        });
    }

    DesktopDrop drop;
    QQuickWindow window;
    std::unique_ptr<DropTarget> a;
    std::unique_ptr<DropTarget> b;
    QStringList logA;
    QStringList logB;
};

TEST_F(DropTargetTest, OverlappingTargetsEachFollowTheDragByTheirOwnBox) {
    drop.enteredItems({QStringLiteral("/music/01 Waltz.mp3")});
    drop.entered(QPointF(50, 50));   // in A only
    drop.updated(QPointF(150, 50));  // in both: B enters on its first update inside
    drop.updated(QPointF(250, 50));  // B only: A leaves
    EXPECT_EQ(drop.enteredPaths(), QStringList{QStringLiteral("/music/01 Waltz.mp3")});
    drop.performOperation({QStringLiteral("/music/01 Waltz.mp3"), QStringLiteral("/music/02 Tango.mp3")});

    EXPECT_EQ(logA, (QStringList{"enter 50", "update 150", "exit 250"}));
    EXPECT_EQ(logB, (QStringList{"enter 150", "update 250", "exit 250",
                                 "drop /music/01 Waltz.mp3,/music/02 Tango.mp3"}));
    EXPECT_TRUE(drop.enteredPaths().isEmpty());
}

TEST_F(DropTargetTest, StateMachineEdgeCases) {
    // An exit with no drag before goes out at (0,0) and changes no target.
    drop.exited();
    EXPECT_TRUE(logA.isEmpty());

    // A drop on a target that never saw the drag enter does nothing; the
    // right and bottom edges are outside.
    drop.entered(QPointF(300, 50));
    drop.performOperation({QStringLiteral("/x.mp3")});
    EXPECT_TRUE(logA.isEmpty());
    EXPECT_EQ(logB, (QStringList{}));

    // A cancelled drag exits the targets it was in, at the last position.
    drop.entered(QPointF(120, 199.5));
    drop.exited();
    EXPECT_EQ(logA, (QStringList{"enter 120", "exit 120"}));
    EXPECT_EQ(logB, (QStringList{"enter 120", "exit 120"}));

    // A target with no size yet (or switched off) ignores the drag and
    // keeps its status.
    logA.clear();
    a->setSize(QSizeF(0, 0));
    b->setEnabled(false);
    drop.entered(QPointF(150, 50));
    EXPECT_TRUE(logA.isEmpty());
    EXPECT_EQ(a->status(), DropTarget::Status::idle);
    EXPECT_EQ(b->status(), DropTarget::Status::idle);
}

// A tab that is not shown keeps its size and stays enabled: hidden, by
// itself or by a parent, it takes nothing dropped over its box.
TEST_F(DropTargetTest, AHiddenTargetTakesNoDrop) {
    QQuickItem tab(window.contentItem());
    tab.setSize(QSizeF(400, 300));
    DropTarget inTab(drop, &tab);
    inTab.setSize(QSizeF(400, 300));
    QStringList logTab;
    record(inTab, logTab);
    struct Case {
        const char* name;
        std::function<void(bool)> show;
    };
    const Case cases[] = {
        {"the target itself", [&](bool shown) { inTab.setVisible(shown); }},
        {"a parent of it", [&](bool shown) { tab.setVisible(shown); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logTab.clear();
        c.show(false);
        drop.entered(QPointF(350, 50));
        drop.performOperation({QStringLiteral("/x.mp3")});
        EXPECT_TRUE(logTab.isEmpty());
        EXPECT_EQ(inTab.status(), DropTarget::Status::idle);

        // Hidden in the middle of a drag: it lets the drag go, and the drop
        // is not its.
        c.show(true);
        drop.entered(QPointF(350, 50));
        c.show(false);
        drop.updated(QPointF(360, 50));
        drop.performOperation({QStringLiteral("/y.mp3")});
        EXPECT_EQ(logTab, (QStringList{"enter 350", "exit 360"}));
        EXPECT_EQ(inTab.status(), DropTarget::Status::idle);
        c.show(true);
    }
}

TEST(DesktopDropTest, AThrowingOrRemovedListenerDoesNotStopTheOthers) {
    DesktopDrop drop;
    QStringList calls;
    DesktopDrop::ListenerId second = 0;
    drop.addListener([&](const DropEvent&) {
        calls << QStringLiteral("first");
        drop.removeListener(second);
    });
    second = drop.addListener([&](const DropEvent&) { calls << QStringLiteral("second"); });
    drop.addListener([&](const DropEvent&) -> void { throw std::runtime_error("bad listener"); });
    drop.addListener([&](const DropEvent& e) { calls << dropEventTypeName(e.type); });

    drop.entered(QPointF(1, 2));
    EXPECT_EQ(calls, (QStringList{"first", "DropEnterEvent"}));
}

// The window filter over synthesized Qt drag events: the enter is accepted
// (Windows refuses the drop otherwise) and only local files are paths.
TEST(WindowDropFilterTest, FeedsTheEndpointAndAcceptsTheDrag) {
    DesktopDrop drop;
    QQuickWindow window;
    window.resize(300, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    WindowDropFilter filter(drop);
    window.installEventFilter(&filter);
    DropTarget target(drop, window.contentItem());
    target.setSize(QSizeF(300, 300));
    QStringList dropped;
    QObject::connect(&target, &DropTarget::dropped, [&](const QStringList& paths) { dropped = paths; });

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/home/ana/03 Rumba.flac")),
                  QUrl(QStringLiteral("https://example.org/x.mp3"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    EXPECT_EQ(drop.enteredPaths(), QStringList{QStringLiteral("/home/ana/03 Rumba.flac")});
    EXPECT_EQ(target.status(), DropTarget::Status::enter);

    QDragMoveEvent move(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(&window, &move);
    EXPECT_EQ(target.status(), DropTarget::Status::update);
    QDropEvent release(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(&window, &release);
    EXPECT_TRUE(release.isAccepted());
    EXPECT_EQ(dropped, QStringList{QStringLiteral("/home/ana/03 Rumba.flac")});
    EXPECT_TRUE(drop.enteredPaths().isEmpty());
}

}  // namespace
}  // namespace korvanta
