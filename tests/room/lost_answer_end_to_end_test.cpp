#include "competition_fixture.h"
#include "composition/app_container.h"
#include "composition/lost_answers.h"
#include "composition/view_model_factory.h"
#include "rest_script.h"
#include "screens/library/library_dialog_host.h"
#include "screens/library/library_playlist_panes.h"
#include "screens/library/library_screen_controller.h"
#include "screens/playlists/playlist_detail_model.h"
#include "screens/playlists/playlist_view_models.h"
#include "screens/practice/practice_screen_model.h"
#include "screens/practice/round_presets.h"
#include "screens/practice/template_list_controller.h"
#include "services/library/viewed_library.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "state/session_notifiers.h"
#include "bea_in_adas_room.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "ui/name_prompt.h"
#include "ui/snack_bar_controller.h"
#include "wait_until.h"
#include "ws/connection_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace korvanta::testing {
namespace {

using Status = ConnectionState::Status;

// What became of the request the server received before the connection
// dropped.
enum class Drop {
    // Done, and the device's connection cut with it.
    doneNetworkCut,
    // Done; only the request's own connection went.
    doneSocketKept,
    // Never carried out, the device's connection cut.
    notDone,
};

class LostAnswer;

// One kind of request whose answer can be lost.
struct Kind {
    const char* name;
    const char* method;
    // The path, as a regular expression.
    const char* path;
    // Puts the user's act in motion.
    std::function<void(LostAnswer&)> act;
    // How many of what it makes the session's lists hold.
    std::function<int(LostAnswer&)> made;
    // Once made, whether the user is shown it (selected, added) where it shows.
    std::function<bool(LostAnswer&)> shown;
    // What is said when it was not done.
    QString notDoneSaid;
};

const QString kNotDone = QString::fromUtf8(NotDone().what());

// Bea acts in Ada's room; the server receives her request and the answer is
// lost: the server did it or not, her connection dropped with it or not.
class LostAnswer : public ::testing::TestWithParam<std::tuple<int, Drop>>,
                 public BeaInAdasRoom {
public:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        seedCompetitionFixture(server, QStringLiteral("bea"));
        ASSERT_NO_FATAL_FAILURE(enterRoom());
        ASSERT_TRUE(waitUntil([&] { return !bea->app->playlists().value().empty(); }));
    }

    void TearDown() override { leaveViews(); }

    RoomScope& scope() { return *factory->roomScope(); }

    // Answers the open name prompt or library prompt as the user would.
    bool answerPrompt(const QString& text) {
        if (!waitUntil([&] {
                return factory->findChild<NamePrompt*>() || factory->findChild<library::LibraryPromptModel*>();
            }))
            return false;
        if (auto* prompt = factory->findChild<NamePrompt*>()) {
            prompt->submit(text);
        } else {
            factory->findChild<library::LibraryPromptModel*>()->submit(text);
        }
        return true;
    }

    int requestsTo(const QString& method, const QString& pattern) const {
        const QRegularExpression path(QStringLiteral("^") + pattern + QStringLiteral("$"));
        const auto received = server.receivedRequests();
        return static_cast<int>(std::count_if(received.begin(), received.end(), [&](const HttpRequest& r) {
            return r.method == method && path.match(r.path).hasMatch();
        }));
    }

    // Bea's device loses the network: its connections drop, then come back.
    void cutBea() {
        const QString id = QString::fromStdString(bea->state().user->id);
        for (int c = 0; c < server.connectionCount(); ++c)
            if (server.isOpen(c) && server.connectionUserId(c) == id) server.dropConnection(c);
    }

    // Virtual time runs until `done`: reconnects and settling included.
    bool runUntil(const std::function<bool()>& done) {
        return waitUntil([&] {
            bea->clock->advance(500);
            return done();
        });
    }

    template <class T>
    static int named(const std::vector<T>& list, const std::string& name) {
        return static_cast<int>(
            std::count_if(list.begin(), list.end(), [&](const T& t) { return t.name == name; }));
    }
    const protocol::RoundTemplate* round(const std::string& name) const {
        for (const auto& r : bea->app->rounds().value())
            if (r.name == name) return &r;
        return nullptr;
    }
    std::size_t queueSize() const {
        const auto& room = bea->app->room().value();
        return room ? room->queue.size() : 0;
    }

    TestServerRest rest{server};
    RestScript script{server};
    std::size_t queueBefore = 0;
    QObject owner;
};

const practice::RoundPreset& latin() {
    return practice::roundPresets().front();
}

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all{
        {"Round", "POST", "/api/rounds",
         [](LostAnswer& t) {
             t.scope().practice()->rounds()->submitPrompt("create", {}, QStringLiteral("Lost round"));
         },
         [](LostAnswer& t) { return LostAnswer::named(t.bea->app->rounds().value(), "Lost round"); },
         [](LostAnswer& t) {
             const auto* made = t.round("Lost round");
             return made && t.scope().practice()->rounds()->selectedIdText().toStdString() == made->id;
         },
         QStringLiteral("Couldn't create round: ") + kNotDone},
        {"Playlist", "POST", "/api/playlists",
         [](LostAnswer& t) {
             t.scope().library()->playlistPanes()->newPlaylist();
             ASSERT_TRUE(t.answerPrompt(QStringLiteral("Lost list")));
         },
         [](LostAnswer& t) { return LostAnswer::named(t.bea->app->playlists().value(), "Lost list"); },
         [](LostAnswer&) { return true; }, QStringLiteral("Could not create playlist: ") + kNotDone},
        {"Folder", "POST", "/api/folders",
         [](LostAnswer& t) {
             t.scope().library()->createFolder();
             ASSERT_TRUE(t.answerPrompt(QStringLiteral("Lost folder")));
         },
         [](LostAnswer& t) {
             const auto& library = t.bea->app->library().value();
             return library ? LostAnswer::named(library->folders, "Lost folder") : 0;
         },
         [](LostAnswer&) { return true; }, kNotDone},
        // The preset's round goes through; its first dance's answer is lost.
        {"PresetDance", "POST", "/api/rounds/[^/]+/slots",
         [](LostAnswer& t) { t.scope().practice()->rounds()->createFromPreset(0); },
         [](LostAnswer& t) {
             const auto* made = t.round(std::string(latin().name));
             if (!made) return 0;
             const std::string first(latin().dances.front().name);
             return static_cast<int>(std::count_if(made->slots.begin(), made->slots.end(),
                                                   [&](const auto& slot) { return slot.label == first; }));
         },
         [](LostAnswer& t) {
             const auto* made = t.round(std::string(latin().name));
             return made && t.scope().practice()->rounds()->selectedIdText().toStdString() == made->id;
         },
         QString::fromStdString(practice::presetCutShortText(latin(), 0, kNotDone.toStdString()))},
        // A playlist played into the room: a queue act.
        {"PlayPlaylist", "POST", "/api/playlists/[^/]+/play",
         [](LostAnswer& t) {
             auto* detail = t.factory->playlists()->playlistDetail(QStringLiteral("comp-warmup"), &t.owner);
             ASSERT_TRUE(waitUntil([&] { return detail->canPlay(); }));
             t.queueBefore = t.queueSize();
             detail->play();
         },
         [](LostAnswer& t) { return static_cast<int>(t.queueSize() - t.queueBefore) / 3; },
         [](LostAnswer& t) { return t.notes.contains(QStringLiteral("Added 3 songs to the queue")); },
         kNotDone},
    };
    return all;
}

// The answer lost is never said as a failure: once the session is back its
// lists say what is true, said once, and nothing is sent again.
TEST_P(LostAnswer, WhatTheServerDidIsSaidOnceAndNothingIsMadeTwice) {
    const Kind& kind = kinds()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    const Drop drop = std::get<1>(GetParam());
    const QString method = QString::fromLatin1(kind.method);
    const QString path = QString::fromLatin1(kind.path);
    script.dropNext(method, path, drop != Drop::notDone);

    kind.act(*this);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] { return script.droppedCount() == 1; })) << "the request reached the server";
    if (drop != Drop::doneSocketKept) {
        cutBea();
        ASSERT_TRUE(waitUntil([&] { return bea->status() != Status::ready; }));
    }
    ASSERT_TRUE(runUntil([&] { return bea->status() == Status::ready && bea->app->room().value(); }));

    if (drop == Drop::notDone) {
        ASSERT_TRUE(runUntil([&] { return !failures.isEmpty(); })) << "what did not happen is said";
        runUntil([] { return false; });
        EXPECT_EQ(failures, QStringList{kind.notDoneSaid});
        EXPECT_EQ(kind.made(*this), 0);
    } else {
        EXPECT_TRUE(runUntil([&] { return kind.made(*this) == 1 && kind.shown(*this); }))
            << "made, and shown as made";
        runUntil([] { return false; });
        EXPECT_EQ(failures, QStringList()) << "no failure is said for what was done";
        EXPECT_EQ(kind.made(*this), 1) << "exactly one";
    }
    // The preset goes on to its other dances once the first is known made.
    const bool presetGoesOn = kind.name == std::string("PresetDance") && drop != Drop::notDone;
    EXPECT_EQ(requestsTo(method, path), presetGoesOn ? static_cast<int>(latin().dances.size()) : 1)
        << "the request is never sent again";
}

std::string lostAnswerCaseName(const ::testing::TestParamInfo<std::tuple<int, Drop>>& info) {
    static const std::vector<std::string> drops{"DoneNetworkCut", "DoneSocketKept", "NotDone"};
    return kinds()[static_cast<std::size_t>(std::get<0>(info.param))].name +
           drops[static_cast<std::size_t>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EachKind, LostAnswer,
                         ::testing::Combine(::testing::Range(0, 5),
                                            ::testing::Values(Drop::doneNetworkCut, Drop::doneSocketKept,
                                                              Drop::notDone)),
                         lostAnswerCaseName);

}  // namespace
}  // namespace korvanta::testing
