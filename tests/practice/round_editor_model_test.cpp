#include "screens/practice/round_editor_model.h"
#include "fake_clock.h"
#include "fake_practice_commands.h"
#include "practice_fixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::practice {
namespace {

using namespace korvanta::testing::practice_fixtures;
using korvanta::testing::FakeClock;
using korvanta::testing::RecordingPracticeCommands;

class RoundEditorTest : public ::testing::Test {
public:
    FakeClock clock;
    RecordingPracticeCommands commands;
    ValueNotifier<std::vector<protocol::RoundTemplate>> rounds;
    ValueNotifier<SourceIndex::LibraryPtr> library;
    ValueNotifier<SourceIndex::PlaylistsPtr> playlists;
    ValueNotifier<std::optional<QString>> room{QString("room1")};

    RoundEditorTest() {
        protocol::Library lib;
        lib.folders = {folder("latin", std::nullopt, "Latin"), folder("empty", std::nullopt, "Empty")};
        lib.tracks = {upload("u1", "latin")};
        library.set(std::make_shared<const protocol::Library>(lib));
        rounds.set({roundWith({slot("s1", std::nullopt, 0, protocol::RoundSlotSourceFolder{"latin"}),
                               slot("s2", std::nullopt, 0, protocol::RoundSlotSourceFolder{})})});
    }
    std::unique_ptr<RoundEditorModel> make() {
        RoundEditorInputs inputs{{&rounds, [this] { return rounds.value(); }},
                                 {&library, [this] { return library.value(); }},
                                 {&playlists, [this] { return playlists.value(); }},
                                 {&room, [this] { return room.value(); }}};
        return std::make_unique<RoundEditorModel>("r1", inputs, commands, clock);
    }
};

// The server's count holds the breaks it puts between the dances; the
// message counts songs.
TEST_F(RoundEditorTest, PlayAddsTheRoundAndSaysHowManySongs) {
    struct Case {
        int slots;
        int appended;
        QString text;
    };
    const std::vector<Case> cases{
        {1, 1, "success: Round added — 1 song in your queue."},
        {5, 9, "success: Round added — 5 songs in your queue."},
        {2, 2, "success: Round added — 2 songs in your queue."},
    };
    auto editor = make();
    for (const auto& c : cases) {
        std::vector<protocol::RoundSlot> slots;
        for (int i = 0; i < c.slots; ++i)
            slots.push_back(slot("s" + std::to_string(i), std::nullopt, i + 1 < c.slots ? 30000 : 0,
                                 protocol::RoundSlotSourceFolder{"latin"}));
        rounds.set({roundWith(std::move(slots))});
        commands.snacks.clear();
        commands.answer("playRound", RoundMaterializeResult{c.appended});
        editor->play();
        EXPECT_EQ(commands.snacks, QStringList{c.text});
    }
    EXPECT_EQ(commands.calls.first(), "playRound r1 room1");
}

TEST_F(RoundEditorTest, SlotsThatCannotPlayStopAtTheCheck) {
    auto r = rounds.value();
    r[0].slots[1] = slot("s2", std::nullopt, 0, protocol::RoundSlotSourceFolder{"empty"});
    r[0].slots[1].label = "Samba";
    r[0].slots.push_back(slot("s3", std::nullopt, 0, protocol::RoundSlotSourcePlaylist{"gone"}));
    rounds.set(r);
    auto editor = make();
    QSignalSpy dialog(editor.get(), &RoundEditorModel::notConfigured);
    editor->play();
    ASSERT_EQ(dialog.count(), 1);
    EXPECT_EQ(dialog[0][0].toStringList(),
              (QStringList{"• Samba: No uploaded songs in this folder — pick a folder that has uploads.",
                           "• s3: This playlist is empty or missing — pick another."}));
    EXPECT_TRUE(commands.calls.empty());
}

TEST_F(RoundEditorTest, TheServersRefusal) {
    auto editor = make();
    QSignalSpy dialog(editor.get(), &RoundEditorModel::notConfigured);
    commands.fail("playRound", std::make_exception_ptr(RoundNotConfiguredException(
                                   std::vector<RoundSlotWarning>{{"Waltz", "empty_folder"}})));
    editor->play();
    commands.fail("playRound",
                  std::make_exception_ptr(RoundNotConfiguredException(std::vector<RoundSlotWarning>{})));
    editor->play();
    commands.refuse("playRound");
    editor->play();
    ASSERT_EQ(dialog.count(), 2);
    EXPECT_EQ(dialog[0][0].toStringList(), QStringList{"• No tracks in the folder for \"Waltz\""});
    EXPECT_EQ(dialog[1][0].toStringList(), QStringList{"Some dances have no playable song."});
    ASSERT_EQ(commands.snacks.size(), 1);
    EXPECT_EQ(commands.snacks[0],
              "error: Couldn't play round: Something went wrong on the server. Please try again.");
    EXPECT_FALSE(editor->busy());
}

// Before the library arrives everything passes the check; the server's
// refusal then speaks.
TEST_F(RoundEditorTest, BeforeTheLibraryLoadsTheServerDecides) {
    library.set(SourceIndex::LibraryPtr());
    auto r = rounds.value();
    r[0].slots[1] = slot("s2", std::nullopt, 0, protocol::RoundSlotSourceFolder{"empty"});
    rounds.set(r);
    auto editor = make();
    commands.answer("playRound", RoundMaterializeResult{2});
    editor->play();
    EXPECT_EQ(commands.calls, QStringList{"playRound r1 room1"});
}

TEST_F(RoundEditorTest, BusySurvivesPushesAndBlocksASecondStart) {
    auto editor = make();
    commands.holdNext();
    editor->play();
    EXPECT_TRUE(editor->busy());
    EXPECT_FALSE(editor->canPlay());
    rounds.set(rounds.value());
    EXPECT_TRUE(editor->busy());
    editor->play();
    editor->addSlot("folder", "");
    EXPECT_EQ(commands.calls.size(), 1);
    commands.answer("playRound", RoundMaterializeResult{1});
    commands.release();
    EXPECT_FALSE(editor->busy());
    EXPECT_TRUE(editor->canPlay());
}

TEST_F(RoundEditorTest, OutsideARoomOrSignedOutNothingStarts) {
    room.set(std::nullopt);
    auto editor = make();
    EXPECT_FALSE(editor->canPlay());
    editor->play();
    room.set(QString("room1"));
    EXPECT_TRUE(editor->canPlay());
    commands.loggedIn = false;
    editor->play();
    editor->addSlot("folder", "");
    editor->rename("New");
    EXPECT_TRUE(commands.calls.empty());
}

TEST_F(RoundEditorTest, NewSlotsAreLabelledFromTheirSource) {
    playlists.set(std::make_shared<const std::vector<protocol::Playlist>>(
        std::vector<protocol::Playlist>{playlist("p1", "Warm-up", 1)}));
    auto editor = make();
    editor->addSlot("folder", "");
    editor->addSlot("folder", "latin");
    editor->addSlot("playlist", "p1");
    editor->addSlot("playlist", "gone");
    editor->addSlot("track", "u1");
    EXPECT_EQ(commands.calls, (QStringList{"addSlot r1 Library", "addSlot r1 Latin", "addSlot r1 Warm-up",
                                           "addSlot r1 Dance", "addSlot r1 u1"}));
    using Source = protocol::RoundSlotSource;
    EXPECT_EQ(commands.patch<Source>(1), Source(protocol::RoundSlotSourceFolder{"latin"}));
    EXPECT_EQ(commands.patch<Source>(2), Source(protocol::RoundSlotSourcePlaylist{"p1"}));
    EXPECT_EQ(commands.patch<Source>(4), Source(protocol::RoundSlotSourceTrack{"u1"}));
    commands.refuse("addSlot");
    editor->addSlot("folder", "");
    EXPECT_EQ(commands.snacks,
              QStringList{"error: Couldn't add slot: Something went wrong on the server. Please try again."});
}

TEST_F(RoundEditorTest, CardsLiveAsLongAsTheirSlots) {
    auto editor = make();
    SlotCardController* first = editor->card("s1");
    ASSERT_NE(first, nullptr);
    QPointer<SlotCardController> second = editor->card("s2");
    first->labelEdited("Cha cha");
    auto r = rounds.value();
    r[0].slots.erase(r[0].slots.begin() + 1);
    r[0].slots.push_back(slot("s3"));
    rounds.set(r);
    EXPECT_EQ(editor->card("s1"), first) << "a push keeps the card and what it holds";
    EXPECT_EQ(first->fieldText(), "Cha cha");
    EXPECT_EQ(editor->card("s2"), nullptr);
    EXPECT_EQ(editor->slotList()->rowCount(), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    // Another round opened within 500 ms of typing: the label still goes.
    editor.reset();
    EXPECT_EQ(commands.calls, QStringList{"updateSlot r1 s1"});
    EXPECT_EQ(commands.lastPatch<RoundSlotPatch>().label, QString("Cha cha"));
    clock.advance(1000);
    EXPECT_EQ(commands.calls.size(), 1);
}

TEST_F(RoundEditorTest, HeaderTexts) {
    auto editor = make();
    EXPECT_EQ(editor->summary(), "2 slots · 3:00");
    EXPECT_EQ(editor->totalText(), "3:00");
    EXPECT_EQ(editor->breakPillText(), "Break · Off");
    EXPECT_EQ(editor->fadePillText(), "Fade · Room default");
    rounds.set({roundWith({})});
    EXPECT_EQ(editor->summary(), "0 slots · —");
    EXPECT_EQ(editor->totalText(), "-");
    EXPECT_FALSE(editor->canPlay());
    rounds.set({});
    EXPECT_FALSE(editor->exists());
}

}  // namespace
}  // namespace korvanta::practice
