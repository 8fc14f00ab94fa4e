#include "screens/queue/queue_dialogs.h"
#include "../ui/picker_fixture.h"
#include "fake_clock.h"
#include "qstring_print.h"
#include "queue_items.h"
#include "recording_queue_commands.h"
#include "screens/queue/queue_dialog_models.h"
#include "state/room_notifier.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvanta::queue {
namespace {

using namespace testing::queue_items;
using testing::RecordingQueueCommands;

protocol::QueueItem withSource(protocol::QueueItem item, protocol::Track track) {
    item.track = std::move(track);
    return item;
}

protocol::Room fadeRoom(protocol::QueueItem item) {
    auto r = room({std::move(item)});
    r.queueDefaults.fadeStartAtMs = 90000;
    r.queueDefaults.fadeDurationMs = 5000;
    return r;
}

TEST(QueueItemSettingsSheet, OneGestureSendsOneFadeCommandWithItsOwnFieldOnly) {
    RecordingQueueCommands commands;
    QueueItemSettingsVM sheet(commands, "a");
    auto r = fadeRoom(track("a"));
    ASSERT_FALSE(sheet.applyRoom(&r));
    EXPECT_FALSE(sheet.fadeCustom());
    EXPECT_EQ(sheet.fadeExplanation(),
              "Inheriting the queue fade. Move a slider to set a custom value just for this song.");

    sheet.slideFadeStart(60);
    sheet.slideFadeStart(65);
    EXPECT_TRUE(sheet.fadeCustom()) << "the badge turns at once";
    EXPECT_TRUE(commands.fades.empty()) << "nothing is sent while sliding";
    sheet.endFadeStart(70);
    ASSERT_EQ(commands.fades.size(), 1u);
    EXPECT_EQ(commands.fades[0].fadeStartAtMs, 70000);
    EXPECT_FALSE(commands.fades[0].fadeDurationMs);
    EXPECT_EQ(sheet.fadeExplanation(), "Custom fade for this song. Queue default: 1:30 start · 5.0 s.");

    // An unrelated push keeps the slider where the user put it.
    r.name = "renamed";
    sheet.applyRoom(&r);
    EXPECT_EQ(sheet.fadeStartMs(), 70000);

    sheet.resetFadeDuration();
    ASSERT_EQ(commands.fades.size(), 2u);
    EXPECT_TRUE(commands.fades[1].clearFadeDuration);
    EXPECT_FALSE(commands.fades[1].clearFadeStart);
    EXPECT_EQ(sheet.fadeDurationMs(), 5000);

    sheet.endFadeDuration(0);
    EXPECT_EQ(sheet.fadeDurationLabel(), "Fade duration (off)");
}

TEST(QueueItemSettingsSheet, SpeedStepsAndLimits) {
    RecordingQueueCommands commands;
    QueueItemSettingsVM sheet(commands, "a");
    auto item = track("a");
    protocol::UploadTrack upload = *item.track->as<protocol::UploadTrack>();
    upload.detectedBpm = 120;
    item.track = protocol::Track(upload);
    auto r = room({item});
    sheet.applyRoom(&r);
    EXPECT_EQ(sheet.targetBpm(), 120);
    sheet.bumpBpm(+1);
    ASSERT_EQ(commands.sent.size(), 1u);
    EXPECT_DOUBLE_EQ(sheet.speed(), 121.0 / 120.0);
    EXPECT_EQ(sheet.speedText(), "1.01×");
    EXPECT_EQ(sheet.targetBpm(), 121);

    for (int i = 0; i < 60; ++i) sheet.bumpBpm(-1);
    EXPECT_DOUBLE_EQ(sheet.speed(), 0.7);
    EXPECT_EQ(commands.sent.back(), "speed a 0.700000") << "a step at the limit still sends the limit";

    sheet.resetSpeed();
    EXPECT_EQ(commands.sent.back(), "speed a 1.000000") << "a reset sends 1.0, not a clear";

    // A stored multiplier outside the range shows at the nearest limit.
    r.queue[0].speedMultiplier = 1.5;
    sheet.applyRoom(&r);
    EXPECT_EQ(sheet.speedText(), "1.30×");
    EXPECT_EQ(sheet.targetBpm(), 180);
    EXPECT_TRUE(sheet.speedCustom());
}

TEST(QueueItemSettingsSheet, SourcesAndClosing) {
    RecordingQueueCommands commands;
    struct Case {
        protocol::Track track;
        bool speedEnabled;
        const char* caveat;
    };
    const Case cases[] = {
        {protocol::Track(protocol::UploadTrack{}), true, ""},
        {protocol::Track(protocol::YouTubeTrack{}), true, "Fades ramp in the YouTube player tab."},
        {protocol::Track(protocol::AppleMusicTrack{}), true, "Fades ramp in the YouTube player tab."},
        {protocol::Track(protocol::SpotifyTrack{}), false,
         "Fades ramp in the Spotify player tab. On a phone or other Connect device the fade is a hard cut "
         "instead of a ramp."},
    };
    for (const auto& c : cases) {
        QueueItemSettingsVM sheet(commands, "a");
        auto r = room({withSource(track("a"), c.track)});
        sheet.applyRoom(&r);
        EXPECT_EQ(sheet.speedEnabled(), c.speedEnabled);
        EXPECT_EQ(sheet.sourceCaveat(), c.caveat);
    }
    QueueItemSettingsVM sheet(commands, "r");
    auto r = room({randomPick(track("r"), "Waltzes")});
    EXPECT_FALSE(sheet.applyRoom(&r));
    EXPECT_EQ(sheet.swapLabel(), "Random pick from \"Waltzes\"");
    sheet.swapSong();
    EXPECT_EQ(commands.sent.back(), "reroll r");
    auto gone = room({track("x")});
    EXPECT_TRUE(sheet.applyRoom(&gone)) << "another device removed the song";
    auto nowABreak = room({pause("r")});
    EXPECT_TRUE(sheet.applyRoom(&nowABreak));
    EXPECT_TRUE(sheet.applyRoom(nullptr));
}

TEST(QueueDefaultsDialogs, FadeSendsBothValuesAndLimitsStoredOnes) {
    RecordingQueueCommands commands;
    auto r = room({});
    r.queueDefaults.fadeStartAtMs = 900000;
    r.queueDefaults.fadeDurationMs = 0;
    FadeDialogVM dialog(commands, r);
    EXPECT_EQ(dialog.startMs(), 600000);
    EXPECT_EQ(dialog.durationLabel(), "Fade duration (disabled)");
    EXPECT_TRUE(dialog.showEnableNote());
    dialog.setDuration(2.5);
    EXPECT_EQ(dialog.durationLabel(), "Fade duration");
    dialog.save(&r);
    ASSERT_EQ(commands.defaults.size(), 1u);
    EXPECT_EQ(commands.defaults[0].fadeStartAtMs, 600000);
    EXPECT_EQ(commands.defaults[0].fadeDurationMs, 2500);
}

// What the break defaults dialog sends for each kind of filler: the one
// choice, which replaces the room's filler; a filler left as it was sends
// nothing, so the room keeps it as it is.
TEST(QueueDefaultsDialogs, SpacerSaveByFillerKind) {
    using protocol::FillerChoice;
    const auto library = test::pickerLibrary();
    const std::vector<protocol::Playlist> playlists = {test::playlist("p1", "Warm-up", {})};
    struct Case {
        const char* name;
        const char* storedFolder;
        std::optional<FillerPick> pick;
        std::optional<FillerChoice> filler;
        std::optional<bool> sameSong;
    };
    const Case cases[] = {
        {"cleared", "latin", FillerPick(), FillerChoice::none(), std::nullopt},
        {"a track over a folder", "latin", FillerPick::track(test::upload("oye", "chacha", "Oye")),
         FillerChoice::track("oye"), std::nullopt},
        {"a playlist", "latin", FillerPick::playlist(playlists[0]), FillerChoice::playlist("p1"),
         std::nullopt},
        {"another folder, same song", "latin", FillerPick::folder("rumba", "Rumba", true),
         FillerChoice::folder("rumba"), true},
        {"dismissed picker keeps the stored folder", "latin", std::nullopt, std::nullopt, std::nullopt},
        {"an unknown folder is kept on an unchanged save", "old-folder", std::nullopt, std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingQueueCommands commands;
        auto r = room({});
        r.queueDefaults.defaultSpacerMs = 45000;
        r.queueDefaults.fillerFolderId = c.storedFolder;
        SpacerDialogVM dialog(commands, r, {&library, &playlists});
        EXPECT_TRUE(dialog.hasFiller());
        EXPECT_EQ(dialog.pickButtonLabel(), "Change…");
        EXPECT_EQ(dialog.volumePercent(), 100);
        dialog.pick(c.pick);
        dialog.save(&r);
        if (!c.pick) {
            EXPECT_TRUE(commands.defaults.empty()) << "nothing changed";
            continue;
        }
        ASSERT_EQ(commands.defaults.size(), 1u);
        const auto& sent = commands.defaults[0];
        EXPECT_EQ(sent.defaultSpacerMs, 45000);
        EXPECT_EQ(sent.fillerVolumePercent, 100);
        EXPECT_EQ(sent.filler, c.filler);
        EXPECT_EQ(sent.fillerSameSong, c.sameSong);
    }
}

TEST(QueueDefaultsDialogs, SpacerSameSongChoiceAndClear) {
    const auto library = test::pickerLibrary();
    RecordingQueueCommands commands;
    auto r = room({});
    r.queueDefaults.fillerFolderId = "rumba";
    SpacerDialogVM dialog(commands, r, {&library, nullptr});
    EXPECT_EQ(dialog.filler(), FillerPick::folder("rumba", "Rumba", false));
    dialog.setSameSong(true);
    dialog.save(&r);
    EXPECT_EQ(commands.defaults.back().fillerSameSong, true);
    dialog.clearFiller();
    EXPECT_EQ(dialog.pickButtonLabel(), "Pick filler…");
    dialog.save(&r);
    EXPECT_EQ(commands.defaults.back().filler, protocol::FillerChoice::none());
}

TEST(BreakSettingsDialog, OpeningValuesAndTexts) {
    RecordingQueueCommands commands;
    auto r = room({});
    r.queueDefaults.fillerFolderId = "f";
    auto untyped = pause("b", 0);
    untyped.spacer->mode.reset();
    EXPECT_EQ(BreakSettingsVM(commands, untyped, &r).mode(), protocol::SpacerMode::filler);
    EXPECT_EQ(BreakSettingsVM(commands, untyped, nullptr).mode(), protocol::SpacerMode::silent);

    BreakSettingsVM clap(commands, pause("c", 0, protocol::SpacerMode::clap), &r);
    EXPECT_EQ(clap.lengthLabel(), "Max wait — none");
    EXPECT_EQ(clap.lengthText(), "until clap");
    clap.setLength(5);
    EXPECT_EQ(clap.lengthLabel(), "Max wait");
    EXPECT_EQ(clap.lengthText(), "0:05");

    EXPECT_EQ(clap.beepsText(), "Off");
    EXPECT_FALSE(clap.canFewer());
    clap.more();
    EXPECT_EQ(clap.beepsText(), "1 beep before the next song");
    for (int i = 0; i < 10; ++i) clap.more();
    EXPECT_EQ(clap.beeps(), 8);
    EXPECT_FALSE(clap.canMore());
}

// "Inheriting the room default (…)." names the room's filler; it follows
// the room while the dialog is open.
TEST(BreakSettingsDialog, DescribesTheRoomFiller) {
    const auto library = test::pickerLibrary();
    const std::vector<protocol::Playlist> playlists = {test::playlist("p1", "Warm-up", {})};
    struct Case {
        const char* track;
        const char* playlist;
        const char* folder;
        const char* text;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "silent"},
        {"moon", "p1", "latin", "Moon River"},
        {nullptr, "p1", "latin", "from Warm-up"},
        {nullptr, nullptr, "latin", "random from Latin"},
        {nullptr, nullptr, "gone", "a filler not in your library"},
    };
    RecordingQueueCommands commands;
    auto r = room({});
    BreakSettingsVM dialog(commands, pause("b", 0, protocol::SpacerMode::filler), &r, {&library, &playlists});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto ids = [](const char* id) { return id ? std::optional<std::string>(id) : std::nullopt; };
        r.queueDefaults.fillerTrackId = ids(c.track);
        r.queueDefaults.fillerPlaylistId = ids(c.playlist);
        r.queueDefaults.fillerFolderId = ids(c.folder);
        dialog.applyRoom(&r, {&library, &playlists});
        EXPECT_EQ(dialog.roomFillerText(), c.text);
    }
    EXPECT_FALSE(dialog.customFiller());

    auto own = pause("o", 0, protocol::SpacerMode::filler);
    own.fillerFolderId = "rumba";
    own.fillerSameSong = true;
    BreakSettingsVM custom(commands, own, &r, {&library, &playlists});
    EXPECT_TRUE(custom.customFiller());
    EXPECT_EQ(custom.filler(), FillerPick::folder("rumba", "Rumba", true));
    custom.setSameSong(false);
    custom.save();
    EXPECT_EQ(commands.spacers.back().filler, protocol::FillerChoice::folder("rumba"));
    EXPECT_EQ(commands.spacers.back().fillerSameSong, false);
    custom.useRoomFiller();
    custom.save();
    EXPECT_EQ(commands.spacers.back().filler, protocol::FillerChoice::none());
}

// What "Save" sends for one break, as the server receives it.
TEST(BreakSettingsDialog, SavePayloads) {
    auto r = room({});
    r.queueDefaults.fillerVolumePercent = 60;
    using Fields = protocol::SetQueueItemSpacerFields;
    struct Case {
        const char* name;
        protocol::QueueItem item;
        std::function<void(BreakSettingsVM&)> edit;
        std::function<void(const Fields&)> check;
    };
    auto ownVolume = pause("v", 30000, protocol::SpacerMode::filler);
    ownVolume.fillerVolumePercent = 40;
    auto theirs = pause("t", 30000, protocol::SpacerMode::filler);
    theirs.fillerFolderId = "their-folder";
    theirs.fillerSameSong = true;
    const Case cases[] = {
        {"only the beeps of a silent break", pause("s", 30000, protocol::SpacerMode::silent),
         [](BreakSettingsVM& d) { d.more(); },
         [](const Fields& f) {
             EXPECT_EQ(f.countInBeeps, 1);
             EXPECT_FALSE(f.durationMs);
             EXPECT_FALSE(f.mode);
             EXPECT_FALSE(f.filler || f.clearFillerVolume);
         }},
        {"a break turned to inherited filler music keeps no ids of its own",
         pause("f", 30000, protocol::SpacerMode::silent),
         [](BreakSettingsVM& d) { d.setMode(protocol::SpacerMode::filler); },
         [](const Fields& f) {
             EXPECT_EQ(f.mode, protocol::SpacerMode::filler);
             EXPECT_EQ(f.filler, protocol::FillerChoice::none());
             EXPECT_FALSE(f.fillerVolumePercent);
             EXPECT_FALSE(f.durationMs);
         }},
        {"back to the room volume", ownVolume, [](BreakSettingsVM& d) { d.useRoomVolume(); },
         [](const Fields& f) {
             EXPECT_TRUE(f.clearFillerVolume);
             EXPECT_FALSE(f.fillerVolumePercent);
         }},
        {"a playlist pick clears the other kinds", pause("p", 30000, protocol::SpacerMode::filler),
         [](BreakSettingsVM& d) {
             d.pick(FillerPick::playlist(test::playlist("pl", "Warm-up", {})));
             d.setVolume(55);
         },
         [](const Fields& f) {
             EXPECT_EQ(f.filler, protocol::FillerChoice::playlist("pl"));
             EXPECT_EQ(f.fillerVolumePercent, 55);
         }},
        {"an own filler not in this library is kept as stored", theirs, [](BreakSettingsVM& d) { d.more(); },
         [](const Fields& f) {
             EXPECT_FALSE(f.filler);
             EXPECT_FALSE(f.fillerSameSong);
         }},
        {"a clap break sends no filler values", pause("c", 0, protocol::SpacerMode::filler),
         [](BreakSettingsVM& d) {
             d.setMode(protocol::SpacerMode::clap);
             d.setLength(10);
         },
         [](const Fields& f) {
             EXPECT_EQ(f.mode, protocol::SpacerMode::clap);
             EXPECT_EQ(f.durationMs, 10000);
             EXPECT_FALSE(f.filler || f.fillerVolumePercent || f.clearFillerVolume);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingQueueCommands commands;
        BreakSettingsVM dialog(commands, c.item, &r);
        c.edit(dialog);
        dialog.save();
        ASSERT_EQ(commands.spacers.size(), 1u);
        EXPECT_EQ(commands.spacers[0].itemId, c.item.id);
        c.check(commands.spacers[0]);
    }
}

TEST(RoundSheet, AdoptsQueueValuesOutsideADragAndSendsOneLength) {
    RecordingQueueCommands commands;
    RoundSheetVM sheet(commands, "R");
    auto a = round(track("a"), "R", "Quickstep");
    a.fadeStartAtMs = 60000;
    auto b = round(track("b"), "R");
    b.fadeStartAtMs = 90000;
    auto r = room({a, round(pause("p", 20000), "R"), b});
    ASSERT_FALSE(sheet.applyRoom(&r));
    EXPECT_EQ(sheet.title(), "Quickstep");
    EXPECT_EQ(sheet.subtitle(), "2 dances · 4:20");
    EXPECT_EQ(sheet.musicLabel(), "Music length (currently varies)");
    EXPECT_EQ(sheet.musicMs(), 60000);
    EXPECT_EQ(sheet.breakMs(), 20000);

    sheet.slideMusic(75);
    EXPECT_EQ(sheet.musicLabel(), "Music length");
    sheet.applyRoom(&r);
    EXPECT_EQ(sheet.musicMs(), 75000) << "no adoption during a drag";
    sheet.endMusic(80);
    sheet.endBreak(0);
    EXPECT_EQ(commands.sent, (std::vector<std::string>{"update-round R break=- music=80000",
                                                       "update-round R break=0 music=-"}));

    auto noFade = room({round(track("x"), "Q")});
    RoundSheetVM plain(commands, "Q");
    plain.applyRoom(&noFade);
    EXPECT_EQ(plain.musicMs(), 90000);
    EXPECT_FALSE(plain.hasBreaks());
    EXPECT_EQ(plain.subtitle(), "1 dance · 2:00");
    auto gone = room({track("x")});
    EXPECT_TRUE(plain.applyRoom(&gone));
}

TEST(SocialSheetAndAddSong, TitlesAndCommands) {
    auto r = room({});
    EXPECT_EQ(socialSheetTitle(r, "S"), "Social");
    r.activeSocial = liveSocial("S");
    r.activeSocial->name = "Friday mix";
    EXPECT_EQ(socialSheetTitle(r, "S"), "Friday mix");
    EXPECT_EQ(socialSheetTitle(r, "other"), "Social");

    RecordingQueueCommands commands;
    addPickedSong(commands, LibrarySourcePickFolder{std::nullopt, "Library"});
    addPickedSong(commands, LibrarySourcePickFolder{std::string("latin"), "Latin"});
    addPickedSong(commands, LibrarySourcePickPlaylist{test::playlist("pl", "Warm-up", {})});
    addPickedSong(commands, LibrarySourcePickTrack{test::upload("t9", std::nullopt, "Song")});
    addPickedSong(commands, LibrarySourcePickNone{});
    EXPECT_EQ(commands.sent,
              (std::vector<std::string>{"random-folder (root) Library", "random-folder latin Latin",
                                        "random-playlist pl Warm-up", "add t9"}));
}

// A value set while the room was away (the connection rejoining it) never
// reached the room: once the room is back, the sheet shows the room's own
// values again, not the one the user set.
TEST(QueueItemSettingsSheet, BackFromAwayItShowsWhatTheRoomHolds) {
    testing::FakeClock clock;
    RoomNotifier roomState{clock};
    RecordingQueueCommands commands;
    roomState.apply(fadeRoom(track("a")));
    const WatchedRoom watched{&roomState, [&] { return roomState.value(); }};
    QueueItemSettingsModel sheet(watched, commands, nullptr, QStringLiteral("a"), QString(), nullptr);
    EXPECT_EQ(sheet.fadeStartValue(), 90.0);
    roomState.clear();
    sheet.endFadeStart(95);
    sheet.endSpeed(1.1);
    EXPECT_EQ(sheet.fadeStartValue(), 95.0);
    roomState.apply(fadeRoom(track("a")));
    EXPECT_EQ(sheet.fadeStartValue(), 90.0);
    EXPECT_FALSE(sheet.fadeStartOverridden());
    EXPECT_FALSE(sheet.speedCustom());

    // While it stays, a push that leaves the song alone keeps the user's value.
    sheet.endFadeStart(80);
    roomState.apply(fadeRoom(track("a")));
    EXPECT_EQ(sheet.fadeStartValue(), 80.0);
}

// A sheet open on a song, a break or a round closes when another device
// takes its subject out of the queue, and says why, once, as the practice
// dialogs do; the same when the subject went while the room was away and
// the room comes back without it. A room gone for good takes the sheets
// without a word of theirs (the room's own notice says it).
TEST(QueueSheets, ASubjectRemovedElsewhereClosesTheSheetAndSaysWhy) {
    const auto full = [] {
        return room(
            {titled(track("a"), "Besame", "Luis", 120), pause("p"), round(track("r1"), "R", "Quickstep")});
    };
    struct Case {
        const char* name;
        std::function<QueueDialogRoute*(QueueDialogsFactory&)> open;
        std::vector<protocol::QueueItem> without;
        QString line;
    };
    const Case cases[] = {
        {"song",
         [](QueueDialogsFactory& f) { return f.itemSettings(QStringLiteral("a"), nullptr); },
         {pause("p"), round(track("r1"), "R", "Quickstep")},
         QStringLiteral("\"Besame\" was removed from the queue on another device.")},
        {"break",
         [](QueueDialogsFactory& f) { return f.breakSettings(QStringLiteral("p"), nullptr); },
         {titled(track("a"), "Besame", "Luis", 120), round(track("r1"), "R", "Quickstep")},
         QStringLiteral("The break was removed from the queue on another device.")},
        {"round",
         [](QueueDialogsFactory& f) { return f.roundSheet(QStringLiteral("R"), nullptr); },
         {titled(track("a"), "Besame", "Luis", 120), pause("p")},
         QStringLiteral("\"Quickstep\" was removed from the queue on another device.")},
    };
    enum class Way { whileShown, whileAway, roomGoneForGood };
    for (const auto& c : cases) {
        for (const Way way : {Way::whileShown, Way::whileAway, Way::roomGoneForGood}) {
            SCOPED_TRACE(std::string(c.name) + (way == Way::whileShown  ? " while shown"
                                                : way == Way::whileAway ? " while away"
                                                                        : " room gone"));
            testing::FakeClock clock;
            RoomNotifier roomState{clock};
            RecordingQueueCommands commands;
            roomState.apply(full());
            QStringList said;
            bool rejoining = true;
            QueueDialogsFactory factory({{&roomState, [&] { return roomState.value(); }},
                                         {nullptr, [] { return QString(); }},
                                         {},
                                         [&] { return rejoining; },
                                         [&](const QString& line) { said << line; }},
                                        commands, nullptr);
            std::unique_ptr<QueueDialogRoute> sheet(c.open(factory));
            ASSERT_NE(sheet, nullptr);
            sheet->opened();
            QSignalSpy closing(sheet.get(), &QueueDialogRoute::closeRequested);

            if (way == Way::roomGoneForGood) {
                rejoining = false;
                roomState.clear();
            } else {
                if (way == Way::whileAway) roomState.clear();
                roomState.apply(room(c.without));
            }
            EXPECT_EQ(closing.count(), 0) << "after the frame";
            QCoreApplication::processEvents();
            EXPECT_EQ(closing.count(), 1);
            EXPECT_EQ(said, way == Way::roomGoneForGood ? QStringList() : QStringList{c.line});
            // A later push says nothing more.
            roomState.apply(room(c.without));
            QCoreApplication::processEvents();
            EXPECT_EQ(said.size(), way == Way::roomGoneForGood ? 0 : 1);
        }
    }
}

// The question names the count when it was asked; its yes clears once and
// closes it, and a queue emptied meanwhile sends nothing.
TEST(ClearQueueQuestion, CountsTheSongsAndClearsOnce) {
    testing::FakeClock clock;
    RoomNotifier roomState{clock};
    RecordingQueueCommands commands;
    roomState.apply(room({track("a"), track("b"), track("c")}));
    const WatchedRoom watched{&roomState, [&] { return roomState.value(); }};
    ClearQueueModel question(watched, commands, nullptr, nullptr);
    EXPECT_EQ(question.message(), "This removes all 3 songs from the play queue.");
    QSignalSpy closing(&question, &QueueDialogRoute::closeRequested);
    question.clear();
    EXPECT_EQ(commands.sent, std::vector<std::string>{"clear"});
    EXPECT_EQ(closing.count(), 1);

    ClearQueueModel late(watched, commands, nullptr, nullptr);
    roomState.apply(room({}));
    late.clear();
    EXPECT_EQ(commands.sent, std::vector<std::string>{"clear"});
}

}  // namespace
}  // namespace korvanta::queue
