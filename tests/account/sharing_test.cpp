#include "account_fakes.h"
#include "fake_clock.h"
#include "screens/account/share_settings_view_model.h"
#include "screens/account/sharing_logic.h"
#include "state/room_notifier.h"

#include <QSignalSpy>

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

// Answers at once from its settings and records every call.
class FakeSharing final : public SharingBackend {
public:
    bool signedIn() const override { return signedInFlag; }
    QCoro::Task<ProfileShareSettings> fetchProfile() override {
        calls.push_back("fetchProfile");
        co_return profile;
    }
    QCoro::Task<> setProfileDefault(ShareDefault value) override {
        calls.push_back(std::string("setProfileDefault ") + shareScopeWire(value.scope) +
                        (value.writeDefault ? " write" : ""));
        if (refuse) throw SharingApiException("PUT profile default", 403, "forbidden");
        profile.defaults = value;
        co_return;
    }
    QCoro::Task<> setProfileFolderShare(QString folderId, bool write) override {
        calls.push_back("setProfileFolderShare " + folderId.toStdString() + (write ? " write" : " read"));
        if (refuse) throw SharingApiException("PUT folder share", 403, "not yours");
        co_return;
    }
    QCoro::Task<> deleteProfileFolderShare(QString folderId) override {
        calls.push_back("deleteProfileFolderShare " + folderId.toStdString());
        co_return;
    }
    QCoro::Task<RoomShareSettings> fetchRoom(QString roomId) override {
        calls.push_back("fetchRoom " + roomId.toStdString());
        co_return room;
    }
    QCoro::Task<> setRoomOverride(QString roomId, ShareOverride value) override {
        calls.push_back("setRoomOverride " + roomId.toStdString() + " " + shareModeWire(value.mode));
        room.override_ = value;
        co_return;
    }
    QCoro::Task<> setRoomFolderShare(QString folderId, QString roomId, bool write) override {
        calls.push_back("setRoomFolderShare " + folderId.toStdString() + " " + roomId.toStdString() +
                        (write ? " write" : " read"));
        co_return;
    }
    QCoro::Task<> deleteRoomFolderShare(QString folderId, QString roomId) override {
        calls.push_back("deleteRoomFolderShare " + folderId.toStdString() + " " + roomId.toStdString());
        co_return;
    }
    bool signedInFlag = true;
    bool refuse = false;
    ProfileShareSettings profile{{ShareScope::specific, false}, {{"f1", false}}};
    RoomShareSettings room;
    std::vector<std::string> calls;
};

class ShareSettingsTest : public ::testing::Test {
protected:
    ShareSettingsTest() {
        protocol::Library lib;
        lib.folders = {folder("f1", std::nullopt, "Latin", 0), folder("f2", "f1", "Rumba", 0)};
        library.set(lib);
    }
    ShareSettingsViewModel::Dependencies deps() { return {sharing, &signIn, rooms, library}; }
    void enterRoom() {
        protocol::Room room;
        room.id = "r1";
        room.name = "Practice";
        rooms.apply(room);
    }
    testing::FakeClock clock;
    RoomNotifier rooms{clock};
    NullableNotifier<protocol::Library> library;
    Notifier signIn;
    FakeSharing sharing;
};

TEST_F(ShareSettingsTest, FolderRowsCarryLevelsAndIndent) {
    ShareSettingsViewModel vm(deps());
    ASSERT_TRUE(vm.hasSettings());
    const auto rows = vm.folders();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap().value("level").toInt(), 1);
    EXPECT_EQ(rows[1].toMap().value("level").toInt(), 0);
    EXPECT_DOUBLE_EQ(rows[1].toMap().value("indent").toDouble(), 30);
    EXPECT_EQ(vm.roomSection(), nullptr);  // in the lobby
}

TEST_F(ShareSettingsTest, FolderChoicesSendOneCallEach) {
    ShareSettingsViewModel vm(deps());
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
    sharing.profile.defaults.scope = ShareScope::all;
    ShareSettingsViewModel vm(deps());
    ASSERT_NE(vm.roomSection(), nullptr);
    EXPECT_EQ(vm.roomSection()->useProfileSubtitle(), "Profile is set to \"Share whole library\".");
    sharing.calls.clear();

    vm.setWriteDefault(true);
    EXPECT_EQ(sharing.calls,
              (std::vector<std::string>{"setProfileDefault all write", "fetchProfile", "fetchRoom r1"}));
    EXPECT_TRUE(vm.writeDefault());

    sharing.calls.clear();
    vm.roomSection()->setMode(static_cast<int>(ShareMode::specific));
    EXPECT_EQ(sharing.calls, (std::vector<std::string>{"setRoomOverride r1 specific", "fetchRoom r1"}));
    EXPECT_EQ(vm.roomSection()->mode(), static_cast<int>(ShareMode::specific));

    sharing.calls.clear();
    vm.roomSection()->setFolderLevel("f2", 2);
    EXPECT_EQ(sharing.calls, (std::vector<std::string>{"setRoomFolderShare f2 r1 write", "fetchRoom r1"}));
}

TEST_F(ShareSettingsTest, RefusedChangeShowsItsLabelAndKeepsTheSettings) {
    ShareSettingsViewModel vm(deps());
    sharing.refuse = true;
    sharing.calls.clear();
    vm.setFolderLevel("f2", 1);
    EXPECT_EQ(vm.errorText(), "PUT folder share failed (403): not yours");
    EXPECT_EQ(sharing.calls, std::vector<std::string>{"setProfileFolderShare f2 read"});
    EXPECT_EQ(vm.scope(), static_cast<int>(ShareScope::specific));
    EXPECT_FALSE(vm.busy());

    sharing.refuse = false;
    vm.chooseScope(static_cast<int>(ShareScope::none));
    EXPECT_TRUE(vm.errorText().isEmpty());
    EXPECT_EQ(vm.scope(), static_cast<int>(ShareScope::none));
}

TEST_F(ShareSettingsTest, SignedOutShowsNoSettingsAndSendsNothing) {
    sharing.signedInFlag = false;
    enterRoom();
    ShareSettingsViewModel vm(deps());
    EXPECT_TRUE(vm.signedOut());
    EXPECT_FALSE(vm.hasSettings());
    EXPECT_EQ(vm.roomSection(), nullptr);
    vm.chooseScope(static_cast<int>(ShareScope::all));
    EXPECT_TRUE(sharing.calls.empty());
}

TEST_F(ShareSettingsTest, SigningOutWhileOpenDropsTheSettings) {
    enterRoom();
    ShareSettingsViewModel vm(deps());
    ASSERT_TRUE(vm.hasSettings());
    sharing.signedInFlag = false;
    Q_EMIT signIn.changed();
    EXPECT_TRUE(vm.signedOut());
    EXPECT_FALSE(vm.hasSettings());
    EXPECT_EQ(vm.roomSection(), nullptr);
}

}  // namespace
}  // namespace korvanta::account
