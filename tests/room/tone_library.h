#pragma once

// A user whose library, pushed at sign-in, holds one short tone upload ("t1",
// "Tone") served by the test server: enough for a room to play something.

#include "test_server.h"
#include "test_server_blobs.h"
#include "wav_tone.h"

#include <QCborArray>
#include <QCborMap>

namespace korvanta::testing {

inline void pushToneLibrary(TestServer& server, TestServerBlobs& blobs, const QString& userId) {
    const QString sha = blobs.addBlob(makeWavTone(300));
    server.setUserStatePush(
        userId, QCborMap{{QStringLiteral("type"), QStringLiteral("library_state")},
                         {QStringLiteral("library"),
                          QCborMap{{QStringLiteral("userId"), userId},
                                   {QStringLiteral("folders"), QCborArray{}},
                                   {QStringLiteral("tracks"),
                                    QCborArray{QCborMap{{QStringLiteral("source"), QStringLiteral("upload")},
                                                        {QStringLiteral("id"), QStringLiteral("t1")},
                                                        {QStringLiteral("userId"), userId},
                                                        {QStringLiteral("sortOrder"), 1.0},
                                                        {QStringLiteral("blobSha"), sha},
                                                        {QStringLiteral("title"), QStringLiteral("Tone")},
                                                        {QStringLiteral("createdAt"), 1}}}}}}});
}

}  // namespace korvanta::testing
