// The library avatars as the rails draw them: chosen where the avatar rings
// itself, it eases into its ring and soft shadow over 120 ms of animation
// time; the room's rail rings its choice with one ring of its own, so its
// avatars cast no shadow.

#include "animation_time.h"
#include "colours_alike.h"
#include "screen_harness.h"
#include "ui/theme.h"

#include <QImage>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <algorithm>

namespace korvanta::testing {
namespace {

TEST(LibraryAvatarViewTest, AChosenRingedAvatarEasesIntoItsRingAndShadow) {
    AnimationTime animations;  // before the view, so that its animations run on it
    test::ScreenHarness harness(200, 100);
    QQuickItem* row = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Ui
        Row {
            x: 16; y: 16; spacing: 24
            readonly property color ring: Theme.onSurface
            LibraryAvatar { objectName: "ringed"; label: "Ana"; name: "Ana" }
            LibraryAvatar { objectName: "onTheRoomRail"; label: "Bob"; name: "Bob"; ringWhenSelected: false }
        })"),
                                   {});
    ASSERT_NE(row, nullptr);
    QQuickItem* ringed = test::findVisual(row, QStringLiteral("ringed"));
    QQuickItem* plain = test::findVisual(row, QStringLiteral("onTheRoomRail"));
    ASSERT_TRUE(ringed && plain);
    const auto shadowOf = [](QQuickItem* avatar) {
        return test::findVisual(avatar, QStringLiteral("avatarShadow"));
    };
    const auto circleOf = [](QQuickItem* avatar) {
        return test::findVisual(avatar, QStringLiteral("avatarCircle"));
    };
    const QColor ring = row->property("ring").value<QColor>();
    ASSERT_TRUE(shadowOf(ringed) && shadowOf(plain));
    EXPECT_FALSE(shadowOf(ringed)->isVisible());

    for (QQuickItem* avatar : {ringed, plain}) avatar->setProperty("selected", true);
    animations.advance(60);
    EXPECT_GT(shadowOf(ringed)->opacity(), 0);
    EXPECT_LT(shadowOf(ringed)->opacity(), 1) << "half way in";
    animations.advance(60);
    EXPECT_EQ(shadowOf(ringed)->opacity(), 1);
    QQuickItem* circle = circleOf(ringed);
    auto* border = circle->property("border").value<QObject*>();
    EXPECT_DOUBLE_EQ(border->property("width").toDouble(), 3);
    EXPECT_TRUE(coloursAlike(border->property("color").value<QColor>(), ring));
    EXPECT_FALSE(shadowOf(plain)->isVisible()) << "the room's rail draws its own ring";
    EXPECT_EQ(
        circleOf(plain)->property("border").value<QObject*>()->property("color").value<QColor>().alpha(), 0);
    harness.screenshot("library-avatars-chosen");

    ringed->setProperty("selected", false);
    animations.advance(120);
    EXPECT_FALSE(shadowOf(ringed)->isVisible());
    EXPECT_EQ(border->property("color").value<QColor>().alpha(), 0);
}

// One's own avatar, chosen: its initials read on the circle that the ring's
// shadow lies under.
TEST(LibraryAvatarViewTest, TheChosenOwnAvatarsInitialsRead) {
    AnimationTime animations;
    test::ScreenHarness harness(120, 100);
    QQuickItem* avatar = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Ui
        LibraryAvatar { x: 32; y: 16; label: "You"; name: "Anna Berg"; isSelf: true }
    )"),
                                      {});
    ASSERT_NE(avatar, nullptr);
    avatar->setProperty("selected", true);
    animations.advance(120);
    QQuickItem* initials = test::findVisual(avatar, QStringLiteral("avatarInitials"));
    QQuickItem* circle = test::findVisual(avatar, QStringLiteral("avatarCircle"));
    ASSERT_TRUE(initials && circle);
    ASSERT_TRUE(test::waitForFrame(harness.window()));
    const QImage shot = harness.window().grabWindow();
    const qreal scale = shot.devicePixelRatio();
    const auto pixel = [&](QPointF at) { return shot.pixelColor((at * scale).toPoint()); };
    // The fill beside the letters, and the letters' own strongest pixel.
    const QPointF centre = circle->mapToScene(QPointF(circle->width() / 2, circle->height() / 2));
    const QColor fill = pixel(centre + QPointF(-circle->width() / 2 + 6, 0));
    double best = 1;
    const QRectF box(initials->mapToScene(QPointF(0, 0)), QSizeF(initials->width(), initials->height()));
    for (qreal y = box.top(); y < box.bottom(); y += 1)
        for (qreal x = box.left(); x < box.right(); x += 1)
            best = std::max(best, contrastRatio(pixel({x, y}), fill));
    EXPECT_GE(best, 4.5) << fill.name().toStdString();
    harness.screenshot("library-avatar-own-chosen");
}

// A member renamed or sharing anew: the avatar's initials, tooltip and
// pencil badge follow; one's own avatar keeps its muted colour and never
// wears the badge.
TEST(LibraryAvatarViewTest, TheAvatarFollowsItsOwnersNameAndSharing) {
    test::ScreenHarness harness(200, 100);
    QQuickItem* row = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Ui
        Row {
            x: 16; y: 16; spacing: 24
            readonly property color muted: Theme.onSurfaceVariant
            LibraryAvatar { objectName: "member"; label: "Bob"; name: "bob"; shareLevel: "read" }
            LibraryAvatar { objectName: "own"; label: "You"; name: "bob"; isSelf: true; shareLevel: "write" }
        })"),
                                   {});
    ASSERT_NE(row, nullptr);
    QQuickItem* member = test::findVisual(row, QStringLiteral("member"));
    QQuickItem* own = test::findVisual(row, QStringLiteral("own"));
    ASSERT_TRUE(member && own);
    const auto initials = [](QQuickItem* avatar) {
        return test::findVisual(avatar, QStringLiteral("avatarInitials"))->property("text").toString();
    };
    const auto badge = [](QQuickItem* avatar) {
        return test::findVisual(avatar, QStringLiteral("avatarWriteBadge"))->isVisible();
    };
    const auto colour = [](QQuickItem* avatar) { return avatar->property("baseColor").value<QColor>(); };
    EXPECT_EQ(initials(member), "BO");
    EXPECT_FALSE(badge(member));
    EXPECT_FALSE(badge(own));
    EXPECT_EQ(colour(own), row->property("muted").value<QColor>());

    member->setProperty("name", QStringLiteral("Ana Maria Lopez"));
    member->setProperty("shareLevel", QStringLiteral("write"));
    EXPECT_EQ(initials(member), "AL");
    EXPECT_TRUE(badge(member));
    QObject* tip = nullptr;
    for (QObject* child : member->children())
        if (child->inherits("QQuickToolTipAttached")) tip = child;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->property("text").toString(), QStringLiteral("Ana Maria Lopez · write"));
    EXPECT_NE(colour(member), colour(own));
    own->setProperty("name", QStringLiteral("Ana Maria Lopez"));
    EXPECT_EQ(colour(own), row->property("muted").value<QColor>()) << "one's own colour ignores the name";
}

}  // namespace
}  // namespace korvanta::testing
