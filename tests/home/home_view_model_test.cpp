#include "screens/home/home_view_model.h"

#include "core/completion.h"
#include "fake_clock.h"
#include "home_fakes.h"
#include "screens/account/voice_logic.h"
#include "ui/snack_bar_controller.h"

#include <QLoggingCategory>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace korvanta {
namespace {

using Status = ConnectionState::Status;

TEST(HomeBodyTest, TheConnectionStateAloneChoosesTheBody) {
    struct Case {
        Status status;
        int attempt;
        bool inRoom;
        HomeBody body;
    };
    const Case cases[] = {
        {Status::idle, 0, false, HomeBody::connectForm},
        {Status::disconnected, 3, true, HomeBody::connectForm},
        {Status::connecting, 0, false, HomeBody::connecting},
        {Status::connecting, 1, false, HomeBody::reconnectCard},
        {Status::connecting, 3, true, HomeBody::reconnectCard},
        {Status::authenticating, 0, false, HomeBody::authenticating},
        {Status::authenticating, 2, false, HomeBody::reconnectCard},
        {Status::ready, 0, false, HomeBody::lobby},
        {Status::ready, 0, true, HomeBody::room},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << static_cast<int>(c.status) << " attempt " << c.attempt << " room " << c.inRoom);
        EXPECT_EQ(homeBody(c.status, c.attempt, c.inRoom), c.body);
    }
    EXPECT_EQ(reconnectAttemptText(0), QStringLiteral("First retry"));
    EXPECT_EQ(reconnectAttemptText(1), QStringLiteral("First retry"));
    EXPECT_EQ(reconnectAttemptText(3), QStringLiteral("Attempt 3"));
}

QStringList names(const std::vector<HomeAction>& actions) {
    QStringList out;
    for (HomeAction a : actions) out << homeActionName(a);
    return out;
}

TEST(HomeActionsTest, AppBarActionsByStateAndWindowWidth) {
    struct Case {
        Status status;
        bool inRoom;
        double window;
        bool signedIn;
        QStringList actions;
    };
    const Case cases[] = {
        {Status::idle, false, 1280, false, {"fullScreen"}},
        {Status::ready, false, 1280, true, {"library", "aiCommand", "fullScreen", "profile"}},
        {Status::ready, true, 600, true, {"aiCommand", "members", "leaveRoom", "fullScreen", "profile"}},
        {Status::ready, true, 599, true, {"aiCommand", "roomActions", "fullScreen", "profile"}},
        {Status::connecting, true, 1280, true, {"fullScreen", "profile"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actions.join(',').toStdString());
        EXPECT_EQ(names(homeActions(c.status, c.inRoom, isCompactWindow(c.window), c.signedIn)), c.actions);
    }
}

TEST(HomeActionsTest, BottomNavigationExactlyWhenTheRoomLaysOutNarrow) {
    // The body is the window less 20 px on each side: 940 leaves 900.
    EXPECT_FALSE(showsRoomBottomNav(Status::ready, true, 940));
    EXPECT_TRUE(showsRoomBottomNav(Status::ready, true, 939));
    EXPECT_FALSE(showsRoomBottomNav(Status::ready, false, 500));
    EXPECT_FALSE(showsRoomBottomNav(Status::connecting, true, 500));
    EXPECT_TRUE(showsRoomBottomNav(Status::ready, true, 500));
    EXPECT_EQ(membersTooltip(1), QStringLiteral("Members (1)"));
    EXPECT_EQ(fullScreenTooltip(false), QStringLiteral("Fullscreen (F11)"));
    EXPECT_EQ(fullScreenTooltip(true), QStringLiteral("Exit fullscreen (F11)"));
}

TEST(UpdateBannerTest, TextsByPhaseAndTheDismissedVersion) {
    AppUpdateState state;
    EXPECT_EQ(updateBannerText(state), QString());
    EXPECT_FALSE(state.showBanner());
    state.available = UpdateInfo{QStringLiteral("2.1.0"), QStringLiteral("/downloads/k.exe")};
    EXPECT_EQ(updateBannerText(state), QStringLiteral("Update available — Korvanta 2.1.0"));
    EXPECT_TRUE(state.showBanner());
    state.dismissedVersion = QStringLiteral("2.1.0");
    EXPECT_FALSE(state.showBanner()) << "a dismissed version is hidden while idle";
    state.phase = UpdatePhase::downloading;
    EXPECT_TRUE(state.showBanner()) << "but shows while it downloads";
    EXPECT_EQ(updateBannerText(state), QStringLiteral("Downloading update…"));
    state.progress = 0.5;
    EXPECT_EQ(updateBannerText(state), QStringLiteral("Downloading update… 50%"));
    state.progress = 0.996;
    EXPECT_EQ(updateBannerText(state), QStringLiteral("Downloading update… 100%"));
    state.phase = UpdatePhase::launching;
    EXPECT_EQ(updateBannerText(state), QStringLiteral("Starting the installer…"));
    state.phase = UpdatePhase::idle;
    state.available->version = QStringLiteral("2.2.0");
    EXPECT_TRUE(state.showBanner()) << "a newer version shows again";
}

// The home view model on plain notifiers.
class HomeViewModelTest : public ::testing::Test {
protected:
    HomeViewModel::Inputs inputs() {
        return {{&connection, [this] { return connection.value(); }},
                {&room, [this] { return room.value(); }},
                {&update, [this] { return update.value(); }}};
    }

    void setNotice(const QString& text) {
        ConnectionState state = connection.value();
        state.setNotice(text);
        connection.set(state);
    }

    testing::FakeClock clock;
    ValueNotifier<ConnectionState> connection;
    ValueNotifier<std::shared_ptr<const protocol::Room>> room;
    ValueNotifier<AppUpdateState> update;
    SnackBarController snackBars{clock};
    testing::RecordingHomeCommands commands;
};

QStringList* capturedBannerLines = nullptr;
void captureBannerLines(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (capturedBannerLines && message.startsWith(QStringLiteral("[error-banner]")))
        capturedBannerLines->append(message);
}

TEST_F(HomeViewModelTest, EachNewNoticeIsLoggedOnceAcrossRebuilds) {
    resetErrorBannerLogForTesting();
    QLoggingCategory::setFilterRules(QStringLiteral("korvanta.app.debug=true"));
    QStringList lines;
    capturedBannerLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(captureBannerLines);
    {
        HomeViewModel home(inputs(), commands, &snackBars);
        for (const char* notice : {"A", "A", "B", "A"}) setNotice(QString::fromLatin1(notice));
        // A rebuild for something else keeps the same notice quiet.
        connection.set(connection.value());
    }
    qInstallMessageHandler(previous);
    capturedBannerLines = nullptr;
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(lines, QStringList({"[error-banner] A", "[error-banner] B", "[error-banner] A"}));
}

TEST_F(HomeViewModelTest, AConfirmedUpdateThatFailsShowsOneErrorSnack) {
    AppUpdateState offer;
    offer.available = UpdateInfo{QStringLiteral("2.1.0"), QStringLiteral("/k.exe")};
    update.set(offer);
    auto gate = Completion<std::optional<QString>>::create();
    commands.updateGate = gate;
    const auto runs = [this] { return std::count(commands.sent.begin(), commands.sent.end(), "run_update"); };
    HomeViewModel home(inputs(), commands, &snackBars);
    QSignalSpy asked(&home, &HomeViewModel::updateConfirmationRequested);

    home.requestUpdate();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0][0].toString(), QStringLiteral("Update Korvanta?"));
    EXPECT_EQ(asked[0][1].toString(),
              QStringLiteral("Version 2.1.0 will download and install. The app closes and "
                             "reopens by itself when the update finishes."));
    home.answerUpdate(false);
    EXPECT_EQ(runs(), 0) << "any answer but yes is a no";

    home.answerUpdate(true);
    EXPECT_EQ(runs(), 1);
    EXPECT_FALSE(snackBars.shown());
    gate->complete(QStringLiteral("The update could not be installed."));
    EXPECT_TRUE(snackBars.shown());
    EXPECT_EQ(snackBars.message(), QStringLiteral("The update could not be installed."));
    EXPECT_EQ(snackBars.tone(), AppToast::error);

    // Not asked again while a download runs.
    offer.phase = UpdatePhase::downloading;
    update.set(offer);
    home.requestUpdate();
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(HomeViewModelTest, AnUpdateThatStartedShowsNothing) {
    AppUpdateState offer;
    offer.available = UpdateInfo{QStringLiteral("2.1.0"), QStringLiteral("/k.exe")};
    update.set(offer);
    HomeViewModel home(inputs(), commands, &snackBars);
    home.answerUpdate(true);
    EXPECT_EQ(commands.sent, std::vector<std::string>{"run_update"});
    EXPECT_FALSE(snackBars.shown());
}

TEST_F(HomeViewModelTest, BodyActionsAndBottomBarFollowTheSessionAndTheWindow) {
    HomeViewModel home(inputs(), commands, &snackBars);
    EXPECT_EQ(home.bodyName(), QStringLiteral("connect"));
    ConnectionState ready;
    ready.status = Status::ready;
    protocol::User anna;
    anna.id = "u1";
    anna.displayName = "Anna";
    ready.user = anna;
    connection.set(ready);
    EXPECT_EQ(home.bodyName(), QStringLiteral("lobby"));
    auto r = std::make_shared<protocol::Room>();
    r->name = "Tango";
    r->members.resize(2);
    room.set(r);
    EXPECT_EQ(home.bodyName(), QStringLiteral("room"));
    EXPECT_EQ(home.roomName(), QStringLiteral("Tango"));
    EXPECT_EQ(home.membersTooltip(), QStringLiteral("Members (2)"));
    home.setWindowWidth(940);
    EXPECT_FALSE(home.showBottomNav());
    home.setWindowWidth(939);
    EXPECT_TRUE(home.showBottomNav());
    home.setWindowWidth(599);
    EXPECT_TRUE(home.actions().contains(QStringLiteral("roomActions")));
}

// Each concern announces itself alone: a room push that changes only the
// member count redraws neither the body nor the actions, and a push that
// changes nothing the shell shows announces nothing.
TEST_F(HomeViewModelTest, EachConcernHasItsOwnSignal) {
    ConnectionState ready;
    ready.status = Status::ready;
    ready.user = protocol::User{"u1", "Anna", {}, {}, {}};
    connection.set(ready);
    auto r = std::make_shared<protocol::Room>();
    r->name = "Tango";
    r->members.resize(1);
    room.set(r);
    HomeViewModel home(inputs(), commands, &snackBars);
    QSignalSpy body(&home, &HomeViewModel::bodyChanged);
    QSignalSpy actions(&home, &HomeViewModel::actionsChanged);
    QSignalSpy roomSignal(&home, &HomeViewModel::roomChanged);
    QSignalSpy profile(&home, &HomeViewModel::profileChanged);
    QSignalSpy notice(&home, &HomeViewModel::noticeChanged);
    QSignalSpy layout(&home, &HomeViewModel::layoutChanged);

    auto same = std::make_shared<protocol::Room>(*r);
    same->playing = true;
    room.set(same);
    EXPECT_EQ(body.count() + actions.count() + roomSignal.count() + profile.count() + notice.count(), 0);

    auto two = std::make_shared<protocol::Room>(*r);
    two->members.resize(2);
    room.set(two);
    EXPECT_EQ(roomSignal.count(), 1);
    EXPECT_TRUE(home.membersBadgeShown());
    EXPECT_EQ(body.count() + actions.count() + profile.count() + notice.count(), 0);

    setNotice(QStringLiteral("Lost the connection."));
    EXPECT_EQ(notice.count(), 1);
    EXPECT_EQ(body.count(), 0);

    home.setWindowWidth(599);
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(actions.count(), 1) << "the room actions menu replaces members and leave";
    EXPECT_EQ(profile.count(), 1) << "the pill drops the name";
    EXPECT_EQ(home.profileLabel(), QString());
    EXPECT_EQ(home.profileTooltip(), QStringLiteral("Profile (Anna)"));
    home.setWindowWidth(598);
    EXPECT_EQ(profile.count(), 1);
    EXPECT_EQ(actions.count(), 1);

    ConnectionState pictured = ready;
    pictured.user->pictureUrl = "https://pictures.example/anna.png";
    connection.set(pictured);
    EXPECT_EQ(profile.count(), 2) << "a new picture redraws the pill";
    EXPECT_EQ(home.userPictureUrl(), QStringLiteral("https://pictures.example/anna.png"));
    connection.set(pictured);
    EXPECT_EQ(profile.count(), 2);

    QSignalSpy fullScreen(&home, &HomeViewModel::fullScreenChanged);
    home.setFullScreen(true);
    EXPECT_EQ(fullScreen.count(), 1);
    EXPECT_EQ(home.fullScreenTooltip(), QStringLiteral("Exit fullscreen (F11)"));
    EXPECT_EQ(home.fullScreenGlyph(), QStringLiteral("\ue5d1"));
}

TEST_F(HomeViewModelTest, TheShellsButtonsSendItsCommands) {
    HomeViewModel home(inputs(), commands, &snackBars);
    home.clearNotice();
    home.retryNow();
    home.leaveRoom();
    home.dismissUpdate();
    EXPECT_EQ(commands.sent,
              (std::vector<std::string>{"clear_error", "retry_now", "leave_room", "dismiss_update"}));
}

TEST(HomeDialogSizesTest, DialogWidthsFollowTheWindow) {
    const struct {
        double window;
        double confirm;
        double sheet;
        double ai;
    } cases[] = {{300, 268, 300, 268}, {1000, 420, 440, 560}, {452, 420, 440, 420}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(confirmDialogWidth(c.window), c.confirm) << c.window;
        EXPECT_DOUBLE_EQ(profileSheetWidth(c.window), c.sheet) << c.window;
        EXPECT_DOUBLE_EQ(account::aiCommandDialogWidth(c.window), c.ai) << c.window;
    }
}

}  // namespace
}  // namespace korvanta
