#include "composition/app_container.h"
#include "composition/view_model_factory.h"
#include "screens/library/library_playlist_panes.h"
#include "screens/library/library_screen_controller.h"
#include "screens/playlists/playlist_view_models.h"
#include "screens/practice/practice_screen_model.h"
#include "screens/playlists/playlist_detail_model.h"
#include "screens/practice/practice_view_models.h"
#include "screens/practice/heat_editor_model.h"
#include "screens/practice/round_editor_model.h"
#include "screens/practice/social_editor_model.h"
#include "screens/practice/template_list_controller.h"
#include "services/library/viewed_library.h"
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

#include <QCborMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace korvanta::testing {
namespace {

using Status = ConnectionState::Status;

// How Bea's room ends while she types a name.
enum class RoomEnd { leave, closedByAnother, rejoinRefused };

class NamePromptOutlivesRoom;

// A name of Bea's own being typed in the room.
struct Naming {
    const char* name;
    // Opens the prompt as the room's view does.
    std::function<void(NamePromptOutlivesRoom&)> open;
    // The name's effect, once carried out from the lobby.
    std::function<bool(NamePromptOutlivesRoom&)> done;
};

class NamePromptOutlivesRoom : public ::testing::TestWithParam<std::tuple<int, RoomEnd>>,
                 public BeaInAdasRoom {
public:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        // A song of Bea's for the playlist picker's "New playlist…".
        server.world().libraries[QStringLiteral("bea")].tracks.append(QCborMap{{"source", "upload"},
                                                                              {"id", "bea-t1"},
                                                                              {"userId", "bea"},
                                                                              {"sortOrder", 1.0},
                                                                              {"blobSha", "sha"},
                                                                              {"title", "Quizás"},
                                                                              {"createdAt", 1}});
        ASSERT_NO_FATAL_FAILURE(enterRoom());
    }

    void TearDown() override { leaveViews(); }

    practice::TemplateListController* roomRounds() { return factory->roomScope()->practice()->rounds(); }

    void end(RoomEnd way) {
        switch (way) {
            case RoomEnd::leave:
                bea->roomCommands().leaveRoom();
                break;
            case RoomEnd::closedByAnother:
                ada->roomCommands().closeRoom();
                break;
            case RoomEnd::rejoinRefused: {
                const QString id = QString::fromStdString(bea->state().user->id);
                for (int c = 0; c < server.connectionCount(); ++c)
                    if (server.isOpen(c) && server.connectionUserId(c) == id) server.dropConnection(c);
                ASSERT_TRUE(waitUntil([&] { return bea->status() != Status::ready; }));
                ada->roomCommands().closeRoom();
                ASSERT_TRUE(waitUntil([&] { return server.roomIds().isEmpty(); }));
                ASSERT_TRUE(waitUntil([&] {
                    bea->clock->advance(1'000);
                    return bea->status() == Status::ready && !bea->connection().rejoiningRoom();
                }));
                break;
            }
        }
    }

    library::LibraryScreenController* roomLibrary() { return factory->roomScope()->library(); }

    std::string folderId(const std::string& name) const {
        if (const auto library = bea->app->library().value())
            for (const auto& f : library->folders)
                if (f.name == name) return f.id;
        return {};
    }

    const protocol::Playlist* playlist(const std::string& name) const {
        for (const auto& p : bea->app->playlists().value())
            if (p.name == name) return &p;
        return nullptr;
    }

    bool hasRound(const std::string& name) const {
        for (const auto& r : bea->app->rounds().value())
            if (r.name == name) return true;
        return false;
    }

    TestServerRest rest{server};
    QObject lobbyPage;
    QPointer<practice::PracticeScreenModel> lobbyPractice;
};

const std::vector<Naming>& namings() {
    static const std::vector<Naming> all{
        {"NewRound",
         [](NamePromptOutlivesRoom& t) {
             t.factory->practice()->openTemplatePrompt(t.roomRounds(), "create", {}, "New round", "Name", {},
                                                       nullptr);
         },
         [](NamePromptOutlivesRoom& t) {
             if (!t.hasRound("Kept name")) return false;
             // Selected on the lobby's practice page, where the user is now.
             const auto& rounds = t.bea->app->rounds().value();
             return t.lobbyPractice && t.lobbyPractice->rounds()->selectedIdText().toStdString() ==
                                           rounds.back().id;
         }},
        {"RenameRound",
         [](NamePromptOutlivesRoom& t) {
             t.roomRounds()->submitPrompt("create", {}, QStringLiteral("Early round"));
             ASSERT_TRUE(waitUntil([&] { return t.hasRound("Early round"); }));
             const QString id = QString::fromStdString(t.bea->app->rounds().value().front().id);
             t.factory->practice()->openTemplatePrompt(t.roomRounds(), "rename", id, "Rename round", "Name",
                                                       "Early round", nullptr);
         },
         [](NamePromptOutlivesRoom& t) { return t.hasRound("Kept name") && !t.hasRound("Early round"); }},
        {"NewFolder", [](NamePromptOutlivesRoom& t) { t.roomLibrary()->createFolder(); },
         [](NamePromptOutlivesRoom& t) { return !t.folderId("Kept name").empty(); }},
        {"RenameFolder",
         [](NamePromptOutlivesRoom& t) {
             t.roomLibrary()->createFolder();
             NamePrompt* naming = t.factory->findChild<NamePrompt*>();
             ASSERT_NE(naming, nullptr);
             naming->submit(QStringLiteral("Early folder"));
             std::string id;
             ASSERT_TRUE(waitUntil([&] {
                 id = t.folderId("Early folder");
                 return !id.empty() && !t.factory->findChild<NamePrompt*>();
             }));
             // Asked once the room's screen shows the folder.
             ASSERT_TRUE(waitUntil([&] {
                 t.roomLibrary()->renameFolder(id);
                 return t.factory->findChild<NamePrompt*>() != nullptr;
             }));
         },
         [](NamePromptOutlivesRoom& t) {
             return !t.folderId("Kept name").empty() && t.folderId("Early folder").empty();
         }},
        {"NewPlaylist",
         [](NamePromptOutlivesRoom& t) { t.factory->roomScope()->library()->playlistPanes()->newPlaylist(); },
         [](NamePromptOutlivesRoom& t) { return t.playlist("Kept name") != nullptr; }},
        // The add-to-playlist picker's "New playlist…": the song goes in too.
        {"NewPlaylistFromPicker",
         [](NamePromptOutlivesRoom& t) { t.factory->playlists()->askNewPlaylist("bea-t1", nullptr); },
         [](NamePromptOutlivesRoom& t) {
             const auto* made = t.playlist("Kept name");
             return made && made->items.size() == 1 && made->items[0].track->id == "bea-t1";
         }},
        {"RenamePlaylist",
         [](NamePromptOutlivesRoom& t) {
             t.factory->roomScope()->library()->playlistPanes()->newPlaylist();
             NamePrompt* naming = t.factory->findChild<NamePrompt*>();
             ASSERT_NE(naming, nullptr);
             naming->submit(QStringLiteral("Early list"));
             ASSERT_TRUE(waitUntil([&] {
                 return t.playlist("Early list") && !t.factory->findChild<NamePrompt*>();
             }));
             t.factory->playlists()->askRename(QString::fromStdString(t.playlist("Early list")->id),
                                               QStringLiteral("Early list"), nullptr);
         },
         [](NamePromptOutlivesRoom& t) { return t.playlist("Kept name") && !t.playlist("Early list"); }},
    };
    return all;
}

// Folders, playlists and templates are the user's, not the room's: the room ending
// under a half-typed name leaves its prompt open, and its answer is carried
// out from the lobby, with nothing said but what happened.
TEST_P(NamePromptOutlivesRoom, ThePromptStaysAndItsAnswerIsCarriedOutFromTheLobby) {
    const Naming& naming = namings()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    naming.open(*this);
    if (HasFatalFailure()) return;
    // Kept by what lives with the session: the practice or the playlists' side.
    const auto open = [&] {
        for (QObject* keeper : {static_cast<QObject*>(factory->practice()),
                                static_cast<QObject*>(factory->playlists()), static_cast<QObject*>(factory.get())})
            if (auto* found = keeper->findChild<NamePrompt*>()) return found;
        return static_cast<NamePrompt*>(nullptr);
    };
    ASSERT_TRUE(waitUntil([&] { return open() != nullptr; }));
    QPointer<NamePrompt> prompt = open();
    QPointer<RoomScope> room = factory->roomScope();

    end(std::get<1>(GetParam()));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] { return room.isNull() && !bea->app->room().value(); }))
        << "the room's models went with it";
    ASSERT_FALSE(prompt.isNull()) << "the prompt did not";

    // The lobby's practice page, as the user lands there.
    lobbyPractice = factory->practice()->screen(&lobbyPage);
    prompt->submit(QStringLiteral("  Kept name "));
    EXPECT_TRUE(waitUntil([&] { return naming.done(*this); }));
    EXPECT_EQ(failures, QStringList());
}

std::string namePromptCaseName(const ::testing::TestParamInfo<std::tuple<int, RoomEnd>>& info) {
    static const std::vector<std::string> ways{"Leave", "ClosedByAnother", "RejoinRefused"};
    return namings()[static_cast<std::size_t>(std::get<0>(info.param))].name +
           ways[static_cast<std::size_t>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EachNameAndRoomEnd, NamePromptOutlivesRoom,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(namings().size())),
                                            ::testing::Values(RoomEnd::leave, RoomEnd::closedByAnother,
                                                              RoomEnd::rejoinRefused)),
                         namePromptCaseName);

template <class T>
bool named(const std::vector<T>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const T& t) { return t.name == name; });
}

// A title typed in place on a page of the room (not in a prompt): the page
// goes with the room, its text does not.
struct InPlaceTitle {
    const char* name;
    // Makes what is named and its page in the room; gives the page's model,
    // the text typed into its title, and the path a rename goes to.
    std::function<QObject*(NamePromptOutlivesRoom&, QString& path)> open;
    // The prompt's title.
    QString promptTitle;
    std::function<bool(NamePromptOutlivesRoom&)> renamed;
};

const std::vector<InPlaceTitle>& inPlaceTitles() {
    static const std::vector<InPlaceTitle> all{
        {"RoundEditorTitle",
         [](NamePromptOutlivesRoom& t, QString& path) -> QObject* {
             t.roomRounds()->submitPrompt("create", {}, QStringLiteral("Early round"));
             if (!waitUntil([&] { return t.hasRound("Early round"); })) return nullptr;
             const QString id = QString::fromStdString(t.bea->app->rounds().value().front().id);
             path = QStringLiteral("/api/rounds/") + id;
             auto* editor = t.factory->practice()->roundEditor(id, t.factory->roomScope());
             if (!waitUntil([&] { return editor->exists(); })) return nullptr;
             editor->typeTitle(QStringLiteral("Typed in place"));
             return editor;
         },
         QStringLiteral("Rename round"),
         [](NamePromptOutlivesRoom& t) { return t.hasRound("Typed in place") && !t.hasRound("Early round"); }},
        {"HeatEditorTitle",
         [](NamePromptOutlivesRoom& t, QString& path) -> QObject* {
             t.factory->roomScope()->practice()->heats()->submitPrompt("create", {}, QStringLiteral("Early heat"));
             if (!waitUntil([&] { return named(t.bea->app->heats().value(), "Early heat"); })) return nullptr;
             const QString id = QString::fromStdString(t.bea->app->heats().value().front().id);
             path = QStringLiteral("/api/heats/") + id;
             auto* editor = t.factory->practice()->heatEditor(id, t.factory->roomScope());
             if (!waitUntil([&] { return editor->exists(); })) return nullptr;
             editor->typeTitle(QStringLiteral("Typed in place"));
             return editor;
         },
         QStringLiteral("Rename heat"),
         [](NamePromptOutlivesRoom& t) {
             return named(t.bea->app->heats().value(), "Typed in place") &&
                    !named(t.bea->app->heats().value(), "Early heat");
         }},
        {"SocialEditorTitle",
         [](NamePromptOutlivesRoom& t, QString& path) -> QObject* {
             t.factory->roomScope()->practice()->socials()->submitPrompt("create", {},
                                                                        QStringLiteral("Early social"));
             if (!waitUntil([&] { return named(t.bea->app->socials().value(), "Early social"); })) return nullptr;
             const QString id = QString::fromStdString(t.bea->app->socials().value().front().id);
             path = QStringLiteral("/api/socials/") + id;
             auto* editor = t.factory->practice()->socialEditor(id, t.factory->roomScope());
             if (!waitUntil([&] { return editor->exists(); })) return nullptr;
             editor->typeTitle(QStringLiteral("Typed in place"));
             return editor;
         },
         QStringLiteral("Rename social"),
         [](NamePromptOutlivesRoom& t) {
             return named(t.bea->app->socials().value(), "Typed in place") &&
                    !named(t.bea->app->socials().value(), "Early social");
         }},
        {"PlaylistTitle",
         [](NamePromptOutlivesRoom& t, QString& path) -> QObject* {
             t.factory->roomScope()->library()->playlistPanes()->newPlaylist();
             NamePrompt* naming = t.factory->findChild<NamePrompt*>();
             if (!naming) return nullptr;
             naming->submit(QStringLiteral("Early list"));
             if (!waitUntil([&] { return t.playlist("Early list") && !t.factory->findChild<NamePrompt*>(); }))
                 return nullptr;
             const QString id = QString::fromStdString(t.playlist("Early list")->id);
             path = QStringLiteral("/api/playlists/") + id;
             auto* page = t.factory->playlists()->playlistDetail(id, t.factory->roomScope());
             page->typeTitle(QStringLiteral("Typed in place"));
             return page;
         },
         QStringLiteral("Rename playlist"),
         [](NamePromptOutlivesRoom& t) { return t.playlist("Typed in place") && !t.playlist("Early list"); }},
    };
    return all;
}

class TitleTypedInPlace : public NamePromptOutlivesRoom {};

// Its text is offered again in the name prompt where the user lands;
// nothing is sent until the user saves it.
TEST_P(TitleTypedInPlace, OutlivesItsPageAndIsOfferedInTheNamePrompt) {
    const InPlaceTitle& title = inPlaceTitles()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    QString path;
    QPointer<QObject> page = title.open(*this, path);
    ASSERT_FALSE(page.isNull());
    const auto renames = [&] {
        const auto received = server.receivedRequests();
        return std::count_if(received.begin(), received.end(), [&](const HttpRequest& r) {
            return r.method == QLatin1String("PATCH") && r.path == path;
        });
    };

    end(std::get<1>(GetParam()));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] { return page.isNull() && !bea->app->room().value(); }))
        << "the page went with the room";
    NamePrompt* prompt = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QObject* keeper :
             {static_cast<QObject*>(factory->practice()), static_cast<QObject*>(factory->playlists())})
            if (auto* found = keeper->findChild<NamePrompt*>()) prompt = found;
        return prompt != nullptr;
    })) << "the typed title is offered where the user lands";
    EXPECT_EQ(prompt->title(), title.promptTitle);
    EXPECT_EQ(prompt->initial(), QStringLiteral("Typed in place"));
    EXPECT_EQ(prompt->submitLabel(), QStringLiteral("Save"));
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(renames(), 0) << "nothing sent unconfirmed";

    prompt->submit(prompt->initial());
    EXPECT_TRUE(waitUntil([&] { return title.renamed(*this); }));
    EXPECT_EQ(renames(), 1);
    EXPECT_EQ(failures, QStringList());
}

std::string inPlaceCaseName(const ::testing::TestParamInfo<std::tuple<int, RoomEnd>>& info) {
    static const std::vector<std::string> ways{"Leave", "ClosedByAnother", "RejoinRefused"};
    return inPlaceTitles()[static_cast<std::size_t>(std::get<0>(info.param))].name +
           ways[static_cast<std::size_t>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EachTitleAndRoomEnd, TitleTypedInPlace,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(inPlaceTitles().size())),
                                            ::testing::Values(RoomEnd::leave, RoomEnd::closedByAnother)),
                         inPlaceCaseName);

}  // namespace
}  // namespace korvanta::testing
