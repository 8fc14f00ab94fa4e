#include "test_server_demo.h"

#include "test_server.h"
#include "test_server_blobs.h"
#include "wav_tone.h"

#include <QCborArray>
#include <QCborMap>

namespace korvanta::testing {

void seedDemoLibrary(TestServer& server, TestServerBlobs& blobs) {
    struct Tone {
        const char* id;
        const char* title;
        int durationMs;
        double frequencyHz;
    };
    const Tone tones[] = {{"demo-a", "Tone A (440 Hz)", 6'000, 440.0},
                          {"demo-c", "Tone C (523 Hz)", 6'000, 523.25},
                          {"demo-e", "Tone E (659 Hz)", 6'000, 659.25}};
    const QString user = QString::fromLatin1(kDemoUserId);
    server.addUser(user, QStringLiteral("Demo"));
    QCborArray tracks;
    double sortOrder = 1.0;
    for (const Tone& tone : tones) {
        const QString sha = blobs.addBlob(makeWavTone(tone.durationMs, tone.frequencyHz, 22050));
        tracks.append(QCborMap{{QStringLiteral("source"), QStringLiteral("upload")},
                               {QStringLiteral("id"), QString::fromLatin1(tone.id)},
                               {QStringLiteral("userId"), user},
                               {QStringLiteral("sortOrder"), sortOrder},
                               {QStringLiteral("blobSha"), sha},
                               {QStringLiteral("title"), QString::fromLatin1(tone.title)},
                               {QStringLiteral("durationMs"), tone.durationMs},
                               {QStringLiteral("createdAt"), 1}});
        sortOrder += 1.0;
    }
    // A video-site track, played by the server's virtual player page.
    tracks.append(QCborMap{{QStringLiteral("source"), QStringLiteral("youtube")},
                           {QStringLiteral("id"), QStringLiteral("demo-video")},
                           {QStringLiteral("userId"), user},
                           {QStringLiteral("sortOrder"), sortOrder},
                           {QStringLiteral("youtubeVideoId"), QStringLiteral("demo-video-1")},
                           {QStringLiteral("title"), QStringLiteral("Video (virtual page)")},
                           {QStringLiteral("durationMs"), 180'000},
                           {QStringLiteral("createdAt"), 1}});
    server.setUserStatePush(
        user, QCborMap{{QStringLiteral("type"), QStringLiteral("library_state")},
                       {QStringLiteral("library"), QCborMap{{QStringLiteral("userId"), user},
                                                            {QStringLiteral("folders"), QCborArray{}},
                                                            {QStringLiteral("tracks"), tracks}}}});
}

}  // namespace korvanta::testing
