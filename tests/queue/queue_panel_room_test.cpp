#include "composition/app_container.h"
#include "composition/queue_wiring.h"
#include "composition/view_model_factory.h"
#include "screen_harness.h"
#include "screens/room/room_scope.h"
#include "screens/room/room_view_model.h"
#include "state/ui_signals.h"
#include "test_client.h"
#include "test_server.h"
#include "ui/app_shell.h"
#include "ui/route_stack.h"
#include "view_teardown.h"
#include "wait_until.h"
#include "ws/connection_controller.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

// The home screen on the real factories and container against the test
// server: the room's console holds the queue panel, whose controls reach the
// server through the app's own commands and whose rows follow the room.
class QueuePanelInTheRoom : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        client = std::make_unique<TestClient>(server.wsUrl());
        AppContainer& app = *client->app;
        // As start-up makes them: the panels and the dialogs their rows and toolbar open.
        queue = std::make_unique<QueueWiring>(app, &routes, nullptr, &dialogs);
        ViewModelFactory::Deps deps;
        deps.routes = &routes;
        deps.dialogs = &dialogs;
        deps.queuePanels = queue->panels();
        factory = std::make_unique<ViewModelFactory>(app, std::move(deps));
    }

    void TearDown() override { closeView(view); }

    void click(QQuickItem* target) { test::ScreenHarness::click(*window, target); }

    void load(int width, int height) {
        view = std::make_unique<test::ScreenHarness>(width, height);
        ASSERT_NE(view->loadHome({&shell, factory.get(), true}), nullptr);
        window = &view->window();
    }

    QQuickItem* item(const QString& name) const { return test::findVisual(*window, name); }
    bool shows(const QString& name) const {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    std::size_t queueLength() const {
        const auto room = client->app->room().value();
        return room ? room->queue.size() : 0;
    }

    TestServer server;
    std::unique_ptr<TestClient> client;
    RouteStack routes;
    DialogHost dialogs{&routes};
    std::unique_ptr<QueueWiring> queue;
    // After the panels its room scope makes controllers with.
    std::unique_ptr<ViewModelFactory> factory;
    AppShell shell{nullptr, 1.0};
    std::unique_ptr<test::ScreenHarness> view;
    QQuickWindow* window = nullptr;
};

TEST_F(QueuePanelInTheRoom, ThePanelOnScreenQueuesABreakAndIsWhereTheLibraryAims) {
    load(1400, 860);
    client->connectAs(QStringLiteral("Anna"));
    ASSERT_TRUE(client->waitForStatus(ConnectionState::Status::ready));
    client->roomCommands().createRoom("Tango");
    ASSERT_TRUE(client->waitForRoom());
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("queueToolbar")); }))
        << "the console holds the panel";
    const std::size_t before = queueLength();

    QQuickItem* add = item(QStringLiteral("breakButtonMain"));
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {},
                      add->mapToScene(QPointF(add->width() / 2, add->height() / 2)).toPoint());
    ASSERT_TRUE(waitUntil([&] { return queueLength() == before + 1; })) << "the server added the break";
    const QString id = QString::fromStdString(client->app->room().value()->queue.back().id);
    EXPECT_TRUE(waitUntil([&] { return shows(QStringLiteral("queueRow-") + id); }))
        << "the row arrives from the room state";

    // The library's fly-to-queue aims at the panel on screen: the console's,
    // then the workspace's, then the console's again.
    AppContainer& app = *client->app;
    auto anchoredIn = [&](const char* place) {
        QQuickItem* slot = item(QString::fromLatin1(place));
        auto* anchored = qobject_cast<QQuickItem*>(app.queuePanelAnchor().item());
        return slot && anchored && slot->isAncestorOf(anchored);
    };
    EXPECT_TRUE(anchoredIn("queuePanel"));
    QQuickItem* open = item(QStringLiteral("openWorkspaceButton"));
    ASSERT_NE(open, nullptr);
    QMetaObject::invokeMethod(open, "clicked");
    EXPECT_TRUE(waitUntil([&] { return anchoredIn("queuePanelWorkspace"); }));
    QMetaObject::invokeMethod(item(QStringLiteral("closeWorkspaceButton")), "clicked");
    EXPECT_TRUE(waitUntil([&] { return anchoredIn("queuePanel"); }));
}

// The places show the room's panels: the console and the narrow Queue tab
// the same controller (its collapse and follow state carry over a layout
// change), the workspace its own, and none of them is made by a place.
TEST_F(QueuePanelInTheRoom, ThePlacesShowTheRoomsPanels) {
    load(1400, 860);
    client->connectAs(QStringLiteral("Anna"));
    ASSERT_TRUE(client->waitForStatus(ConnectionState::Status::ready));
    client->roomCommands().createRoom("Tango");
    ASSERT_TRUE(client->waitForRoom());
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("queueToolbar")); }));
    RoomScope* scope = factory->roomScope();
    ASSERT_NE(scope, nullptr);
    const auto shownController = [&](const char* place) {
        QQuickItem* found = item(QString::fromLatin1(place));
        return found ? found->property("controller").value<QObject*>() : nullptr;
    };
    EXPECT_EQ(shownController("queuePanel"), scope->queue());
    EXPECT_TRUE(item(QStringLiteral("queuePanel"))->findChildren<queue::QueuePanelController*>().isEmpty());

    window->resize(800, 860);
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("roomBottomNav")); }));
    QMetaObject::invokeMethod(item(QStringLiteral("tabQueue")), "clicked");
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("queueToolbar")); }));
    EXPECT_EQ(shownController("queuePanel"), scope->queue()) << "the narrow tab carries on with it";

    window->resize(1400, 860);
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("openWorkspaceButton")); }));
    QMetaObject::invokeMethod(item(QStringLiteral("openWorkspaceButton")), "clicked");
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("queuePanelWorkspace")); }));
    EXPECT_EQ(shownController("queuePanelWorkspace"), scope->queueWorkspace());
}

// A break row's settings button in the room opens the real dialog, and its
// "Save" reaches the server.
TEST_F(QueuePanelInTheRoom, ABreakRowOpensItsSettingsAndSaveChangesTheRoom) {
    load(1400, 860);
    client->connectAs(QStringLiteral("Anna"));
    ASSERT_TRUE(client->waitForStatus(ConnectionState::Status::ready));
    client->roomCommands().createRoom("Tango");
    ASSERT_TRUE(client->waitForRoom());
    const std::size_t before = queueLength();
    client->roomCommands().addSpacerToQueue(20000, protocol::SpacerMode::silent);
    client->roomCommands().addSpacerToQueue(20000, protocol::SpacerMode::silent);
    ASSERT_TRUE(waitUntil([&] { return queueLength() == before + 2; }));
    const QString id = QString::fromStdString(client->app->room().value()->queue.back().id);
    // A row that arrives slides in first; its buttons take clicks once it has landed.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* row = item(QStringLiteral("queueRow-") + id);
        return row && row->isVisible() && row->property("shown").toDouble() == 1.0;
    }));

    // Popups are objects in the window's tree, not items.
    auto dialogOpen = [&] {
        QObject* view = window->contentItem()->findChild<QObject*>(QStringLiteral("breakSettingsDialog"));
        return view && view->property("opened").toBool();
    };
    click(item(QStringLiteral("settingsButton-") + id));
    ASSERT_TRUE(waitUntil(dialogOpen)) << "the dialog host is the panel's";
    // The break type's third choice: a clap break.
    click(test::findVisual(item(QStringLiteral("breakModes")), QStringLiteral("segment2")));
    click(item(QStringLiteral("saveButton")));

    EXPECT_TRUE(waitUntil([&] {
        const auto& room = client->app->room().value();
        if (!room) return false;
        for (const auto& queued : room->queue)
            if (queued.id == id.toStdString())
                return queued.spacer && queued.spacer->mode == protocol::SpacerMode::clap;
        return false;
    })) << "the server keeps the break's new type";
    EXPECT_TRUE(waitUntil([&] { return !dialogOpen(); })) << "Save closes";
}

}  // namespace
}  // namespace korvanta::testing
