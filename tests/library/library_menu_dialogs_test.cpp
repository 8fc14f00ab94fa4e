// Sharing a folder and adding a track to a playlist from the item menus:
// the sharing dialog's model on recorded verbs, and the screen's two
// flows with a recording stand-in for the dialogs.

#include "screens/library/library_menu_dialogs.h"
#include "../playlists/fake_playlist_commands.h"
#include "fake_clock.h"
#include "fake_http_transport.h"
#include "library_builders.h"
#include "library_fakes.h"
#include "run_task.h"
#include "screens/library/library_screen_controller.h"
#include "services/links/pending_links.h"
#include "state/ui_signals.h"
#include "ui/route_stack.h"
#include "wait_until.h"

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using korvanta::testing::FakeHttpTransport;
using korvanta::testing::start;
using korvanta::testing::waitUntil;
using testing::folder;
using testing::track;

ProfileShareSettings profile(ShareScope scope, std::vector<FolderShareGrant> grants = {}) {
    return ProfileShareSettings{ShareDefault{scope, false}, std::move(grants)};
}

class FolderShareModelTest : public ::testing::Test {
protected:
    std::unique_ptr<LibraryFolderShareModel> open() {
        return std::make_unique<LibraryFolderShareModel>(salsa, verbs, FailureSink{}, &routes, nullptr);
    }

    RouteStack routes;
    std::shared_ptr<testing::RecordingLibraryCommands> verbs =
        std::make_shared<testing::RecordingLibraryCommands>();
    protocol::Folder salsa = folder("salsa", "Salsa", std::nullopt, 1);
};

TEST_F(FolderShareModelTest, OpensOnTheFolderGrantsLevelWithTheDefaultsHint) {
    const QString noneHint = *folderShareHint(ShareScope::none);
    const QString allHint = *folderShareHint(ShareScope::all);
    struct Case {
        const char* name;
        ProfileShareSettings profile;
        FolderShareLevel level;
        QString hint;
    } cases[] = {
        {"no grant", profile(ShareScope::none), FolderShareLevel::off, noneHint},
        {"read", profile(ShareScope::all, {{"salsa", false}}), FolderShareLevel::read, allHint},
        {"write", profile(ShareScope::specific, {{"salsa", true}}), FolderShareLevel::write, QString()},
        // Another folder's grant says nothing about this one; the first of
        // this folder's counts.
        {"first of several",
         profile(ShareScope::specific, {{"waltz", true}, {"salsa", false}, {"salsa", true}}),
         FolderShareLevel::read, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        verbs->calls.clear();
        verbs->answer("fetchShareProfile", c.profile);
        auto model = open();
        EXPECT_EQ(model->title(), QStringLiteral("Share \"Salsa\""));
        EXPECT_EQ(model->state(), LibraryFolderShareModel::Loaded);
        EXPECT_EQ(model->level(), static_cast<int>(c.level));
        EXPECT_EQ(model->hint(), c.hint);
        EXPECT_TRUE(model->canSave()) << "the level read from the profile may be saved as it is";
        EXPECT_EQ(verbs->calls, std::vector<std::string>{"fetchShareProfile own"});
    }
}

TEST_F(FolderShareModelTest, SavingSendsTheChosenLevelEvenWhenUnchanged) {
    struct Case {
        FolderShareLevel chosen;
        std::string verb;
    } cases[] = {
        {FolderShareLevel::off, "unshareOwnFolder own salsa"},
        {FolderShareLevel::read, "shareOwnFolder own salsa read"},
        {FolderShareLevel::write, "shareOwnFolder own salsa write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verb);
        verbs->calls.clear();
        verbs->answer("fetchShareProfile", profile(ShareScope::specific, {{"salsa", false}}));
        auto model = open();
        model->choose(static_cast<int>(c.chosen));
        model->save();
        EXPECT_EQ(verbs->calls, (std::vector<std::string>{"fetchShareProfile own", c.verb}));
        EXPECT_TRUE(model->isFinished());
        EXPECT_TRUE(model->saved());
        EXPECT_EQ(routes.depth(), 0);
    }
}

TEST_F(FolderShareModelTest, AFailedSaveKeepsTheDialogAndTheChoiceForAnotherTry) {
    verbs->answer("fetchShareProfile", profile(ShareScope::specific));
    auto model = open();
    model->choose(static_cast<int>(FolderShareLevel::write));
    verbs->holdNext();
    verbs->refuse("shareOwnFolder", 500, R"({"message":"database on fire"})");
    model->save();
    EXPECT_TRUE(model->saving());
    EXPECT_FALSE(model->canSave()) << "one request at a time";
    model->choose(static_cast<int>(FolderShareLevel::off));
    EXPECT_EQ(model->level(), static_cast<int>(FolderShareLevel::write)) << "the level being saved stays";
    verbs->release();

    EXPECT_FALSE(model->isFinished());
    EXPECT_FALSE(model->saving());
    EXPECT_FALSE(model->saveError().isEmpty());
    EXPECT_EQ(model->level(), static_cast<int>(FolderShareLevel::write));
    EXPECT_EQ(routes.depth(), 1);

    model->save();
    EXPECT_TRUE(model->saveError().isEmpty());
    EXPECT_TRUE(model->saved());
    EXPECT_EQ(verbs->calls.back(), "shareOwnFolder own salsa write");
}

TEST_F(FolderShareModelTest, AProfileThatCannotBeReadSaysWhyAndSavesNothing) {
    verbs->refuse("fetchShareProfile", 500, R"({"message":"database on fire"})");
    auto model = open();
    EXPECT_EQ(model->state(), LibraryFolderShareModel::Failed);
    EXPECT_TRUE(model->loadError().startsWith(QStringLiteral("Error: "))) << model->loadError().toStdString();
    EXPECT_GT(model->loadError().size(), 7);
    model->choose(static_cast<int>(FolderShareLevel::read));
    model->save();
    EXPECT_EQ(verbs->calls, std::vector<std::string>{"fetchShareProfile own"});
    model->dismiss();
    EXPECT_EQ(routes.depth(), 0);
}

TEST_F(FolderShareModelTest, ALevelPickedWhileTheProfileLoadsIsKept) {
    verbs->holdNext();
    verbs->answer("fetchShareProfile", profile(ShareScope::specific, {{"salsa", true}}));
    auto model = open();
    EXPECT_EQ(model->state(), LibraryFolderShareModel::Loading);
    EXPECT_FALSE(model->canSave());
    model->choose(static_cast<int>(FolderShareLevel::read));
    verbs->release();
    EXPECT_EQ(model->level(), static_cast<int>(FolderShareLevel::read));
    EXPECT_TRUE(model->canSave());
}

TEST_F(FolderShareModelTest, TheHostAnswersWhetherTheLevelWasSaved) {
    korvanta::testing::FakeClock clock;
    LibraryDialogHost host(clock, &routes);
    auto saved = start(host.shareFolder(salsa, verbs));
    auto* model = qobject_cast<LibraryFolderShareModel*>(host.dialog());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->kind(), QStringLiteral("folderShare"));
    model->save();  // no grant: "Off" removes it
    ASSERT_TRUE(waitUntil([&] { return saved->done; }));
    EXPECT_TRUE(*saved->value);
    EXPECT_EQ(verbs->calls.back(), "unshareOwnFolder own salsa");

    auto cancelled = start(host.shareFolder(salsa, verbs));
    host.dialog()->dismiss();
    ASSERT_TRUE(waitUntil([&] { return cancelled->done; }));
    EXPECT_FALSE(*cancelled->value);
    EXPECT_EQ(routes.depth(), 0);
}

// --- the screen's flows -------------------------------------------------------------

class RecordingMenuDialogs final : public LibraryMenuDialogs {
public:
    std::vector<std::string> sharedFolders;
    LibraryCommands* sharedThrough = nullptr;
    std::vector<std::pair<QString, QString>> pickers;  // track id, title

    QCoro::Task<bool> shareFolder(protocol::Folder folder, std::shared_ptr<LibraryCommands> verbs) override {
        sharedFolders.push_back(folder.id);
        sharedThrough = verbs.get();
        co_return true;
    }
    QCoro::Task<> addToPlaylist(QString trackId, QString trackTitle) override {
        pickers.emplace_back(std::move(trackId), std::move(trackTitle));
        co_return;
    }
};

using ViewedValue = AsyncValue<std::optional<ViewedLibraryState>>;

class LibraryMenuFlowsTest : public ::testing::Test {
protected:
    LibraryMenuFlowsTest() { showLibrary(true, true); }

    void showLibrary(bool own, bool canWrite) {
        protocol::Library lib;
        lib.userId = own ? "ann" : "ben";
        lib.folders = {folder("salsa", "Salsa", std::nullopt, 1)};
        lib.tracks = {track({.id = "t1", .title = "Quizás", .folderId = "salsa", .sortOrder = 1})};
        ViewedValue value;
        value.status = ViewedValue::Status::finished;
        const QString owner = QString::fromStdString(lib.userId);
        value.value = ViewedLibraryState{
            std::make_shared<const protocol::Library>(std::move(lib)), owner, owner, canWrite, own, {}};
        viewed.set(value);
    }

    std::unique_ptr<LibraryScreenController> makeController() {
        LibraryScreenInputs in;
        in.viewed = {&viewed, [this] { return viewed.value(); }};
        in.room = {&room, [this] { return room.value(); }};
        in.userId = {nullptr, [] { return QStringLiteral("ann"); }};
        in.api = [this]() -> std::optional<LibraryApi> {
            if (signedOut) return std::nullopt;
            return LibraryApi(context());
        };
        in.playlistPanes.playlistCommands = &playlistVerbs;
        view.mounted = &mounted;
        view.searchActive = &searchActive;
        LibraryScreenTools tools{commands, dialogs, feedback, &view, &focus};
        tools.menuDialogs = &menuDialogs;
        tools.libraryCommands = &verbs;
        return std::make_unique<LibraryScreenController>(in, tools);
    }

    void enterRoom() {
        auto r = std::make_shared<protocol::Room>();
        r->id = "r1";
        room.set(r);
    }

    RestContext context() { return RestContext{&http, "http://h:1", "ann", QString("tok")}; }

    korvanta::testing::FakeClock clock;
    FakeHttpTransport http;
    ValueNotifier<ViewedValue> viewed;
    ValueNotifier<std::shared_ptr<const protocol::Room>> room;
    bool signedOut = false;
    testing::RecordingRoomCommands commands;
    testing::ScriptedDialogs dialogs;
    testing::RecordingFeedback feedback;
    RecordingMenuDialogs menuDialogs;
    testing::RecordingLibraryCommands verbs;
    korvanta::testing::RecordingPlaylistCommands playlistVerbs;
    LibraryMountedNotifier mounted;
    LibrarySearchFocusSignal focus{clock};
    ValueNotifier<bool> searchActive{true};
    AppLibraryViewCommands view;
};

TEST_F(LibraryMenuFlowsTest, ShareFolderOpensTheDialogOnlyForOnesOwnFolders) {
    auto c = makeController();
    c->prepareFolderMenu("salsa");
    c->chooseMenuEntry("share");
    EXPECT_EQ(menuDialogs.sharedFolders, std::vector<std::string>{"salsa"});
    EXPECT_EQ(menuDialogs.sharedThrough, &verbs) << "the dialog shares through the screen's verbs";

    // A member's library, even one that may be written: the grant would go
    // into the viewer's own profile.
    enterRoom();
    showLibrary(false, true);
    c->prepareFolderMenu("salsa");
    c->chooseMenuEntry("share");
    start(c->shareFolder("salsa"));
    EXPECT_EQ(menuDialogs.sharedFolders.size(), 1u);

    showLibrary(true, true);
    verbs.signedIn = false;
    start(c->shareFolder("salsa"));
    start(c->shareFolder("gone"));
    EXPECT_EQ(menuDialogs.sharedFolders.size(), 1u);
    EXPECT_TRUE(verbs.calls.empty());
}

TEST_F(LibraryMenuFlowsTest, AddToPlaylistOpensThePickerForTheTrackInAnyLibrary) {
    auto c = makeController();
    c->prepareTrackMenu("t1");
    c->chooseMenuEntry("playlist");
    using Picker = std::pair<QString, QString>;
    EXPECT_EQ(menuDialogs.pickers, (std::vector<Picker>{{"t1", QStringLiteral("Quizás")}}));

    // A member's library read only: the picker still lists one's own
    // playlists.
    enterRoom();
    showLibrary(false, false);
    c->prepareTrackMenu("t1");
    c->chooseMenuEntry("playlist");
    EXPECT_EQ(menuDialogs.pickers.size(), 2u);
    EXPECT_TRUE(feedback.reports.empty());
}

TEST_F(LibraryMenuFlowsTest, AddToPlaylistSignedOutSaysWhyAndOpensNothing) {
    auto c = makeController();
    playlistVerbs.loggedIn = false;
    c->prepareTrackMenu("t1");
    c->chooseMenuEntry("playlist");
    EXPECT_TRUE(menuDialogs.pickers.empty());
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_EQ(feedback.reports[0].message,
              QStringLiteral("Not signed in — playlists need a server connection."));
    EXPECT_EQ(feedback.reports[0].tone, AppToast::error);
}

}  // namespace
}  // namespace korvanta::library
