#include "ui/library_avatar.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta {
namespace {

TEST(LibraryAvatarRules, InitialsTooltipAndColour) {
    const std::pair<QString, QString> initials[] = {
        {QStringLiteral("Ana Maria Lopez"), QStringLiteral("AL")},
        {QStringLiteral("bob"), QStringLiteral("BO")},
        {QStringLiteral("x"), QStringLiteral("X")},
        {QStringLiteral("   "), QStringLiteral("?")},
        {QString(), QStringLiteral("?")},
        {QStringLiteral("  zoë\t van\n dyke "), QStringLiteral("ZD")},
        // Emoji are one character of two UTF-16 units each.
        {QStringLiteral("😀😁x"), QStringLiteral("😀😁")},
        {QStringLiteral("😀 émile"), QStringLiteral("😀É")},
    };
    for (const auto& [name, expected] : initials) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(libraryAvatarInitials(name), expected);
    }

    EXPECT_EQ(libraryAvatarTooltip(QStringLiteral("Ana"), QStringLiteral("write")),
              QStringLiteral("Ana · write"));
    EXPECT_EQ(libraryAvatarTooltip(QStringLiteral("Ana"), QStringLiteral("read")),
              QStringLiteral("Ana · read"));
    EXPECT_EQ(libraryAvatarTooltip(QStringLiteral("Ana"), QStringLiteral("none")), QStringLiteral("Ana"));

    // 'a' is 97; "ab" is 97 × 31 + 98 = 3105; both modulo 7. The name is not
    // trimmed, and a long name wraps at 31 bits rather than overflowing.
    EXPECT_EQ(libraryAvatarColorIndex(QStringLiteral("a")), 6);
    EXPECT_EQ(libraryAvatarColorIndex(QStringLiteral("ab")), 4);
    EXPECT_NE(libraryAvatarColorIndex(QStringLiteral("a ")), libraryAvatarColorIndex(QStringLiteral("a")));
    const QString longName(200, QLatin1Char('z'));
    EXPECT_GE(libraryAvatarColorIndex(longName), 0);
    EXPECT_EQ(libraryAvatarColorIndex(longName), libraryAvatarColorIndex(QString(longName)));
    LibraryAvatars avatars;
    EXPECT_EQ(avatars.color(QStringLiteral("a"), QColor(), Qt::red), QColor(0xFFFFA000));
    EXPECT_EQ(avatars.color(QStringLiteral("b"), QColor(), Qt::red), QColor(Qt::red));  // 98 % 7 == 0
}

// A window with avatars laid out in a row, each zone sized like an avatar.
class AvatarDropRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    std::unique_ptr<AvatarDropZone> zone(const QString& userId, const QString& level, bool self, qreal x) {
        auto z = std::make_unique<AvatarDropZone>(window.contentItem());
        z->setPosition(QPointF(x, 0));
        z->setSize(QSizeF(56, 64));
        z->setShareLevel(level);
        z->setIsSelf(self);
        z->setUserId(userId);
        z->setRegistry(&registry);
        return z;
    }

    QStringList users() const {
        QStringList ids;
        for (const auto& entry : registry.entries()) ids << entry.userId;
        return ids;
    }

    QQuickWindow window;
    LibraryAvatarDropRegistry registry;
};

TEST_F(AvatarDropRegistryTest, TheLatestZoneOfAUserWinsAndAZoneRemovesOnlyItsOwnEntry) {
    auto self = zone(QStringLiteral("me"), QStringLiteral("write"), true, 0);
    auto ana = zone(QStringLiteral("ana"), QStringLiteral("write"), false, 60);
    auto anaAgain = zone(QStringLiteral("ana"), QStringLiteral("read"), false, 120);
    EXPECT_EQ(users(), (QStringList{QStringLiteral("me"), QStringLiteral("ana")}));
    EXPECT_EQ(registry.entries()[1].key.data(), anaAgain.get());

    // The older zone goes: the newer entry stays.
    ana.reset();
    EXPECT_EQ(users(), (QStringList{QStringLiteral("me"), QStringLiteral("ana")}));
    // The newer zone is rebuilt for another user: its old entry goes with it.
    anaAgain->setUserId(QStringLiteral("bob"));
    EXPECT_EQ(users(), (QStringList{QStringLiteral("me"), QStringLiteral("bob")}));
    anaAgain.reset();
    EXPECT_EQ(users(), (QStringList{QStringLiteral("me")}));
}

TEST_F(AvatarDropRegistryTest, HitTestTakesOnlyShownAvatarsThatAcceptDrops) {
    auto self = zone(QStringLiteral("me"), QStringLiteral("write"), true, 0);
    auto reader = zone(QStringLiteral("ana"), QStringLiteral("read"), false, 60);
    auto writer = zone(QStringLiteral("bob"), QStringLiteral("write"), false, 120);
    auto hidden = zone(QStringLiteral("cy"), QStringLiteral("write"), false, 180);
    hidden->setVisible(false);

    struct Case {
        QPointF point;
        const char* expected;
    };
    const Case cases[] = {
        {{0, 0}, "me"},     {{55.9, 63.9}, "me"},
        {{56, 10}, ""},  // the right edge is outside
        {{80, 10}, ""},  // read sharing takes no drop
        {{120, 10}, "bob"}, {{150, 64}, ""},
        {{200, 10}, ""},  // a hidden zone keeps its box but catches nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(registry.userIdAt(c.point), QString::fromLatin1(c.expected));
    }
}

TEST(LibraryAvatarView, ShowsTheWriteBadgeForWritingMembersOnly) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Korvanta.Ui
        Window {
            width: 300; height: 100; visible: true
            Row {
                LibraryAvatar { objectName: "self"; label: "You"; name: "Me Myself"; shareLevel: "write"; isSelf: true }
                LibraryAvatar { objectName: "reader"; label: "Ana"; name: "Ana Maria Lopez"; shareLevel: "read" }
                LibraryAvatar { objectName: "writer"; label: "Bob"; name: "bob"; shareLevel: "write"; selected: true }
            }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    struct Case {
        const char* avatar;
        bool badge;
        const char* initials;
    };
    for (const Case& c :
         {Case{"self", false, "MM"}, Case{"reader", false, "AL"}, Case{"writer", true, "BO"}}) {
        SCOPED_TRACE(c.avatar);
        auto* avatar = root->findChild<QQuickItem*>(QString::fromLatin1(c.avatar));
        ASSERT_NE(avatar, nullptr);
        EXPECT_EQ(avatar->findChild<QQuickItem*>(QStringLiteral("avatarWriteBadge"))->isVisible(), c.badge);
        EXPECT_EQ(
            avatar->findChild<QQuickItem*>(QStringLiteral("avatarInitials"))->property("text").toString(),
            QString::fromLatin1(c.initials));
    }
}

}  // namespace
}  // namespace korvanta
