#include "composition/app_container.h"
#include "composition/view_model_factory.h"
#include "rest_script.h"
#include "screens/account/profile_view_model.h"
#include "screens/account/share_settings_view_model.h"
#include "screens/home/linked_accounts_view_model.h"
#include "screens/library/library_dialog_host.h"
#include "screens/library/library_menu_dialogs.h"
#include "screens/library/library_playlist_panes.h"
#include "screens/library/library_screen_controller.h"
#include "screens/practice/practice_screen_model.h"
#include "screens/practice/heat_editor_model.h"
#include "screens/practice/heat_ref_settings_model.h"
#include "screens/practice/practice_view_models.h"
#include "screens/practice/round_defaults_dialogs.h"
#include "screens/practice/round_editor_model.h"
#include "screens/practice/social_dialog_models.h"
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

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace korvanta::testing {
namespace {

using Status = ConnectionState::Status;

// How the acting member's room goes while its request is out.
enum class WayOut { leave, closedByAnother, rejoinRefused };

struct Verb {
    const char* name;
    QString method;
    // The path held; "<round>", "<social>" or "<folder>" stands for the
    // one of Bea's made beforehand.
    QString path;
    // What the member does in the room, on what was made beforehand; true
    // once the request is out.
    std::function<bool(RoomScope&, const QString& made)> act;
    // What is said of its failure.
    QString said;
};

const QString kWhy = QStringLiteral("Something went wrong on the server. Please try again.");

// Answers the room's open library prompt or question, or a name prompt
// (kept with the session, beside the room's models), as the user would.
bool answerLibraryDialog(RoomScope& scope, const QString& text) {
    QObject* root = scope.parent() ? scope.parent() : &scope;
    if (!waitUntil([&] {
            return root->findChild<NamePrompt*>() || root->findChild<library::LibraryPromptModel*>() ||
                   root->findChild<library::LibraryConfirmModel*>();
        }))
        return false;
    if (auto* named = root->findChild<NamePrompt*>()) {
        named->submit(text);
    } else if (auto* prompt = root->findChild<library::LibraryPromptModel*>()) {
        prompt->submit(text);
    } else {
        root->findChild<library::LibraryConfirmModel*>()->confirm();
    }
    return true;
}

// The session's practice views, which make the room's editors and dialogs.
practice::PracticeViewModels* practiceViews(RoomScope& scope) {
    auto* factory = qobject_cast<ViewModelFactory*>(scope.parent());
    return factory ? factory->practice() : nullptr;
}

// Does `act` on what was made; false when nothing was.
template <typename Made, typename Act>
bool acted(Made* made, Act act) {
    if (!made) return false;
    act(*made);
    return true;
}

// Bea acts in Ada's room; the server holds her request, her room goes (she
// leaves, Ada closes it, or it is gone when she comes back from a cut), and
// only then does the server answer with a failure.
class LateAnswer : public ::testing::TestWithParam<std::tuple<int, WayOut>>,
                 public BeaInAdasRoom {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        ASSERT_NO_FATAL_FAILURE(enterRoom());
    }

    void TearDown() override { leaveViews(); }

    QString beaId() const { return QString::fromStdString(bea->state().user->id); }

    // A round of Bea's, made and pushed back before the test's request.
    QString madeRound() {
        practice::TemplateListController* rounds = factory->roomScope()->practice()->rounds();
        rounds->submitPrompt(QStringLiteral("create"), QString(), QStringLiteral("Early round"));
        if (!waitUntil([&] { return !bea->app->rounds().value().empty(); })) return {};
        return QString::fromStdString(bea->app->rounds().value().front().id);
    }

    QString madeSocial() {
        practice::TemplateListController* socials = factory->roomScope()->practice()->socials();
        socials->submitPrompt(QStringLiteral("create"), QString(), QStringLiteral("Early social"));
        if (!waitUntil([&] { return !bea->app->socials().value().empty(); })) return {};
        return QString::fromStdString(bea->app->socials().value().front().id);
    }

    // A heat of Bea's holding one round: "<heat id>/rounds/<its reference's id>".
    QString madeHeatRef() {
        const QString round = madeRound();
        if (round.isEmpty()) return {};
        RoomScope& scope = *factory->roomScope();
        scope.practice()->heats()->submitPrompt(QStringLiteral("create"), QString(), QStringLiteral("Early heat"));
        if (!waitUntil([&] { return !bea->app->heats().value().empty(); })) return {};
        const QString heat = QString::fromStdString(bea->app->heats().value().front().id);
        auto* editor = practiceViews(scope)->heatEditor(heat, &scope);
        if (!waitUntil([&] { return editor->exists(); })) return {};
        editor->addRound(round);
        if (!waitUntil([&] { return !bea->app->heats().value().front().rounds.empty(); })) return {};
        return heat + QStringLiteral("/rounds/") +
               QString::fromStdString(bea->app->heats().value().front().rounds.front().id);
    }

    // A folder of Bea's.
    QString madeFolder() {
        RoomScope& scope = *factory->roomScope();
        scope.library()->createFolder();
        if (!answerLibraryDialog(scope, QStringLiteral("Shared folder"))) return {};
        std::string id;
        waitUntil([&] {
            if (const auto library = bea->app->library().value())
                for (const auto& f : library->folders)
                    if (f.name == "Shared folder") id = f.id;
            return !id.empty();
        });
        return QString::fromStdString(id);
    }

    void goOut(WayOut way) {
        switch (way) {
            case WayOut::leave:
                bea->roomCommands().leaveRoom();
                break;
            case WayOut::closedByAnother:
                ada->roomCommands().closeRoom();
                break;
            case WayOut::rejoinRefused: {
                const QString id = beaId();
                for (int c = 0; c < server.connectionCount(); ++c)
                    if (server.isOpen(c) && server.connectionUserId(c) == id) server.dropConnection(c);
                ASSERT_TRUE(waitUntil([&] { return bea->status() != Status::ready; }));
                ada->roomCommands().closeRoom();
                ASSERT_TRUE(waitUntil([&] { return server.roomIds().isEmpty(); }));
                // Back after the cut: the room to rejoin is gone.
                ASSERT_TRUE(waitUntil([&] {
                    bea->clock->advance(1'000);
                    return bea->status() == Status::ready && !bea->connection().rejoiningRoom();
                }));
                break;
            }
        }
    }

    TestServerRest rest{server};
    RestScript script{server};
};

const std::vector<Verb>& verbs() {
    static const std::vector<Verb> all{
        {"createRound", "POST", "/api/rounds",
         [](RoomScope& s, const QString&) {
             s.practice()->rounds()->submitPrompt("create", {}, QStringLiteral("Late round"));
             return true;
         },
         "Couldn't create round: " + kWhy},
        {"renameRound", "PATCH", "/api/rounds/<round>",
         [](RoomScope& s, const QString&) {
             const QString id = s.practice()->rounds()->property("selectedId").toString();
             s.practice()->rounds()->submitPrompt("rename", id, QStringLiteral("Late name"));
             return true;
         },
         "Rename failed: " + kWhy},
        {"createPlaylist", "POST", "/api/playlists",
         [](RoomScope& s, const QString&) {
             s.library()->playlistPanes()->newPlaylist();
             return answerLibraryDialog(s, QStringLiteral("Slow list"));
         },
         "Could not create playlist: " + kWhy},
        {"newFolder", "POST", "/api/folders",
         [](RoomScope& s, const QString&) {
             s.library()->createFolder();
             return answerLibraryDialog(s, QStringLiteral("Late folder"));
         },
         kWhy},
        // An editor's dialog saving, and the data export asked from a
        // sheet: both go with the room here, as their screens may.
        {"roundFadeSave", "PATCH", "/api/rounds/<round>",
         [](RoomScope& s, const QString& round) {
             auto* views = practiceViews(s);
             return views && acted(views->roundFadeDialog(round, &s), [](auto& dialog) {
                        dialog.setCustom(!dialog.custom());
                        dialog.save();
                    });
         },
         "Update failed: " + kWhy},
        {"dataExport", "GET", "/api/account/export",
         [](RoomScope& s, const QString&) {
             auto* factory = qobject_cast<ViewModelFactory*>(s.parent());
             if (!factory) return false;
             factory->profile(&s)->downloadMyData();
             return true;
         },
         "Couldn't export your data: " + kWhy},
        // The room's sharing changed on the account page as the room goes.
        {"roomSharingChange", "PATCH", "/api/rooms/<room>/library-share-settings/override",
         [](RoomScope& s, const QString&) {
             auto* factory = qobject_cast<ViewModelFactory*>(s.parent());
             if (!factory) return false;
             auto* page = factory->shareSettings(&s);
             if (!waitUntil([&] { return page->roomSection() && !page->roomSection()->loading(); })) return false;
             page->roomSection()->setMode(1);
             return true;
         },
         "Sharing was not saved: " + kWhy},
        // A linked account unlinked from a page of the room as the room goes.
        {"unlinkSpotify", "DELETE", "/api/auth/spotify",
         [](RoomScope& s, const QString&) {
             auto* factory = qobject_cast<ViewModelFactory*>(s.parent());
             if (!factory) return false;
             auto* accounts = factory->linkedAccounts(&s);
             accounts->askUnlink(QStringLiteral("spotify"));
             accounts->confirmUnlink();
             return true;
         },
         "Unlink failed: " + kWhy},
        // A heat's round settings saved as the room goes.
        {"heatRefSettingsSave", "PATCH", "/api/heats/<heatref>",
         [](RoomScope& s, const QString& heatRef) {
             auto* views = practiceViews(s);
             const QStringList ids = heatRef.split(QStringLiteral("/rounds/"));
             return views && ids.size() == 2 && acted(views->heatRefSettings(ids[0], ids[1], &s), [](auto& dialog) {
                        dialog.setCustomSpacer(true);
                        dialog.save();
                    });
         },
         "Update failed: " + kWhy},
        // A slot or a dance added from an editor of the room's practice page.
        {"addRoundSlot", "POST", "/api/rounds/<round>/slots",
         [](RoomScope& s, const QString& round) {
             auto* views = practiceViews(s);
             return views && acted(views->roundEditor(round, &s), [](auto& editor) {
                        editor.addSlot(QStringLiteral("folder"), QString());
                    });
         },
         "Couldn't add slot: " + kWhy},
        {"addSocialDance", "POST", "/api/socials/<social>/slots",
         [](RoomScope& s, const QString& social) {
             auto* views = practiceViews(s);
             return views && acted(views->socialEditor(social, &s), [](auto& editor) {
                        editor.addDance(QStringLiteral("folder"), QString());
                    });
         },
         "Couldn't add dance: " + kWhy},
        {"socialCapSave", "PATCH", "/api/socials/<social>",
         [](RoomScope& s, const QString& social) {
             auto* views = practiceViews(s);
             return views && acted(views->socialCapDialog(social, &s), [](auto& dialog) {
                        dialog.setCapped(!dialog.capped());
                        dialog.save();
                    });
         },
         "Update failed: " + kWhy},
        // The folder's share dialog, saving as the room goes.
        {"folderShareSave", "PUT", "/api/library/share-settings/folders/<folder>",
         [](RoomScope& s, const QString& folder) {
             library::LibraryFolderShareModel* dialog = nullptr;
             // Asked once the room's screen shows the folder.
             if (!waitUntil([&] {
                     dialog = s.findChild<library::LibraryFolderShareModel*>();
                     if (!dialog) s.library()->shareFolder(folder.toStdString());
                     return dialog && dialog->state() == library::LibraryFolderShareModel::Loaded;
                 }))
                 return false;
             dialog->choose(1);
             dialog->save();
             return true;
         },
         "Sharing of \"Shared folder\" was not saved: " + kWhy},
        {"reanalyzeLibrary", "POST", "/api/library/reanalyze-bpm",
         [](RoomScope& s, const QString&) {
             s.library()->reanalyzeBpm();
             return answerLibraryDialog(s, {});
         },
         kWhy},
    };
    return all;
}

TEST_P(LateAnswer, TheFailureIsSaidOnceWhereTheUserIsNow) {
    const Verb& verb = verbs()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    QString path = verb.path;
    QString made;
    if (path.contains(QStringLiteral("<round>"))) {
        made = madeRound();
        ASSERT_FALSE(made.isEmpty());
        ASSERT_TRUE(waitUntil([&] {
            return factory->roomScope()->practice()->rounds()->property("selectedId").toString() == made;
        }));
        path.replace(QStringLiteral("<round>"), made);
    } else if (path.contains(QStringLiteral("<social>"))) {
        made = madeSocial();
        ASSERT_FALSE(made.isEmpty());
        path.replace(QStringLiteral("<social>"), made);
    } else if (path.contains(QStringLiteral("<room>"))) {
        path.replace(QStringLiteral("<room>"), QString::fromStdString(roomId));
    } else if (path.contains(QStringLiteral("<heatref>"))) {
        made = madeHeatRef();
        ASSERT_FALSE(made.isEmpty());
        path.replace(QStringLiteral("<heatref>"), made);
    } else if (path.contains(QStringLiteral("<folder>"))) {
        made = madeFolder();
        ASSERT_FALSE(made.isEmpty());
        path.replace(QStringLiteral("<folder>"), made);
    }
    script.hold(verb.method, path);
    QPointer<RoomScope> scope = factory->roomScope();
    ASSERT_TRUE(verb.act(*scope, made));
    ASSERT_TRUE(waitUntil([&] { return script.heldCount(verb.method, path) == 1; })) << "the request is out";

    goOut(std::get<1>(GetParam()));
    ASSERT_TRUE(waitUntil([&] { return scope.isNull(); })) << "the room's models went with it";
    EXPECT_EQ(failures, QStringList()) << "nothing said before the answer";

    script.failHeld(verb.method, path, 500, R"({"message":"down"})");
    ASSERT_TRUE(waitUntil([&] { return !failures.isEmpty(); })) << "the failure is said";
    // Whatever else comes of it (pushes, a late reload) says nothing more.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(failures, QStringList{verb.said});
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<int, WayOut>>& info) {
    static const std::vector<std::string> ways{"Leave", "ClosedByAnother", "RejoinRefused"};
    return verbs()[static_cast<std::size_t>(std::get<0>(info.param))].name +
           ways[static_cast<std::size_t>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EachVerbAndWayOut, LateAnswer,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(verbs().size())),
                                            ::testing::Values(WayOut::leave, WayOut::closedByAnother,
                                                              WayOut::rejoinRefused)),
                         caseName);

}  // namespace
}  // namespace korvanta::testing
