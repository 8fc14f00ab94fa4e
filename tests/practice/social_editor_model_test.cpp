#include "screens/practice/social_editor_model.h"
#include "fake_clock.h"
#include "fake_practice_commands.h"
#include "patch_bodies.h"
#include "practice_fixtures.h"
#include "screens/practice/social_dialog_models.h"
#include "screens/practice/social_dialog_states.h"

#include <QDateTime>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvanta::practice {
namespace {

using namespace korvanta::testing::practice_fixtures;
using korvanta::testing::bodyOf;
using korvanta::testing::RecordingPracticeCommands;

protocol::SocialSlot danceOf(std::string id, protocol::RoundSlotSource source, std::string label = {}) {
    auto d = dance(id);
    d.source = std::move(source);
    if (!label.empty()) d.label = std::move(label);
    return d;
}

protocol::SocialTemplate socialOf(std::vector<protocol::SocialSlot> dances) {
    protocol::SocialTemplate s;
    s.id = "s1";
    s.userId = "ann";
    s.name = "Friday";
    s.slots = std::move(dances);
    return s;
}

// Latin holds Salsa (one upload) and Salsa/Slow (one streaming track);
// Stray hangs from a folder that is gone and holds an upload of its own.
protocol::Library sampleLibrary() {
    protocol::Library lib;
    lib.folders = {folder("latin", std::nullopt, "Latin"), folder("salsa", "latin", "Salsa"),
                   folder("slow", "salsa", "Slow"), folder("stray", "gone", "Stray"),
                   folder("empty", std::nullopt, "Empty")};
    lib.tracks = {upload("u1", "salsa"), streaming("sp1", "slow"), upload("u2", "stray"),
                  upload("u3", std::nullopt)};
    return lib;
}

TEST(SocialDances, TrackCountsAndTheDanceTest) {
    const auto lib = sampleLibrary();
    const std::vector<protocol::Playlist> lists{playlist("full", "Cha", 2), playlist("bare", "Bare", 0)};
    using Source = protocol::RoundSlotSource;
    struct Case {
        const char* what;
        Source source;
        bool playable;
    };
    const std::vector<Case> cases{
        {"nested, every kind counted", protocol::RoundSlotSourceFolder{"latin"}, true},
        {"only a streaming track below", protocol::RoundSlotSourceFolder{"slow"}, true},
        {"an empty folder", protocol::RoundSlotSourceFolder{"empty"}, false},
        {"a folder whose parent is gone", protocol::RoundSlotSourceFolder{"stray"}, true},
        {"an unknown folder", protocol::RoundSlotSourceFolder{"nope"}, false},
        {"the whole library", protocol::RoundSlotSourceFolder{}, true},
        {"a playlist with songs", protocol::RoundSlotSourcePlaylist{"full"}, true},
        {"an empty playlist", protocol::RoundSlotSourcePlaylist{"bare"}, false},
        {"a missing playlist", protocol::RoundSlotSourcePlaylist{"gone"}, false},
        {"a track, even one that exists", protocol::RoundSlotSourceTrack{"u1"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(socialDanceResolvable(c.source, &lib, lists), c.playable);
        EXPECT_TRUE(socialDanceResolvable(c.source, nullptr, lists));
    }
    EXPECT_EQ(countTracksInFolder(lib, std::string("latin")), 2);
    EXPECT_EQ(countTracksInFolder(lib, std::string("slow")), 1);
    // The root reaches the top-level folders and the loose track, not the
    // folder hanging from a missing one.
    EXPECT_EQ(countTracksInFolder(lib, std::nullopt), 3);
}

TEST(SocialDances, LengthLabelsAndWeights) {
    struct Case {
        std::optional<std::int64_t> socialCap;
        std::optional<std::int64_t> durationMs;
        std::optional<std::int64_t> fadeMs;
        std::string label;
    };
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, std::nullopt, "Length · Full song"},
        {150000, std::nullopt, std::nullopt, "Length · 2:30"},
        {150000, std::nullopt, 0, "Length · Full song"},
        {150000, std::nullopt, 3000, "Length · 2:30"},
        {std::nullopt, 95000, 0, "Length · 1:35"},
    };
    for (const auto& c : cases) {
        auto d = dance("d1");
        d.durationMs = c.durationMs;
        d.fadeDurationMs = c.fadeMs;
        auto social = socialOf({d});
        social.defaultDurationMs = c.socialCap;
        EXPECT_EQ(danceCapLabel(social, d), c.label);
    }
    for (const auto& [weight, next] : std::vector<std::pair<std::optional<std::int64_t>, std::int64_t>>{
             {std::nullopt, 2}, {1, 2}, {2, 3}, {3, 1}, {5, 1}}) {
        auto d = dance("d1");
        d.weight = weight;
        EXPECT_EQ(nextDanceWeight(d), next);
    }
}

std::exception_ptr alreadyActive(std::string message) {
    return std::make_exception_ptr(SocialAlreadyActiveException(std::move(message)));
}

class SocialEditorTest : public ::testing::Test {
public:
    RecordingPracticeCommands commands;
    testing::FakeClock clock;
    ValueNotifier<std::vector<protocol::SocialTemplate>> socials;
    ValueNotifier<SourceIndex::LibraryPtr> library;
    ValueNotifier<SourceIndex::PlaylistsPtr> playlists;
    ValueNotifier<std::optional<QString>> room{QString("room1")};
    ValueNotifier<std::optional<protocol::ActiveSocial>> active;

    SocialEditorTest() {
        library.set(std::make_shared<const protocol::Library>(sampleLibrary()));
        playlists.set(std::make_shared<const std::vector<protocol::Playlist>>(
            std::vector<protocol::Playlist>{playlist("cha", "Cha-cha", 3)}));
        socials.set({socialOf({danceOf("d1", protocol::RoundSlotSourceFolder{"latin"}, "Salsa"),
                               danceOf("d2", protocol::RoundSlotSourcePlaylist{"cha"}, "Cha-cha")})});
    }
    std::unique_ptr<SocialEditorModel> make() {
        SocialEditorInputs inputs{{&socials, [this] { return socials.value(); }},
                                  {&library, [this] { return library.value(); }},
                                  {&playlists, [this] { return playlists.value(); }},
                                  {&room, [this] { return room.value(); }},
                                  {&active, [this] { return active.value(); }}};
        return std::make_unique<SocialEditorModel>("s1", inputs, commands);
    }
    static protocol::ActiveSocial running(std::string templateId, std::string name,
                                          std::int64_t startedAt = 0) {
        protocol::ActiveSocial a;
        a.instanceId = "i1";
        a.templateId = std::move(templateId);
        a.name = std::move(name);
        a.startedAt = startedAt;
        return a;
    }
    // Each call with the fields its patch carries.
    QStringList sentWithPatches() const {
        QStringList out;
        for (int i = 0; i < commands.calls.size(); ++i) {
            const auto& p = commands.patches.at(static_cast<std::size_t>(i));
            const QByteArray body = p.type() == typeid(SocialPatch)
                                        ? bodyOf(std::any_cast<SocialPatch>(p))
                                        : bodyOf(std::any_cast<SocialSlotPatch>(p));
            out << commands.calls[i] + " " + QString::fromUtf8(body);
        }
        return out;
    }
    static constexpr std::int64_t kTwinStart = 1'765'000'000'000;
    static QString localTime(std::int64_t ms) {
        return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString("HH:mm");
    }
};

TEST_F(SocialEditorTest, StartOrStopFollowsTheRoom) {
    struct Case {
        const char* what;
        std::optional<QString> room;
        std::optional<protocol::ActiveSocial> active;
        bool empty;
        bool isActive;
        bool canStart;
        QString note;
    };
    const std::vector<Case> cases{
        {"ready", QString("room1"), std::nullopt, false, false, true, ""},
        {"in the lobby", std::nullopt, std::nullopt, false, false, false,
         "Join a room to start this social."},
        {"no dances", QString("room1"), std::nullopt, true, false, false, ""},
        {"this one runs", QString("room1"), running("s1", "Friday"), false, true, false, ""},
        {"another runs", QString("room1"), running("s9", "Saturday"), false, false, false,
         "\"Saturday\" is already running in this room — stop it before starting another social."},
        {"a twin of the same name runs", QString("room1"), running("s9", "Friday", kTwinStart), false, false,
         false,
         "Another \"Friday\", started at " + localTime(kTwinStart) +
             ", is already running in this room — stop it before starting this one."},
    };
    auto editor = make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        socials.set({c.empty ? socialOf({}) : socialOf({dance("d1")})});
        room.set(c.room);
        active.set(c.active);
        EXPECT_EQ(editor->active(), c.isActive);
        EXPECT_EQ(editor->canStart(), c.canStart);
        EXPECT_EQ(editor->note(), c.note);
        EXPECT_EQ(editor->otherRunning(), c.active && !c.isActive && c.room);
    }
}

TEST_F(SocialEditorTest, TheNoteAndTheRefusalOfferToStopTheRunningSocial) {
    auto editor = make();
    editor->stopRunning();
    EXPECT_EQ(commands.socialStops, 0) << "nothing runs";
    active.set(running("s9", "Friday", kTwinStart));
    editor->stopRunning();
    EXPECT_EQ(commands.socialStops, 1);

    // The server refuses a start: the message offers "Stop", naming the
    // running twin once the room has said which it is.
    active.set(std::nullopt);
    commands.fail("playSocial", alreadyActive("A social is already running."));
    editor->start();
    active.set(running("s9", "Friday", kTwinStart));
    commands.fail("playSocial", alreadyActive("A social is already running in this room."));
    editor->start();
    EXPECT_EQ(
        commands.snacks,
        (QStringList{"error: A social is already running. [Stop]",
                     "error: Another \"Friday\", started at " + localTime(kTwinStart) +
                         ", is already running in this room — stop it before starting this one. [Stop]"}));
    ASSERT_TRUE(commands.stopAction);
    commands.stopAction();
    EXPECT_EQ(commands.socialStops, 2);
}

TEST_F(SocialEditorTest, StopSendsOnlyWhileThisSocialRuns) {
    auto editor = make();
    editor->stop();
    EXPECT_EQ(commands.socialStops, 0);
    active.set(running("s1", "Friday"));
    editor->stop();
    EXPECT_EQ(commands.socialStops, 1);
    EXPECT_TRUE(commands.calls.empty());
}

TEST_F(SocialEditorTest, DancesThatCannotPlayStopAtTheCheck) {
    auto s = socials.value();
    s[0].slots.push_back(danceOf("d3", protocol::RoundSlotSourceFolder{"empty"}, "Waltz"));
    s[0].slots.push_back(danceOf("d4", protocol::RoundSlotSourceTrack{"u1"}, "Tango"));
    socials.set(s);
    auto editor = make();
    QSignalSpy dialog(editor.get(), &SocialEditorModel::notConfigured);
    editor->start();
    ASSERT_EQ(dialog.count(), 1);
    EXPECT_EQ(dialog[0][0].toStringList(),
              (QStringList{"• Waltz: no playable songs", "• Tango: no playable songs"}));
    EXPECT_TRUE(commands.calls.empty());
    EXPECT_FALSE(editor->dances()->rows()[2].playable);
    EXPECT_TRUE(editor->dances()->rows()[0].playable);

    // Before the library arrives the server decides.
    library.set(SourceIndex::LibraryPtr());
    s[0].slots.pop_back();
    socials.set(s);
    editor->start();
    EXPECT_EQ(commands.calls, QStringList{"playSocial s1 room1"});
}

TEST_F(SocialEditorTest, StartOutcomes) {
    struct Case {
        std::exception_ptr failure;  // none: started
        QString snack;
        QStringList dialog;
    };
    using Warnings = std::vector<SocialSlotWarning>;
    const std::vector<Case> cases{
        {nullptr, "success: Social started — mixing 2 dances.", {}},
        {alreadyActive("Stop \"Saturday\" first."), "error: Stop \"Saturday\" first. [Stop]", {}},
        {std::make_exception_ptr(SocialNotConfiguredException(Warnings{{"Salsa", "empty_folder"}})), "",
         QStringList{"• No tracks in the folder for \"Salsa\""}},
        {std::make_exception_ptr(SocialNotConfiguredException(Warnings{})), "",
         QStringList{"Some dances have no playable song."}},
    };
    auto editor = make();
    QSignalSpy dialog(editor.get(), &SocialEditorModel::notConfigured);
    for (const auto& c : cases) {
        commands.snacks.clear();
        dialog.clear();
        if (c.failure) commands.fail("playSocial", c.failure);
        editor->start();
        EXPECT_EQ(commands.snacks, c.snack.isEmpty() ? QStringList{} : QStringList{c.snack});
        if (c.dialog.isEmpty()) {
            EXPECT_EQ(dialog.count(), 0);
        } else {
            ASSERT_EQ(dialog.count(), 1);
            EXPECT_EQ(dialog[0][0].toStringList(), c.dialog);
        }
        EXPECT_FALSE(editor->busy());
    }
    EXPECT_EQ(commands.calls.first(), "playSocial s1 room1");

    // One dance: the singular; counted as the editor holds the social when
    // the reply lands.
    commands.snacks.clear();
    commands.holdNext();
    editor->start();
    EXPECT_TRUE(editor->busy());
    EXPECT_FALSE(editor->canStart());
    socials.set({socialOf({dance("d1")})});
    commands.release();
    EXPECT_EQ(commands.snacks, QStringList{"success: Social started — mixing 1 dance."});

    commands.snacks.clear();
    commands.refuse("playSocial");
    editor->start();
    EXPECT_EQ(
        commands.snacks,
        QStringList{"error: Couldn't start social: Something went wrong on the server. Please try again."});

    // With the running social known, the refusal names it.
    commands.snacks.clear();
    active.set(running("s9", "Saturday"));
    commands.fail("playSocial", alreadyActive("A social is already running in this room."));
    editor->start();
    EXPECT_EQ(commands.snacks,
              QStringList{"error: \"Saturday\" is already running in this room — stop it before starting "
                          "another social. [Stop]"});
}

TEST_F(SocialEditorTest, AddDanceTakesAFolderOrAPlaylist) {
    auto editor = make();
    editor->addDance("track", "u1");
    editor->addDance("none", "");
    EXPECT_TRUE(commands.calls.empty());
    EXPECT_FALSE(editor->busy());
    editor->addDance("folder", "salsa");
    editor->addDance("folder", "");
    editor->addDance("folder", "vanished");
    editor->addDance("playlist", "cha");
    editor->addDance("playlist", "vanished");
    EXPECT_EQ(commands.calls,
              (QStringList{"addSocialSlot s1 Salsa", "addSocialSlot s1 Library", "addSocialSlot s1 Dance",
                           "addSocialSlot s1 Cha-cha", "addSocialSlot s1 Dance"}));
    using Source = protocol::RoundSlotSource;
    EXPECT_EQ(commands.patch<Source>(0), Source(protocol::RoundSlotSourceFolder{"salsa"}));
    EXPECT_EQ(commands.patch<Source>(1), Source(protocol::RoundSlotSourceFolder{}));
    EXPECT_EQ(commands.patch<Source>(2), Source(protocol::RoundSlotSourceFolder{"vanished"}));
    EXPECT_EQ(commands.patch<Source>(3), Source(protocol::RoundSlotSourcePlaylist{"cha"}));
    EXPECT_EQ(commands.patch<Source>(4), Source(protocol::RoundSlotSourcePlaylist{"vanished"}));
}

TEST_F(SocialEditorTest, DanceCardsShowTheirChips) {
    auto s = socials.value();
    s[0].defaultDurationMs = 150000;
    s[0].slots[0].weight = 3;
    s[0].slots[0].targetBpm = 121.6;
    s[0].slots[1].fadeDurationMs = 0;
    s[0].slots.push_back(danceOf("d3", protocol::RoundSlotSourceTrack{"u1"}));
    s[0].slots.push_back(danceOf("d4", protocol::RoundSlotSourcePlaylist{"gone"}));
    s[0].slots.push_back(danceOf("d5", protocol::RoundSlotSourceFolder{}));
    socials.set(s);
    auto editor = make();
    const auto& rows = editor->dances()->rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].sourceText, "Latin · 2");
    EXPECT_EQ(rows[0].weightText, "Per round · ×3");
    EXPECT_TRUE(rows[0].weightCustomised);
    EXPECT_EQ(rows[0].bpmText, "BPM · 122");
    EXPECT_EQ(rows[0].lengthText, "Length · 2:30");
    EXPECT_FALSE(rows[0].lengthCustomised);
    EXPECT_EQ(rows[1].sourceText, "Cha-cha · 3");
    EXPECT_EQ(rows[1].bpmText, "BPM · Natural");
    EXPECT_EQ(rows[1].lengthText, "Length · Full song");
    EXPECT_TRUE(rows[1].lengthCustomised);
    EXPECT_EQ(rows[2].sourceText, "Specific track");
    EXPECT_EQ(rows[3].sourceText, "Missing playlist");
    EXPECT_EQ(rows[4].sourceText, "Library · 3");
    EXPECT_EQ(editor->summary(), "5 dances · 2:30 cap");
    EXPECT_EQ(editor->capPillText(), "Songs · 2:30");

    library.set(SourceIndex::LibraryPtr());
    EXPECT_EQ(editor->dances()->rows()[0].sourceText, "Folder");
    EXPECT_EQ(editor->dances()->rows()[4].sourceText, "Library");
}

TEST_F(SocialEditorTest, CardEditsAndTheirFailures) {
    auto s = socials.value();
    s[0].slots[1].weight = 5;
    socials.set(s);
    auto editor = make();
    commands.succeed("updateSocialSlot");
    commands.refuse("updateSocialSlot");
    editor->cycleWeight("d1");
    editor->cycleWeight("d2");
    editor->renameDance("d1", " Mambo ");
    editor->renameDance("d1", "Salsa");  // unchanged
    editor->changeDanceSource("d1", "playlist", "cha");
    editor->changeDanceSource("d1", "track", "u1");
    editor->removeDance("d1");
    EXPECT_EQ(commands.calls,
              (QStringList{"updateSocialSlot s1 d1", "updateSocialSlot s1 d2", "updateSocialSlot s1 d1",
                           "updateSocialSlot s1 d1", "removeSocialSlot s1 d1"}));
    QStringList patches;
    for (std::size_t i = 0; i < 4; ++i) patches << bodyOf(commands.patch<SocialSlotPatch>(i));
    EXPECT_EQ(patches, (QStringList{R"({"weight":2})", R"({"weight":1})", R"({"label":"Mambo"})",
                                    R"({"source":{"kind":"playlist","playlistId":"cha"}})"}));
    EXPECT_EQ(commands.snacks,
              QStringList{"error: Update failed: Something went wrong on the server. Please try again."});
}

// Every dialog of the social: a refused save keeps it open with the user's
// values and the reason; a save made after the editor went still goes out,
// and success closes it.
TEST_F(SocialEditorTest, DialogsStayOnAFailedSaveAndOutliveTheirEditor) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<SocialDialogModel>(SocialEditorModel&)> open;
        QString sent;
        std::function<bool(SocialDialogModel&)> kept;
    };
    const std::vector<Case> cases{
        {"song length of the social",
         [](SocialEditorModel& e) {
             auto d = std::make_unique<SocialCapDialogModel>(*e.social(), e.commands());
             d->setCapped(true);
             return d;
         },
         R"(updateSocial s1 {"defaultDurationMs":150000,"fadeDurationMs":5000})",
         [](SocialDialogModel& d) { return static_cast<SocialCapDialogModel&>(d).capped(); }},
        {"tempo of a dance",
         [](SocialEditorModel& e) {
             auto d = std::make_unique<DanceBpmDialogModel>(*e.social(), *e.dance("d1"), e.commands());
             d->setOn(true);
             return d;
         },
         R"(updateSocialSlot s1 d1 {"targetBpm":120.0})",
         [](SocialDialogModel& d) { return static_cast<DanceBpmDialogModel&>(d).on(); }},
        {"song length of a dance",
         [](SocialEditorModel& e) {
             auto d = std::make_unique<DanceCapDialogModel>(*e.social(), *e.dance("d1"), e.commands());
             d->choose("fullSong");
             return d;
         },
         R"(updateSocialSlot s1 d1 {"durationMs":null,"fadeDurationMs":0})",
         [](SocialDialogModel& d) { return static_cast<DanceCapDialogModel&>(d).mode() == "fullSong"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        commands.calls.clear();
        commands.patches.clear();
        auto editor = make();
        auto dialog = c.open(*editor);
        QSignalSpy closed(dialog.get(), &EditorDialog::closeRequested);
        commands.refuse(c.sent.section(' ', 0, 0));
        dialog->save();
        EXPECT_EQ(closed.count(), 0);
        EXPECT_EQ(dialog->error(), "Update failed: Something went wrong on the server. Please try again.");
        EXPECT_TRUE(c.kept(*dialog));
        editor.reset();
        dialog->save();
        EXPECT_EQ(closed.count(), 1);
        EXPECT_TRUE(dialog->error().isEmpty());
        EXPECT_EQ(sentWithPatches(), QStringList(2, c.sent));
    }
}

TEST(SocialDialogs, SongLengthOfTheSocial) {
    auto social = socialOf({});
    SocialCapDialogState fresh(social);
    EXPECT_FALSE(fresh.capped());
    fresh.setCapped(true);
    SocialPatch on = fresh.save();
    EXPECT_EQ(on.defaultDurationMs, 150000);
    EXPECT_EQ(on.fadeDurationMs, 5000);

    social.defaultDurationMs = 120000;
    social.fadeDurationMs = 8000;
    SocialCapDialogState capped(social);
    EXPECT_TRUE(capped.capped());
    capped.movePlayTime(95.4);
    capped.moveFade(3);
    EXPECT_EQ(capped.save().defaultDurationMs, 95400);
    EXPECT_EQ(formatWholeSeconds(capped.fadeMs()), "3s");
    capped.setCapped(false);
    const SocialPatch off = capped.save();
    EXPECT_TRUE(off.clearDefaultDuration);
    EXPECT_TRUE(off.clearFadeDuration);
    EXPECT_FALSE(off.defaultDurationMs);
}

TEST(SocialDialogs, TargetTempo) {
    auto d = dance("d1");
    DanceBpmDialogState natural(d);
    EXPECT_FALSE(natural.on());
    EXPECT_EQ(natural.shownBpm(), 120);
    EXPECT_FALSE(natural.save().clearTargetBpm) << "left off as it opened: nothing goes out";
    natural.setOn(true);
    EXPECT_EQ(natural.save().targetBpm, 120.0);
    d.targetBpm = 98.0;
    DanceBpmDialogState set(d);
    set.move(127.6);
    const auto patch = set.save();
    EXPECT_EQ(patch.targetBpm, 128.0);
    EXPECT_FALSE(patch.clearTargetBpm);
}

TEST(SocialDialogs, SongLengthOfADance) {
    struct Case {
        const char* what;
        std::optional<std::int64_t> durationMs;
        std::optional<std::int64_t> fadeMs;
        DanceCapMode mode;
        std::int64_t playMs;
        std::int64_t seededFadeMs;
    };
    // The social caps at 2:00 with a 7 s fade.
    const std::vector<Case> cases{
        {"follows the social", std::nullopt, std::nullopt, DanceCapMode::inherit, 120000, 7000},
        {"full songs", std::nullopt, 0, DanceCapMode::fullSong, 120000, 7000},
        {"its own cap", 90000, 4000, DanceCapMode::custom, 90000, 4000},
    };
    auto social = socialOf({});
    social.defaultDurationMs = 120000;
    social.fadeDurationMs = 7000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = dance("d1");
        d.durationMs = c.durationMs;
        d.fadeDurationMs = c.fadeMs;
        const DanceCapDialogState s(social, d);
        EXPECT_EQ(s.mode(), c.mode);
        EXPECT_EQ(s.playMs(), c.playMs);
        EXPECT_EQ(s.fadeMs(), c.seededFadeMs);
        EXPECT_EQ(s.inheritLabel(), "Same as social (2:00 cap)");
    }
    DanceCapDialogState s(socialOf({}), dance("d1"));
    EXPECT_EQ(s.inheritLabel(), "Same as social (full songs)");
    EXPECT_EQ(s.playMs(), 150000);
    EXPECT_EQ(s.fadeMs(), 5000);
    s.choose(DanceCapMode::fullSong);
    auto full = s.save();
    EXPECT_TRUE(full.clearDuration);
    EXPECT_EQ(full.fadeDurationMs, 0);
    EXPECT_FALSE(full.clearFadeDuration);
    s.choose(DanceCapMode::custom);
    s.movePlayTime(200);
    auto custom = s.save();
    EXPECT_EQ(custom.durationMs, 200000);
    EXPECT_EQ(custom.fadeDurationMs, 5000);
    s.choose(DanceCapMode::inherit);
    auto inherit = s.save();
    EXPECT_FALSE(inherit.clearDuration) << "back to what it opened with: nothing goes out";
    EXPECT_FALSE(inherit.clearFadeDuration);
    DanceCapDialogState own(social, [] {
        auto d = dance("d1");
        d.durationMs = 90000;
        return d;
    }());
    own.choose(DanceCapMode::inherit);
    inherit = own.save();
    EXPECT_TRUE(inherit.clearDuration);
    EXPECT_TRUE(inherit.clearFadeDuration);
}

}  // namespace
}  // namespace korvanta::practice
