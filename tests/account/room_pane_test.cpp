#include "account_fakes.h"
#include "fake_clock.h"
#include "screens/account/qr_code.h"
#include "screens/account/room_pane_logic.h"
#include "screens/account/room_pane_view_model.h"
#include "state/room_notifier.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvanta::account {
namespace {

using protocol::Member;
using protocol::Room;

Member member(std::string connId, std::string deviceId, bool master = false,
              std::optional<bool> online = {}) {
    Member m;
    m.userId = "u-" + connId;
    m.displayName = "Name " + connId;
    m.connId = std::move(connId);
    m.deviceId = std::move(deviceId);
    m.isMaster = master;
    m.online = online;
    return m;
}

Room room(std::vector<Member> members) {
    Room r;
    r.id = "room-1";
    r.name = "Practice";
    r.members = std::move(members);
    return r;
}

TEST(FormatLastSeenTest, AgesTruncate) {
    const std::int64_t now = 10'000'000'000;
    const struct {
        std::optional<std::int64_t> ago;
        std::optional<QString> text;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {59'999, QStringLiteral("just now")},
        {-5'000, QStringLiteral("just now")},
        {60'000, QStringLiteral("1m ago")},
        {3'599'999, QStringLiteral("59m ago")},
        {3'600'000, QStringLiteral("1h ago")},
        {86'399'999, QStringLiteral("23h ago")},
        {86'400'000, QStringLiteral("1d ago")},
        {300'000, QStringLiteral("5m ago")},
    };
    for (const auto& c : cases) {
        const auto at = c.ago ? std::optional<std::int64_t>(now - *c.ago) : std::nullopt;
        EXPECT_EQ(formatLastSeen(at, now), c.text);
    }
}

std::vector<QString> menuValues(const MemberRowView& row) {
    std::vector<QString> values;
    for (const auto& entry : row.menu) values.push_back(entry.label);
    return values;
}

TEST(MemberRowTest, MenusByRoleAndPresence) {
    const std::int64_t now = 1'000'000'000;
    const struct {
        const char* name;
        Member m;
        std::optional<std::string> self;
        std::vector<QString> labels;
    } cases[] = {
        {"otherOnline", member("c2", "d2"), std::string("c1"), {"Copy details", "Make master", "Disconnect"}},
        {"otherMaster", member("c2", "d2", true), std::string("c1"), {"Copy details", "Disconnect"}},
        {"otherOffline",
         member("c2", "d2", false, false),
         std::string("c1"),
         {"Copy details", "Remove from room"}},
        {"selfOnline", member("c1", "d1"), std::string("c1"), {"Copy details", "Make master"}},
        {"selfOfflineNoDisconnect", member("c1", "d1", false, false), std::string("c1"), {"Copy details"}},
        {"unknownConnection",
         member("c1", "d1"),
         std::nullopt,
         {"Copy details", "Make master", "Disconnect"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(menuValues(memberRowView(c.m, c.self, now)), c.labels) << c.name;
    }
}

TEST(MemberRowTest, BadgesAndOfflinePill) {
    const std::int64_t now = 1'000'000'000;
    auto m = member("c1", "d1", true, false);
    m.lastSeenAt = now - 5 * 60'000;
    m.libraryShareLevel = protocol::MemberLibraryShareLevel::write;
    const auto row = memberRowView(m, std::string("c1"), now);
    EXPECT_EQ(row.badges, (QStringList{"This device", "MASTER"}));
    EXPECT_EQ(row.shareBadge, "Library R+W");
    EXPECT_EQ(row.offlineText, QStringLiteral("offline · 5m ago"));
    EXPECT_DOUBLE_EQ(row.opacity, 0.55);

    auto noTime = member("c2", "d2", false, false);
    EXPECT_EQ(memberRowView(noTime, std::nullopt, now).offlineText, QStringLiteral("offline"));
    const auto absent = memberRowView(member("c3", "d3"), std::nullopt, now);
    EXPECT_FALSE(absent.offlineText);
    EXPECT_DOUBLE_EQ(absent.opacity, 1.0);
}

TEST(RoomPaneLogicTest, MasterRecoveryAndCounts) {
    EXPECT_EQ(memberCountText(1), "1 member");
    EXPECT_EQ(memberCountText(0), "0 members");
    EXPECT_EQ(memberCountText(2), "2 members");

    const auto twoMasters = room({member("a", "da", true), member("b", "db", true)});
    EXPECT_EQ(masterMember(twoMasters)->connId, "b");
    EXPECT_FALSE(recoveryCard(twoMasters, std::string("a")));

    EXPECT_FALSE(recoveryCard(room({}), std::string("a")));

    const auto noMaster = room({member("a", "da"), member("b", "db")});
    EXPECT_TRUE(recoveryCard(noMaster, std::string("a"))->offersButton);
    EXPECT_FALSE(recoveryCard(noMaster, std::nullopt)->offersButton);

    const auto selfOffline = room({member("a", "da", false, false)});
    const auto card = recoveryCard(selfOffline, std::string("a"));
    EXPECT_FALSE(card->offersButton);
    EXPECT_EQ(card->text,
              "No device is currently producing audio. Use a member action below to choose a master.");
}

TEST(RoomPaneLogicTest, DialogWidths) {
    const struct {
        double window;
        double members;
        double info;
        double qr;
        double tile;
    } cases[] = {{300, 260, 220, 196, 190},
                 {1000, 480, 320, 296, 260},
                 {599, 480, 320, 296, 190},
                 {600, 480, 320, 296, 260}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(membersDialogWidth(c.window), c.members);
        EXPECT_DOUBLE_EQ(infoDialogWidth(c.window), c.info);
        EXPECT_DOUBLE_EQ(infoDialogQrSize(c.window), c.qr);
        EXPECT_DOUBLE_EQ(qrTileMaxWidth(c.window), c.tile);
    }
}

TEST(RoomPaneLogicTest, LanJoinLink) {
    const std::optional<QString> lan = QStringLiteral("http://192.168.1.20:8080");
    const struct {
        const char* base;
        std::optional<QString> lan;
        const char* link;
    } cases[] = {
        {"http://127.0.0.1:8080", lan, "http://192.168.1.20:8080/join/r"},
        {"http://localhost:8080", lan, "http://192.168.1.20:8080/join/r"},
        {"http://[::1]:8080", lan, "http://192.168.1.20:8080/join/r"},
        {"http://127.0.0.1:8080", std::nullopt, "http://127.0.0.1:8080/join/r"},
        {"http://127.0.0.1:8080", QString(), "http://127.0.0.1:8080/join/r"},
        {"https://music.example.org", lan, "https://music.example.org/join/r"},
    };
    for (const auto& c : cases) EXPECT_EQ(joinLink(QString::fromUtf8(c.base), c.lan, "r"), c.link) << c.base;
}

TEST(QrCodeTest, SmallestVersionAtLevelL) {
    // 25 bytes fit version 2 (25 modules) at level L, which holds up to 32.
    const auto matrix = encodeQr(QStringLiteral("http://10.0.0.2:80/join/a"));
    EXPECT_EQ(matrix.size, 25);
    EXPECT_EQ(encodeQr(QStringLiteral("hi")).size, 21);
    // Finder pattern corners are dark.
    EXPECT_TRUE(matrix.at(0, 0));
    EXPECT_TRUE(matrix.at(24, 0));
}

class RoomPaneViewModelTest : public ::testing::Test {
protected:
    RoomPaneViewModel::Dependencies deps() {
        return {rooms,
                [this] { return connId; },
                &connection,
                [] { return QStringLiteral("http://127.0.0.1:8080"); },
                [this] { return lan; },
                &lanChanged,
                nullptr,
                commands,
                clipboard,
                clock};
    }
    testing::FakeClock clock;
    RoomNotifier rooms{clock};
    Notifier connection;
    Notifier lanChanged;
    std::optional<std::string> connId = std::string("c1");
    std::optional<QString> lan;
    testing::FakeRoomCommands commands;
    testing::FakeClipboard clipboard;
};

TEST_F(RoomPaneViewModelTest, NoRoomThenRoomWithInvite) {
    RoomPaneViewModel vm(deps());
    EXPECT_FALSE(vm.hasRoom());
    rooms.apply(room({member("c1", "d1", true), member("c2", "d2")}));
    EXPECT_TRUE(vm.hasRoom());
    EXPECT_EQ(vm.memberCountText(), "2 members");
    EXPECT_TRUE(vm.showDisconnectOthers());
    EXPECT_EQ(vm.joinLink(), "http://127.0.0.1:8080/join/room-1");
    lan = QStringLiteral("http://192.168.0.5:8080");
    Q_EMIT lanChanged.changed();
    EXPECT_EQ(vm.joinLink(), "http://192.168.0.5:8080/join/room-1");
    EXPECT_EQ(vm.serverBase(), "http://127.0.0.1:8080");
}

TEST_F(RoomPaneViewModelTest, RowsUpdateInPlaceByConnectionId) {
    RoomPaneViewModel vm(deps());
    rooms.apply(room({member("c1", "d1", true), member("c2", "d2")}));
    QSignalSpy reset(vm.members(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(vm.members(), &QAbstractItemModel::dataChanged);
    rooms.apply(room({member("c1", "d1", true), member("c2", "d2", false, false)}));
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(vm.members()->rows()[1].offlineText, QStringLiteral("offline"));
}

TEST_F(RoomPaneViewModelTest, OnlyConfirmedActionsSendAndMenusAct) {
    RoomPaneViewModel vm(deps());
    rooms.apply(room({member("c1", "d1"), member("c2", "d2")}));
    vm.leaveRoom();
    vm.closeRoomConfirmed();
    vm.disconnectOthersConfirmed();
    vm.makeThisDeviceMaster();
    EXPECT_FALSE(vm.memberAction("c2", "copy-details"));
    EXPECT_TRUE(vm.memberAction("c2", "master"));
    EXPECT_FALSE(vm.memberAction("c2", "disconnect"));
    vm.copyRoomId();
    EXPECT_EQ(commands.sent,
              (std::vector<std::string>{"leave_room", "close_room", "disconnect_others", "promote_master d1",
                                        "promote_master d2", "disconnect_member c2"}));
    ASSERT_EQ(clipboard.texts.size(), 2u);
    EXPECT_EQ(clipboard.texts[1], "room-1");
}

TEST_F(RoomPaneViewModelTest, MembersDialogShowsItsSnapshot) {
    RoomPaneViewModel vm(deps());
    rooms.apply(room({member("c1", "d1"), member("c2", "d2"), member("c3", "d3")}));
    auto members = std::make_unique<MembersDialogViewModel>();
    members->setPane(&vm);
    rooms.apply(room({member("c1", "d1")}));
    EXPECT_EQ(members->title(), "Members (3)");
    EXPECT_EQ(members->members()->count(), 3);
    EXPECT_TRUE(members->showDisconnectOthers());
    // Rows still follow this device's connection id.
    connId = std::string("c3");
    Q_EMIT connection.changed();
    EXPECT_EQ(members->members()->rows()[2].badges, QStringList{"This device"});
}

// Leaving the room takes the pane away under an open members dialog: the
// dialog keeps its rows until it closes, and its menu sends nothing.
TEST_F(RoomPaneViewModelTest, MembersDialogOutlivesItsPane) {
    auto vm = std::make_unique<RoomPaneViewModel>(deps());
    rooms.apply(room({member("c1", "d1"), member("c2", "d2")}));
    MembersDialogViewModel members;
    members.setPane(vm.get());
    vm.reset();
    EXPECT_EQ(members.pane(), nullptr);
    EXPECT_EQ(members.members()->count(), 2);
    EXPECT_FALSE(members.memberAction("c2", "master"));
    Q_EMIT connection.changed();
    EXPECT_EQ(members.members()->count(), 2);
    EXPECT_TRUE(commands.sent.empty());
}

TEST_F(RoomPaneViewModelTest, InfoDialogClosesAfterTenSecondsReArmedByAPress) {
    RoomPaneViewModel vm(deps());
    auto timer = std::make_unique<InfoDialogTimer>();
    timer->setPane(&vm);
    QSignalSpy closed(timer.get(), &InfoDialogTimer::closeRequested);
    clock.advance(9'000);
    timer->press();
    clock.advance(9'999);
    EXPECT_EQ(closed.count(), 0);
    clock.advance(1);
    EXPECT_EQ(closed.count(), 1);

    InfoDialogTimer second;
    second.setPane(&vm);
    QSignalSpy secondClosed(&second, &InfoDialogTimer::closeRequested);
    clock.advance(10'000);
    EXPECT_EQ(secondClosed.count(), 1);
}

TEST_F(RoomPaneViewModelTest, DisposedTimerNeverFires) {
    RoomPaneViewModel vm(deps());
    {
        InfoDialogTimer timer;
        timer.setPane(&vm);
    }
    clock.advance(20'000);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

}  // namespace
}  // namespace korvanta::account
