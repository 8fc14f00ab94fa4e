#pragma once

// A dancer's practice material for the test server: dance folders of
// uploads (titles, artists, tempos, lengths) under one "Competition" folder,
// a folder of streaming tracks only, an empty folder, a playlist, and a
// round, a heat and a social built on them. It is added to what the user's
// library already holds.

#include <QString>
#include <QStringList>

namespace korvanta::testing {

class TestServer;
class TestServerBlobs;

struct CompetitionFixture {
    // Folder ids by dance name, and the special folders.
    static QString danceFolderId(const QString& dance);
    static QString streamingFolderId();
    static QString emptyFolderId();
    static QString roundId();
    static QString heatId();
    static QString socialId();
    // The dances with folders, in the library's order.
    static QStringList dances();
};

// With `blobs`, every upload gets a short tone as its audio so a room can
// play it.
void seedCompetitionFixture(TestServer& server, const QString& userId, TestServerBlobs* blobs = nullptr);

}  // namespace korvanta::testing
