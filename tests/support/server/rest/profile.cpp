// The user's profile: the theme colour picked in the profile sheet.

#include "rest/rest_support.h"
#include "routes.h"

namespace korvanta::testing::rest::profile {

void install(Router& router, World& world) {
    // The colour is a 32-bit ARGB value written as an unsigned number; a
    // negative or wider value is refused, as a signed write would be.
    router.route("PATCH", "/api/profile/color",
                 authed(world, [&world](const QString& user, const HttpRequest& request) {
                     const auto body = objectBody(request);
                     const QCborValue color = body ? body->value(QStringLiteral("color")) : QCborValue();
                     if (!color.isInteger() || color.toInteger() < 0 || color.toInteger() > 0xFFFFFFFFLL) {
                         return HttpReply::message(400,
                                                   QStringLiteral("color must be a 32-bit ARGB number."));
                     }
                     if (world.users.contains(user)) world.users[user].colorSeed = color.toInteger();
                     return noContent();
                 }));
}

}  // namespace korvanta::testing::rest::profile
