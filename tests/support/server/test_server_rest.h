#pragma once

#include "rest/multipart.h"
#include "test_server.h"

#include <QCborMap>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvanta::testing {

using rest::FormPart;
using rest::parseMultipart;

// The REST API of the test server: installs every REST route group on the
// server and scripts what those routes see. Everything lives in the
// server's World, so a REST change to a library is what a later welcome
// and a "queue_add" find, and the owner's connections get it pushed as the
// real server does.
class TestServerRest {
public:
    explicit TestServerRest(TestServer& server);

    // --- sign-in -------------------------------------------------------------
    // The start reply; by default 200 with a state and a loopback URL.
    void setSignInStart(int status, const QByteArray& body);
    // Poll replies in order; once used up, polls answer "pending".
    void queuePoll(int status, const QByteArray& body);
    // A poll that completes the sign-in of this user with this token.
    void queueReadyPoll(const TestUser& user, const QString& token);
    int pollCount() const { return world_.signIn.polls; }

    // --- library -------------------------------------------------------------
    QCborMap library(const QString& userId) const { return world_.libraryJson(userId); }
    // Lets members of `roomId` see (and with `write`, change) the owner's library;
    // the room's members then show that share level, pushed at once.
    void shareLibrary(const QString& ownerId, const QString& roomId, bool write);
    QList<ReceivedUpload> uploads() const { return world_.uploads; }

    // Re-analysis runs until the test finishes it: meanwhile another request
    // is refused 409. Finishing gives every waiting upload this tempo and
    // pushes the changes; gives how many tracks it touched.
    int completeReanalysis(double detectedBpm);

    // --- imports -----------------------------------------------------------------------
    // Video-site links always import. Spotify and Apple Music links need the
    // platform set up on the server (503 otherwise) and linked by the user
    // (409 otherwise); a Spotify playlist link needs the playlist here.
    void setPlatformConfigured(const QString& platform, bool configured);
    void linkAccount(const QString& userId, const QString& platform);
    // A playlist on Spotify; removing it makes the folders locked to it sync
    // as "unavailable".
    void setSpotifyPlaylist(const QString& playlistId, const QString& name, const QStringList& titles);
    void removeSpotifyPlaylist(const QString& playlistId);

    // --- the rest ------------------------------------------------------------
    // Playlists ("playlists_state" pushed after each change).
    QList<QCborMap> playlists(const QString& userId) const { return world_.playlists.value(userId); }
    // Templates, each kind pushed as its "…_state" after every change.
    // Starting one in a room resolves its sources against the owner's
    // library and playlists and inserts the resulting items into the room's
    // queue, which reaches the members as a "room_state".
    QList<QCborMap> rounds(const QString& userId) const { return world_.rounds.value(userId); }
    QList<QCborMap> heats(const QString& userId) const { return world_.heats.value(userId); }
    QList<QCborMap> socials(const QString& userId) const { return world_.socials.value(userId); }
    // Voice answers "not configured" until given a transcript and a plan;
    // resolving a Spotify or Apple Music reference finds only what was added.
    void setVoiceReplies(const QString& transcript, const QCborMap& plan);
    // The plan a spoken "pause" gets: pause the music, sure of it.
    static QCborMap pausePlan();
    void addVideoMatch(const QString& ref, const QString& videoId);

private:
    World& world_;
};

}  // namespace korvanta::testing
