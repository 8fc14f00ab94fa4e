// The round's break dialog against the in-process server: what it saves is
// what the server then holds and pushes back, and a cleared mode comes back
// readable.

#include "fake_practice_commands.h"
#include "run_task.h"
#include "screens/practice/round_defaults_dialogs.h"
#include "services/http/http_transport.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "wait_until.h"

#include <gtest/gtest.h>

namespace korvanta::practice {
namespace {

using namespace korvanta::testing;

class RoundDefaultsServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    RestContext context() {
        return RestContext{&transport, server.httpUrl().toString(), "ann", std::nullopt};
    }

    protocol::RoundTemplate saveAndRead(RoundBreakDialogModel& dialog, ServerCommands& commands) {
        bool closed = false;
        QObject::connect(&dialog, &RoundDefaultsDialog::closeRequested, [&closed] { closed = true; });
        dialog.save();
        EXPECT_TRUE(waitUntil([&] { return closed || !dialog.error().isEmpty(); }));
        EXPECT_TRUE(dialog.error().isEmpty()) << dialog.error().toStdString();
        EXPECT_TRUE(commands.snacks.isEmpty());
        auto read = finish(RoundsApi(context()).updateRound(roundId));
        EXPECT_TRUE(read->value) << read->errorText();
        return read->value.value_or(protocol::RoundTemplate{});
    }

    TestServer server;
    TestServerRest rest{server};
    QtHttpTransport transport;
    QString roundId;
};

TEST_F(RoundDefaultsServerTest, PickingAnotherKindOfFillerReplacesTheOldOne) {
    ServerCommands commands(context());
    auto created = finish(RoundsApi(context()).createRound("Latin"));
    ASSERT_TRUE(created->value) << created->errorText();
    roundId = QString::fromStdString(created->value->id);

    RoundBreakDialogModel first(*created->value, FillerPick(), commands);
    first.setOn(true);
    first.spacer()->chooseMode("filler");
    first.spacer()->pickFiller(LibrarySourcePick(LibrarySourcePickFolder{std::string("f1"), "Fillers"}));
    auto round = saveAndRead(first, commands);
    EXPECT_EQ(round.defaultBreakFillerFolderId, std::optional<std::string>("f1"));

    protocol::UploadTrack track;
    track.id = "t1";
    track.title = "Interlude";
    RoundBreakDialogModel second(round, FillerPick::folder("f1", "Fillers"), commands);
    second.spacer()->pickFiller(LibrarySourcePick(LibrarySourcePickTrack{track}));
    round = saveAndRead(second, commands);
    EXPECT_EQ(round.defaultBreakFillerTrackId, std::optional<std::string>("t1"));
    EXPECT_EQ(round.defaultBreakFillerFolderId, std::nullopt) << "a folder and a track at once";
    EXPECT_EQ(round.defaultBreakFillerPlaylistId, std::nullopt);
    EXPECT_EQ(round.effectiveBreakMode(), protocol::SpacerMode::filler);

    // Switched off: the mode goes as "" and comes back as no mode at all.
    RoundBreakDialogModel off(round, FillerPick::track(track), commands);
    off.setOn(false);
    round = saveAndRead(off, commands);
    EXPECT_EQ(round.defaultBreakMode, std::nullopt);
    EXPECT_EQ(round.defaultBreakMs, std::nullopt);
    EXPECT_EQ(round.defaultBreakFillerTrackId, std::nullopt);
    EXPECT_EQ(round.defaultBreakBeeps, 0);
}

}  // namespace
}  // namespace korvanta::practice
