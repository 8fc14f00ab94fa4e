#include "account_fakes.h"
#include "screens/account/profile_view_model.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvanta::account {
namespace {

class FakeAccount final : public AccountBackend {
public:
    bool signedIn() const override { return true; }
    QCoro::Task<QString> exportData() override {
        calls.push_back("export");
        if (held) co_await *held;
        if (failure) throw std::runtime_error(*failure);
        co_return QStringLiteral("{\"user\":\"demo\"}");
    }
    QCoro::Task<> signOutEverywhere() override {
        calls.push_back("signOutEverywhere");
        if (held) co_await *held;
        if (failure) throw std::runtime_error(*failure);
    }
    QCoro::Task<> deleteAccount() override {
        calls.push_back("delete");
        if (held) co_await *held;
        if (failure) throw std::runtime_error(*failure);
    }
    std::optional<std::string> failure;
    std::shared_ptr<Completion<bool>> held;
    std::vector<std::string> calls;
};

TEST(ProfileLogicTest, DeleteConfirmation) {
    const struct {
        std::optional<QString> answer;
        bool confirms;
    } cases[] = {{QStringLiteral("DELETE"), true},
                 {QStringLiteral(" delete "), true},
                 {QStringLiteral("DeLeTe"), true},
                 {QStringLiteral("DELET"), false},
                 {QStringLiteral("DELETE!"), false},
                 {QString(), false},
                 {std::nullopt, false}};
    for (const auto& c : cases)
        EXPECT_EQ(deleteConfirmed(c.answer), c.confirms) << c.answer.value_or("<none>").toStdString();
}

TEST(ProfileLogicTest, SwatchSelection) {
    EXPECT_EQ(selectedSwatch(std::nullopt), 0);
    EXPECT_EQ(selectedSwatch(0xFF6366F1), 12);
    EXPECT_EQ(selectedSwatch(0xFF123456), -1);
}

class ProfileTest : public ::testing::Test {
protected:
    ProfileViewModel::Dependencies deps() {
        ProfileViewModel::Dependencies d;
        d.user = [this] { return user; };
        d.themeColor = [this] { return color; };
        d.setThemeColor = [this](std::uint32_t c) { picked.push_back(c); };
        d.httpBase = [] { return QStringLiteral("http://srv:1"); };
        d.openBrowser = [this](const QUrl& url) {
            opened.push_back(url.toString());
            return true;
        };
        d.documentsFolder = [this] { return documents; };
        d.account = &account;
        d.clipboard = &clipboard;
        d.disconnect = [this] { ++disconnects; };
        return d;
    }
    std::optional<protocol::User> user = protocol::User{"u1", "Ana", {}, false, {}};
    std::optional<std::int64_t> color;
    std::vector<std::uint32_t> picked;
    std::vector<QString> opened;
    QTemporaryDir dir;
    QString documents = dir.path();
    FakeAccount account;
    testing::FakeClipboard clipboard;
    int disconnects = 0;
};

TEST_F(ProfileTest, HeaderSwatchesAndPages) {
    ProfileViewModel vm(deps());
    EXPECT_EQ(vm.statusLine(), "Signed in");
    EXPECT_FALSE(vm.isAdmin());
    EXPECT_FALSE(vm.showsName(599));
    EXPECT_TRUE(vm.showsName(600));
    EXPECT_EQ(vm.menuTooltip(), "Profile (Ana)");
    EXPECT_TRUE(vm.swatches().front().toMap().value("selected").toBool());
    EXPECT_EQ(vm.swatches().size(), 13);
    vm.pickSwatch(3);
    EXPECT_EQ(picked, std::vector<std::uint32_t>{0xFFEC4899});
    vm.openAdminPanel();
    vm.openLegal("privacy");
    EXPECT_EQ(opened, (std::vector<QString>{"http://srv:1/admin", "http://srv:1/privacy"}));
    EXPECT_TRUE(vm.versionText().isEmpty());

    user->isAdmin = true;
    EXPECT_EQ(vm.statusLine(), "Signed in · Admin");
}

TEST_F(ProfileTest, ExportIsSavedToDocuments) {
    ProfileViewModel vm(deps());
    vm.setSheetOpen(true);
    QSignalSpy saved(&vm, &ProfileViewModel::exportSaved);
    vm.downloadMyData();
    ASSERT_EQ(saved.count(), 1);
    const QString path = saved.at(0).at(0).toString();
    EXPECT_TRUE(path.endsWith("/lumora-account-export.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "{\"user\":\"demo\"}");
    vm.copyPath(path);
    EXPECT_EQ(clipboard.texts, std::vector<QString>{path});
}

TEST_F(ProfileTest, UnwritableDocumentsGoToTheClipboard) {
    documents = dir.path() + "/missing/folder";
    ProfileViewModel vm(deps());
    vm.setSheetOpen(true);
    QSignalSpy info(&vm, &ProfileViewModel::infoDialog);
    vm.downloadMyData();
    ASSERT_EQ(info.count(), 1);
    EXPECT_EQ(info.at(0).at(0).toString(), "Your data was copied");
    EXPECT_EQ(info.at(0).at(1).toString(),
              QStringLiteral("We couldn’t write a file here, so your data was copied to the clipboard."));
    EXPECT_EQ(clipboard.texts, std::vector<QString>{"{\"user\":\"demo\"}"});
}

TEST_F(ProfileTest, SignOutEverywhereFailureKeepsThisDeviceSignedIn) {
    account.failure = "Sign-out failed.";
    ProfileViewModel vm(deps());
    vm.setSheetOpen(true);
    QSignalSpy info(&vm, &ProfileViewModel::infoDialog);
    vm.signOutEverywhere();
    ASSERT_EQ(info.count(), 1);
    EXPECT_EQ(info.at(0).at(0).toString(), "Couldn't sign out");
    EXPECT_EQ(disconnects, 0);
}

TEST_F(ProfileTest, SheetClosedMidRequestShowsNothingButStillSignsOut) {
    account.held = Completion<bool>::create();
    ProfileViewModel vm(deps());
    vm.setSheetOpen(true);
    QSignalSpy closeSheet(&vm, &ProfileViewModel::closeSheet);
    vm.signOutEverywhere();
    vm.setSheetOpen(false);
    account.held->complete(true);
    EXPECT_EQ(closeSheet.count(), 0);
    EXPECT_EQ(disconnects, 1);
}

TEST_F(ProfileTest, DeleteRunsOnlyForTheWord) {
    ProfileViewModel vm(deps());
    vm.setSheetOpen(true);
    QSignalSpy info(&vm, &ProfileViewModel::infoDialog);
    vm.deleteAccount(QVariant());
    vm.deleteAccount(QStringLiteral("remove"));
    EXPECT_TRUE(account.calls.empty());
    EXPECT_EQ(info.count(), 0);
    vm.deleteAccount(QStringLiteral("  delete "));
    EXPECT_EQ(account.calls, std::vector<std::string>{"delete"});
    EXPECT_EQ(disconnects, 1);
}

TEST_F(ProfileTest, DeleteFailureIsShown) {
    account.failure = "No.";
    ProfileViewModel vm(deps());
    vm.setSheetOpen(true);
    QSignalSpy info(&vm, &ProfileViewModel::infoDialog);
    vm.deleteAccount(QStringLiteral("DELETE"));
    ASSERT_EQ(info.count(), 1);
    EXPECT_EQ(info.at(0).at(0).toString(), "Couldn't delete account");
    EXPECT_EQ(disconnects, 0);
}

}  // namespace
}  // namespace korvanta::account
