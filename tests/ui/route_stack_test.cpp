#include "ui/route_stack.h"

#include <gtest/gtest.h>

namespace korvanta {
namespace {

TEST(RouteStackTest, ASheetClosesItselfOnlyWhileOnTop) {
    RouteStack routes;
    const int sheet = routes.push(QStringLiteral("item settings"));
    const int confirm = routes.push(QStringLiteral("confirm"));
    // The sheet's subject left the room while a dialog is open above it.
    EXPECT_FALSE(routes.popIfTop(sheet));
    EXPECT_EQ(routes.depth(), 2);
    EXPECT_EQ(routes.topName(), QStringLiteral("confirm"));

    routes.remove(confirm);
    EXPECT_TRUE(routes.isTop(sheet));
    EXPECT_TRUE(routes.popIfTop(sheet));
    EXPECT_FALSE(routes.popIfTop(sheet));
    EXPECT_EQ(routes.depth(), 0);

    // Ids are not reused, so a stale id never names a newer route.
    const int next = routes.push(QStringLiteral("rename"));
    EXPECT_NE(next, sheet);
    EXPECT_NE(next, confirm);
    routes.remove(sheet);
    EXPECT_EQ(routes.depth(), 1);
}

}  // namespace
}  // namespace korvanta
