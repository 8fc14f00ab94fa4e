#include "account_fakes.h"
#include "fake_clock.h"
#include "home_window.h"
#include "screens/account/ai_command_view_model.h"
#include "screens/account/profile_view_model.h"
#include "screens/account/room_pane_view_model.h"
#include "screens/account/share_settings_view_model.h"
#include "standalone_view.h"
#include "state/room_notifier.h"
#include "wait_until.h"

#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvanta::account {
namespace {

protocol::Member member(std::string connId, std::string name, protocol::DeviceKind kind, bool master,
                        std::optional<bool> online = {}) {
    protocol::Member m;
    m.userId = "u-" + connId;
    m.displayName = std::move(name);
    m.connId = std::move(connId);
    m.deviceId = "device-" + m.connId + "-0000";
    m.deviceKind = kind;
    m.isMaster = master;
    m.online = online;
    return m;
}

// The QML warnings printed while it lives (binding loops, bad reads); the
// handler before it still sees every message.
class QmlWarnings {
public:
    QmlWarnings() {
        current_ = this;
        previous_ = qInstallMessageHandler(record);
    }
    ~QmlWarnings() {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    const QStringList& lines() const { return lines_; }

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (current_ && type == QtWarningMsg &&
            (text.contains(QLatin1String("qml")) || text.contains(QLatin1String("QML")) ||
             text.contains(QLatin1String("Binding loop"))))
            current_->lines_.append(text);
        if (current_ && current_->previous_) current_->previous_(type, context, text);
    }
    static inline QmlWarnings* current_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    QStringList lines_;
};

QObject* openDialog(QQuickItem* host) {
    QObject* dialog = host ? host->findChild<QObject*>(QStringLiteral("dialog")) : nullptr;
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return nullptr;
    QMetaObject::invokeMethod(dialog, "open");
    // Its entry transition over, so a picture shows it as the user reads it.
    EXPECT_TRUE(QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, 3000));
    return dialog;
}

class RoomViewsTest : public ::testing::Test {
protected:
    RoomViewsTest() {
        protocol::Room room;
        room.id = "8f3a2c";
        room.name = "Tuesday practice";
        auto offline = member("c3", "Bea", protocol::DeviceKind::phone, false, false);
        offline.lastSeenAt = clock.epochMs() - 5 * 60'000;
        auto shared = member("c2", "Carlos", protocol::DeviceKind::tablet, false);
        shared.libraryShareLevel = protocol::MemberLibraryShareLevel::read;
        room.members = {member("c1", "Ana", protocol::DeviceKind::desktop, true), shared, offline};
        rooms.apply(room);
    }
    RoomPaneViewModel::Dependencies deps() {
        return {rooms,
                [] { return std::optional<std::string>("c1"); },
                nullptr,
                [] { return QStringLiteral("http://127.0.0.1:8080"); },
                [] { return std::optional<QString>(QStringLiteral("http://192.168.1.20:8080")); },
                nullptr,
                nullptr,
                commands,
                clipboard,
                clock};
    }
    testing::FakeClock clock;
    RoomNotifier rooms{clock};
    testing::FakeRoomCommands commands;
    testing::FakeClipboard clipboard;
};

TEST_F(RoomViewsTest, RoomPaneShowsQrAndOfflineMember) {
    RoomPaneViewModel vm(deps());
    test::ScreenHarness harness(420, 900);
    QQuickItem* pane = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Account
        RoomPane { anchors.fill: parent; anchors.margins: 16 }
    )"),
                                    {{"vm", QVariant::fromValue<QObject*>(&vm)}});
    ASSERT_NE(pane, nullptr);
    auto* qr = pane->findChild<QObject*>(QStringLiteral("qrCode"));
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->property("text").toString(), "http://192.168.1.20:8080/join/8f3a2c");
    EXPECT_EQ(pane->findChild<QObject*>(QStringLiteral("serverText"))->property("text").toString(),
              "http://127.0.0.1:8080");
    harness.screenshot("room-pane");
}

TEST_F(RoomViewsTest, MembersDialog) {
    QmlWarnings warnings;
    RoomPaneViewModel vm(deps());
    test::ScreenHarness harness(700, 560);
    QQuickItem* host = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Account
        Item {
            required property RoomPaneViewModel vm
            anchors.fill: parent
            MembersDialog { objectName: "dialog"; pane: parent.vm; windowWidth: 700 }
        }
    )"),
                                    {{"vm", QVariant::fromValue<QObject*>(&vm)}});
    QObject* dialog = openDialog(host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), "Members (3)");
    harness.screenshot("members-dialog");
    EXPECT_TRUE(warnings.lines().isEmpty()) << warnings.lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(RoomViewsTest, RoomInfoDialogClosesOnItsTimer) {
    RoomPaneViewModel vm(deps());
    test::ScreenHarness harness(420, 640);
    QQuickItem* host = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Account
        Item {
            required property RoomPaneViewModel vm
            anchors.fill: parent
            RoomInfoDialog { objectName: "dialog"; vm: parent.vm; windowWidth: 420 }
        }
    )"),
                                    {{"vm", QVariant::fromValue<QObject*>(&vm)}});
    QObject* dialog = openDialog(host);
    ASSERT_NE(dialog, nullptr);
    harness.screenshot("room-info");
    EXPECT_TRUE(dialog->property("visible").toBool());
    clock.advance(10'000);
    // The close itself is on the clock; only its exit animation runs in real time.
    EXPECT_TRUE(testing::waitUntil([&] { return !dialog->property("visible").toBool(); }));
}

// The room's dialogs as the app bar opens them, over the room pane's model.
class RoomDialogsTest : public RoomViewsTest {
protected:
    void SetUp() override {
        dialogs = harness.load(QStringLiteral(R"(
            import QtQuick
            import Korvanta.Ui
            import Korvanta.Home
            RoomDialogs {
                id: dialogs
                required property var paneVm
                readonly property color errorColour: Theme.error
                anchors.fill: parent
                inRoom: true
                viewModels: ({ roomPane: owner => dialogs.paneVm })
            }
        )"),
                               {{"paneVm", QVariant::fromValue<QObject*>(&pane)}});
        ASSERT_NE(dialogs, nullptr);
    }

    QObject* popup(const char* name) {
        return harness.window().findChild<QObject*>(QString::fromLatin1(name));
    }
    bool shown(const char* name) {
        return testing::waitUntil([&] {
            QObject* view = popup(name);
            return view && view->property("opened").toBool();
        });
    }
    bool gone(const char* name) {
        return testing::waitUntil([&] { return popup(name) == nullptr; });
    }
    QQuickItem* button(const char* name) {
        return test::findVisual(harness.window(), QString::fromLatin1(name));
    }
    void click(const char* name) {
        QQuickItem* target = button(name);
        ASSERT_TRUE(target && target->isVisible()) << name;
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    }
    void open(const char* function) {
        QVariant ignored;
        ASSERT_TRUE(QMetaObject::invokeMethod(dialogs, function, Q_RETURN_ARG(QVariant, ignored)))
            << function;
    }

    RoomPaneViewModel pane{deps()};
    test::ScreenHarness harness{800, 640};
    QQuickItem* dialogs = nullptr;
};

// A room-wide action from the members dialog asks first, with the action's
// own name on its red yes: "Cancel" leaves the room and the members dialog
// as they were, the yes sends once and then closes the members dialog.
TEST_F(RoomDialogsTest, ARoomWideActionAsksAndTheMembersDialogClosesOnlyAfterAYes) {
    struct Case {
        const char* action;
        const char* title;
        const char* yes;
        const char* sent;
    };
    const Case cases[] = {
        {"membersCloseRoom", "Close this room?", "Close room", "close_room"},
        {"membersDisconnectOthers", "Disconnect other clients?", "Disconnect others", "disconnect_others"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        commands.sent.clear();
        open("openMembers");
        ASSERT_TRUE(shown("membersDialog"));
        click(c.action);
        ASSERT_TRUE(shown("confirmDialog"));
        EXPECT_EQ(popup("confirmDialog")->property("title").toString(), QString::fromUtf8(c.title));
        QQuickItem* yes = button("confirmYes");
        ASSERT_NE(yes, nullptr);
        EXPECT_EQ(yes->property("text").toString(), QString::fromUtf8(c.yes));
        auto* label = yes->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->property("color").value<QColor>(), dialogs->property("errorColour").value<QColor>());
        if (c.sent == std::string("close_room")) harness.screenshot("room-confirm-close");

        click("confirmCancel");
        ASSERT_TRUE(gone("confirmDialog"));
        EXPECT_TRUE(commands.sent.empty());
        EXPECT_TRUE(popup("membersDialog") && popup("membersDialog")->property("visible").toBool())
            << "a no leaves the members dialog open";

        click(c.action);
        ASSERT_TRUE(shown("confirmDialog"));
        click("confirmYes");
        ASSERT_TRUE(gone("confirmDialog"));
        EXPECT_EQ(commands.sent, std::vector<std::string>{c.sent});
        EXPECT_TRUE(gone("membersDialog")) << "a yes closes the members dialog";
    }
}

// The members dialog's model and the information dialog's timer belong to
// their dialog and go with it.
TEST_F(RoomDialogsTest, ADialogsModelGoesWithIt) {
    struct Case {
        const char* function;
        const char* view;
        const char* model;
    };
    for (const Case& c : {Case{"openMembers", "membersDialog", "dialogVm"},
                          Case{"openRoomInfo", "roomInfoDialog", "timer"}}) {
        SCOPED_TRACE(c.view);
        open(c.function);
        ASSERT_TRUE(shown(c.view));
        QObject* view = popup(c.view);
        QPointer<QObject> model = view->property(c.model).value<QObject*>();
        ASSERT_TRUE(model);
        EXPECT_EQ(model->parent(), view);
        QMetaObject::invokeMethod(view, "close");
        ASSERT_TRUE(gone(c.view));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(model) << "gone with its dialog";
    }
}

class PlanVoice final : public VoiceBackend {
public:
    bool signedIn() const override { return true; }
    QCoro::Task<VoiceTranscriptionResponse> transcribe(QString) override {
        co_return VoiceTranscriptionResponse{};
    }
    QCoro::Task<VoiceInterpretResponse> interpret(QString, std::optional<QString>, QString,
                                                  std::string) override {
        VoiceInterpretResponse response;
        response.configured = true;
        response.plan.actionType = "direct_command";
        response.plan.interpretedGoal = "Slow the music down a little";
        response.plan.userFacingReply = "Setting the speed to 95%.";
        response.plan.suggestedActionName = "set_speed";
        response.plan.suggestedParameters = R"({"speed":0.95})";
        response.plan.confidence = 0.91;
        response.toolResults = {{"read_room_state", true, std::nullopt}};
        co_return response;
    }
};

class NoRecorder final : public VoiceRecorder {
public:
    bool microphoneAvailable() override { return false; }
    QCoro::Task<> start(QString) override { co_return; }
    void stop() override {}
};

TEST_F(RoomViewsTest, AiCommandWithAPlan) {
    PlanVoice voice;
    AiCommandViewModel vm({std::make_shared<NoRecorder>(), clock, voice, rooms, commands});
    vm.setTranscript(QStringLiteral("a bit slower please"));
    vm.submit();
    ASSERT_TRUE(vm.canRunPlan());
    test::ScreenHarness harness(640, 720);
    QQuickItem* host = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Account
        Item {
            required property var vm
            anchors.fill: parent
            AiCommandDialog { objectName: "dialog"; vm: parent.vm }
        }
    )"),
                                    {{"vm", QVariant::fromValue<QObject*>(&vm)}});
    ASSERT_NE(openDialog(host), nullptr);
    harness.screenshot("ai-command-plan");
}

TEST(ProfileViewTest, ProfileSheet) {
    ProfileViewModel::Dependencies deps;
    deps.user = [] {
        return std::optional<protocol::User>(protocol::User{"u1", "Ana Ferreira", {}, true, {}});
    };
    deps.themeColor = [] { return std::optional<std::int64_t>(0xFF10B981); };
    deps.availableUpdate = [] { return std::optional<QString>(QStringLiteral("1.4.0")); };
    deps.appVersion = QStringLiteral("1.3.2+118");
    ProfileViewModel vm(deps);
    test::ScreenHarness harness(440, 860);
    QQuickItem* sheet = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Account
        ProfileSheet { width: parent.width }
    )"),
                                     {{"vm", QVariant::fromValue<QObject*>(&vm)}});
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(vm.sheetOpen());
    harness.screenshot("profile-sheet");
}

class SettledSharing final : public SharingBackend {
public:
    bool signedIn() const override { return signedInFlag; }
    QCoro::Task<ProfileShareSettings> fetchProfile() override {
        co_return ProfileShareSettings{{ShareScope::specific, false}, {{"latin", false}, {"rumba", true}}};
    }
    QCoro::Task<> setProfileDefault(ShareDefault) override { co_return; }
    QCoro::Task<> setProfileFolderShare(QString, bool) override { co_return; }
    QCoro::Task<> deleteProfileFolderShare(QString) override { co_return; }
    QCoro::Task<RoomShareSettings> fetchRoom(QString) override {
        co_return RoomShareSettings{{ShareMode::all, true}, {}};
    }
    QCoro::Task<> setRoomOverride(QString, ShareOverride) override { co_return; }
    QCoro::Task<> setRoomFolderShare(QString, QString, bool) override { co_return; }
    QCoro::Task<> deleteRoomFolderShare(QString, QString) override { co_return; }
    bool signedInFlag = true;
};

protocol::Folder folder(std::string id, std::optional<std::string> parent, std::string name, double order) {
    protocol::Folder f;
    f.id = std::move(id);
    f.parentId = std::move(parent);
    f.name = std::move(name);
    f.sortOrder = order;
    return f;
}

void runSharingPage(bool signedIn, const char* shot) {
    testing::FakeClock clock;
    RoomNotifier rooms(clock);
    protocol::Room room;
    room.id = "r1";
    room.name = "Tuesday practice";
    rooms.apply(room);
    NullableNotifier<protocol::Library> library;
    protocol::Library lib;
    lib.folders = {folder("latin", std::nullopt, "Latin", 0), folder("rumba", "latin", "Rumba", 0),
                   folder("slow", "rumba", "Slow rumbas", 0),
                   folder("standard", std::nullopt, "Standard", 1)};
    library.set(lib);
    SettledSharing sharing;
    sharing.signedInFlag = signedIn;
    ShareSettingsViewModel vm({sharing, nullptr, rooms, library});
    test::ScreenHarness harness(640, 1100);
    QQuickItem* page = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Account
        LibraryShareSettingsPage { anchors.fill: parent }
    )"),
                                    {{"vm", QVariant::fromValue<QObject*>(&vm)}});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->findChild<QObject*>(QStringLiteral("signedOutText"))->property("visible").toBool(),
              !signedIn);
    harness.screenshot(shot);
}

TEST(SharingViewTest, ThreeLevelTreeAndRoomOverride) {
    runSharingPage(true, "sharing-settings");
}

TEST(SharingViewTest, SignedOut) {
    runSharingPage(false, "sharing-signed-out");
}

}  // namespace
}  // namespace korvanta::account
