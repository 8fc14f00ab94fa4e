// Sharing a folder and adding a track to a playlist from the item menus:
// the sharing dialog's model on a scripted transport, and the screen's two
// flows with a recording stand-in for the dialogs.

#include "screens/library/library_menu_dialogs.h"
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

constexpr const char* kProfilePath = "/api/library/share-settings";

QByteArray profileJson(const char* scope, const char* grants) {
    return QByteArray(R"({"default":{"scope":")") + scope + R"(","writeDefault":false},"folderGrants":[)" +
           grants + "]}";
}

std::vector<std::string> requestLines(const FakeHttpTransport& http) {
    std::vector<std::string> lines;
    for (const auto& r : http.requests()) {
        lines.push_back(r.method.toStdString() + " " + r.url.path().toStdString() +
                        (r.body ? " " + r.body->toStdString() : ""));
    }
    return lines;
}

class FolderShareModelTest : public ::testing::Test {
protected:
    std::unique_ptr<LibraryFolderShareModel> open() {
        return std::make_unique<LibraryFolderShareModel>(salsa, api, &routes, nullptr);
    }

    FakeHttpTransport http;
    RouteStack routes;
    SharingApi api{RestContext{&http, "http://h:1", "ann", QString("tok")}};
    protocol::Folder salsa = folder("salsa", "Salsa", std::nullopt, 1);
};

TEST_F(FolderShareModelTest, OpensOnTheFolderGrantsLevelWithTheDefaultsHint) {
    const QString noneHint = *folderShareHint(ShareScope::none);
    const QString allHint = *folderShareHint(ShareScope::all);
    struct Case {
        const char* scope;
        const char* grants;
        FolderShareLevel level;
        QString hint;
    } cases[] = {
        {"none", "", FolderShareLevel::off, noneHint},
        {"all", R"({"folderId":"salsa","write":false})", FolderShareLevel::read, allHint},
        {"specific", R"({"folderId":"salsa","write":true})", FolderShareLevel::write, QString()},
        // Another folder's grant says nothing about this one; the first of
        // this folder's counts.
        {"specific",
         R"({"folderId":"waltz","write":true},{"folderId":"salsa","write":false},{"folderId":"salsa","write":true})",
         FolderShareLevel::read, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scope) + " " + c.grants);
        http.reply(200, profileJson(c.scope, c.grants));
        auto model = open();
        EXPECT_EQ(model->title(), QStringLiteral("Share \"Salsa\""));
        EXPECT_EQ(model->state(), LibraryFolderShareModel::Loaded);
        EXPECT_EQ(model->level(), static_cast<int>(c.level));
        EXPECT_EQ(model->hint(), c.hint);
        EXPECT_TRUE(model->canSave()) << "the level read from the profile may be saved as it is";
    }
    EXPECT_EQ(requestLines(http).front(), std::string("GET ") + kProfilePath);
}

TEST_F(FolderShareModelTest, SavingSendsTheChosenLevelEvenWhenUnchanged) {
    struct Case {
        FolderShareLevel chosen;
        int status;
        std::string request;
    } cases[] = {
        {FolderShareLevel::off, 204, "DELETE /api/library/share-settings/folders/salsa"},
        {FolderShareLevel::read, 200, R"(PUT /api/library/share-settings/folders/salsa {"write":false})"},
        {FolderShareLevel::write, 200, R"(PUT /api/library/share-settings/folders/salsa {"write":true})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        http.clear();
        http.reply(200, profileJson("specific", R"({"folderId":"salsa","write":false})"));
        auto model = open();
        model->choose(static_cast<int>(c.chosen));
        http.reply(c.status);
        model->save();
        EXPECT_EQ(requestLines(http).back(), c.request);
        EXPECT_TRUE(model->isFinished());
        EXPECT_TRUE(model->saved());
        EXPECT_EQ(routes.depth(), 0);
    }
}

TEST_F(FolderShareModelTest, AFailedSaveKeepsTheDialogAndTheChoiceForAnotherTry) {
    http.reply(200, profileJson("specific", ""));
    auto model = open();
    model->choose(static_cast<int>(FolderShareLevel::write));
    http.holdNext();
    model->save();
    EXPECT_TRUE(model->saving());
    EXPECT_FALSE(model->canSave()) << "one request at a time";
    model->choose(static_cast<int>(FolderShareLevel::off));
    EXPECT_EQ(model->level(), static_cast<int>(FolderShareLevel::write)) << "the level being saved stays";
    http.release(500, R"({"message":"database on fire"})");

    EXPECT_FALSE(model->isFinished());
    EXPECT_FALSE(model->saving());
    EXPECT_FALSE(model->saveError().isEmpty());
    EXPECT_EQ(model->level(), static_cast<int>(FolderShareLevel::write));
    EXPECT_EQ(routes.depth(), 1);

    http.reply(200);
    model->save();
    EXPECT_TRUE(model->saveError().isEmpty());
    EXPECT_TRUE(model->saved());
    EXPECT_EQ(requestLines(http).back(), R"(PUT /api/library/share-settings/folders/salsa {"write":true})");
}

TEST_F(FolderShareModelTest, AProfileThatCannotBeReadSaysWhyAndSavesNothing) {
    http.reply(500, R"({"message":"database on fire"})");
    auto model = open();
    EXPECT_EQ(model->state(), LibraryFolderShareModel::Failed);
    EXPECT_TRUE(model->loadError().startsWith(QStringLiteral("Error: "))) << model->loadError().toStdString();
    EXPECT_GT(model->loadError().size(), 7);
    model->choose(static_cast<int>(FolderShareLevel::read));
    model->save();
    EXPECT_EQ(requestLines(http).size(), 1u);
    model->dismiss();
    EXPECT_EQ(routes.depth(), 0);
}

TEST_F(FolderShareModelTest, ALevelPickedWhileTheProfileLoadsIsKept) {
    http.holdNext();
    auto model = open();
    EXPECT_EQ(model->state(), LibraryFolderShareModel::Loading);
    EXPECT_FALSE(model->canSave());
    model->choose(static_cast<int>(FolderShareLevel::read));
    http.release(200, profileJson("specific", R"({"folderId":"salsa","write":true})"));
    EXPECT_EQ(model->level(), static_cast<int>(FolderShareLevel::read));
    EXPECT_TRUE(model->canSave());
}

TEST_F(FolderShareModelTest, TheHostAnswersWhetherTheLevelWasSaved) {
    korvanta::testing::FakeClock clock;
    LibraryDialogHost host(clock, &routes);
    http.reply(200, profileJson("none", ""));
    auto saved = start(host.shareFolder(salsa, api));
    auto* model = qobject_cast<LibraryFolderShareModel*>(host.dialog());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->kind(), QStringLiteral("folderShare"));
    http.reply(204);  // no grant: "Off" deletes
    model->save();
    ASSERT_TRUE(waitUntil([&] { return saved->done; }));
    EXPECT_TRUE(*saved->value);

    http.reply(200, profileJson("none", ""));
    auto cancelled = start(host.shareFolder(salsa, api));
    host.dialog()->dismiss();
    ASSERT_TRUE(waitUntil([&] { return cancelled->done; }));
    EXPECT_FALSE(*cancelled->value);
    EXPECT_EQ(routes.depth(), 0);
}

// --- the screen's flows -------------------------------------------------------------

class RecordingMenuDialogs final : public LibraryMenuDialogs {
public:
    std::vector<std::string> sharedFolders;
    std::vector<std::pair<QString, QString>> pickers;  // track id, title

    QCoro::Task<bool> shareFolder(protocol::Folder folder, SharingApi) override {
        sharedFolders.push_back(folder.id);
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
        in.sharingApi = [this]() -> std::optional<SharingApi> {
            if (signedOut) return std::nullopt;
            return SharingApi(context());
        };
        in.playlistPanes.playlistsApi = [this]() -> std::optional<PlaylistsApi> {
            if (signedOut) return std::nullopt;
            return PlaylistsApi(context());
        };
        view.mounted = &mounted;
        view.searchActive = &searchActive;
        LibraryScreenTools tools{commands, dialogs, feedback, &view, &focus};
        tools.menuDialogs = &menuDialogs;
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

    // A member's library, even one that may be written: the grant would go
    // into the viewer's own profile.
    enterRoom();
    showLibrary(false, true);
    c->prepareFolderMenu("salsa");
    c->chooseMenuEntry("share");
    start(c->shareFolder("salsa"));
    EXPECT_EQ(menuDialogs.sharedFolders.size(), 1u);

    showLibrary(true, true);
    signedOut = true;
    start(c->shareFolder("salsa"));
    start(c->shareFolder("gone"));
    EXPECT_EQ(menuDialogs.sharedFolders.size(), 1u);
    EXPECT_TRUE(http.requests().empty());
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
    signedOut = true;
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
