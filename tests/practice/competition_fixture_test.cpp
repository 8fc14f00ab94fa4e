// The practice fixture reads as the app reads it, and holds the cases the
// round editor has to tell apart.

#include "competition_fixture.h"
#include "protocol/server_messages.h"
#include "screens/practice/practice_sources.h"
#include "test_server.h"

#include <QCborValue>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace korvanta::practice {
namespace {

using korvanta::testing::CompetitionFixture;
using korvanta::testing::TestServer;

template <class M>
M decodePush(const TestServer& server, const QString& type) {
    const QByteArray json =
        QJsonDocument(server.userStatePush("demo", type).toJsonObject()).toJson(QJsonDocument::Compact);
    const auto message = protocol::ServerToClientMessage::fromJson(json.toStdString());
    const M* decoded = message.as<M>();
    EXPECT_NE(decoded, nullptr) << json.toStdString();
    return decoded ? *decoded : M{};
}

TEST(CompetitionFixture, DecodesAndHoldsPlayableAndUnplayableSources) {
    TestServer server;
    korvanta::testing::seedCompetitionFixture(server, "demo");
    const auto library = decodePush<protocol::LibraryState>(server, "library_state").library;
    const auto rounds = decodePush<protocol::RoundsState>(server, "rounds_state").rounds;
    const auto heats = decodePush<protocol::HeatsState>(server, "heats_state").heats;
    const auto socials = decodePush<protocol::SocialsState>(server, "socials_state").socials;
    const auto playlists = decodePush<protocol::PlaylistsState>(server, "playlists_state").playlists;
    ASSERT_EQ(rounds.size(), 1u);
    ASSERT_EQ(heats.size(), 1u);
    ASSERT_EQ(socials.size(), 1u);
    ASSERT_EQ(playlists.size(), 1u);

    const SourceIndex index(std::make_shared<const protocol::Library>(library),
                            std::make_shared<const std::vector<protocol::Playlist>>(playlists));
    for (const QString& dance : CompetitionFixture::dances()) {
        SCOPED_TRACE(dance.toStdString());
        EXPECT_GE(index.uploadsUnder(CompetitionFixture::danceFolderId(dance).toStdString()), 1);
    }
    EXPECT_EQ(index.uploadsUnder(CompetitionFixture::streamingFolderId().toStdString()), 0);
    EXPECT_EQ(index.uploadsUnder(CompetitionFixture::emptyFolderId().toStdString()), 0);
    EXPECT_TRUE(index.resolvable(protocol::RoundSlotSourcePlaylist{"comp-warmup"}));
    // The round's last slot draws from the empty folder.
    const auto& slots = rounds[0].slots;
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_TRUE(index.resolvable(slots[0].source));
    EXPECT_FALSE(index.resolvable(slots[2].source));

    // The heat holds a reference to a deleted round and both kinds of
    // override; the social weights one dance.
    ASSERT_EQ(heats[0].rounds.size(), 3u);
    EXPECT_TRUE(heats[0].rounds[0].fadeDurationMs.has_value());
    EXPECT_NE(heats[0].rounds[1].roundTemplateId, rounds[0].id);
    EXPECT_TRUE(heats[0].rounds[2].overridesBreaks());
    EXPECT_EQ(socials[0].slots[1].effectiveWeight(), 2);
}

}  // namespace
}  // namespace korvanta::practice
