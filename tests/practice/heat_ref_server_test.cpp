// A heat reference's settings dialog against the in-process server: what
// "Save" sends is what the server then holds, and a spacer set back to the
// round's leaves the reference without any override.

#include "fake_practice_commands.h"
#include "run_task.h"
#include "screens/practice/heat_editor_model.h"
#include "screens/practice/heat_ref_settings_model.h"
#include "services/http/http_transport.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "wait_until.h"

#include <gtest/gtest.h>

namespace korvanta::practice {
namespace {

using namespace korvanta::testing;

class HeatRefServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    RestContext context() {
        return RestContext{&transport, server.httpUrl().toString(), "ann", std::nullopt};
    }

    protocol::HeatRoundRef saveAndRead(HeatRefSettingsModel& dialog) {
        bool closed = false;
        QObject::connect(&dialog, &HeatRefSettingsModel::closeRequested, [&closed] { closed = true; });
        dialog.save();
        EXPECT_TRUE(waitUntil([&] { return closed || !dialog.error().isEmpty(); }));
        EXPECT_TRUE(dialog.error().isEmpty()) << dialog.error().toStdString();
        auto read = finish(HeatsApi(context()).renameHeat(heatId, "Finals"));
        EXPECT_TRUE(read->value) << read->errorText();
        return read->value && !read->value->rounds.empty() ? read->value->rounds.front()
                                                           : protocol::HeatRoundRef{};
    }

    TestServer server;
    TestServerRest rest{server};
    QtHttpTransport transport;
    QString heatId;
};

TEST_F(HeatRefServerTest, ASpacerSetBackToTheRoundsLeavesNoOverride) {
    ServerCommands commands(context());
    auto round = finish(RoundsApi(context()).createRound("Latin"));
    ASSERT_TRUE(round->value) << round->errorText();
    auto heat = finish(HeatsApi(context()).createHeat("Finals"));
    ASSERT_TRUE(heat->value) << heat->errorText();
    heatId = QString::fromStdString(heat->value->id);
    auto added = finish(HeatsApi(context()).addRound(heatId, QString::fromStdString(round->value->id)));
    ASSERT_TRUE(added->value && added->value->rounds.size() == 1) << added->errorText();

    HeatRefSettingsModel on(heatId, added->value->rounds.front(), *round->value, FillerPick(), commands);
    on.setCustomSpacer(true);
    on.spacer()->chooseMode("clap");
    on.spacer()->more();
    auto ref = saveAndRead(on);
    EXPECT_EQ(ref.defaultBreakMode, protocol::SpacerMode::clap);
    EXPECT_EQ(heatSpacerPillText(ref), "Clap · 0:30");

    HeatRefSettingsModel off(heatId, ref, *round->value, FillerPick(), commands);
    off.setCustomSpacer(false);
    ref = saveAndRead(off);
    EXPECT_FALSE(ref.overridesBreaks()) << "beeps " << ref.defaultBreakBeeps.value_or(-1);
    EXPECT_EQ(heatSpacerPillText(ref), "");
    EXPECT_TRUE(commands.snacks.isEmpty());
}

}  // namespace
}  // namespace korvanta::practice
