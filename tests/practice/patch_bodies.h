#pragma once

// The exact PATCH body a patch becomes, sent through the real rounds or
// socials client to a recording transport.

#include "fake_http_transport.h"
#include "run_task.h"
#include "services/api/rounds_api.h"
#include "services/api/socials_api.h"

#include <QByteArray>

namespace korvanta::testing {

inline const QByteArray kPatchReplyRound =
    R"({"id":"r1","userId":"ann","name":"R","sortOrder":0.0,"slots":[],"createdAt":1,"updatedAt":2})";

inline QByteArray bodyOf(const RoundSlotPatch& patch) {
    FakeHttpTransport http;
    http.reply(200, kPatchReplyRound);
    RoundsApi rounds(RestContext{&http, "http://h", "ann", QString("tok")});
    start(rounds.updateSlot("r1", "s1", patch));
    return http.requests().empty() ? QByteArray() : http.last().body.value_or(QByteArray());
}

inline QByteArray bodyOf(const RoundPatch& patch) {
    FakeHttpTransport http;
    http.reply(200, kPatchReplyRound);
    RoundsApi rounds(RestContext{&http, "http://h", "ann", QString("tok")});
    start(rounds.updateRound("r1", patch));
    return http.requests().empty() ? QByteArray() : http.last().body.value_or(QByteArray());
}

inline const QByteArray kPatchReplySocial =
    R"({"id":"s1","userId":"ann","name":"S","sortOrder":0.0,"slots":[],"createdAt":1,"updatedAt":2})";

inline QByteArray bodyOf(const SocialPatch& patch) {
    FakeHttpTransport http;
    http.reply(200, kPatchReplySocial);
    SocialsApi socials(RestContext{&http, "http://h", "ann", QString("tok")});
    start(socials.updateSocial("s1", patch));
    return http.requests().empty() ? QByteArray() : http.last().body.value_or(QByteArray());
}

inline QByteArray bodyOf(const SocialSlotPatch& patch) {
    FakeHttpTransport http;
    http.reply(200, kPatchReplySocial);
    SocialsApi socials(RestContext{&http, "http://h", "ann", QString("tok")});
    start(socials.updateSlot("s1", "d1", patch));
    return http.requests().empty() ? QByteArray() : http.last().body.value_or(QByteArray());
}

}  // namespace korvanta::testing
