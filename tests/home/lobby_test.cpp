#include "screens/home/lobby_view_model.h"

#include "home_fakes.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdint>

namespace korvanta {
namespace {

TEST(LobbyTextsTest, CountsAndBreakpoints) {
    struct Case {
        int rooms;
        const char* pill;
        const char* count;
    };
    const Case cases[] = {
        {0, "No active rooms", "Standby"}, {1, "1 active room", "1 live"}, {3, "3 active rooms", "3 live"}};
    for (const Case& c : cases) {
        EXPECT_EQ(lobby::statusPillText(c.rooms), QString::fromUtf8(c.pill));
        EXPECT_EQ(lobby::roomsCountText(c.rooms), QString::fromUtf8(c.count));
    }
    struct Members {
        std::int64_t count;
        const char* text;
        bool dot;
    };
    // A negative count from the server is bad input: it reads as nobody.
    const Members members[] = {{-1, "0 users connected", false},
                               {0, "0 users connected", false},
                               {1, "1 user connected", true},
                               {2, "2 users connected", true}};
    for (const Members& m : members) {
        SCOPED_TRACE(m.count);
        EXPECT_EQ(lobby::memberCountText(m.count), QString::fromUtf8(m.text));
        EXPECT_EQ(lobby::hasMembersDot(m.count), m.dot);
    }

    EXPECT_TRUE(lobby::isWide(900));
    EXPECT_FALSE(lobby::isWide(899));
    EXPECT_EQ(lobby::emptyCardMinHeight(900), 420);
    EXPECT_EQ(lobby::emptyCardMinHeight(899), 260);
    EXPECT_TRUE(lobby::headerIsRow(720));
    EXPECT_FALSE(lobby::headerIsRow(719));
    EXPECT_TRUE(lobby::actionRowIsRow(460));
    EXPECT_FALSE(lobby::actionRowIsRow(459));
}

class LobbyTest : public ::testing::Test {
protected:
    LobbyTest() : lobbyModel({&rooms, [this] { return rooms.value(); }}, commands) {}
    // The rooms asked for, by the command that asked.
    std::vector<std::string> sent(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& line : commands.sent)
            if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
        return found;
    }

    static protocol::RoomSummary summary(const char* id, const char* name, int members) {
        protocol::RoomSummary s;
        s.id = id;
        s.name = name;
        s.memberCount = members;
        return s;
    }

    ValueNotifier<std::vector<protocol::RoomSummary>> rooms;
    testing::RecordingHomeCommands commands;
    LobbyViewModel lobbyModel;
};

TEST_F(LobbyTest, CreateTrimsIgnoresBlanksAndKeepsTheField) {
    lobbyModel.setRoomName(QStringLiteral("   "));
    lobbyModel.create();
    EXPECT_TRUE(commands.sent.empty());
    lobbyModel.setRoomName(QStringLiteral("  Tango  "));
    lobbyModel.create();
    EXPECT_EQ(sent("create_room "), std::vector<std::string>({"Tango"}));
    EXPECT_EQ(lobbyModel.roomName(), QStringLiteral("  Tango  "));
}

TEST_F(LobbyTest, JoinTakesAnIdOrInviteLinkThenClearsTheField) {
    struct Case {
        const char* input;
        const char* id;
    };
    const Case cases[] = {
        {"  r-42  ", "r-42"},
        {"https://studio.example/join/r-7", "r-7"},
        {"https://studio.example/app?room=r-8&join=r-9", "r-8"},
        {"https://studio.example/app?join=r-9", "r-9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        lobbyModel.setJoinText(QString::fromUtf8(c.input));
        EXPECT_TRUE(lobbyModel.joinById());
        EXPECT_EQ(sent("join_room ").back(), c.id);
        EXPECT_EQ(lobbyModel.joinText(), QString());
    }
    const std::size_t joined = commands.sent.size();
    lobbyModel.setJoinText(QStringLiteral("   "));
    EXPECT_FALSE(lobbyModel.joinById());
    EXPECT_EQ(commands.sent.size(), joined);
    EXPECT_EQ(lobbyModel.joinText(), QStringLiteral("   ")) << "blanks stay in the field";

    lobbyModel.setRoomName(QStringLiteral("kept"));
    lobbyModel.join(QStringLiteral("r-1"));
    EXPECT_EQ(sent("join_room ").back(), "r-1");
    EXPECT_EQ(lobbyModel.roomName(), QStringLiteral("kept")) << "a card tap touches neither field";
    EXPECT_EQ(lobbyModel.joinText(), QStringLiteral("   "));
}

TEST_F(LobbyTest, ARoomCardWithANegativeMemberCountShowsNobody) {
    RoomListModel* model = lobbyModel.rooms();
    rooms.set({summary("a", "Alpha", -1)});
    ASSERT_EQ(model->rowCount(), 1);
    const QModelIndex card = model->index(0);
    EXPECT_EQ(model->data(card, RoomListModel::MemberTextRole).toString(),
              QStringLiteral("0 users connected"));
    EXPECT_EQ(model->data(card, RoomListModel::MemberCountRole).toInt(), 0);
    EXPECT_FALSE(model->data(card, RoomListModel::LiveRole).toBool());
}

TEST_F(LobbyTest, TheRoomListUpdatesRowsByIdInTheServersOrder) {
    RoomListModel* model = lobbyModel.rooms();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    rooms.set({summary("a", "Alpha", 0), summary("b", "Beta", 1)});
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(lobbyModel.statusPillText(), QStringLiteral("2 active rooms"));
    EXPECT_EQ(model->data(model->index(1), RoomListModel::MemberTextRole).toString(),
              QStringLiteral("1 user connected"));
    EXPECT_TRUE(model->data(model->index(1), RoomListModel::LiveRole).toBool());
    EXPECT_FALSE(model->data(model->index(0), RoomListModel::LiveRole).toBool());

    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removes(model, &QAbstractItemModel::rowsRemoved);
    rooms.set({summary("c", "Cha", 2), summary("b", "Beta", 3)});
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(removes.size(), 1);
    EXPECT_EQ(inserts.size(), 1);
    EXPECT_EQ(changes.size(), 1) << "only Beta's count changed";
    QStringList ids;
    for (int row = 0; row < model->rowCount(); ++row)
        ids << model->data(model->index(row), RoomListModel::IdRole).toString();
    EXPECT_EQ(ids, QStringList({"c", "b"}));

    rooms.set({summary("b", "Beta", 3), summary("c", "Cha", 2)});
    ids.clear();
    for (int row = 0; row < model->rowCount(); ++row)
        ids << model->data(model->index(row), RoomListModel::IdRole).toString();
    EXPECT_EQ(ids, QStringList({"b", "c"}));
    rooms.set({});
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(lobbyModel.roomsCountText(), QStringLiteral("Standby"));
}

// The action card's field and button sit side by side from 460 px of the
// card's own width; the lobby's width alone does not decide it.
TEST_F(LobbyTest, TheActionRowFollowsTheCardsWidth) {
    QSignalSpy row(&lobbyModel, &LobbyViewModel::actionRowChanged);
    QSignalSpy layout(&lobbyModel, &LobbyViewModel::layoutChanged);
    lobbyModel.setWidth(1200);
    lobbyModel.setActionRowWidth(340);
    EXPECT_FALSE(lobbyModel.actionRowIsRow()) << "beside the rooms the card is narrow";
    lobbyModel.setWidth(800);
    lobbyModel.setActionRowWidth(760);
    EXPECT_TRUE(lobbyModel.actionRowIsRow());
    EXPECT_EQ(row.count(), 2);
    EXPECT_EQ(layout.count(), 2);
    EXPECT_EQ(lobbyModel.liveDotColor(), QColor(0xFF34D399));
}

}  // namespace
}  // namespace korvanta
