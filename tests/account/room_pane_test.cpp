#include "account_fakes.h"
#include "fake_clock.h"
#include "screens/account/confirmation_model.h"
#include "screens/account/qr_code.h"
#include "screens/account/room_pane_logic.h"
#include "screens/account/room_pane_view_model.h"
#include "state/room_notifier.h"
#include "ui/route_stack.h"

#include <QCoreApplication>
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

TEST(MemberRowTest, DeviceIconsAndMenuGlyphs) {
    const std::int64_t now = 1'000'000'000;
    const struct {
        protocol::DeviceKind kind;
        const char* glyph;
    } cases[] = {{protocol::DeviceKind::phone, "\ue32c"},
                 {protocol::DeviceKind::tablet, "\ue32f"},
                 {protocol::DeviceKind::desktop, "\ue30c"}};
    for (const auto& c : cases) {
        auto m = member("c2", "d2");
        m.deviceKind = c.kind;
        EXPECT_EQ(memberRowView(m, std::string("c1"), now).iconGlyph, QString::fromUtf8(c.glyph));
    }
    const auto row = memberRowView(member("c2", "d2", false, false), std::string("c1"), now);
    ASSERT_EQ(row.menu.size(), 2u);
    EXPECT_EQ(row.menu[1].glyph, QStringLiteral("\uef66")) << "removing an offline member: person-remove";
    EXPECT_TRUE(row.menu[1].destructive);
}

class RoomPaneViewModelTest : public ::testing::Test {
protected:
    RoomPaneInputs inputs() {
        return {{&rooms, [this] { return rooms.value(); }},
                connId.watched(),
                {nullptr, [] { return QStringLiteral("http://127.0.0.1:8080"); }},
                lan.watched(),
                rejoining.watched()};
    }
    std::unique_ptr<RoomPaneViewModel> pane() {
        return std::make_unique<RoomPaneViewModel>(inputs(), commands, clock, &routes);
    }
    testing::FakeClock clock;
    RoomNotifier rooms{clock};
    testing::Settable<std::optional<std::string>> connId{std::string("c1")};
    testing::Settable<std::optional<QString>> lan;
    testing::Settable<bool> rejoining;
    testing::RecordingAccountCommands commands;
    RouteStack routes;
};

TEST_F(RoomPaneViewModelTest, NoRoomThenRoomWithInvite) {
    auto vm = pane();
    EXPECT_FALSE(vm->hasRoom());
    QSignalSpy roomSignal(vm.get(), &RoomPaneViewModel::roomChanged);
    QSignalSpy inviteSignal(vm.get(), &RoomPaneViewModel::inviteChanged);
    rooms.apply(room({member("c1", "d1", true), member("c2", "d2")}));
    EXPECT_EQ(roomSignal.count(), 1);
    EXPECT_TRUE(vm->hasRoom());
    EXPECT_EQ(vm->memberCountText(), "2 members");
    EXPECT_TRUE(vm->showDisconnectOthers());
    EXPECT_EQ(vm->joinLink(), "http://127.0.0.1:8080/join/room-1");
    lan.set(QStringLiteral("http://192.168.0.5:8080"));
    EXPECT_EQ(inviteSignal.count(), 2) << "the room, then the LAN origin";
    EXPECT_EQ(roomSignal.count(), 1) << "the LAN origin is the invite's concern only";
    EXPECT_EQ(vm->joinLink(), "http://192.168.0.5:8080/join/room-1");
    EXPECT_EQ(vm->serverBase(), "http://127.0.0.1:8080");
}

TEST_F(RoomPaneViewModelTest, TheWindowWidthDecidesCompactAndTheQrTile) {
    auto vm = pane();
    QSignalSpy layout(vm.get(), &RoomPaneViewModel::layoutChanged);
    vm->setWindowWidth(599);
    EXPECT_TRUE(vm->compact());
    EXPECT_DOUBLE_EQ(vm->qrTileWidth(), 190);
    vm->setWindowWidth(600);
    EXPECT_FALSE(vm->compact());
    EXPECT_DOUBLE_EQ(vm->qrTileWidth(), 260);
    EXPECT_EQ(layout.count(), 2);
}

TEST_F(RoomPaneViewModelTest, TheRecoveryCardFollowsThisDevicesConnection) {
    auto vm = pane();
    rooms.apply(room({member("c1", "d1"), member("c2", "d2")}));
    ASSERT_TRUE(vm->showRecovery());
    EXPECT_TRUE(vm->recoveryButton());
    QSignalSpy recovery(vm.get(), &RoomPaneViewModel::recoveryChanged);
    connId.set(std::nullopt);
    EXPECT_EQ(recovery.count(), 1);
    EXPECT_FALSE(vm->recoveryButton());
    connId.set(std::nullopt);
    EXPECT_EQ(recovery.count(), 1) << "the same card again announces nothing";
}

TEST_F(RoomPaneViewModelTest, RowsUpdateInPlaceByConnectionId) {
    auto vm = pane();
    rooms.apply(room({member("c1", "d1", true), member("c2", "d2")}));
    QSignalSpy reset(vm->members(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(vm->members(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(vm->members(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(vm->members(), &QAbstractItemModel::rowsRemoved);
    rooms.apply(room({member("c1", "d1", true), member("c2", "d2", false, false)}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(vm->members()->rows()[1].offlineText, QStringLiteral("offline"));
    // A member joining and another leaving moves no other row.
    rooms.apply(room({member("c1", "d1", true), member("c3", "d3")}));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(vm->members()->count(), 2);
    EXPECT_EQ(vm->members()->rows()[1].connId, "c3");
}

// A row's menu is a list of its own, kept by the row: a member going
// offline drops "Make master" and turns "Disconnect" into "Remove from
// room" in place, so an open menu keeps its entries' delegates.
TEST_F(RoomPaneViewModelTest, ARowsMenuChangesItsEntriesInPlace) {
    auto vm = pane();
    rooms.apply(room({member("c1", "d1", true), member("c2", "d2")}));
    MemberListModel* rows = vm->members();
    const auto menuOf = [rows](int row) {
        return rows->data(rows->index(row), MemberListModel::MenuRole).value<MemberMenuModel*>();
    };
    MemberMenuModel* menu = menuOf(1);
    ASSERT_NE(menu, nullptr);
    const auto entries = [menu] {
        std::vector<QString> labels;
        for (int row = 0; row < menu->rowCount(); ++row)
            labels.push_back(menu->data(menu->index(row), MemberMenuModel::LabelRole).toString());
        return labels;
    };
    EXPECT_EQ(entries(), (std::vector<QString>{"Copy details", "Make master", "Disconnect"}));
    const QPersistentModelIndex disconnect = menu->index(2);
    QSignalSpy reset(menu, &QAbstractItemModel::modelReset);
    QSignalSpy removed(menu, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(menu, &QAbstractItemModel::dataChanged);

    rooms.apply(room({member("c1", "d1", true), member("c2", "d2", false, false)}));
    EXPECT_EQ(menuOf(1), menu) << "the row keeps its menu";
    EXPECT_EQ(entries(), (std::vector<QString>{"Copy details", "Remove from room"}));
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(disconnect.row(), 1) << "the same entry, moved up and relabelled";
    EXPECT_EQ(menu->data(disconnect, MemberMenuModel::ValueRole).toString(), "disconnect");
    EXPECT_TRUE(menu->data(disconnect, MemberMenuModel::DestructiveRole).toBool());
    EXPECT_EQ(menu->data(disconnect, MemberMenuModel::GlyphRole).toString(), QStringLiteral("\uef66"));

    // The member leaves: his menu goes with his row.
    const QPointer<MemberMenuModel> gone = menu;
    rooms.apply(room({member("c1", "d1", true)}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

TEST_F(RoomPaneViewModelTest, ActionsAndMemberMenusSendThroughTheCommands) {
    auto vm = pane();
    rooms.apply(room({member("c1", "d1"), member("c2", "d2")}));
    vm->leaveRoom();
    vm->makeThisDeviceMaster();
    vm->members()->act("c2", "copy-details");
    vm->members()->act("c2", "master");
    vm->members()->act("c2", "disconnect");
    vm->members()->act("gone", "disconnect");
    vm->copyRoomId();
    EXPECT_EQ(commands.sent, (std::vector<std::string>{"leave_room", "promote_master d1", "promote_master d2",
                                                       "disconnect_member c2"}));
    ASSERT_EQ(commands.copied.size(), 2u);
    EXPECT_TRUE(commands.copied[0].contains(QStringLiteral("c2")));
    EXPECT_EQ(commands.copied[1], "room-1");
}

TEST_F(RoomPaneViewModelTest, MembersDialogShowsItsSnapshot) {
    rooms.apply(room({member("c1", "d1"), member("c2", "d2"), member("c3", "d3")}));
    MembersDialogViewModel members(inputs(), commands, clock, &routes);
    rooms.apply(room({member("c1", "d1")}));
    EXPECT_EQ(members.title(), "Members (3)");
    EXPECT_EQ(members.members()->count(), 3);
    EXPECT_TRUE(members.showDisconnectOthers());
    // Rows still follow this device's connection id.
    connId.set(std::string("c3"));
    EXPECT_EQ(members.members()->rows()[2].badges, QStringList{"This device"});
}

// Making a member master from the members dialog closes the dialog, but
// only once the menu has gone and only while the dialog is on top.
TEST_F(RoomPaneViewModelTest, MakingMasterClosesTheMembersDialogOnlyWhileOnTop) {
    rooms.apply(room({member("c1", "d1"), member("c2", "d2")}));
    MembersDialogViewModel members(inputs(), commands, clock, &routes);
    QSignalSpy closing(&members, &DialogRoute::closeRequested);
    members.opened();
    members.members()->act("c2", "copy-details");
    members.members()->act("c2", "master");
    EXPECT_EQ(closing.count(), 0) << "not in the same turn as the menu's choice";
    QCoreApplication::processEvents();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(routes.depth(), 0);

    MembersDialogViewModel again(inputs(), commands, clock, &routes);
    QSignalSpy againClosing(&again, &DialogRoute::closeRequested);
    again.opened();
    const int above = routes.push(QStringLiteral("confirmation"));
    again.members()->act("c2", "master");
    QCoreApplication::processEvents();
    EXPECT_EQ(againClosing.count(), 0) << "a dialog above keeps it open";
    EXPECT_TRUE(routes.isTop(above));
    EXPECT_EQ(commands.sent, (std::vector<std::string>{"promote_master d2", "promote_master d2"}));
}

// Leaving the room under an open members dialog: the dialog keeps its rows
// until it closes, and its menus send nothing.
TEST_F(RoomPaneViewModelTest, MembersDialogOutlivesItsRoom) {
    rooms.apply(room({member("c1", "d1"), member("c2", "d2")}));
    MembersDialogViewModel members(inputs(), commands, clock, &routes);
    rooms.clear();
    EXPECT_EQ(members.members()->count(), 2);
    members.members()->act("c2", "master");
    connId.set(std::string("c2"));
    EXPECT_EQ(members.members()->count(), 2);
    EXPECT_TRUE(commands.sent.empty());
}

// A rejoin gives this device a new connection id. The members dialog open
// across it shows this device as itself all along, never as a stranger to
// disconnect; once the room is back every row carries the id the room holds
// now, so no request names a connection of before the rejoin.
TEST_F(RoomPaneViewModelTest, TheMembersDialogFollowsThisDeviceAcrossARejoin) {
    const auto same = [](Member m, const std::string& as) {
        m.userId = "u-" + as;
        return m;
    };
    rooms.apply(room({member("c1", "d1"), member("c2", "d2")}));
    MembersDialogViewModel members(inputs(), commands, clock, &routes);
    const auto row = [&](int i) { return members.members()->rows().at(static_cast<std::size_t>(i)); };
    ASSERT_EQ(row(0).badges, QStringList{"This device"});

    // The drop: the room is away, then the session opens a new connection.
    rejoining.set(true);
    rooms.clear();
    connId.set(std::nullopt);
    connId.set(std::string("c9"));
    EXPECT_EQ(row(0).badges, QStringList{"This device"});
    EXPECT_EQ(menuValues(row(0)), (std::vector<QString>{"Copy details", "Make master"}));
    members.members()->act("c1", "disconnect");
    EXPECT_TRUE(commands.sent.empty());

    // Back in the same room on the new connection; the other device came
    // back on a new one too.
    rooms.apply(room({same(member("c9", "d1"), "c1"), same(member("c7", "d2"), "c2")}));
    rejoining.set(false);
    ASSERT_EQ(members.members()->count(), 2);
    EXPECT_EQ(row(0).connId, "c9");
    EXPECT_EQ(row(0).badges, QStringList{"This device"});
    EXPECT_EQ(row(1).connId, "c7");
    members.members()->act("c7", "disconnect");
    EXPECT_EQ(commands.sent, std::vector<std::string>{"disconnect_member c7"});

    // The dialog keeps the room as it was for everything else; a member
    // who came back since is sent under the id the room holds now.
    rooms.apply(room({same(member("c9", "d1"), "c1"), same(member("c5", "d2"), "c2")}));
    EXPECT_EQ(row(1).connId, "c7");
    members.members()->act("c7", "disconnect");
    EXPECT_EQ(commands.sent, (std::vector<std::string>{"disconnect_member c7", "disconnect_member c5"}));
}

TEST_F(RoomPaneViewModelTest, InfoDialogClosesTenSecondsAfterTheLastPress) {
    rooms.apply(room({member("c1", "d1")}));
    RoomInfoDialogModel info(inputs(), commands, clock, &routes);
    info.opened();
    QSignalSpy closed(&info, &DialogRoute::closeRequested);
    clock.advance(9'000);
    info.press();
    clock.advance(9'999);
    EXPECT_EQ(closed.count(), 0);
    clock.advance(1);
    EXPECT_EQ(closed.count(), 1);
}

// The timer closes that dialog only, wherever it lies: a dialog opened above
// it stays.
TEST_F(RoomPaneViewModelTest, InfoDialogClosesItselfUnderAnotherDialog) {
    rooms.apply(room({member("c1", "d1")}));
    RoomInfoDialogModel info(inputs(), commands, clock, &routes);
    info.opened();
    const int above = routes.push(QStringLiteral("message"));
    QSignalSpy closed(&info, &DialogRoute::closeRequested);
    clock.advance(10'000);
    EXPECT_EQ(closed.count(), 1);
    info.closed();
    EXPECT_TRUE(routes.isTop(above));
    EXPECT_EQ(routes.depth(), 1);
}

TEST_F(RoomPaneViewModelTest, InfoDialogKeepsItsBaseAndFollowsTheLanOrigin) {
    rooms.apply(room({member("c1", "d1")}));
    RoomInfoDialogModel info(inputs(), commands, clock, &routes);
    EXPECT_EQ(info.roomName(), "Practice");
    EXPECT_EQ(info.joinLink(), "http://127.0.0.1:8080/join/room-1");
    QSignalSpy link(&info, &RoomInfoDialogModel::joinLinkChanged);
    lan.set(QStringLiteral("http://192.168.0.5:8080"));
    EXPECT_EQ(link.count(), 1);
    EXPECT_EQ(info.joinLink(), "http://192.168.0.5:8080/join/room-1");
    EXPECT_EQ(info.serverBase(), "http://127.0.0.1:8080");
    info.copyRoomId();
    EXPECT_EQ(commands.copied, std::vector<QString>{"room-1"});
}

TEST_F(RoomPaneViewModelTest, ClosedOrDisposedInfoDialogNeverFires) {
    rooms.apply(room({member("c1", "d1")}));
    {
        RoomInfoDialogModel info(inputs(), commands, clock, &routes);
        info.opened();
    }
    RoomInfoDialogModel closedOne(inputs(), commands, clock, &routes);
    closedOne.opened();
    closedOne.closed();
    EXPECT_FALSE(closedOne.timerArmed());
    clock.advance(20'000);
    EXPECT_EQ(clock.pendingTimers(), 0u);
    EXPECT_EQ(routes.depth(), 0);
}

// A yes runs the action once and then closes the dialog that asked; the
// confirmations' texts are the actions' own.
TEST_F(RoomPaneViewModelTest, ConfirmationsSendOnAYesAndCloseTheAsker) {
    rooms.apply(room({member("c1", "d1"), member("c2", "d2")}));
    const struct {
        const char* kind;
        const char* title;
        const char* label;
        const char* sent;
    } cases[] = {
        {"close-room", "Close this room?", "Close room", "close_room"},
        {"disconnect-others", "Disconnect other clients?", "Disconnect others", "disconnect_others"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        commands.sent.clear();
        MembersDialogViewModel asker(inputs(), commands, clock, &routes);
        asker.opened();
        QSignalSpy askerClosing(&asker, &DialogRoute::closeRequested);
        std::unique_ptr<ConfirmationModel> confirm(
            makeConfirmation(QString::fromLatin1(c.kind), &asker, commands, &routes, nullptr));
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(confirm->actionLabel(), QString::fromUtf8(c.label));
        EXPECT_TRUE(confirm->destructive());
        EXPECT_TRUE(commands.sent.empty()) << "asking sends nothing";
        confirm->confirm();
        EXPECT_EQ(commands.sent, std::vector<std::string>{c.sent});
        EXPECT_EQ(askerClosing.count(), 1);
    }
    EXPECT_EQ(makeConfirmation(QStringLiteral("other"), nullptr, commands, &routes, nullptr), nullptr);
}

// A room-wide question stays through a drop the connection rejoins, and
// closes unanswered once the room is gone for good.
TEST_F(RoomPaneViewModelTest, ARoomWideQuestionClosesOnlyWhenTheRoomIsGoneForGood) {
    ValueNotifier<bool> roomGone(false);
    std::unique_ptr<ConfirmationModel> confirm(makeConfirmation(
        QStringLiteral("close-room"), nullptr, commands, &routes, nullptr, watchValue(roomGone)));
    ASSERT_NE(confirm, nullptr);
    confirm->opened();
    QSignalSpy closing(confirm.get(), &DialogRoute::closeRequested);
    roomGone.set(false);  // away while the connection rejoins the room
    EXPECT_EQ(closing.count(), 0);
    roomGone.set(true);
    EXPECT_EQ(closing.count(), 1);
    EXPECT_TRUE(commands.sent.empty()) << "closing unanswered sends nothing";
}

}  // namespace
}  // namespace korvanta::account
