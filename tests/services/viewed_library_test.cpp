#include "services/library/viewed_library.h"
#include "fake_clock.h"
#include "fake_http_transport.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

QByteArray sharedReply(const char* ownerId, bool write) {
    return QByteArray(R"({"access":{"kind":"all","write":)") + (write ? "true" : "false") +
           R"(},"library":{"userId":")" + ownerId + R"(","folders":[],"tracks":[]}})";
}

protocol::Room roomWith(const std::string& id, std::vector<std::pair<std::string, std::string>> members) {
    protocol::Room room;
    room.id = id;
    for (const auto& [userId, name] : members) {
        protocol::Member member;
        member.userId = userId;
        member.displayName = name;
        room.members.push_back(member);
    }
    return room;
}

class ViewedLibraryTest : public ::testing::Test {
protected:
    ViewedLibraryTest() {
        ConnectionState state;
        state.user = protocol::User{"ann", "Ann", std::nullopt, std::nullopt, std::nullopt};
        session.set(state);
    }

    const AsyncValue<std::optional<ViewedLibraryState>>& viewed() const { return library.state(); }

    FakeClock clock;
    FakeHttpTransport http;
    ValueNotifier<ConnectionState> session;
    RoomNotifier room{clock};
    LibraryNotifier own;
    ViewedLibraryOwnerNotifier owner{room};
    bool signedIn = true;
    ViewedLibraryNotifier library{Watched<ConnectionState>{&session, [this] { return session.value(); }},
                                  owner, own, room, [this]() -> std::optional<LibraryApi> {
                                      if (!signedIn) return std::nullopt;
                                      return LibraryApi(RestContext{&http, "http://h", "ann", QString("t")});
                                  }};
};

TEST_F(ViewedLibraryTest, OwnLibraryIsNothingUntilItsFirstPush) {
    ASSERT_TRUE(viewed().finished());
    EXPECT_FALSE(*viewed().value);
    own.set(protocol::Library{"ann", {}, {}});
    ASSERT_TRUE(viewed().finished() && *viewed().value);
    EXPECT_TRUE((*viewed().value)->isOwn);
    EXPECT_TRUE((*viewed().value)->canWrite);
    EXPECT_EQ((*viewed().value)->ownerName, "Ann");
    EXPECT_EQ((*viewed().value)->library, own.value()) << "the pushed library itself, not a copy";
    EXPECT_TRUE(http.requests().empty());
}

TEST_F(ViewedLibraryTest, OnlyTheUsersIdAndNameOfTheSessionFetchAMembersLibraryAgain) {
    room.apply(roomWith("r1", {{"ann", "Ann"}, {"bob", "Bob"}}));
    http.reply(200, sharedReply("bob", true));
    owner.set(QString("bob"));
    ASSERT_EQ(http.requests().size(), 1u);

    ConnectionState state = session.value();
    state.setNotice(QStringLiteral("Reconnecting"), AppNoticeTone::warning);
    session.set(state);
    state.status = ConnectionState::Status::connecting;
    state.reconnectAttempt = 2;
    session.set(state);
    state.clearNotice();
    state.status = ConnectionState::Status::ready;
    session.set(state);
    EXPECT_EQ(http.requests().size(), 1u) << "notices and reconnect steps fetch nothing";
    EXPECT_TRUE(viewed().finished());

    http.reply(200, sharedReply("bob", true));
    state.user->displayName = "Anna";
    session.set(state);
    EXPECT_EQ(http.requests().size(), 2u);
}

TEST_F(ViewedLibraryTest, MemberLibraryIsFetchedAndALateReplyOfTheOldOwnerIsDropped) {
    own.set(protocol::Library{"ann", {}, {}});
    room.apply(roomWith("r1", {{"ann", "Ann"}, {"bob", "Bob"}}));
    http.holdNext();
    http.holdNext();
    owner.set(QString("bob"));
    EXPECT_TRUE(viewed().pending());
    EXPECT_TRUE((*viewed().value)->isOwn) << "the previous value stays while loading";
    owner.set(QString("carol"));
    ASSERT_EQ(http.requests().size(), 2u);
    EXPECT_EQ(http.requests()[0].url.toString(), "http://h/api/library/shared/bob?roomId=r1");

    http.release(200, sharedReply("bob", true));  // late: bob is no longer viewed
    EXPECT_TRUE(viewed().pending());
    http.release(200, sharedReply("carol", false));
    ASSERT_TRUE(viewed().finished());
    const auto& state = **viewed().value;
    EXPECT_EQ(state.ownerId, "carol");
    EXPECT_EQ(state.ownerName, "carol") << "not in the member list: the id stands in";
    EXPECT_FALSE(state.canWrite);
    EXPECT_FALSE(state.isOwn);
}

// One's own uploads change one's own library: a member's library shown
// meanwhile is not downloaded again for them. The room's next state (how a
// member's change reaches the others) is.
TEST_F(ViewedLibraryTest, OnesOwnLibraryChangingFetchesNoMembersLibraryAgain) {
    own.set(protocol::Library{"ann", {}, {}});
    room.apply(roomWith("r1", {{"ann", "Ann"}, {"bob", "Bob"}}));
    http.reply(200, sharedReply("bob", true));
    owner.set(QString("bob"));
    ASSERT_EQ(http.requests().size(), 1u);
    for (int upload = 0; upload < 3; ++upload) own.set(protocol::Library{"ann", {}, {}});
    EXPECT_EQ(http.requests().size(), 1u);
    EXPECT_EQ((*viewed().value)->ownerId, "bob");
    http.reply(200, sharedReply("bob", true));
    room.apply(roomWith("r1", {{"ann", "Ann"}, {"bob", "Bob"}}));
    EXPECT_EQ(http.requests().size(), 2u);
    owner.set(std::nullopt);
    own.set(protocol::Library{"ann", {}, {}});
    EXPECT_TRUE((*viewed().value)->isOwn);
    EXPECT_EQ(http.requests().size(), 2u);
}

TEST_F(ViewedLibraryTest, LeavingTheRoomReturnsToTheOwnLibrary) {
    own.set(protocol::Library{"ann", {}, {}});
    room.apply(roomWith("r1", {{"bob", "Bob"}}));
    http.reply(200, sharedReply("bob", true));
    owner.set(QString("bob"));
    EXPECT_EQ((*viewed().value)->ownerName, "Bob");
    room.clear();
    EXPECT_FALSE(owner.value());
    EXPECT_TRUE((*viewed().value)->isOwn);
}

TEST_F(ViewedLibraryTest, NoAccessIsAFailedValue) {
    room.apply(roomWith("r1", {{"bob", "Bob"}}));
    http.reply(403, "");
    owner.set(QString("bob"));
    ASSERT_TRUE(viewed().failed());
    EXPECT_THROW(std::rethrow_exception(viewed().error), SharedLibraryNoAccessException);
}

TEST_F(ViewedLibraryTest, MemberOutsideARoomOrWithoutAClientIsNothing) {
    owner.set(QString("bob"));
    EXPECT_TRUE(viewed().finished());
    EXPECT_FALSE(*viewed().value);
    signedIn = false;
    room.apply(roomWith("r1", {{"bob", "Bob"}}));
    owner.set(QString("bob"));
    EXPECT_TRUE(viewed().finished());
    EXPECT_FALSE(*viewed().value);
    EXPECT_TRUE(http.requests().empty());
}

}  // namespace
}  // namespace korvanta::testing
