// Linking streaming accounts: the Spotify consent start, the consent page
// that finishes it, and unlinking either platform. Every change is followed
// by a "linked_accounts_state" push to the user's connections.

#include "rest/rest_support.h"
#include "routes.h"
#include "world.h"

namespace korvanta::testing::rest::linked_accounts {

namespace {

const QStringList kPlatforms{QStringLiteral("spotify"), QStringLiteral("youtube"),
                             QStringLiteral("appleMusic")};

void publish(World& world, const QString& user) {
    QCborArray accounts;
    for (const QString& platform : kPlatforms) {
        if (!world.imports.linkedAccounts.contains(user + u' ' + platform)) continue;
        QCborMap account;
        account.insert(QStringLiteral("platform"), platform);
        account.insert(QStringLiteral("linked"), true);
        account.insert(QStringLiteral("externalDisplayName"), user + QStringLiteral(" on ") + platform);
        accounts.append(account);
    }
    QCborMap message;
    message.insert(QStringLiteral("type"), QStringLiteral("linked_accounts_state"));
    message.insert(QStringLiteral("accounts"), accounts);
    world.setStatePush(user, message);
    world.pushToUser(user, message);
}

}  // namespace

void install(Router& router, World& world) {
    router.route(
        "POST", "/api/auth/spotify/start", authed(world, [&world](const QString& user, const HttpRequest&) {
            if (!world.links.spotifyConfigured)
                return HttpReply::message(503, QStringLiteral("Spotify is not set up on this server."));
            // The consent page is this server's own: opening it agrees.
            QUrl consent = world.core().httpUrl();
            consent.setPath(QStringLiteral("/api/auth/spotify/consent"));
            consent.setQuery(QStringLiteral("user=") + QString::fromLatin1(QUrl::toPercentEncoding(user)));
            QCborMap reply;
            reply.insert(QStringLiteral("url"), consent.toString());
            return HttpReply::json(200, reply);
        }));
    router.route("GET", "/api/auth/spotify/consent", [&world](const HttpRequest& request) {
        const QString user = request.query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded);
        if (!world.users.contains(user)) return HttpReply::message(404, QStringLiteral("Unknown user."));
        world.imports.linkedAccounts.insert(user + QStringLiteral(" spotify"));
        publish(world, user);
        return HttpReply::raw(200, "<p>Spotify is linked. You can close this page.</p>", "text/html");
    });
    router.route("DELETE", "/api/auth/:platform",
                 authed(world, [&world](const QString& user, const HttpRequest& r) {
                     const QString platform = r.params.value(QStringLiteral("platform"));
                     if (platform != u"spotify" && platform != u"appleMusic")
                         return HttpReply::message(404, QStringLiteral("Unknown platform."));
                     world.imports.linkedAccounts.remove(user + u' ' + platform);
                     publish(world, user);
                     return noContent();
                 }));
}

}  // namespace korvanta::testing::rest::linked_accounts
