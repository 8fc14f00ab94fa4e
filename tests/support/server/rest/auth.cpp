// Sign-in brokering: the start hands out a state and a loopback page, polls
// answer what the test queued (then "pending"); and signing out everywhere.

#include "rest/rest_support.h"
#include "routes.h"

namespace korvanta::testing::rest::auth {

namespace {

HttpReply signInStart(World& world) {
    if (!world.signIn.startBody.isEmpty() || world.signIn.startStatus != 200) {
        return HttpReply::raw(world.signIn.startStatus, world.signIn.startBody, "application/json");
    }
    QCborMap reply;
    reply.insert(QStringLiteral("state"), QStringLiteral("state-1"));
    reply.insert(QStringLiteral("url"), world.core().httpUrl().toString() + QStringLiteral("/fake-google"));
    return HttpReply::json(200, reply);
}

HttpReply signInPoll(World& world, const HttpRequest& request) {
    ++world.signIn.polls;
    if (request.query.queryItemValue(QStringLiteral("state")).isEmpty()) {
        return HttpReply::message(400, QStringLiteral("Missing state."));
    }
    if (!world.signIn.pollReplies.isEmpty()) {
        const auto [status, body] = world.signIn.pollReplies.takeFirst();
        return HttpReply::raw(status, body, "application/json");
    }
    QCborMap pending;
    pending.insert(QStringLiteral("status"), QStringLiteral("pending"));
    return HttpReply::json(200, pending);
}

}  // namespace

void install(Router& router, World& world) {
    router.route("POST", "/api/auth/sign-in/google/start",
                 [&world](const HttpRequest&) { return signInStart(world); });
    router.route("GET", "/api/auth/sign-in/poll",
                 [&world](const HttpRequest& r) { return signInPoll(world, r); });
    // Every token of the user stops working: later calls get 401 and a
    // hello with one is refused.
    router.route("POST", "/api/auth/sign-out-all",
                 authed(world, [&world](const QString& user, const HttpRequest&) {
                     forgetTokensOf(world, user);
                     return noContent();
                 }));
}

}  // namespace korvanta::testing::rest::auth
