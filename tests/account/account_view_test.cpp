// The room pane, the room's dialogs, the voice dialog, the profile sheet and
// the sharing page as the app shows them: their models from the real
// view-model factory on a whole container signed in to the test server.
// Each test changes the state after the view has loaded (a member joins or
// leaves, a colour is picked, a level is chosen) and checks what the view
// shows then.

#include "../home/signed_in_app.h"
#include "screen_harness.h"
#include "screens/account/profile_view_model.h"
#include "services/update/app_update_provider.h"
#include "state/room_notifier.h"
#include "test_server_rest.h"

#include <QCborMap>
#include <QPointer>

#include <cmath>

#include <gtest/gtest.h>

namespace korvanta::account {
namespace {

using testing::SignedInApp;
using testing::waitUntil;

QQuickItem* findIn(QQuickItem* root, const QString& name) {
    return test::findVisual(root, name);
}

bool shown(QQuickItem* item) {
    return item && item->isVisible();
}

void click(QQuickWindow& window, QQuickItem* target) {
    test::ScreenHarness::click(window, target);
}

// Anna in a room "Tango" on the test server, her factory ready for views.
class AccountViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        anna = std::make_unique<SignedInApp>(server);
        ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
        ASSERT_TRUE(anna->createRoom("Tango"));
    }
    // Ben joins Anna's room; the test waits until Anna's room shows him.
    void benJoins() {
        ben = std::make_unique<SignedInApp>(server);
        ASSERT_TRUE(ben->signIn(QStringLiteral("Ben")));
        ASSERT_TRUE(ben->join(*anna));
        ASSERT_TRUE(waitUntil([&] { return anna->memberCount() == 2; }));
    }
    void benLeaves() {
        ben->client.roomCommands().leaveRoom();
        ASSERT_TRUE(waitUntil([&] { return anna->memberCount() == 1; }));
    }
    QObject* factory() { return &anna->factory(); }
    // The room pane's model belongs to the room, not to the view: made here
    // as the room scope makes it, and handed to the pane.
    QObject* paneModel() {
        if (!paneModel_) paneModel_.reset(anna->factory().roomPane(nullptr));
        return paneModel_.get();
    }

    // The pane alone, filling the harness's window, as the window's width
    // lays it out.
    QQuickItem* loadRoomPane(test::ScreenHarness& harness) {
        return harness.load(QStringLiteral(R"(
            import QtQuick
            import Korvanta.Account
            Item {
                required property QtObject paneModel
                anchors.fill: parent
                RoomPane { id: pane; anchors.fill: parent; windowWidth: Window.width; vm: parent.paneModel }
            }
        )"),
                            {{"paneModel", QVariant::fromValue(paneModel())}});
    }

    testing::TestServer server;
    testing::TestServerRest rest{server};
    std::unique_ptr<SignedInApp> anna;
    std::unique_ptr<SignedInApp> ben;
    std::unique_ptr<QObject> paneModel_;
};

TEST_F(AccountViewsTest, TheRoomPaneFollowsMembersJoiningAndLeaving) {
    test::ScreenHarness harness(420, 900);
    QQuickItem* host = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Ui
        import Korvanta.Account
        Item {
            required property QtObject paneModel
            readonly property color errorColour: Theme.error
            anchors.fill: parent
            RoomPane {
                id: pane
                anchors.fill: parent
                anchors.margins: 16
                windowWidth: Window.width
                vm: parent.paneModel
            }
        }
    )"),
                                    {{"paneModel", QVariant::fromValue(paneModel())}});
    ASSERT_NE(host, nullptr);
    QQuickItem* count = findIn(host, QStringLiteral("memberCountPill"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->property("text").toString(), "1 member");
    EXPECT_FALSE(shown(findIn(host, QStringLiteral("paneDisconnectOthers"))));
    QQuickItem* qr = findIn(host, QStringLiteral("qrCode"));
    ASSERT_NE(qr, nullptr);
    EXPECT_TRUE(qr->property("text").toString().endsWith(QStringLiteral("/join/") +
                                                         QString::fromStdString(anna->roomId())));
    EXPECT_TRUE(shown(findIn(host, QStringLiteral("roomActionsTop")))) << "a 420 px window is compact";
    QQuickItem* closeRoom =
        findIn(findIn(host, QStringLiteral("roomActionsTop")), QStringLiteral("paneCloseRoom"));
    ASSERT_NE(closeRoom, nullptr);
    EXPECT_EQ(closeRoom->property("contentColor").value<QColor>(),
              host->property("errorColour").value<QColor>())
        << "\"Close room\" in the error colour";
    EXPECT_FALSE(shown(findIn(host, QStringLiteral("roomActionsBottom"))));

    benJoins();
    const QString benRow = QStringLiteral("memberRow-") + ben->connId();
    ASSERT_TRUE(waitUntil([&] { return shown(findIn(host, benRow)); }));
    EXPECT_EQ(count->property("text").toString(), "2 members");
    EXPECT_TRUE(shown(findIn(host, QStringLiteral("paneDisconnectOthers"))));
    harness.screenshot("room-pane");

    benLeaves();
    EXPECT_TRUE(waitUntil([&] { return findIn(host, benRow) == nullptr; }));
    EXPECT_EQ(count->property("text").toString(), "1 member");
    EXPECT_FALSE(shown(findIn(host, QStringLiteral("paneDisconnectOthers"))));

    harness.window().resize(700, 900);
    EXPECT_TRUE(waitUntil([&] { return shown(findIn(host, QStringLiteral("roomActionsBottom"))); }));
    EXPECT_FALSE(shown(findIn(host, QStringLiteral("roomActionsTop"))));
}

// A member who leaves while their row's menu button holds the keyboard
// hands it on to the row that takes their place, or the one before it at
// the end, not to the window.
TEST_F(AccountViewsTest, AMemberLeavingWithTheKeyboardHandsItToTheRowInTheirPlace) {
    test::ScreenHarness harness(700, 900);
    QQuickItem* host = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Ui
        import Korvanta.Account
        Item {
            required property QtObject paneModel
            anchors.fill: parent
            RoomPane {
                id: pane
                anchors.fill: parent
                vm: parent.paneModel
            }
        }
    )"),
                                    {{"paneModel", QVariant::fromValue(paneModel())}});
    ASSERT_NE(host, nullptr);
    benJoins();
    SignedInApp cara(server);
    ASSERT_TRUE(cara.signIn(QStringLiteral("Cara")));
    ASSERT_TRUE(cara.join(*anna));
    ASSERT_TRUE(waitUntil([&] { return anna->memberCount() == 3; }));
    const auto rows = [&] {
        QList<QQuickItem*> shownRows;
        QQuickItem* column = findIn(host, QStringLiteral("memberRow-") + anna->connId())->parentItem();
        for (QQuickItem* child : column->childItems())
            if (child->objectName().startsWith(QStringLiteral("memberRow-"))) shownRows.append(child);
        return shownRows;
    };
    ASSERT_TRUE(waitUntil([&] {
        return findIn(host, QStringLiteral("memberRow-") + cara.connId()) &&
               findIn(host, QStringLiteral("memberRow-") + ben->connId());
    }));
    const auto menuOf = [&](QQuickItem* row) { return findIn(row, QStringLiteral("memberMenuButton")); };
    const auto focusedRow = [&]() -> QString {
        for (QQuickItem* up = harness.window().activeFocusItem(); up; up = up->parentItem())
            if (up->objectName().startsWith(QStringLiteral("memberRow-"))) return up->objectName();
        return QStringLiteral("none");
    };

    for (SignedInApp* leaving : {ben.get(), &cara}) {
        const QString leavingRow = QStringLiteral("memberRow-") + leaving->connId();
        SCOPED_TRACE(leavingRow.toStdString());
        const QList<QQuickItem*> before = rows();
        const qsizetype at = before.indexOf(findIn(host, leavingRow));
        ASSERT_GE(at, 0);
        const QString expected = at + 1 < before.size() ? before[at + 1]->objectName() : before[at - 1]->objectName();
        menuOf(before[at])->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_EQ(focusedRow(), leavingRow);
        const int members = anna->memberCount();
        leaving->client.roomCommands().leaveRoom();
        ASSERT_TRUE(waitUntil([&] { return anna->memberCount() == members - 1; }));
        ASSERT_TRUE(waitUntil([&] { return findIn(host, leavingRow) == nullptr; }));
        EXPECT_TRUE(waitUntil([&] { return focusedRow() == expected; }))
            << "the keyboard is on " << focusedRow().toStdString() << ", not " << expected.toStdString();
        EXPECT_EQ(harness.window().activeFocusItem()->objectName().toStdString(), "memberMenuButton");
    }
}

// In a short window the invite and the room actions lie below the fold: Tab
// onto them scrolls the pane to them, and back up again, so the keyboard's
// place is always in sight.
TEST_F(AccountViewsTest, TabScrollsThePaneToTheFocusedControl) {
    test::ScreenHarness harness(800, 420);
    QQuickItem* host = loadRoomPane(harness);
    ASSERT_NE(host, nullptr);
    QQuickItem* scroll = findIn(host, QStringLiteral("roomPaneScroll"));
    ASSERT_NE(scroll, nullptr);
    (void)harness.window().grabWindow();  // laid out, as the first frame does
    const auto inSight = [&](QQuickItem* item) {
        const QRectF box = item->mapRectToItem(scroll, QRectF(0, 0, item->width(), item->height()));
        return box.top() >= -1 && box.bottom() <= scroll->height() + 1;
    };
    QQuickItem* menu = findIn(host, QStringLiteral("memberMenuButton"));
    ASSERT_NE(menu, nullptr);
    menu->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(inSight(menu));

    for (const char* name : {"copyRoomId", "paneCloseRoom"}) {
        SCOPED_TRACE(name);
        for (int press = 0; press < 8 && harness.window().activeFocusItem()->objectName() != QLatin1String(name);
             ++press)
            harness.key(Qt::Key_Tab);
        QQuickItem* focused = harness.window().activeFocusItem();
        ASSERT_EQ(focused->objectName(), QLatin1String(name));
        EXPECT_TRUE(waitUntil([&] { return inSight(focused); })) << "Tab left it out of sight";
    }
    harness.screenshot("room-pane-tab-to-close");
    harness.key(Qt::Key_Tab, Qt::ShiftModifier);
    harness.key(Qt::Key_Tab, Qt::ShiftModifier);
    harness.key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(harness.window().activeFocusItem(), menu) << "back to the member's menu";
    EXPECT_TRUE(waitUntil([&] { return inSight(menu); })) << "Shift+Tab left it out of sight";
}

// In a narrow pane the room's id wraps beside its copy button, never under
// it, and the server's address stays inside the pane.
TEST_F(AccountViewsTest, TheRoomIdStaysBesideItsCopyButtonInANarrowPane) {
    test::ScreenHarness harness(300, 900);
    QQuickItem* host = loadRoomPane(harness);
    ASSERT_NE(host, nullptr);
    (void)harness.window().grabWindow();
    QQuickItem* id = findIn(host, QStringLiteral("roomIdText"));
    QQuickItem* copy = findIn(host, QStringLiteral("copyRoomId"));
    QQuickItem* server = findIn(host, QStringLiteral("serverText"));
    ASSERT_TRUE(id && copy && server);
    ASSERT_FALSE(id->property("text").toString().isEmpty());
    const auto drawnRight = [](QQuickItem* text) {
        return text->mapToScene(QPointF(text->property("contentWidth").toDouble(), 0)).x();
    };
    EXPECT_LE(drawnRight(id), copy->mapToScene(QPointF(0, 0)).x() + 0.5)
        << "the id runs " << drawnRight(id) - copy->mapToScene(QPointF(0, 0)).x() << " px under the button";
    EXPECT_LE(drawnRight(server), server->mapToScene(QPointF(server->width(), 0)).x() + 0.5);
    harness.screenshot("room-pane-narrow-invite");
}

// The room's dialogs as the app bar opens them, on the home screen's model.
class RoomDialogsTest : public AccountViewsTest {
protected:
    void SetUp() override {
        AccountViewsTest::SetUp();
        if (HasFatalFailure()) return;
        dialogs = harness.load(QStringLiteral(R"(
            import QtQuick
            import Korvanta.Ui
            import Korvanta.Home
            RoomDialogs {
                id: dialogs
                readonly property color errorColour: Theme.error
                anchors.fill: parent
                home: viewModels.home(dialogs)
            }
        )"),
                               {{"viewModels", QVariant::fromValue(factory())}});
        ASSERT_NE(dialogs, nullptr);
    }

    QObject* popup(const char* name) {
        return harness.window().findChild<QObject*>(QString::fromLatin1(name));
    }
    bool isShown(const char* name) {
        return waitUntil([&] {
            QObject* view = popup(name);
            return view && view->property("opened").toBool();
        });
    }
    bool gone(const char* name) {
        return waitUntil([&] { return popup(name) == nullptr; });
    }
    QQuickItem* visual(const QString& name) { return test::findVisual(harness.window(), name); }
    void click(const QString& name) { account::click(harness.window(), visual(name)); }
    void open(const char* function, QVariant argument = {}) {
        QVariant ignored;
        const bool invoked =
            argument.isValid()
                ? QMetaObject::invokeMethod(dialogs, function, Q_RETURN_ARG(QVariant, ignored),
                                            Q_ARG(QVariant, argument))
                : QMetaObject::invokeMethod(dialogs, function, Q_RETURN_ARG(QVariant, ignored));
        ASSERT_TRUE(invoked) << function;
    }
    // Frames of `type` the server has had from Anna's connection.
    qsizetype framesFromAnna(const char* type) {
        qsizetype count = 0;
        for (const auto& frame : server.receivedFrames())
            if (frame.type == QLatin1String(type) && frame.connection == 0) ++count;
        return count;
    }

    test::ScreenHarness harness{800, 640};
    QQuickItem* dialogs = nullptr;
};

// A room-wide action from the members dialog asks first, with the action's
// own name on its red yes: "Cancel" leaves the room and the members dialog
// as they were, the yes sends once and then closes the members dialog.
TEST_F(RoomDialogsTest, ARoomWideActionAsksAndTheMembersDialogClosesOnlyAfterAYes) {
    benJoins();
    struct Case {
        const char* action;
        const char* title;
        const char* yes;
        const char* sent;
    };
    // Disconnecting the others first: closing the room ends the test's room.
    const Case cases[] = {
        {"membersDisconnectOthers", "Disconnect other clients?", "Disconnect others", "disconnect_others"},
        {"membersCloseRoom", "Close this room?", "Close room", "close_room"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        open("openMembers");
        ASSERT_TRUE(isShown("membersDialog"));
        click(QString::fromLatin1(c.action));
        ASSERT_TRUE(isShown("confirmDialog"));
        EXPECT_EQ(popup("confirmDialog")->property("title").toString(), QString::fromUtf8(c.title));
        EXPECT_EQ(anna->routes().depth(), 2) << "the members dialog and its question";
        EXPECT_EQ(anna->routes().topName(), QStringLiteral("confirmation"));
        QQuickItem* yes = visual(QStringLiteral("confirmYes"));
        ASSERT_NE(yes, nullptr);
        EXPECT_EQ(yes->property("text").toString(), QString::fromUtf8(c.yes));
        EXPECT_EQ(yes->property("contentColor").value<QColor>(),
                  dialogs->property("errorColour").value<QColor>());
        if (c.sent == std::string("close_room")) harness.screenshot("room-confirm-close");

        click(QStringLiteral("confirmCancel"));
        ASSERT_TRUE(gone("confirmDialog"));
        EXPECT_TRUE(popup("membersDialog") && popup("membersDialog")->property("visible").toBool())
            << "a no leaves the members dialog open";
        EXPECT_EQ(anna->routes().topName(), QStringLiteral("members"));

        click(QString::fromLatin1(c.action));
        ASSERT_TRUE(isShown("confirmDialog"));
        click(QStringLiteral("confirmYes"));
        ASSERT_TRUE(gone("confirmDialog"));
        EXPECT_TRUE(gone("membersDialog")) << "a yes closes the members dialog";
        ASSERT_TRUE(server.waitForFrame(QString::fromLatin1(c.sent)));
        EXPECT_EQ(framesFromAnna(c.sent), 1) << "the no sent nothing, the yes once";
        EXPECT_EQ(anna->routes().depth(), 0);
    }
    EXPECT_TRUE(waitUntil([&] { return anna->roomId().empty(); })) << "the room was closed";
}

// A room-wide question is about the room it was asked in: when another
// device puts Anna out of the room while she is asked, the question goes
// unanswered and nothing is sent for a room she is no longer in.
TEST_F(RoomDialogsTest, ARoomWideQuestionClosesWhenTheRoomIsGone) {
    benJoins();
    for (const char* action : {"membersDisconnectOthers", "membersCloseRoom"}) {
        SCOPED_TRACE(action);
        if (anna->roomId().empty()) {
            anna->client.roomCommands().joinRoom(ben->roomId());
            ASSERT_TRUE(waitUntil([&] { return anna->roomId() == ben->roomId(); }));
        }
        open("openMembers");
        ASSERT_TRUE(isShown("membersDialog"));
        click(QString::fromLatin1(action));
        ASSERT_TRUE(isShown("confirmDialog"));
        ben->client.roomCommands().disconnectMember(anna->connId().toStdString());
        ASSERT_TRUE(waitUntil([&] { return anna->roomId().empty(); }));
        EXPECT_TRUE(gone("confirmDialog")) << "the question went with the room";
        QMetaObject::invokeMethod(popup("membersDialog"), "close");
        ASSERT_TRUE(gone("membersDialog"));
    }
    EXPECT_EQ(framesFromAnna("disconnect_others"), 0);
    EXPECT_EQ(framesFromAnna("close_room"), 0);
}

// The dialog opened with the room as it was: Ben leaving keeps his row
// until the dialog closes; making him master from his menu closes it.
TEST_F(RoomDialogsTest, TheMembersDialogKeepsItsRoomAndAMasterChoiceClosesIt) {
    benJoins();
    open("openMembers");
    ASSERT_TRUE(isShown("membersDialog"));
    EXPECT_EQ(popup("membersDialog")->property("title").toString(), "Members (2)");
    harness.screenshot("members-dialog");

    const QString benRow = QStringLiteral("memberRow-") + ben->connId();
    ASSERT_TRUE(visual(benRow));
    account::click(harness.window(), findIn(visual(benRow), QStringLiteral("memberMenuButton")));
    ASSERT_TRUE(waitUntil([&] { return anna->routes().topName() == QStringLiteral("member-actions"); }));
    EXPECT_EQ(anna->routes().depth(), 2) << "the dialog and the row's menu";
    ASSERT_TRUE(waitUntil([&] { return shown(visual(QStringLiteral("memberAction-master"))); }));
    {
        // The menu opens at its button, not in a corner of the window: its
        // entries lie below the button and end at its right edge.
        QQuickItem* button = findIn(visual(benRow), QStringLiteral("memberMenuButton"));
        QQuickItem* entry = visual(QStringLiteral("memberAction-copy-details"));
        ASSERT_TRUE(button && entry);
        const auto box = [](QQuickItem* at) {
            return at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
        };
        // The menu grows in from its button: measured once it has opened.
        EXPECT_TRUE(waitUntil([&] { return std::abs(box(entry).right() - box(button).right()) <= 12; }))
            << "entry ends at " << box(entry).right() << ", button at " << box(button).right();
        EXPECT_GE(box(entry).top(), box(button).bottom() - 1);
        EXPECT_LT(box(entry).top(), box(button).bottom() + 24);
    }
    harness.screenshot("member-menu");
    click(QStringLiteral("memberAction-master"));
    ASSERT_TRUE(server.waitForFrame(QStringLiteral("promote_master")));
    EXPECT_TRUE(gone("membersDialog")) << "making a master closes the dialog";
    EXPECT_EQ(anna->routes().depth(), 0);

    open("openMembers");
    ASSERT_TRUE(isShown("membersDialog"));
    benLeaves();
    EXPECT_EQ(popup("membersDialog")->property("title").toString(), "Members (2)");
    EXPECT_TRUE(visual(benRow)) << "the row stays until the dialog closes";
}

// At every window width the members dialog is its box and the frame's sides,
// never wider than a narrow window leaves it: its three actions, too wide
// for one row there, stand one under another inside it.
TEST_F(RoomDialogsTest, TheMembersDialogKeepsToItsBoxAtEveryWindowWidth) {
    benJoins();
    QObject* home = dialogs->property("home").value<QObject*>();
    ASSERT_NE(home, nullptr);
    const auto sceneBox = [](QQuickItem* at) {
        return at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
    };
    const struct {
        int window;
        double box;
    } cases[] = {{400, 312}, {520, 432}, {800, 480}, {1280, 480}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        harness.window().resize(c.window, 640);
        home->setProperty("windowWidth", c.window);
        open("openMembers");
        ASSERT_TRUE(isShown("membersDialog"));
        auto* list =
            qobject_cast<QQuickItem*>(popup("membersDialog")->property("contentItem").value<QObject*>());
        ASSERT_TRUE(list && list->parentItem());
        (void)harness.window().grabWindow();
        const QRectF frame = sceneBox(list->parentItem());
        EXPECT_NEAR(frame.width(), c.box + 2 * 24, 0.5);
        // The box leaves 44 px of the window on either side at most: less
        // the frame's 24, the dialog keeps 20 px clear of each edge.
        EXPECT_GE(frame.left(), 20 - 0.5) << "the dialog runs off the window's left";
        EXPECT_LE(frame.right(), c.window - 20 + 0.5) << "the dialog runs off the window's right";
        for (const char* action : {"membersDisconnectOthers", "membersCloseRoom", "membersDone"}) {
            QQuickItem* button = visual(QString::fromLatin1(action));
            ASSERT_NE(button, nullptr) << action;
            EXPECT_TRUE(frame.adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneBox(button)))
                << action << " lies outside the dialog";
        }
        if (c.window == 400) harness.screenshot("members-dialog-narrow");
        QMetaObject::invokeMethod(popup("membersDialog"), "close");
        ASSERT_TRUE(gone("membersDialog"));
    }
}

// More members than the window has room for: the list scrolls inside the
// dialog, under its title and above its actions, and its last row can be
// reached, rather than running on under the buttons.
TEST_F(RoomDialogsTest, AMembersListTallerThanTheWindowScrollsInsideTheDialog) {
    benJoins();
    open("openMembers");
    ASSERT_TRUE(isShown("membersDialog"));
    harness.window().resize(800, 250);
    QQuickItem* list = qobject_cast<QQuickItem*>(popup("membersDialog")->property("contentItem").value<QObject*>());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return list->height() > 0 && list->height() < list->property("contentHeight").toReal(); }))
        << "the window leaves the list less room than its rows take";
    (void)harness.window().grabWindow();
    QQuickItem* footer = visual(QStringLiteral("dialogFooter"));
    ASSERT_NE(footer, nullptr);
    const auto bottomOf = [](QQuickItem* at) { return at->mapToScene(QPointF(0, at->height())).y(); };
    EXPECT_LE(bottomOf(list), footer->mapToScene(QPointF(0, 0)).y() + 1.0);
    EXPECT_TRUE(list->clip()) << "rows scrolled out are not drawn over the title or the actions";
    EXPECT_TRUE(list->property("interactive").toBool()) << "the list can be scrolled";
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    QQuickItem* benRow = visual(QStringLiteral("memberRow-") + ben->connId());
    ASSERT_NE(benRow, nullptr);
    EXPECT_LE(bottomOf(benRow), bottomOf(list) + 1.0) << "the last row can be brought into view";
    harness.screenshot("members-dialog-short-window");
}

// Each popup's model belongs to it: made with it, on the route stack while
// it shows, and gone with it.
TEST_F(RoomDialogsTest, APopupsModelGoesWithIt) {
    struct Case {
        const char* function;
        const char* view;
        const char* model;
        const char* route;
    };
    for (const Case& c : {Case{"openMembers", "membersDialog", "model", "members"},
                          Case{"openRoomInfo", "roomInfoDialog", "model", "room-info"},
                          Case{"openAiCommand", "aiCommandDialog", "model", "ai-command"},
                          Case{"openProfile", "profileSheet", "model", "profile-sheet"}}) {
        SCOPED_TRACE(c.view);
        open(c.function);
        ASSERT_TRUE(isShown(c.view));
        QObject* view = popup(c.view);
        QPointer<QObject> model = view->property(c.model).value<QObject*>();
        ASSERT_TRUE(model);
        EXPECT_EQ(model->parent(), view);
        EXPECT_EQ(anna->routes().topName(), QString::fromLatin1(c.route));
        QMetaObject::invokeMethod(view, "close");
        ASSERT_TRUE(gone(c.view));
        EXPECT_EQ(anna->routes().depth(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(model) << "gone with its popup";
    }
}

TEST_F(RoomDialogsTest, TheRoomInfoDialogClosesOnItsTimer) {
    open("openRoomInfo");
    ASSERT_TRUE(isShown("roomInfoDialog"));
    QObject* dialog = popup("roomInfoDialog");
    EXPECT_EQ(dialog->property("title").toString(), "Tango");
    harness.screenshot("room-info");
    anna->client.clock->advance(9'999);
    EXPECT_TRUE(dialog->property("visible").toBool());
    anna->client.clock->advance(1);
    // The close itself is on the clock; only its exit animation runs in real time.
    EXPECT_TRUE(gone("roomInfoDialog"));
}

// A room named at length: the information dialog keeps its own width and
// the name wraps in its title, rather than the title widening the dialog
// across the window.
TEST_F(RoomDialogsTest, ALongRoomNameWrapsInTheRoomInfoDialogsTitle) {
    ben = std::make_unique<SignedInApp>(server);
    ASSERT_TRUE(ben->signIn(QStringLiteral("Ben")));
    const std::string name =
        "<b>Saturday</b> open practice for every class of the school, beginners to champions, in the big hall";
    ASSERT_TRUE(ben->createRoom(name));
    anna->client.roomCommands().joinRoom(ben->roomId());
    ASSERT_TRUE(waitUntil([&] { return anna->roomId() == ben->roomId(); }));

    open("openRoomInfo");
    ASSERT_TRUE(isShown("roomInfoDialog"));
    auto* dialog = qobject_cast<QQuickItem*>(popup("roomInfoDialog")->property("contentItem").value<QObject*>());
    ASSERT_NE(dialog, nullptr);
    (void)harness.window().grabWindow();
    QQuickItem* frame = dialog->parentItem();
    ASSERT_NE(frame, nullptr);
    // An 800 px window gives a 320 px box, with the dialog's own 24 px at
    // each side.
    EXPECT_LE(frame->width(), 320 + 2 * 24 + 1.0);
    QQuickItem* title = visual(QStringLiteral("dialogTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QString::fromStdString(name));
    EXPECT_GT(title->property("lineCount").toInt(), 1) << "the whole name, wrapped";
    EXPECT_LE(title->mapToScene(QPointF(title->width(), 0)).x(), frame->mapToScene(QPointF(frame->width(), 0)).x());
    harness.screenshot("room-info-long-name");
}

// In a window shorter than the invite, the invite scrolls between the title
// and "Close": the server line can be reached, nothing runs under the
// button, and a press on the invite still keeps the dialog open.
TEST_F(RoomDialogsTest, TheRoomInfoDialogScrollsInAShortWindow) {
    open("openRoomInfo");
    ASSERT_TRUE(isShown("roomInfoDialog"));
    harness.window().resize(800, 300);
    QQuickItem* view = qobject_cast<QQuickItem*>(popup("roomInfoDialog")->property("contentItem").value<QObject*>());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return view->height() > 0 && view->height() < view->property("contentHeight").toReal(); }));
    (void)harness.window().grabWindow();
    const auto bottomOf = [](QQuickItem* at) { return at->mapToScene(QPointF(0, at->height())).y(); };
    QQuickItem* footer = visual(QStringLiteral("dialogFooter"));
    ASSERT_NE(footer, nullptr);
    EXPECT_LE(bottomOf(view), footer->mapToScene(QPointF(0, 0)).y() + 1.0);
    EXPECT_TRUE(view->clip());
    EXPECT_TRUE(view->property("interactive").toBool());
    view->setProperty("contentY", view->property("contentHeight").toReal() - view->height());
    QQuickItem* server = visual(QStringLiteral("serverText"));
    ASSERT_NE(server, nullptr);
    EXPECT_LE(bottomOf(server), bottomOf(view) + 1.0) << "the server line can be brought into view";
    harness.screenshot("room-info-short-window");

    anna->client.clock->advance(9'000);
    harness.clickAt(view->mapToScene(QPointF(view->width() / 2, view->height() / 2)).toPoint());
    anna->client.clock->advance(9'000);
    EXPECT_TRUE(popup("roomInfoDialog")->property("visible").toBool()) << "the press started the 10 s anew";
}

// The voice dialog asks the server, shows the plan it got, and running the
// plan pauses the room and closes the dialog.
TEST_F(RoomDialogsTest, TheVoiceDialogShowsThePlanAndRunsIt) {
    rest.setVoiceReplies(QStringLiteral("pause"), korvanta::testing::TestServerRest::pausePlan());
    open("openAiCommand");
    ASSERT_TRUE(isShown("aiCommandDialog"));
    EXPECT_FALSE(shown(visual(QStringLiteral("planCard"))));
    visual(QStringLiteral("transcriptField"))->setProperty("text", QStringLiteral("pause"));
    click(QStringLiteral("sendButton"));
    ASSERT_TRUE(waitUntil([&] { return shown(visual(QStringLiteral("planCard"))); }));
    ASSERT_TRUE(waitUntil([&] { return shown(visual(QStringLiteral("runPlanButton"))); }));
    harness.screenshot("ai-command-plan");
    click(QStringLiteral("runPlanButton"));
    const auto frame = server.waitForFrame(QStringLiteral("set_playing"));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->object.value(QStringLiteral("playing")), QJsonValue(false));
    EXPECT_TRUE(gone("aiCommandDialog"));
}

// The field says what it takes: its label above it and the sparkle in front.
TEST_F(RoomDialogsTest, TheTranscriptFieldIsLabelledAndHasItsSparkleInFront) {
    open("openAiCommand");
    ASSERT_TRUE(isShown("aiCommandDialog"));
    QQuickItem* field = visual(QStringLiteral("transcriptField"));
    QQuickItem* label = visual(QStringLiteral("transcriptLabel"));
    QQuickItem* sparkle = visual(QStringLiteral("transcriptSparkle"));
    ASSERT_TRUE(field && label && sparkle);
    EXPECT_TRUE(shown(label));
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("Transcript"));
    EXPECT_TRUE(shown(sparkle));
    const QRectF fieldBox = field->mapRectToScene(field->boundingRect());
    EXPECT_LE(label->mapRectToScene(label->boundingRect()).bottom(), fieldBox.top());
    EXPECT_LE(sparkle->mapRectToScene(sparkle->boundingRect()).right(), fieldBox.left());
    EXPECT_EQ(field->property("placeholderText").toString(), QStringLiteral("Play a rumba"));
}

// The transcript field sends on Enter, the keypad's too, and keeps no line
// break from it.
TEST_F(RoomDialogsTest, TheTranscriptFieldSendsOnEitherEnter) {
    rest.setVoiceReplies(QStringLiteral("pause"), korvanta::testing::TestServerRest::pausePlan());
    open("openAiCommand");
    ASSERT_TRUE(isShown("aiCommandDialog"));
    QQuickItem* field = visual(QStringLiteral("transcriptField"));
    field->forceActiveFocus();
    harness.type(QStringLiteral("pause"));
    harness.key(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(waitUntil([&] { return shown(visual(QStringLiteral("planCard"))); }));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("pause"));
}

// What the user types as the dialog opens is the command: the field has the
// keyboard, so no keystroke (a space among them) lands anywhere else.
TEST_F(RoomDialogsTest, TheTranscriptFieldHasTheKeyboardAsTheDialogOpens) {
    open("openAiCommand");
    ASSERT_TRUE(isShown("aiCommandDialog"));
    QQuickItem* field = visual(QStringLiteral("transcriptField"));
    ASSERT_NE(field, nullptr);
    harness.type(QStringLiteral("pause now"));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("pause now"));
    EXPECT_TRUE(field->hasActiveFocus());
}

// Tab leaves the transcript field for the dialog's buttons and Shift+Tab
// comes back: the field takes no tab characters, so the keyboard is not
// caught in it.
TEST_F(RoomDialogsTest, TabLeavesTheTranscriptField) {
    open("openAiCommand");
    ASSERT_TRUE(isShown("aiCommandDialog"));
    QQuickItem* field = visual(QStringLiteral("transcriptField"));
    field->forceActiveFocus(Qt::TabFocusReason);
    harness.type(QStringLiteral("pause"));
    harness.key(Qt::Key_Tab);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("pause")) << "no tab character typed";
    QQuickItem* focused = harness.window().activeFocusItem();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), QStringLiteral("holdToTalk")) << "the next control has the keyboard";
    harness.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(field->hasActiveFocus()) << "Shift+Tab comes back to the field";
}

// The sheet follows the account while it is open: a swatch moves the check
// mark at once, an update that becomes available adds its item.
TEST_F(RoomDialogsTest, TheProfileSheetFollowsTheColourAndTheUpdate) {
    open("openProfile");
    ASSERT_TRUE(isShown("profileSheet"));
    EXPECT_EQ(visual(QStringLiteral("profileName"))->property("text").toString(), "Anna");
    QQuickItem* third = visual(QStringLiteral("swatch3"));
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(shown(findIn(third, QStringLiteral("swatchCheck"))));
    EXPECT_TRUE(shown(findIn(visual(QStringLiteral("swatch0")), QStringLiteral("swatchCheck"))));
    EXPECT_FALSE(shown(visual(QStringLiteral("updateItem"))));

    account::click(harness.window(), third);
    EXPECT_TRUE(waitUntil([&] { return shown(findIn(third, QStringLiteral("swatchCheck"))); }));
    EXPECT_FALSE(shown(findIn(visual(QStringLiteral("swatch0")), QStringLiteral("swatchCheck"))));

    AppUpdateState offer;
    offer.available = UpdateInfo{QStringLiteral("2.1.0"), QStringLiteral("/downloads/korvanta-2.1.0.exe")};
    anna->app().appUpdate().controller().set(offer);
    ASSERT_TRUE(waitUntil([&] { return shown(visual(QStringLiteral("updateItem"))); }));
    harness.screenshot("profile-sheet");
    EXPECT_EQ(test::opaqueHairlinesIn(harness.window().contentItem()), QStringList{});
}

// What the sheet leads to opens on the route stack: the shortcuts once the
// sheet has closed, the export's answer over the open sheet.
TEST_F(RoomDialogsTest, TheSheetsDialogsTakeTheirPlaceOnTheRouteStack) {
    open("openProfile");
    ASSERT_TRUE(isShown("profileSheet"));
    QMetaObject::invokeMethod(visual(QStringLiteral("profileSheetContent")), "openShortcuts");
    ASSERT_TRUE(isShown("shortcutsDialog"));
    EXPECT_TRUE(gone("profileSheet"));
    EXPECT_EQ(anna->routes().topName(), QStringLiteral("shortcuts"));
    EXPECT_EQ(anna->routes().depth(), 1);
    QMetaObject::invokeMethod(popup("shortcutsDialog"), "close");
    ASSERT_TRUE(gone("shortcutsDialog"));

    // An export the server refuses: its message over the open sheet.
    server.scriptReply(QStringLiteral("GET"), QStringLiteral("/api/account/export"), 500, "down");
    open("openProfile");
    ASSERT_TRUE(isShown("profileSheet"));
    auto* profile = popup("profileSheet")->property("model").value<ProfileViewModel*>();
    ASSERT_NE(profile, nullptr);
    profile->downloadMyData();
    ASSERT_TRUE(isShown("infoDialog"));
    EXPECT_EQ(popup("infoDialog")->property("title").toString(), QStringLiteral("Couldn't export your data"));
    EXPECT_EQ(anna->routes().topName(), QStringLiteral("message"));
    EXPECT_EQ(anna->routes().depth(), 2) << "the sheet stays under the answer";
    harness.screenshot("profile-export-failed");
}

// Anna's library has a three-level tree; she shares one folder by choosing
// its level, and the page shows what the server then holds.
class SharingPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        server.setUserStatePush(
            QStringLiteral("anna"),
            testing::libraryWithFolders(QStringLiteral("anna"), {{"latin", "", "Latin"},
                                                                 {"rumba", "latin", "Rumba"},
                                                                 {"slow", "rumba", "Slow rumbas"},
                                                                 {"standard", "", "Standard"}}));
        anna = std::make_unique<SignedInApp>(server);
    }
    QQuickItem* load() {
        return harness.load(QStringLiteral(R"(
            import QtQuick
            import Korvanta.Account
            Item {
                required property QtObject vms
                anchors.fill: parent
                LibraryShareSettingsPage { id: page; anchors.fill: parent; vm: parent.vms.shareSettings(page) }
            }
        )"),
                            {{"vms", QVariant::fromValue(static_cast<QObject*>(&anna->factory()))}});
    }
    QQuickItem* visual(const QString& name) { return test::findVisual(harness.window(), name); }

    testing::TestServer server;
    testing::TestServerRest rest{server};
    std::unique_ptr<SignedInApp> anna;
    test::ScreenHarness harness{640, 1100};
};

TEST_F(SharingPageTest, ChoosingAFolderLevelShowsTheServersAnswer) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    ASSERT_TRUE(anna->createRoom("Tango"));
    ASSERT_TRUE(waitUntil([&] { return anna->app().library().value() != nullptr; }));
    QQuickItem* page = load();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(shown(visual(QStringLiteral("signedOutText"))));

    // "Share specific folders" lists the tree.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* option = visual(QStringLiteral("scopeOption2"));
        return shown(option) && option->isEnabled();
    }));
    // The room's section begins with its divider, clear of the default's box
    // right above it (no folders listed between them yet).
    ASSERT_TRUE(waitUntil([&] { return shown(visual(QStringLiteral("roomSectionDivider"))); }));
    (void)harness.window().grabWindow();
    QQuickItem* box = visual(QStringLiteral("scopeOptions"));
    QQuickItem* divider = visual(QStringLiteral("roomSectionDivider"));
    ASSERT_TRUE(box && divider);
    EXPECT_GE(divider->mapToScene(QPointF(0, 0)).y(), box->mapToScene(QPointF(0, box->height())).y() + 4);

    account::click(harness.window(), visual(QStringLiteral("scopeOption2")));
    ASSERT_TRUE(waitUntil([&] { return shown(visual(QStringLiteral("folderRow-slow"))); }));
    QQuickItem* rumba = visual(QStringLiteral("folderRow-rumba"));
    ASSERT_NE(rumba, nullptr);
    EXPECT_TRUE(findIn(rumba, QStringLiteral("segment0"))->property("checked").toBool());

    account::click(harness.window(), findIn(rumba, QStringLiteral("segment1")));
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* row = visual(QStringLiteral("folderRow-rumba"));
        return row && findIn(row, QStringLiteral("segment1"))->property("checked").toBool();
    })) << "read, as the server now has it";
    EXPECT_FALSE(findIn(visual(QStringLiteral("folderRow-rumba")), QStringLiteral("segment0"))
                     ->property("checked")
                     .toBool());
    EXPECT_TRUE(waitUntil([&] { return shown(visual(QStringLiteral("roomSectionTitle"))); }));
    harness.screenshot("sharing-settings");
    EXPECT_EQ(test::opaqueHairlinesIn(harness.window().contentItem()), QStringList{});

    // Each choice's description sits right under its title, where it starts.
    for (const char* value : {"0", "1", "2"}) {
        SCOPED_TRACE(value);
        QQuickItem* radio = visual(QStringLiteral("scopeOption") + QLatin1String(value));
        QQuickItem* help = visual(QStringLiteral("scopeOptionHelp") + QLatin1String(value));
        ASSERT_TRUE(radio && help);
        auto* label = radio->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(label, nullptr);
        const double titleBottom = label->mapToScene(QPointF(0, label->height())).y();
        const double gap = help->mapToScene(QPointF(0, 0)).y() - titleBottom;
        EXPECT_GE(gap, -1.0);
        EXPECT_LE(gap, 4.0);
        // The label's box starts at the radio's mark; its text after it.
        const double titleStart = label->mapToScene(QPointF(label->property("leftPadding").toDouble(), 0)).x();
        EXPECT_NEAR(help->mapToScene(QPointF(0, 0)).x(), titleStart, 1.0);
    }
}

// A room name wider than the page wraps in the room section's title; the
// section's boxes keep to the page instead of running off its right edge.
TEST_F(SharingPageTest, ALongRoomNameKeepsTheRoomSectionInsideThePage) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    const std::string name =
        "<i>Saturday</i> open practice for every class of the school, beginners to champions, in the big hall";
    ASSERT_TRUE(anna->createRoom(name));
    ASSERT_TRUE(load());
    ASSERT_TRUE(waitUntil([&] { return shown(visual(QStringLiteral("modeOption3"))); }));
    QQuickItem* list = visual(QStringLiteral("sharingList"));
    ASSERT_NE(list, nullptr);
    const auto keepsInside = [&] {
        (void)harness.window().grabWindow();  // lays the page out as a frame would
        const double pageRight = list->mapToScene(QPointF(list->width(), 0)).x();
        for (const char* item : {"roomSectionTitle", "modeOption0", "modeOption3"}) {
            SCOPED_TRACE(item);
            QQuickItem* shownItem = visual(QLatin1String(item));
            ASSERT_NE(shownItem, nullptr);
            EXPECT_LE(shownItem->mapToScene(QPointF(shownItem->width(), 0)).x(), pageRight + 1.0);
        }
    };
    keepsInside();
    // And in a phone-wide window.
    harness.window().resize(400, 1100);
    ASSERT_TRUE(waitUntil([&] { return list->width() < 400; }));
    keepsInside();
    EXPECT_EQ(visual(QStringLiteral("roomSectionTitle"))->property("text").toString(),
              QStringLiteral("In this room: ") + QString::fromStdString(name));
    EXPECT_GT(visual(QStringLiteral("roomSectionTitle"))->property("lineCount").toInt(), 1) << "the whole name, wrapped";
    // The whole-library choice's edit switch and its line stay inside too.
    ASSERT_TRUE(waitUntil([&] { return visual(QStringLiteral("scopeOption1"))->isEnabled(); }));
    harness.click(visual(QStringLiteral("scopeOption1")));
    ASSERT_TRUE(waitUntil([&] { return shown(visual(QStringLiteral("scopeOptionWriteHelp1"))); }));
    (void)harness.window().grabWindow();
    QQuickItem* writeHelp = visual(QStringLiteral("scopeOptionWriteHelp1"));
    EXPECT_LE(writeHelp->mapToScene(QPointF(writeHelp->width(), 0)).x(),
              list->mapToScene(QPointF(list->width(), 0)).x() + 1.0);
    EXPECT_TRUE(waitUntil([&] { return shown(visual(QStringLiteral("modeOption3"))); }));
    harness.screenshot("sharing-long-room-name");
}

// The room's section goes with the room, and its place too: the page ends
// under its last folder, not a section's height of nothing further down.
TEST_F(SharingPageTest, LeavingTheRoomTakesTheRoomSectionsPlaceOffThePage) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    ASSERT_TRUE(anna->createRoom("Tango"));
    ASSERT_TRUE(load());
    ASSERT_TRUE(waitUntil([&] { return shown(visual(QStringLiteral("modeOption3"))); }));
    QQuickItem* list = visual(QStringLiteral("sharingList"));
    ASSERT_NE(list, nullptr);
    auto* footer = list->property("footerItem").value<QQuickItem*>();
    ASSERT_NE(footer, nullptr);
    ASSERT_TRUE(waitUntil([&] { return footer->height() > 200; })) << footer->height();

    anna->client.roomCommands().leaveRoom();
    ASSERT_TRUE(waitUntil([&] { return anna->roomId().empty(); }));
    EXPECT_TRUE(waitUntil([&] { return !shown(visual(QStringLiteral("roomSectionTitle"))); }));
    EXPECT_TRUE(waitUntil([&] { return footer->height() < 1; })) << footer->height();
}

// A choice the server refuses leaves the page showing what is stored: one
// option chosen, the old one, and the refusal under the list.
TEST_F(SharingPageTest, ARefusedChoiceLeavesTheStoredOptionChosen) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    ASSERT_TRUE(anna->createRoom("Tango"));
    ASSERT_TRUE(load());
    const auto option = [&](int value) { return visual(QStringLiteral("scopeOption") + QString::number(value)); };
    ASSERT_TRUE(waitUntil([&] { return shown(option(1)) && option(1)->isEnabled(); }));
    ASSERT_TRUE(option(0)->property("checked").toBool());
    server.scriptReply(QStringLiteral("PATCH"), QStringLiteral("/api/library/share-settings/default"), 403,
                       "Locked by admin");
    harness.click(option(1));
    ASSERT_TRUE(waitUntil([&] { return shown(visual(QStringLiteral("errorText"))) && option(1)->isEnabled(); }));
    EXPECT_TRUE(option(0)->property("checked").toBool()) << "the stored choice";
    EXPECT_FALSE(option(1)->property("checked").toBool()) << "the refused one is not shown as chosen";
    EXPECT_FALSE(option(2)->property("checked").toBool());
    harness.screenshot("sharing-refused-choice");

    // So does a refused edit switch.
    server.clearScriptedReplies();
    harness.click(option(1));
    ASSERT_TRUE(waitUntil([&] { return option(1)->property("checked").toBool() && option(1)->isEnabled(); }));
    QQuickItem* write = visual(QStringLiteral("scopeOptionWrite1"));
    ASSERT_TRUE(write && shown(write));
    ASSERT_FALSE(write->property("checked").toBool());
    server.scriptReply(QStringLiteral("PATCH"), QStringLiteral("/api/library/share-settings/default"), 403,
                       "Locked by admin");
    harness.click(write);
    ASSERT_TRUE(waitUntil([&] { return shown(visual(QStringLiteral("errorText"))) && write->isEnabled(); }));
    EXPECT_FALSE(write->property("checked").toBool()) << "the refused switch is not shown as on";
}

TEST_F(SharingPageTest, SignedOutSaysSoAndSigningInLoads) {
    QQuickItem* page = load();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(shown(visual(QStringLiteral("signedOutText"))));
    harness.screenshot("sharing-signed-out");
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    EXPECT_TRUE(waitUntil([&] { return !shown(visual(QStringLiteral("signedOutText"))); }));
    EXPECT_TRUE(waitUntil([&] { return shown(visual(QStringLiteral("scopeOption0"))); }));
}

}  // namespace
}  // namespace korvanta::account
