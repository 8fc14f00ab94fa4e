#include "account_fakes.h"
#include "fake_clock.h"
#include "screens/account/share_settings_view_model.h"
#include "screens/account/sharing_logic.h"
#include "state/room_notifier.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

namespace korvanta::account {
namespace {

protocol::Folder folder(std::string id, std::optional<std::string> parent, std::string name, double order) {
    protocol::Folder f;
    f.id = std::move(id);
    f.parentId = std::move(parent);
    f.name = std::move(name);
    f.sortOrder = order;
    return f;
}

std::vector<std::string> names(const std::vector<FlatFolder>& flat) {
    std::vector<std::string> out;
    for (const auto& f : flat) out.push_back(std::string(f.depth, '>') + f.folder->name);
    return out;
}

TEST(FolderFlattenTest, SortOrderThenCodeUnitNameDepthFirst) {
    const std::vector<protocol::Folder> folders{
        folder("c", std::nullopt, "c", 1.5),   folder("b", std::nullopt, "b", 1.0),
        folder("B", std::nullopt, "B", 1.0),   folder("b1", "b", "inner", 0.0),
        folder("b11", "b1", "deeper", 0.0),    folder("b111", "b11", "deepest", 0.0),
        folder("orphan", "gone", "orphan", 0), folder("a", std::nullopt, "a", 2.0),
    };
    EXPECT_EQ(names(flattenFolders(folders)),
              (std::vector<std::string>{"B", "b", ">inner", ">>deeper", ">>>deepest", "c", "a"}));
    EXPECT_DOUBLE_EQ(folderIndent(3), 66);
}

// A server's tree may be far deeper than any call stack: 10,000 nested
// folders are listed on a thread with a 1 MiB stack (a Windows main
// thread's).
TEST(FolderFlattenTest, TenThousandNestedFoldersFitInASmallStack) {
    std::vector<protocol::Folder> folders;
    for (int i = 0; i < 10'000; ++i) {
        folders.push_back(folder("f" + std::to_string(i),
                                 i ? std::optional("f" + std::to_string(i - 1)) : std::nullopt, "n", 0));
    }
    std::vector<FlatFolder> flat;
    std::unique_ptr<QThread> thread(QThread::create([&] { flat = flattenFolders(folders); }));
    thread->setStackSize(1024 * 1024);
    thread->start();
    ASSERT_TRUE(thread->wait());
    ASSERT_EQ(flat.size(), folders.size());
    EXPECT_EQ(flat.back().depth, 9'999);
    EXPECT_EQ(flat.back().folder->id, "f9999");
}

TEST(FolderFlattenTest, DuplicateIdsNeverLoop) {
    const std::vector<protocol::Folder> folders{folder("a", std::nullopt, "top", 0),
                                                folder("a", "a", "again", 0)};
    EXPECT_EQ(flattenFolders(folders).size(), 2u);
}

TEST(FolderLevelTest, LaterGrantWins) {
    const std::vector<FolderShareGrant> grants{{"f", true}, {"g", false}, {"f", false}};
    EXPECT_EQ(folderLevel(grants, "f"), FolderShareLevel::read);
    EXPECT_EQ(folderLevel(grants, "g"), FolderShareLevel::read);
    EXPECT_EQ(folderLevel(grants, "h"), FolderShareLevel::off);
    EXPECT_EQ(folderLevel({{"w", true}}, "w"), FolderShareLevel::write);
}

TEST(ShareTextsTest, UseProfileSubtitle) {
    EXPECT_EQ(useProfileSubtitle(ShareScope::all), "Profile is set to \"Share whole library\".");
    EXPECT_EQ(useProfileSubtitle(ShareScope::none), "Profile is set to \"Don't share\".");
}

class ShareSettingsTest : public ::testing::Test {
protected:
    ShareSettingsTest() {
        auto lib = std::make_shared<protocol::Library>();
        lib->folders = {folder("f1", std::nullopt, "Latin", 0), folder("f2", "f1", "Rumba", 0)};
        library.set(lib);
    }
    SharingInputs inputs() { return {signedIn.watched(), room.watched(), library.watched()}; }
    void enterRoom() {
        auto r = std::make_shared<protocol::Room>();
        r->id = "r1";
        r->name = "Practice";
        room.set(r);
    }
    testing::Settable<bool> signedIn{true};
    testing::Settable<std::shared_ptr<const protocol::Room>> room;
    testing::Settable<std::shared_ptr<const protocol::Library>> library;
    testing::RecordingAccountCommands sharing;
};

TEST_F(ShareSettingsTest, FolderRowsCarryLevelsAndIndent) {
    ShareSettingsViewModel vm(inputs(), sharing);
    ASSERT_TRUE(vm.hasSettings());
    const auto& rows = vm.folders()->rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].level, 1);
    EXPECT_EQ(rows[1].level, 0);
    EXPECT_DOUBLE_EQ(rows[1].indent, 30);
    EXPECT_EQ(vm.folders()->data(vm.folders()->index(1), FolderGrantListModel::NameRole).toString(), "Rumba");
    EXPECT_EQ(vm.roomSection(), nullptr);  // in the lobby
}

// A change and its reload touch only the row whose level moved; a folder
// added to the library comes in as one row.
TEST_F(ShareSettingsTest, FolderRowsChangeByIdWithoutAReset) {
    ShareSettingsViewModel vm(inputs(), sharing);
    FolderGrantListModel* folders = vm.folders();
    QSignalSpy reset(folders, &QAbstractItemModel::modelReset);
    QSignalSpy changed(folders, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(folders, &QAbstractItemModel::rowsInserted);
    vm.setFolderLevel("f1", 2);
    EXPECT_EQ(folders->rows()[0].level, 2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);

    auto lib = std::make_shared<protocol::Library>(*library.notifier.value());
    lib->folders.push_back(folder("f0", std::nullopt, "Ballroom", -1));
    library.set(lib);
    EXPECT_EQ(inserted.count(), 1);
    ASSERT_EQ(folders->count(), 3);
    EXPECT_EQ(folders->rows()[0].folderId, "f0");
    EXPECT_EQ(reset.count(), 0);
}

TEST_F(ShareSettingsTest, FolderChoicesSendOneCallEach) {
    ShareSettingsViewModel vm(inputs(), sharing);
    sharing.calls.clear();
    vm.setFolderLevel("f2", 1);
    vm.setFolderLevel("f1", 0);
    vm.setFolderLevel("f2", 2);
    EXPECT_EQ(sharing.calls, (std::vector<std::string>{"setProfileFolderShare f2 read", "fetchProfile",
                                                       "deleteProfileFolderShare f1", "fetchProfile",
                                                       "setProfileFolderShare f2 write", "fetchProfile"}));
}

TEST_F(ShareSettingsTest, ProfileChangeReloadsBothPartsSectionChangeOnlyTheSection) {
    enterRoom();
    sharing.profileSharing.defaults.scope = ShareScope::all;
    ShareSettingsViewModel vm(inputs(), sharing);
    ASSERT_NE(vm.roomSection(), nullptr);
    EXPECT_EQ(vm.roomSection()->useProfileSubtitle(), "Profile is set to \"Share whole library\".");
    sharing.calls.clear();

    vm.setWriteDefault(true);
    EXPECT_EQ(sharing.calls,
              (std::vector<std::string>{"setProfileDefault all write", "fetchProfile", "fetchRoom r1"}));
    EXPECT_TRUE(vm.writeDefault());

    sharing.calls.clear();
    QSignalSpy profileLoads(&vm, &SharingPart::loadChanged);
    vm.roomSection()->setMode(static_cast<int>(ShareMode::specific));
    EXPECT_EQ(sharing.calls, (std::vector<std::string>{"setRoomOverride r1 specific", "fetchRoom r1"}));
    EXPECT_EQ(vm.roomSection()->mode(), static_cast<int>(ShareMode::specific));
    EXPECT_EQ(profileLoads.count(), 0);

    sharing.calls.clear();
    vm.roomSection()->setFolderLevel("f2", 2);
    EXPECT_EQ(sharing.calls, (std::vector<std::string>{"setRoomFolderShare f2 r1 write", "fetchRoom r1"}));
}

TEST_F(ShareSettingsTest, RefusedChangeSaysSoAndKeepsTheSettings) {
    ShareSettingsViewModel vm(inputs(), sharing);
    sharing.refuseSharing = true;
    sharing.calls.clear();
    vm.setFolderLevel("f2", 1);
    EXPECT_EQ(vm.errorText(), "You don't have access to that.");
    EXPECT_EQ(sharing.calls, std::vector<std::string>{"setProfileFolderShare f2 read"});
    EXPECT_EQ(vm.scope(), static_cast<int>(ShareScope::specific));
    EXPECT_FALSE(vm.busy());

    sharing.refuseSharing = false;
    vm.chooseScope(static_cast<int>(ShareScope::none));
    EXPECT_TRUE(vm.errorText().isEmpty());
    EXPECT_EQ(vm.scope(), static_cast<int>(ShareScope::none));
}

// The refusal is worded for the user: never the request, its status or the
// server's raw reply.
TEST_F(ShareSettingsTest, ARefusalIsWordedByItsStatusNeverShownAsItCame) {
    struct Refusal {
        int status;
        const char* body;
        const char* shown;
    };
    const Refusal refusals[] = {
        {403, R"({"message":"Only the folder's owner can share it."})", "Only the folder's owner can share it."},
        {404, R"({"detail":"no such folder"})", "That couldn't be found."},
        {500, R"x({"message":"Traceback (most recent call last)"})x", "Something went wrong on the server. Please try again."},
        {401, "", "Your session expired — please sign in again."},
    };
    ShareSettingsViewModel vm(inputs(), sharing);
    sharing.refuseSharing = true;
    for (const Refusal& refusal : refusals) {
        sharing.refusalStatus = refusal.status;
        sharing.refusalBody = refusal.body;
        vm.setFolderLevel("f2", 1);
        EXPECT_EQ(vm.errorText(), QString::fromUtf8(refusal.shown)) << refusal.status;
    }
}

TEST_F(ShareSettingsTest, SignedOutShowsNoSettingsAndSendsNothing) {
    signedIn.set(false);
    enterRoom();
    ShareSettingsViewModel vm(inputs(), sharing);
    EXPECT_TRUE(vm.signedOut());
    EXPECT_FALSE(vm.hasSettings());
    EXPECT_EQ(vm.roomSection(), nullptr);
    vm.chooseScope(static_cast<int>(ShareScope::all));
    EXPECT_TRUE(sharing.calls.empty());
}

TEST_F(ShareSettingsTest, SigningOutWhileOpenDropsTheSettings) {
    enterRoom();
    ShareSettingsViewModel vm(inputs(), sharing);
    ASSERT_TRUE(vm.hasSettings());
    signedIn.set(false);
    EXPECT_TRUE(vm.signedOut());
    EXPECT_FALSE(vm.hasSettings());
    EXPECT_EQ(vm.roomSection(), nullptr);
}

// What the page shows follows the chosen scope and the library: the grants
// only for specific folders, the rows or, without a folder, the empty box.
TEST_F(ShareSettingsTest, TheGrantsShowOnlyForSpecificFolders) {
    struct Case {
        ShareScope scope;
        bool folders;
        bool grants;
        bool list;
        bool empty;
    };
    const Case cases[] = {{ShareScope::none, true, false, false, false},
                          {ShareScope::all, true, false, false, false},
                          {ShareScope::specific, true, true, true, false},
                          {ShareScope::specific, false, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(shareScopeWire(c.scope) + std::string(c.folders ? " with folders" : " without"));
        sharing.profileSharing.defaults.scope = c.scope;
        auto lib = std::make_shared<protocol::Library>();
        if (c.folders) lib->folders = {folder("f1", std::nullopt, "Latin", 0)};
        library.set(lib);
        ShareSettingsViewModel vm(inputs(), sharing);
        EXPECT_TRUE(vm.settingsShown());
        EXPECT_FALSE(vm.progressShown());
        EXPECT_EQ(vm.grantsShown(), c.grants);
        EXPECT_EQ(vm.folderListShown(), c.list);
        EXPECT_EQ(vm.emptyFoldersShown(), c.empty);
    }
}

TEST_F(ShareSettingsTest, AFailedLoadShowsItsTextInPlaceOfTheSettings) {
    sharing.sharingFetchFailure = "The server is busy.";
    ShareSettingsViewModel vm(inputs(), sharing);
    EXPECT_TRUE(vm.loadErrorShown());
    EXPECT_FALSE(vm.settingsShown());
    EXPECT_TRUE(vm.loadError().startsWith(QStringLiteral("Couldn't load sharing settings: ")));
    sharing.sharingFetchFailure.reset();
    QSignalSpy load(&vm, &SharingPart::loadChanged);
    signedIn.set(false);
    EXPECT_GE(load.count(), 1);
    EXPECT_FALSE(vm.loadErrorShown()) << "signed out, the page says so instead";
}

}  // namespace
}  // namespace korvanta::account
