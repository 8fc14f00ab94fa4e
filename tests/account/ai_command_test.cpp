#include "account_fakes.h"
#include "fake_clock.h"
#include "screens/account/ai_command_view_model.h"
#include "state/room_notifier.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvanta::account {
namespace {

// Writes the file as soon as it starts; a start can be held until the test
// lets it through.
class FakeRecorder final : public VoiceRecorder {
public:
    bool microphoneAvailable() override { return microphone; }
    QCoro::Task<> start(QString path) override {
        ++starts;
        if (holdStart) {
            pendingStart = Completion<bool>::create();
            auto waiting = pendingStart;
            co_await *waiting;
        }
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("audio");
        running = true;
        lastPath = path;
    }
    void stop() override {
        if (running) ++stops;
        running = false;
    }
    bool microphone = true;
    bool holdStart = false;
    bool running = false;
    int starts = 0;
    int stops = 0;
    QString lastPath;
    std::shared_ptr<Completion<bool>> pendingStart;
};

class AiCommandTest : public ::testing::Test {
protected:
    AiCommandTest() {
        VoicePlan plan;
        plan.actionType = "direct_command";
        plan.suggestedActionName = "pause";
        plan.confidence = 0.9;
        voice.interpretation.configured = true;
        voice.interpretation.plan = plan;
    }
    std::unique_ptr<AiCommandViewModel> make() {
        auto vm = std::make_unique<AiCommandViewModel>(
            AiCommandViewModel::Inputs{{&rooms, [this] { return rooms.value(); }}, signedIn.watched()}, voice,
            AiCommandViewModel::Devices{recorder, clock, dir.path()}, nullptr);
        vm->opened();
        return vm;
    }
    void enterRoom(bool playing = true) {
        protocol::Room room;
        room.id = "r1";
        room.name = "Practice";
        room.playing = playing;
        rooms.apply(room);
    }
    int filesInFolder() const { return static_cast<int>(QDir(dir.path()).entryList(QDir::Files).size()); }

    QTemporaryDir dir;
    testing::FakeClock clock;
    RoomNotifier rooms{clock};
    std::shared_ptr<FakeRecorder> recorder = std::make_shared<FakeRecorder>();
    testing::Settable<bool> signedIn{true};
    // The voice calls, the room's requests and the player's steps, recorded.
    testing::RecordingAccountCommands voice;
    std::vector<std::string>& sent = voice.sent;
    std::vector<std::string>& playerCalls = voice.player;
};

TEST_F(AiCommandTest, QuickReleaseWhileStartingKeepsRecordingUntilTheAutoStop) {
    enterRoom();
    recorder->holdStart = true;
    auto vm = make();
    vm->pressHold();
    EXPECT_TRUE(vm->starting());
    EXPECT_EQ(vm->statusText(), "Starting microphone...");
    vm->releaseHold();  // ignored while the recorder starts
    recorder->pendingStart->complete(true);
    EXPECT_TRUE(vm->recording());
    EXPECT_FALSE(vm->starting());
    EXPECT_EQ(vm->statusText(), "Recording...");
    EXPECT_EQ(vm->holdLabel(), "Release to send");

    clock.advance(11'999);
    EXPECT_TRUE(vm->recording());
    clock.advance(1);  // the 12 s stop submits
    EXPECT_FALSE(vm->recording());
    ASSERT_EQ(voice.transcribed.size(), 1u);
    EXPECT_TRUE(voice.fileExistedWhenSent);
    EXPECT_EQ(vm->transcript(), "pause the music");
    EXPECT_EQ(voice.interpreted, std::vector<QString>{"pause the music"});
    EXPECT_TRUE(vm->canRunPlan());
    EXPECT_EQ(filesInFolder(), 0);
    EXPECT_FALSE(vm->transcribing());
    EXPECT_TRUE(vm->statusText().isEmpty());
}

TEST_F(AiCommandTest, CancelDeletesTheFileAndSendsNothing) {
    auto vm = make();
    vm->pressHold();
    ASSERT_TRUE(vm->recording());
    EXPECT_EQ(filesInFolder(), 1);
    vm->cancelHold();
    EXPECT_EQ(filesInFolder(), 0);
    EXPECT_TRUE(voice.transcribed.empty());
    EXPECT_EQ(recorder->stops, 1);
    clock.advance(20'000);  // the auto-stop went with the recording
    EXPECT_TRUE(voice.transcribed.empty());
}

TEST_F(AiCommandTest, ViewModelDestroyedMidRecordingLeavesNoFile) {
    auto vm = make();
    vm->pressHold();
    ASSERT_EQ(filesInFolder(), 1);
    vm.reset();
    EXPECT_EQ(filesInFolder(), 0);
    EXPECT_FALSE(recorder->running);
    clock.advance(20'000);
    EXPECT_TRUE(voice.transcribed.empty());
}

TEST_F(AiCommandTest, ViewModelDestroyedWhileTheRecorderStartsLeavesNoFile) {
    recorder->holdStart = true;
    auto vm = make();
    vm->pressHold();
    vm.reset();
    recorder->pendingStart->complete(true);
    EXPECT_EQ(filesInFolder(), 0);
    EXPECT_FALSE(recorder->running);
}

TEST_F(AiCommandTest, NoMicrophoneIsReportedAsDenied) {
    recorder->microphone = false;
    auto vm = make();
    vm->pressHold();
    EXPECT_EQ(vm->errorText(), "Microphone permission was denied.");
    EXPECT_TRUE(vm->statusText().isEmpty());
    EXPECT_FALSE(vm->starting());
    EXPECT_EQ(recorder->starts, 0);
}

TEST_F(AiCommandTest, TranscriptionOutcomes) {
    const struct {
        VoiceTranscriptionResponse answer;
        const char* error;
    } cases[] = {
        {{false, "hello"}, "OpenAI transcription is not configured on the server."},
        {{true, "   "}, "I did not catch any speech. Try holding the button longer."},
    };
    for (const auto& c : cases) {
        voice.transcription = c.answer;
        auto vm = make();
        vm->pressHold();
        vm->releaseHold();
        EXPECT_EQ(vm->errorText(), c.error);
        EXPECT_EQ(filesInFolder(), 0);
        EXPECT_TRUE(voice.interpreted.empty());
    }
}

TEST_F(AiCommandTest, SignedOutRecordingIsDeletedWithAMessage) {
    signedIn.set(false);
    auto vm = make();
    vm->pressHold();
    vm->releaseHold();
    EXPECT_EQ(vm->errorText(), "Sign in before using AI commands.");
    EXPECT_EQ(filesInFolder(), 0);
    EXPECT_TRUE(voice.transcribed.empty());
}

TEST_F(AiCommandTest, SubmitIgnoresEmptyTextAndSendsTheLobbySummary) {
    auto vm = make();
    vm->setTranscript("   ");
    vm->submit();
    EXPECT_TRUE(voice.interpreted.empty());
    vm->setTranscript(" Play a rumba ");
    vm->submit();
    EXPECT_EQ(voice.interpreted, std::vector<QString>{"Play a rumba"});
    EXPECT_EQ(voice.lastScreen, "lobby");
    EXPECT_FALSE(voice.lastRoomId);
    EXPECT_EQ(voice.lastSummary, R"({"inRoom":false})");
}

TEST_F(AiCommandTest, InterpretFailureShowsItsSentence) {
    voice.interpretError = "The server is busy.";
    auto vm = make();
    vm->setTranscript("pause");
    vm->submit();
    EXPECT_EQ(vm->errorText(), "The server is busy.");
    EXPECT_FALSE(vm->thinking());
    EXPECT_FALSE(vm->hasResponse());
}

TEST_F(AiCommandTest, RunningPausePlanSendsSetPlayingFalseAndCloses) {
    enterRoom();
    auto vm = make();
    QSignalSpy closed(vm.get(), &DialogRoute::closeRequested);
    vm->setTranscript("pause");
    vm->submit();
    EXPECT_EQ(voice.lastScreen, "room");
    EXPECT_EQ(voice.lastRoomId, QStringLiteral("r1"));
    vm->runPlan();
    EXPECT_EQ(sent, std::vector<std::string>{"set_playing false"});
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(AiCommandTest, PlansCarriedOut) {
    const struct {
        const char* action;
        const char* parameters;
        bool roomPlaying;
        std::vector<std::string> sent;
        std::vector<std::string> player;
        const char* error;
    } cases[] = {
        {"play_pause", "{}", true, {"set_playing false"}, {}, ""},
        {"play_pause", "{}", false, {"set_playing true"}, {}, ""},
        {"next_track", "{}", true, {}, {"next"}, ""},
        {"queue_track", R"({"trackId":42,"id":"t9"})", true, {"add_to_queue t9"}, {}, ""},
        {"queue_and_play_track",
         R"({"trackId":"t3"})",
         true,
         {"add_to_queue t3", "set_playing true"},
         {},
         ""},
        {"queue_track", R"({"trackId":42})", true, {}, {}, "The plan did not include a track id."},
        {"set_speed", R"({"speed":"110%"})", true, {}, {"setSpeed 1.1", "commitSpeed 1.1"}, ""},
        {"set_speed", R"({"speed":"fast"})", true, {}, {}, "The plan did not include a valid speed."},
    };
    for (const auto& c : cases) {
        enterRoom(c.roomPlaying);
        sent.clear();
        playerCalls.clear();
        voice.interpretation.plan.suggestedActionName = c.action;
        voice.interpretation.plan.suggestedParameters = c.parameters;
        auto vm = make();
        vm->setTranscript("x");
        vm->submit();
        vm->runPlan();
        EXPECT_EQ(sent, c.sent) << c.action;
        EXPECT_EQ(playerCalls, c.player) << c.action;
        EXPECT_EQ(vm->errorText(), c.error) << c.action;
    }
}

// A step the server refuses is said in the user's words, not as the call's
// request, status and reply.
TEST_F(AiCommandTest, ARefusedStepOfAPlanIsWordedForTheUser) {
    enterRoom(true);
    voice.speedRefusal = ApiException("POST speed", 500, R"({"error":"db down"})");
    voice.interpretation.plan.suggestedActionName = "set_speed";
    voice.interpretation.plan.suggestedParameters = R"({"speed":"110%"})";
    auto vm = make();
    vm->setTranscript("faster");
    vm->submit();
    vm->runPlan();
    EXPECT_EQ(vm->errorText(), "Something went wrong on the server. Please try again.");
}

// The dialog closed (or went with its room) while a step of the plan was
// out: why the plan stopped is said once where the user is.
TEST_F(AiCommandTest, APlanRefusedAfterItsDialogWentIsSaidOnTheSession) {
    enterRoom(true);
    voice.speedRefusal = ApiException("POST speed", 500, R"({"error":"db down"})");
    voice.interpretation.plan.suggestedActionName = "set_speed";
    voice.interpretation.plan.suggestedParameters = R"({"speed":"110%"})";
    QStringList said;
    auto vm = std::make_unique<AiCommandViewModel>(
        AiCommandViewModel::Inputs{{&rooms, [this] { return rooms.value(); }},
                                   signedIn.watched(),
                                   [&said](const QString& text) { said << text; }},
        voice, AiCommandViewModel::Devices{recorder, clock, dir.path()}, nullptr);
    vm->opened();
    vm->setTranscript("faster");
    vm->submit();
    voice.held = Completion<bool>::create();
    vm->runPlan();
    vm.reset();
    voice.held->complete(true);
    EXPECT_EQ(said, QStringList{"Something went wrong on the server. Please try again."});
}

TEST_F(AiCommandTest, PlanInTheLobbyAsksToJoin) {
    auto vm = make();
    QSignalSpy closed(vm.get(), &DialogRoute::closeRequested);
    vm->setTranscript("pause");
    vm->submit();
    vm->runPlan();
    EXPECT_EQ(vm->errorText(), "Join or create a room before running this.");
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(vm->hasResponse());
}

// Typing touches the field only; a submit that waits for its answer moves
// the phase (the buttons' labels and states) and the plan, each announced
// on its own.
TEST_F(AiCommandTest, EachConcernAnnouncesItself) {
    enterRoom();
    auto vm = make();
    QSignalSpy transcript(vm.get(), &AiCommandViewModel::transcriptChanged);
    QSignalSpy phase(vm.get(), &AiCommandViewModel::phaseChanged);
    QSignalSpy plan(vm.get(), &AiCommandViewModel::planChanged);
    vm->setTranscript("pause");
    EXPECT_EQ(transcript.count(), 1);
    EXPECT_EQ(phase.count(), 0);
    EXPECT_EQ(plan.count(), 0);
    EXPECT_EQ(vm->sendLabel(), "Send");
    vm->submit();
    EXPECT_GE(phase.count(), 2) << "thinking, then done";
    EXPECT_GE(plan.count(), 1);
    EXPECT_EQ(transcript.count(), 1);
    EXPECT_TRUE(vm->canRunPlan());
    EXPECT_TRUE(vm->runEnabled());
    EXPECT_EQ(vm->runLabel(), "Run plan");
}

}  // namespace
}  // namespace korvanta::account
