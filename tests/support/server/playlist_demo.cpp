#include "playlist_demo.h"

#include "world.h"

#include <QCborArray>
#include <QCborMap>

namespace korvanta::testing {

void seedAppleMusicDemo(World& world, const QString& userId) {
    world.imports.configuredPlatforms.insert(QStringLiteral("appleMusic"));
    world.imports.linkedAccounts.insert(userId + QStringLiteral(" appleMusic"));
    struct Song {
        const char* id;
        const char* title;
        const char* artist;
        double durationMs;
    };
    const Song songs[] = {{"1440857781", "Fly Me to the Moon", "Frank Sinatra", 148000.0},
                          {"1443119915", "Quizás, Quizás, Quizás", "Nat King Cole", 170000.0},
                          {"1452859466", "Save the Last Dance for Me", "The Drifters", 153000.0},
                          {"1440930129", "Bésame Mucho", "", 3725000.0}};
    QCborArray tracks;
    for (const Song& song : songs) {
        QCborMap track{{QStringLiteral("id"), QString::fromLatin1(song.id)},
                       {QStringLiteral("storefront"), QStringLiteral("us")},
                       {QStringLiteral("title"), QString::fromUtf8(song.title)},
                       {QStringLiteral("durationMs"), song.durationMs}};
        if (*song.artist) track.insert(QStringLiteral("artist"), QString::fromUtf8(song.artist));
        tracks.append(track);
    }
    world.appleMusicPlaylists[userId].append(
        QCborMap{{QStringLiteral("id"), QStringLiteral("pl.demo-evening")},
                 {QStringLiteral("name"), QStringLiteral("Evening classics")},
                 {QStringLiteral("tracks"), tracks},
                 {QStringLiteral("skipped"), 2.0}});
}

}  // namespace korvanta::testing
