#include "services/api/api_providers.h"
#include "fake_http_transport.h"

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

TEST(ApiProviders, AbsentWhileSignedOutAndRebuiltWhenTheirInputsChange) {
    FakeHttpTransport http;
    ApiProviders providers(http);
    int libraryChanges = 0;
    QObject::connect(&providers.library, &Notifier::changed, [&] { ++libraryChanges; });

    providers.update({"wss://lumora.example/ws", std::nullopt, QString("t"), std::nullopt, std::nullopt});
    EXPECT_FALSE(providers.library.value());
    EXPECT_FALSE(providers.voice.value());
    EXPECT_FALSE(providers.socials.value());

    providers.update({"wss://lumora.example/ws", QString("ann"), QString("t"), std::nullopt, QString("r1")});
    ASSERT_TRUE(providers.sharing.value());
    EXPECT_EQ(providers.sharing.value()->context().base, "https://lumora.example");
    EXPECT_EQ(providers.sharing.value()->context().bearerToken, QString("t"));
    EXPECT_FALSE(providers.library.value()->owner());

    providers.update({"ws://h:8/ws", QString("ann"), std::nullopt, QString("bob"), QString("r1")});
    EXPECT_EQ(providers.library.value()->owner(), (LibraryOwnerContext{"bob", "r1"}));
    EXPECT_EQ(providers.account.value()->context().base, "http://h:8");
    EXPECT_FALSE(providers.account.value()->context().bearerToken);
    EXPECT_EQ(providers.heats.value()->context().userId, "ann");
    EXPECT_EQ(libraryChanges, 3);
}

// A room push, a notice or a reconnect step hands the providers the same
// inputs again; replacing a client then would refetch everything that
// watches it.
TEST(ApiProviders, EachClientIsReplacedOnlyWhenWhatItIsBuiltFromChanges) {
    FakeHttpTransport http;
    ApiProviders providers(http);
    int library = 0;
    int playlists = 0;
    QObject::connect(&providers.library, &Notifier::changed, [&] { ++library; });
    QObject::connect(&providers.playlists, &Notifier::changed, [&] { ++playlists; });
    const ApiInputs own{"ws://h/ws", QString("ann"), QString("t"), std::nullopt, QString("r1")};

    struct Step {
        const char* what;
        ApiInputs inputs;
        int library;
        int playlists;
    };
    ApiInputs viewing = own;
    viewing.viewedOwner = QString("bob");
    ApiInputs otherRoom = viewing;
    otherRoom.roomId = QString("r2");
    ApiInputs outside = own;
    outside.roomId.reset();
    ApiInputs newToken = outside;
    newToken.bearerToken = QString("t2");
    ApiInputs signedOut = newToken;
    signedOut.userId.reset();
    const Step steps[] = {
        {"signed in", own, 1, 1},
        {"the same inputs again", own, 1, 1},
        {"a member's library viewed", viewing, 2, 1},
        {"another room", otherRoom, 3, 1},
        {"left the room: own library", outside, 4, 1},
        {"a new token", newToken, 5, 2},
        {"signed out", signedOut, 6, 3},
        {"still signed out", signedOut, 6, 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        providers.update(step.inputs);
        EXPECT_EQ(library, step.library);
        EXPECT_EQ(playlists, step.playlists);
    }
}

TEST(ApiProviders, OwnerContextOnlyForAnotherMemberInsideARoom) {
    struct Case {
        std::optional<QString> viewed;
        std::optional<QString> room;
        bool context;
    };
    const Case cases[] = {
        {std::nullopt, QString("r"), false},
        {QString("ann"), QString("r"), false},
        {QString("bob"), std::nullopt, false},
        {QString("bob"), QString("r"), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            libraryOwnerContext({"ws://h/ws", QString("ann"), std::nullopt, c.viewed, c.room}).has_value(),
            c.context);
    }
}

}  // namespace
}  // namespace korvanta::testing
