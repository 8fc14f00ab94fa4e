#include "account_fakes.h"
#include "screens/account/confirmation_model.h"
#include "screens/account/profile_view_model.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvanta::account {
namespace {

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
    std::unique_ptr<ProfileViewModel> make() {
        auto vm = std::make_unique<ProfileViewModel>(
            ProfileViewModel::Inputs{user.watched(),
                                     color.watched(),
                                     update.watched(),
                                     {nullptr, [] { return QStringLiteral("http://srv:1"); }},
                                     {nullptr, [] { return true; }},
                                     std::nullopt,
                                     documents},
            account, nullptr);
        // As the sheet shows it.
        vm->opened();
        return vm;
    }
    testing::Settable<std::optional<protocol::User>> user{protocol::User{"u1", "Ana", {}, false, {}}};
    testing::Settable<std::optional<std::int64_t>> color;
    testing::Settable<std::optional<QString>> update;
    QTemporaryDir dir;
    QString documents = dir.path();
    testing::RecordingAccountCommands account;
};

TEST_F(ProfileTest, HeaderSwatchesAndPages) {
    auto vm = make();
    EXPECT_EQ(vm->statusLine(), "Signed in");
    EXPECT_FALSE(vm->isAdmin());
    ASSERT_EQ(vm->swatches()->rowCount(), 13);
    EXPECT_TRUE(vm->swatches()->rows().front().selected);
    vm->pickSwatch(3);
    vm->pickSwatch(13);
    EXPECT_EQ(account.colors, std::vector<std::uint32_t>{0xFFEC4899});
    QSignalSpy closing(vm.get(), &DialogRoute::closeRequested);
    vm->openLegal("privacy");
    EXPECT_EQ(closing.count(), 0);
    vm->openAdminPanel();
    EXPECT_EQ(account.opened, (std::vector<QString>{"http://srv:1/privacy", "http://srv:1/admin"}));
    EXPECT_EQ(closing.count(), 1) << "the admin panel leads elsewhere: the sheet closes first";
    EXPECT_TRUE(vm->versionText().isEmpty());

    QSignalSpy userSignal(vm.get(), &ProfileViewModel::userChanged);
    user.set(protocol::User{"u1", "Ana", {}, true, {}});
    EXPECT_EQ(userSignal.count(), 1);
    EXPECT_EQ(vm->statusLine(), "Signed in · Admin");
}

// A new theme colour moves the check mark: two rows change, none is rebuilt.
TEST_F(ProfileTest, TheCheckMarkFollowsTheThemeColour) {
    auto vm = make();
    ThemeSwatchModel* swatches = vm->swatches();
    QSignalSpy changed(swatches, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(swatches, &QAbstractItemModel::modelReset);
    QSignalSpy removed(swatches, &QAbstractItemModel::rowsRemoved);
    color.set(0xFF6366F1);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(swatches->rows()[0].selected);
    EXPECT_TRUE(swatches->rows()[12].selected);
    EXPECT_TRUE(swatches->data(swatches->index(12), ThemeSwatchModel::SelectedRole).toBool());
    EXPECT_EQ(swatches->data(swatches->index(12), ThemeSwatchModel::ColorRole).value<QColor>(),
              QColor(0xFF6366F1));
    color.set(0xFF123456);
    EXPECT_EQ(changed.count(), 3) << "a colour outside the palette marks nothing";
    for (const ThemeSwatch& swatch : swatches->rows()) EXPECT_FALSE(swatch.selected);
    EXPECT_EQ(reset.count() + removed.count(), 0);
}

TEST_F(ProfileTest, TheUpdateItemFollowsTheAvailableUpdate) {
    auto vm = make();
    EXPECT_TRUE(vm->updateLabel().isEmpty());
    QSignalSpy updateSignal(vm.get(), &ProfileViewModel::updateChanged);
    QSignalSpy userSignal(vm.get(), &ProfileViewModel::userChanged);
    update.set(QStringLiteral("1.4.0"));
    EXPECT_EQ(updateSignal.count(), 1);
    EXPECT_EQ(userSignal.count(), 0);
    EXPECT_EQ(vm->updateLabel(), "Update to 1.4.0");
}

TEST_F(ProfileTest, ExportIsSavedToDocuments) {
    auto vm = make();
    QSignalSpy saved(vm.get(), &ProfileViewModel::exportSaved);
    vm->downloadMyData();
    ASSERT_EQ(saved.count(), 1);
    const QString path = saved.at(0).at(0).toString();
    EXPECT_TRUE(path.endsWith("/lumora-account-export.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "{\"user\":\"demo\"}");
    vm->copyPath(path);
    EXPECT_EQ(account.copied, std::vector<QString>{path});
}

TEST_F(ProfileTest, UnwritableDocumentsGoToTheClipboard) {
    documents = dir.path() + "/missing/folder";
    auto vm = make();
    QSignalSpy info(vm.get(), &ProfileViewModel::infoDialog);
    vm->downloadMyData();
    ASSERT_EQ(info.count(), 1);
    EXPECT_EQ(info.at(0).at(0).toString(), "Your data was copied");
    EXPECT_EQ(info.at(0).at(1).toString(),
              QStringLiteral("We couldn’t write a file here, so your data was copied to the clipboard."));
    EXPECT_EQ(account.copied, std::vector<QString>{"{\"user\":\"demo\"}"});
}

TEST_F(ProfileTest, SignOutEverywhereFailureKeepsThisDeviceSignedIn) {
    account.failure = "Sign-out failed.";
    auto vm = make();
    QSignalSpy info(vm.get(), &ProfileViewModel::infoDialog);
    vm->signOutEverywhere();
    ASSERT_EQ(info.count(), 1);
    EXPECT_EQ(info.at(0).at(0).toString(), "Couldn't sign out");
    EXPECT_EQ(account.signOuts, 0);
}

TEST_F(ProfileTest, SheetClosedMidRequestShowsNothingButStillSignsOut) {
    account.held = Completion<bool>::create();
    auto vm = make();
    QSignalSpy closeSheet(vm.get(), &DialogRoute::closeRequested);
    vm->signOutEverywhere();
    vm->closed();
    account.held->complete(true);
    EXPECT_EQ(closeSheet.count(), 0);
    EXPECT_EQ(account.signOuts, 1);
}

TEST_F(ProfileTest, ASignOutThatWentThroughClosesTheSheetFirst) {
    auto vm = make();
    QSignalSpy closeSheet(vm.get(), &DialogRoute::closeRequested);
    int signOutsWhenClosed = -1;
    QObject::connect(vm.get(), &DialogRoute::closeRequested, [&] { signOutsWhenClosed = account.signOuts; });
    vm->signOutEverywhere();
    EXPECT_EQ(closeSheet.count(), 1);
    EXPECT_EQ(signOutsWhenClosed, 0);
    EXPECT_EQ(account.signOuts, 1);
}

TEST_F(ProfileTest, DeleteRunsOnlyForTheWord) {
    auto vm = make();
    QSignalSpy info(vm.get(), &ProfileViewModel::infoDialog);
    vm->deleteAccount(QVariant());
    vm->deleteAccount(QStringLiteral("remove"));
    EXPECT_TRUE(account.calls.empty());
    EXPECT_EQ(info.count(), 0);
    vm->deleteAccount(QStringLiteral("  delete "));
    EXPECT_EQ(account.calls, std::vector<std::string>{"delete"});
    EXPECT_EQ(account.signOuts, 1);
}

TEST_F(ProfileTest, DeleteFailureIsShown) {
    account.failure = "No.";
    auto vm = make();
    QSignalSpy info(vm.get(), &ProfileViewModel::infoDialog);
    vm->deleteAccount(QStringLiteral("DELETE"));
    ASSERT_EQ(info.count(), 1);
    EXPECT_EQ(info.at(0).at(0).toString(), "Couldn't delete account");
    EXPECT_EQ(account.signOuts, 0);
}

// "Sign out all devices" asks first; its yes runs the sheet's flow, a
// filled button rather than a red one.
TEST_F(ProfileTest, SignOutEverywhereAsksFirst) {
    auto vm = make();
    std::unique_ptr<ConfirmationModel> confirm(
        makeConfirmation(QStringLiteral("sign-out-everywhere"), vm.get(), account, nullptr, nullptr));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->title(), "Sign out all devices?");
    EXPECT_EQ(confirm->actionLabel(), "Sign out everywhere");
    EXPECT_FALSE(confirm->destructive());
    EXPECT_TRUE(account.calls.empty());
    confirm->confirm();
    EXPECT_EQ(account.calls, std::vector<std::string>{"signOutEverywhere"});
    EXPECT_EQ(account.signOuts, 1);
}

}  // namespace
}  // namespace korvanta::account
