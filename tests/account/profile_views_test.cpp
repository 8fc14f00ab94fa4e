// The user's own avatar where the account shows it: the app bar's profile
// pill and the profile sheet's header. Both follow the user's picture once
// loaded; the pill drops the name when it is handed none.

#include "account_fakes.h"
#include "screen_harness.h"
#include "screens/account/profile_view_model.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace korvanta::account {
namespace {

const QString kPicture = QStringLiteral("https://pictures.example/ana.png");

// The picture an avatar asks the covers' fetch for; empty when none.
QString requested(QQuickItem* avatar) {
    QQuickItem* picture = test::findVisual(avatar, QStringLiteral("userAvatarPicture"));
    return picture ? picture->property("requestUrl").toString() : QStringLiteral("<no picture>");
}

bool placeholderShown(QQuickItem* avatar) {
    QQuickItem* placeholder = test::findVisual(avatar, QStringLiteral("userAvatarPlaceholder"));
    return placeholder && placeholder->isVisible();
}

TEST(ProfilePillTest, ItShowsTheAvatarTheNameWhenGivenAndSaysWhatItOpens) {
    test::ScreenHarness harness(320, 80);
    QQuickItem* pill = harness.load(QStringLiteral(R"qml(
        import QtQuick
        import Korvanta.Account
        ProfilePill { x: 16; y: 16; label: "Ana"; tooltip: "Profile (Ana)" }
    )qml"),
                                    {});
    ASSERT_NE(pill, nullptr);
    QObject* accessible = nullptr;
    for (QObject* child : pill->children())
        if (child->inherits("QQuickAccessibleAttached")) accessible = child;
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->property("name").toString(), "Profile (Ana)");
    QQuickItem* avatar = test::findVisual(pill, QStringLiteral("profilePillAvatar"));
    QQuickItem* name = test::findVisual(pill, QStringLiteral("profilePillName"));
    ASSERT_TRUE(avatar && name);
    EXPECT_TRUE(name->isVisible());
    EXPECT_TRUE(placeholderShown(avatar)) << "no picture yet: the person outline";
    EXPECT_EQ(requested(avatar), QString());
    harness.screenshot("profile-pill");

    // A narrow window hands it no name; a picture arrives.
    ASSERT_TRUE(test::waitForFrame(harness.window()));
    const double wide = pill->implicitWidth();
    pill->setProperty("label", QString());
    pill->setProperty("pictureUrl", kPicture);
    EXPECT_FALSE(name->isVisible());
    ASSERT_TRUE(test::waitForFrame(harness.window()));  // the row lays out again
    EXPECT_LT(pill->implicitWidth(), wide - 20) << "the pill shrinks to the avatar and the chevron";
    EXPECT_TRUE(requested(avatar).startsWith(kPicture)) << requested(avatar).toStdString();
    QQuickItem* picture = test::findVisual(avatar, QStringLiteral("userAvatarPicture"));
    EXPECT_DOUBLE_EQ(picture->property("radius").toDouble(), picture->width() / 2) << "round";
}

TEST(ProfileSheetViewTest, TheHeaderShowsTheUsersOwnPicture) {
    testing::Settable<std::optional<protocol::User>> user{protocol::User{"u1", "Ana", {}, false, {}}};
    testing::Settable<std::optional<std::int64_t>> color;
    testing::Settable<std::optional<QString>> update;
    testing::RecordingAccountCommands account;
    ProfileViewModel vm(ProfileViewModel::Inputs{user.watched(),
                                                 color.watched(),
                                                 update.watched(),
                                                 {nullptr, [] { return QStringLiteral("http://srv:1"); }},
                                                 {nullptr, [] { return true; }},
                                                 std::nullopt,
                                                 QString()},
                        account, nullptr);
    test::ScreenHarness harness(440, 800);
    QQuickItem* sheet = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Account
        ProfileSheet { width: 440 }
    )"),
                                     {{QStringLiteral("vm"), QVariant::fromValue(&vm)}});
    ASSERT_NE(sheet, nullptr);
    QQuickItem* avatar = test::findVisual(sheet, QStringLiteral("profileAvatar"));
    ASSERT_NE(avatar, nullptr);
    EXPECT_TRUE(placeholderShown(avatar));

    user.set(protocol::User{"u1", "Ana", kPicture.toStdString(), false, {}});
    EXPECT_TRUE(requested(avatar).startsWith(kPicture)) << requested(avatar).toStdString();
}

}  // namespace
}  // namespace korvanta::account
