// The two menu dialogs as the app wires them, against the test server: a
// folder's grant saved from the sharing dialog lands in the profile and
// reads back, and the playlist picker gets the app's playlist views.

#include "composition/app_container.h"
#include "composition/view_model_factory.h"
#include "screens/library/library_dialog_host.h"
#include "screens/library/library_menu_dialogs.h"
#include "screens/library/library_screen_controller.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "wait_until.h"

#include <QCborArray>

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using korvanta::testing::TestClient;
using korvanta::testing::TestServer;
using korvanta::testing::TestServerRest;
using korvanta::testing::waitUntil;

void seedLibrary(TestServer& server) {
    QCborMap folder{{QStringLiteral("id"), QStringLiteral("ann-salsa")},
                    {QStringLiteral("userId"), QStringLiteral("ann")},
                    {QStringLiteral("name"), QStringLiteral("Salsa")},
                    {QStringLiteral("sortOrder"), 1.0},
                    {QStringLiteral("createdAt"), 1}};
    folder.insert(QStringLiteral("parentId"), QCborValue(nullptr));
    QCborMap track{{QStringLiteral("source"), QStringLiteral("upload")},
                   {QStringLiteral("id"), QStringLiteral("ann-t1")},
                   {QStringLiteral("userId"), QStringLiteral("ann")},
                   {QStringLiteral("folderId"), QStringLiteral("ann-salsa")},
                   {QStringLiteral("sortOrder"), 1.0},
                   {QStringLiteral("blobSha"), QStringLiteral("sha-1")},
                   {QStringLiteral("title"), QStringLiteral("Quizás")},
                   {QStringLiteral("durationMs"), 180'000},
                   {QStringLiteral("createdAt"), 1}};
    auto& lib = server.world().libraries[QStringLiteral("ann")];
    lib.folders = {folder};
    lib.tracks = {track};
}

class LibraryMenuEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        seedLibrary(server);
        client = std::make_unique<TestClient>(server.wsUrl());
        client->connectAs(QStringLiteral("ann"));
        ASSERT_TRUE(client->waitForStatus(ConnectionState::Status::ready));
        factory = std::make_unique<ViewModelFactory>(*client->app);
        screen = factory->libraryScreen(&owner);
        screen->attach();
        ASSERT_TRUE(waitUntil([&] {
            const auto lib = screen->shownLibrary();
            return lib && !lib->tracks.empty();
        }));
    }

    // The grant the share dialog opened for Salsa reads, once loaded.
    LibraryFolderShareModel* openShareDialog() {
        screen->prepareFolderMenu(QStringLiteral("ann-salsa"));
        screen->chooseMenuEntry(QStringLiteral("share"));
        auto* dialog = qobject_cast<LibraryFolderShareModel*>(screen->dialogHost()->dialog());
        if (!dialog) return nullptr;
        QPointer<LibraryFolderShareModel> guard(dialog);
        if (!waitUntil([&] { return guard && guard->state() != LibraryFolderShareModel::Loading; }))
            return nullptr;
        return guard;
    }

    TestServer server;
    TestServerRest rest{server};
    std::unique_ptr<TestClient> client;
    std::unique_ptr<ViewModelFactory> factory;
    QObject owner;
    LibraryScreenController* screen = nullptr;
};

TEST_F(LibraryMenuEndToEndTest, AGrantSavedFromTheDialogReadsBackTheNextTime) {
    auto* first = openShareDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->level(), static_cast<int>(FolderShareLevel::off));
    first->choose(static_cast<int>(FolderShareLevel::read));
    first->save();
    ASSERT_TRUE(waitUntil([&] { return screen->dialogHost()->dialog() == nullptr; }));
    EXPECT_EQ(server.world().sharing.profileGrants.value(QStringLiteral("ann")),
              (QHash<QString, bool>{{QStringLiteral("ann-salsa"), false}}));

    auto* second = openShareDialog();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->level(), static_cast<int>(FolderShareLevel::read));
    second->choose(static_cast<int>(FolderShareLevel::off));
    second->save();
    ASSERT_TRUE(waitUntil([&] { return screen->dialogHost()->dialog() == nullptr; }));
    EXPECT_TRUE(server.world().sharing.profileGrants.value(QStringLiteral("ann")).isEmpty());
}

TEST_F(LibraryMenuEndToEndTest, ThePickerOpensOnTheAppsPlaylistViews) {
    screen->prepareTrackMenu(QStringLiteral("ann-t1"));
    screen->chooseMenuEntry(QStringLiteral("playlist"));
    auto* picker = qobject_cast<LibraryAddToPlaylistModel*>(screen->dialogHost()->dialog());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->trackId(), QStringLiteral("ann-t1"));
    EXPECT_EQ(picker->trackTitle(), QStringLiteral("Quizás"));
    EXPECT_EQ(picker->playlistViews(), factory->playlists());
    picker->dismiss();
    EXPECT_TRUE(waitUntil([&] { return screen->dialogHost()->dialog() == nullptr; }));
}

}  // namespace
}  // namespace korvanta::library
