#include "fake_http_transport.h"
#include "run_task.h"
#include "services/api/heats_api.h"
#include "services/api/rounds_api.h"
#include "services/api/socials_api.h"

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

const QByteArray kRound =
    R"({"id":"r1","userId":"ann","name":"R","sortOrder":0.0,"slots":[],"createdAt":1,"updatedAt":2})";

class TemplateClientsTest : public ::testing::Test {
public:
    FakeHttpTransport http;
    RestContext context{&http, "http://h", "ann", QString("tok")};
    RoundsApi rounds{context};
    HeatsApi heats{context};
    SocialsApi socials{context};
};

TEST_F(TemplateClientsTest, PatchBodies) {
    struct Case {
        const char* name;
        std::function<QCoro::Task<>(TemplateClientsTest&)> call;
        QByteArray url;
        QByteArray body;
    };
    const Case cases[] = {
        {"EmptyRoundPatch",
         [](TemplateClientsTest& t) -> QCoro::Task<> { co_await t.rounds.updateRound("r1"); },
         "http://h/api/rounds/r1", "{}"},
        {"ClearWinsOverValue",
         [](TemplateClientsTest& t) -> QCoro::Task<> {
             RoundPatch p;
             p.name = "N";
             p.fadeStartAtMs = 5;
             p.clearFadeStart = true;
             p.defaultBreakFiller = protocol::FillerChoice::none();
             p.defaultBreakMode = "";
             p.defaultBreakBeeps = 2;
             co_await t.rounds.updateRound("r1", p);
         },
         "http://h/api/rounds/r1",
         R"({"name":"N","fadeStartAtMs":null,"defaultBreakFillerTrackId":"","defaultBreakFillerPlaylistId":"",)"
         R"("defaultBreakFillerFolderId":"","defaultBreakMode":"","defaultBreakBeeps":2})"},
        {"LaterFillerPickReplacesTheEarlier",
         [](TemplateClientsTest& t) -> QCoro::Task<> {
             RoundPatch p;
             p.defaultBreakFiller = protocol::FillerChoice::playlist("p1");
             p.defaultBreakFiller = protocol::FillerChoice::track("t1");
             co_await t.rounds.updateRound("r1", p);
         },
         "http://h/api/rounds/r1", R"({"defaultBreakFillerTrackId":"t1"})"},
        {"FolderFillerSendsOnlyItsOwnId",
         [](TemplateClientsTest& t) -> QCoro::Task<> {
             BreakSettingsPatch p;
             p.defaultBreakFiller = protocol::FillerChoice::folder("f1");
             p.defaultBreakFillerSameSong = true;
             p.defaultBreakFillerVolumePercent = 40;
             co_await t.heats.updateRefSettings("h1", "ref1", p);
         },
         "http://h/api/heats/h1/rounds/ref1",
         R"({"defaultBreakFillerFolderId":"f1","defaultBreakFillerSameSong":true,)"
         R"("defaultBreakFillerVolumePercent":40})"},
        {"NewSlotFolderWithoutId",
         [](TemplateClientsTest& t) -> QCoro::Task<> {
             co_await t.rounds.addSlot("r1", "Waltz", protocol::RoundSlotSourceFolder{});
         },
         "http://h/api/rounds/r1/slots", R"({"label":"Waltz","breakAfterMs":0,"source":{"kind":"folder"}})"},
        {"RoundSlotPatch",
         [](TemplateClientsTest& t) -> QCoro::Task<> {
             RoundSlotPatch p;
             p.targetBpm = 28;
             p.durationMs = 90000;
             p.source = protocol::RoundSlotSource(protocol::RoundSlotSourceTrack{"t1"});
             co_await t.rounds.updateSlot("r1", "s1", p);
         },
         "http://h/api/rounds/r1/slots/s1",
         R"({"durationMs":90000,"source":{"kind":"track","trackId":"t1"},"targetBpm":28.0})"},
        {"HeatRefSettings",
         [](TemplateClientsTest& t) -> QCoro::Task<> {
             BreakSettingsPatch p;
             p.clearFadeDuration = true;
             p.defaultBreakFillerSameSong = false;
             co_await t.heats.updateRefSettings("h1", "ref1", p);
         },
         "http://h/api/heats/h1/rounds/ref1",
         R"({"fadeDurationMs":null,"defaultBreakFillerSameSong":false})"},
        {"SocialSlotOrder",
         [](TemplateClientsTest& t) -> QCoro::Task<> {
             SocialSlotPatch p;
             p.source = protocol::RoundSlotSource(protocol::RoundSlotSourcePlaylist{"p1"});
             p.clearTargetBpm = true;
             p.weight = 3;
             p.label = "Tango";
             co_await t.socials.updateSlot("s1", "x", p);
         },
         "http://h/api/socials/s1/slots/x",
         R"({"label":"Tango","weight":3,"targetBpm":null,"source":{"kind":"playlist","playlistId":"p1"}})"},
    };
    for (const auto& c : cases) {
        http.reply(200, kRound);
        start(c.call(*this));
        ASSERT_FALSE(http.requests().empty());
        EXPECT_EQ(http.last().url.toEncoded(), c.url) << c.name;
        EXPECT_EQ(http.last().body, c.body) << c.name;
        EXPECT_EQ(http.last().headers.first().first, "Content-Type") << c.name;
    }
}

TEST_F(TemplateClientsTest, EmptyRefSettingsFailsWithoutARequest) {
    auto result = start(heats.updateRefSettings("h1", "ref1", {}));
    EXPECT_TRUE(result->failedWith<std::invalid_argument>());
    EXPECT_EQ(result->errorText(),
              "updateRefSettings called with nothing to patch — pass at least one field.");
    EXPECT_TRUE(http.requests().empty());
}

TEST_F(TemplateClientsTest, StartConflicts) {
    struct Case {
        const char* name;
        std::function<QCoro::Task<>(TemplateClientsTest&)> call;
        int status;
        QByteArray body;
        std::string error;
    };
    auto round = [](TemplateClientsTest& t) -> QCoro::Task<> { co_await t.rounds.playInRoom("r1", "room"); };
    auto heat = [](TemplateClientsTest& t) -> QCoro::Task<> { co_await t.heats.playInRoom("h1", "room"); };
    auto social = [](TemplateClientsTest& t) -> QCoro::Task<> {
        co_await t.socials.playInRoom("s1", "room");
    };
    auto deleteSocial = [](TemplateClientsTest& t) -> QCoro::Task<> {
        co_await t.socials.deleteSocial("s1");
    };
    const Case cases[] = {
        {"RoundNothingToPlay", round, 409, R"({"code":"nothing_to_play"})",
         "Round is not configured properly — 0 slot(s) unresolved."},
        {"RoundBadWarning", round, 409,
         R"({"code":"round_not_configured","warnings":[{"label":"x"}],"message":"m"})",
         "Exception: POST /api/rounds/r1/play failed (409): m"},
        {"HeatOtherCode", heat, 409, R"({"code":"round_not_configured","message":"Not ready"})",
         "Exception: POST /api/heats/h1/play failed (409): Not ready"},
        {"HeatEmpty", heat, 409, R"({"code":"nothing_to_play","warnings":[]})",
         "Heat resolved to nothing — every slot was empty."},
        {"SocialAlreadyActive", social, 409, R"({"code":"social_already_active"})",
         "A social is already running in this room."},
        {"SocialNotConfigured", social, 409,
         R"({"code":"social_not_configured","warnings":[{"slotId":"a","label":"W","reason":"x"}]})",
         "Social is not configured properly — 1 dance(s) unresolved."},
        {"DeleteNumberMessage", deleteSocial, 500, R"({"message":5})",
         R"(Exception: DELETE /api/socials/s1 failed (500): {"message":5})"},
        {"HeatRoundInstanceIdOnly", heat, 200, R"({"roundInstanceId":"i","appended":4})", ""},
    };
    for (const auto& c : cases) {
        http.reply(c.status, c.body);
        auto result = start(c.call(*this));
        ASSERT_TRUE(result->done) << c.name;
        EXPECT_EQ(result->errorText(), c.error) << c.name;
    }
}

TEST(TemplateWarnings, Descriptions) {
    EXPECT_EQ((RoundSlotWarning{"Waltz", "missing_track"}.describe()), "Track for \"Waltz\" is missing");
    EXPECT_EQ((RoundSlotWarning{"Waltz", "odd"}.describe()), "Couldn't resolve \"Waltz\"");
    EXPECT_EQ((SocialSlotWarning{"Waltz", "missing_track"}.describe()), "Couldn't resolve \"Waltz\"");
    EXPECT_EQ((SocialSlotWarning{"W", "empty_folder"}.describe()), "No tracks in the folder for \"W\"");
    EXPECT_EQ((HeatSlotWarning{"Final", 2, "", "empty_playlist"}.describe()),
              "No tracks in playlist for Final · Slot 3");
    EXPECT_EQ((HeatSlotWarning{"Final", 0, "Tango", "missing_track"}.describe()),
              "Track missing for Final · Tango");
}

}  // namespace
}  // namespace korvanta::testing
