#include "competition_fixture.h"
#include "composition/app_container.h"
#include "composition/view_model_factory.h"
#include "rest_script.h"
#include "screens/practice/heat_editor_model.h"
#include "screens/practice/practice_view_models.h"
#include "screens/practice/round_editor_model.h"
#include "screens/practice/social_editor_model.h"
#include "state/room_notifier.h"
#include "bea_in_adas_room.h"
#include "test_server_rest.h"
#include "wait_until.h"
#include "ws/connection_controller.h"

#include <QCborArray>
#include <QCborMap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace korvanta::testing {
namespace {

using Status = ConnectionState::Status;

// How the editor that pressed "Play in this room" goes while the request
// is out.
enum class Way {
    // The connection drops with the request out and the app rejoins; the
    // server never got it. The editor's view is unloaded meanwhile.
    lostNotDone,
    // The same, and the server did it.
    lostDone,
    // The user leaves the room (the editor goes with it); the server then
    // refuses.
    refusedAfterLeave,
};

// One kind of start.
struct Start {
    const char* name;
    // The fixture's template it starts.
    const char* id;
    // The path of the request, as a regular expression.
    const char* path;
    // Makes the editor under `owner` and presses its start once it can.
    std::function<bool(practice::PracticeViewModels&, QObject* owner)> press;
    // What a failure is said after.
    QString failurePrefix;
    // How a start that was done is said.
    QString startedPrefix;
};

template <class Editor>
bool pressed(Editor* editor, bool (Editor::*can)() const, void (Editor::*go)()) {
    if (!editor || !waitUntil([&] { return (editor->*can)(); })) return false;
    (editor->*go)();
    return editor->busy();
}

const std::vector<Start>& starts() {
    static const std::vector<Start> all{
        {"Round", "comp-round-standard", "/api/rounds/[^/]+/play",
         [](practice::PracticeViewModels& views, QObject* owner) {
             return pressed(views.roundEditor(QStringLiteral("comp-round-standard"), owner),
                            &practice::RoundEditorModel::canPlay, &practice::RoundEditorModel::play);
         },
         QStringLiteral("Couldn't play round: "), QStringLiteral("Round added — 2 songs in your queue.")},
        {"Heat", "comp-heat-final", "/api/heats/[^/]+/play",
         [](practice::PracticeViewModels& views, QObject* owner) {
             return pressed(views.heatEditor(QStringLiteral("comp-heat-final"), owner),
                            &practice::HeatEditorModel::canPlay, &practice::HeatEditorModel::play);
         },
         QStringLiteral("Couldn't play heat: "), QStringLiteral("Heat added — ")},
        {"Social", "comp-social-friday", "/api/socials/[^/]+/play",
         [](practice::PracticeViewModels& views, QObject* owner) {
             return pressed(views.socialEditor(QStringLiteral("comp-social-friday"), owner),
                            &practice::SocialEditorModel::canStart, &practice::SocialEditorModel::start);
         },
         QStringLiteral("Couldn't start social: "), QStringLiteral("Social started — mixing ")},
    };
    return all;
}

const QString kNotDone = QString::fromUtf8(NotDone().what());
const QString kWhy = QStringLiteral("Something went wrong on the server. Please try again.");

class StartOutcome : public ::testing::TestWithParam<std::tuple<int, Way>>, public BeaInAdasRoom {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        seedCompetitionFixture(server, QStringLiteral("bea"));
        playableRound();
        ASSERT_NO_FATAL_FAILURE(enterRoom());
        ASSERT_TRUE(waitUntil([&] { return !bea->app->playlists().value().empty(); }));
    }
    void TearDown() override { leaveViews(); }

    // The fixture's round without its dance on the empty folder, so it plays.
    void playableRound() {
        QCborMap push = server.userStatePush(QStringLiteral("bea"), QStringLiteral("rounds_state"));
        QCborArray rounds = push.value(QStringLiteral("rounds")).toArray();
        for (qsizetype i = 0; i < rounds.size(); ++i) {
            QCborMap round = rounds[i].toMap();
            if (round.value(QStringLiteral("id")).toString() != QLatin1String("comp-round-standard")) continue;
            QCborArray slots = round.value(QStringLiteral("slots")).toArray();
            slots.removeLast();
            round.insert(QStringLiteral("slots"), slots);
            rounds[i] = round;
        }
        push.insert(QStringLiteral("rounds"), rounds);
        server.setUserStatePush(QStringLiteral("bea"), push);
    }

    void cutBea() {
        const QString id = QString::fromStdString(bea->state().user->id);
        for (int c = 0; c < server.connectionCount(); ++c)
            if (server.isOpen(c) && server.connectionUserId(c) == id) server.dropConnection(c);
    }
    bool runUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
        return waitUntil(
            [&] {
                bea->clock->advance(500);
                return done();
            },
            timeoutMs);
    }
    int requestsTo(const QString& pattern) const {
        const QRegularExpression path(QStringLiteral("^") + pattern + QStringLiteral("$"));
        const auto received = server.receivedRequests();
        return static_cast<int>(std::count_if(received.begin(), received.end(), [&](const HttpRequest& r) {
            return r.method == QLatin1String("POST") && path.match(r.path).hasMatch();
        }));
    }
    QStringList startedNotes(const QString& prefix) const {
        QStringList said;
        for (const auto& note : notes)
            if (note.startsWith(prefix)) said << note;
        return said;
    }

    TestServerRest rest{server};
    RestScript script{server};
};

// The outcome of a start is said once on the session whether or not the
// editor that asked still stands: "was not done" after a rejoin, the
// success where the editor would have said it, a refusal in the lobby.
TEST_P(StartOutcome, IsSaidOnceAfterItsEditorWent) {
    const Start& start = starts()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    const Way way = std::get<1>(GetParam());
    const QString path = QString::fromLatin1(start.path);
    QPointer<RoomScope> scope = factory->roomScope();
    // The editor's view: in the room's scope for a leave, on its own where
    // a rejoin unloads it while the room's scope stays.
    auto view = std::make_unique<QObject>();
    QObject* owner = way == Way::refusedAfterLeave ? static_cast<QObject*>(scope.data()) : view.get();

    if (way == Way::refusedAfterLeave) {
        const QString exact = QString(path).replace(QStringLiteral("[^/]+"), QString::fromLatin1(start.id));
        script.hold(QStringLiteral("POST"), exact);
        ASSERT_TRUE(start.press(*factory->practice(), owner)) << "the start is out";
        ASSERT_TRUE(waitUntil([&] { return script.heldCount(QStringLiteral("POST"), exact) == 1; }));
        bea->roomCommands().leaveRoom();
        ASSERT_TRUE(waitUntil([&] { return scope.isNull(); })) << "the editor went with the room";
        EXPECT_EQ(failures, QStringList()) << "nothing said before the answer";
        script.failHeld(QStringLiteral("POST"), exact, 500, R"({"message":"down"})");
        ASSERT_TRUE(waitUntil([&] { return !failures.isEmpty(); })) << "the refusal is said in the lobby";
        waitUntil([] { return false; }, 200);
        EXPECT_EQ(failures, QStringList{start.failurePrefix + kWhy});
        EXPECT_EQ(startedNotes(start.startedPrefix), QStringList());
        return;
    }

    script.dropNext(QStringLiteral("POST"), path, way == Way::lostDone);
    ASSERT_TRUE(start.press(*factory->practice(), owner)) << "the start is out";
    ASSERT_TRUE(waitUntil([&] { return script.droppedCount() == 1; })) << "the request reached the server";
    cutBea();
    ASSERT_TRUE(waitUntil([&] { return bea->status() != Status::ready; }));
    view.reset();
    ASSERT_TRUE(runUntil([&] { return bea->status() == Status::ready && bea->app->room().value(); }));

    if (way == Way::lostNotDone) {
        ASSERT_TRUE(runUntil([&] { return !failures.isEmpty(); })) << "what did not happen is said";
        runUntil([] { return false; }, 500);
        EXPECT_EQ(failures, QStringList{start.failurePrefix + kNotDone});
        EXPECT_EQ(startedNotes(start.startedPrefix), QStringList());
    } else {
        ASSERT_TRUE(runUntil([&] { return !startedNotes(start.startedPrefix).isEmpty(); }))
            << "what was done is said";
        runUntil([] { return false; }, 500);
        EXPECT_EQ(startedNotes(start.startedPrefix).size(), 1);
        EXPECT_EQ(failures, QStringList()) << "no failure is said for what was done";
    }
    EXPECT_EQ(requestsTo(path), 1) << "the start is never sent again";
}

std::string startCaseName(const ::testing::TestParamInfo<std::tuple<int, Way>>& info) {
    static const std::vector<std::string> ways{"LostNotDone", "LostDone", "RefusedAfterLeave"};
    return starts()[static_cast<std::size_t>(std::get<0>(info.param))].name +
           ways[static_cast<std::size_t>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EachStartAndWay, StartOutcome,
                         ::testing::Combine(::testing::Range(0, 3),
                                            ::testing::Values(Way::lostNotDone, Way::lostDone,
                                                              Way::refusedAfterLeave)),
                         startCaseName);

}  // namespace
}  // namespace korvanta::testing
