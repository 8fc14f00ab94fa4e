// The account's own routes (export, deletion) and the facts the server
// tells about itself (Apple Music set-up, its LAN origin).

#include "rest/rest_support.h"
#include "routes.h"

namespace korvanta::testing::rest::account {

void install(Router& router, World& world) {
    router.route("GET", "/api/account/export",
                 authed(world, [&world](const QString& user, const HttpRequest&) {
                     QCborMap reply;
                     reply.insert(QStringLiteral("userId"), user);
                     reply.insert(QStringLiteral("library"), world.libraryJson(user));
                     return HttpReply::json(200, reply);
                 }));
    router.route("DELETE", "/api/account", authed(world, [&world](const QString& user, const HttpRequest&) {
                     // A deleted account keeps no session anywhere.
                     forgetTokensOf(world, user);
                     return noContent();
                 }));
    router.route("GET", "/api/net/lan-origin", [&world](const HttpRequest&) {
        QCborMap reply;
        reply.insert(QStringLiteral("origin"), world.core().httpUrl().toString());
        return HttpReply::json(200, reply);
    });
}

}  // namespace korvanta::testing::rest::account
