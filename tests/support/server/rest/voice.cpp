// Voice commands (a transcript, then a plan) and matching Spotify or Apple
// Music tracks to videos; each answers only what the test set up.

#include "rest/multipart.h"
#include "rest/rest_support.h"
#include "routes.h"

namespace korvanta::testing::rest::voice {

void install(Router& router, World& world) {
    router.route("POST", "/api/voice/transcribe", [&world](const HttpRequest& request) {
        if (!world.authenticatedUserId(request)) return notSignedIn();
        const auto parts = parseMultipart(request.header("Content-Type"), request.body);
        if (!parts || parts->size() != 1 || parts->first().name != u"file" ||
            parts->first().fileName.isEmpty())
            return HttpReply::message(400, QStringLiteral("Expected a form with one file part."));
        if (!world.voice.replies) return HttpReply::json(200, QCborMap{{"configured", false}});
        return HttpReply::json(
            200,
            QCborMap{{"configured", true}, {"transcript", world.voice.replies->first}, {"model", "test"}});
    });
    router.route("POST", "/api/voice/interpret", [&world](const HttpRequest& request) {
        if (!world.authenticatedUserId(request)) return notSignedIn();
        const auto body = objectBody(request);
        const QCborValue room = body ? body->value(QStringLiteral("roomId")) : QCborValue();
        if (!body ||
            !checkKeys(*body, {"transcript", "roomId", "currentScreen", "appStateSummary"},
                       {"transcript", "roomId", "currentScreen", "appStateSummary"})
                 .isEmpty() ||
            !body->value(QStringLiteral("transcript")).isString() || !isNullOr(room, QCborValue::String) ||
            !body->value(QStringLiteral("currentScreen")).isString() ||
            !body->value(QStringLiteral("appStateSummary")).isMap()) {
            return HttpReply::message(
                400, QStringLiteral("Expected {\"transcript\", \"roomId\", \"currentScreen\", "
                                    "\"appStateSummary\"}."));
        }
        if (!world.voice.replies) return HttpReply::json(200, QCborMap{{"configured", false}});
        QCborMap reply{{"configured", true},
                       {"plan", world.voice.replies->second},
                       {"toolResults", world.voice.toolResults}};
        if (!world.voice.reviewRequest.isEmpty())
            reply.insert(QStringLiteral("reviewRequest"), world.voice.reviewRequest);
        return HttpReply::json(200, reply);
    });
    for (const auto& [path, refKey] :
         {qMakePair(QStringLiteral("/api/resolve/spotify-youtube"), QStringLiteral("spotifyRef")),
          qMakePair(QStringLiteral("/api/resolve/apple-youtube"), QStringLiteral("appleRef"))}) {
        router.route("POST", path, [&world, refKey](const HttpRequest& request) {
            if (!world.authenticatedUserId(request)) return notSignedIn();
            const auto body = objectBody(request);
            const QCborValue artist = body ? body->value(QStringLiteral("artist")) : QCborValue();
            if (!body || !checkKeys(*body, {refKey, "title", "artist"}, {refKey, "title"}).isEmpty() ||
                !body->value(refKey).isString() || !body->value(QStringLiteral("title")).isString() ||
                !(artist.isUndefined() || artist.isString())) {
                return HttpReply::message(
                    400, QStringLiteral("Expected {\"%1\", \"title\", \"artist\"?}.").arg(refKey));
            }
            const auto match = world.voice.videoMatches.constFind(body->value(refKey).toString());
            if (match == world.voice.videoMatches.constEnd())
                return HttpReply::message(404, QStringLiteral("No match."));
            return HttpReply::json(200, QCborMap{{"youtubeVideoId", *match}});
        });
    }
}

}  // namespace korvanta::testing::rest::voice
