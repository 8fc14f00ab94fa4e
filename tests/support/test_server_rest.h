#pragma once

#include "test_server.h"

#include <QCborMap>
#include <QHash>
#include <QList>
#include <QSet>

namespace korvanta::testing {

// One file part of a multipart form, as the server's own parser read it.
struct ReceivedUpload {
    QString userId;  // whose library it went into
    QString fileName;
    QHash<QString, QString> fields;  // the text fields
    QList<QString> fieldOrder;
    QByteArray content;
    int status = 0;  // what the server answered
};

// The REST side of the test server: sign-in brokering, the library
// (folders, tracks, uploads) and sharing, on the server's routes. Every
// library change is pushed to the owner's connections as a "library_delta"
// and kept for the "library_state" of later welcomes, as the real server does.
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
    int pollCount() const { return polls_; }

    // --- library -------------------------------------------------------------
    QCborMap library(const QString& userId) const;
    // Lets members of `roomId` see (and with `write`, change) the owner's library.
    void shareLibrary(const QString& ownerId, const QString& roomId, bool write);
    QList<ReceivedUpload> uploads() const { return uploads_; }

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
    // Playlists ("playlists_state" pushed after each change), the profile
    // share default and folder grants, each room's share settings, account
    // actions, Apple Music and LAN facts.
    QList<QCborMap> playlists(const QString& userId) const { return playlists_.value(userId); }
    // Templates, each kind pushed as its "…_state" after every change.
    // Starting one in a room resolves its sources against the owner's
    // library and playlists and inserts the resulting items into the room's
    // queue, which reaches the members as a "room_state".
    QList<QCborMap> rounds(const QString& userId) const { return rounds_.value(userId); }
    QList<QCborMap> heats(const QString& userId) const { return heats_.value(userId); }
    QList<QCborMap> socials(const QString& userId) const { return socials_.value(userId); }
    // Voice answers "not configured" until given a transcript and a plan;
    // resolving a Spotify or Apple Music reference finds only what was added.
    void setVoiceReplies(const QString& transcript, const QCborMap& plan);
    void addVideoMatch(const QString& ref, const QString& videoId);

private:
    struct UserLibrary {
        QList<QCborMap> folders;
        QList<QCborMap> tracks;
    };

    HttpReply signInStart(const HttpRequest& request);
    HttpReply signInPoll(const HttpRequest& request);
    HttpReply createFolder(const HttpRequest& request);
    HttpReply deleteFolder(const HttpRequest& request);
    HttpReply upload(const HttpRequest& request);
    HttpReply sharedLibrary(const HttpRequest& request);
    HttpReply updateTrack(const HttpRequest& request);
    HttpReply deleteTrack(const HttpRequest& request);
    HttpReply createPlaylist(const HttpRequest& request);
    HttpReply deletePlaylist(const HttpRequest& request);
    HttpReply setShareDefault(const HttpRequest& request);
    void installSmallRoutes();
    void installVoiceRoutes();
    void installSharingRoutes();
    void installFolderRoutes();
    void installImportRoutes();
    void installTemplateRoutes();
    void installRoundRoutes();
    void installHeatRoutes();
    void installSocialRoutes();
    void pushTemplates(const QString& userId, const char* type, const char* key);
    void pushPlaylists(const QString& userId);

    HttpReply updateFolder(const HttpRequest& request);
    HttpReply syncFolder(const HttpRequest& request);
    HttpReply reanalyze(const HttpRequest& request);
    HttpReply copyItems(const HttpRequest& request);
    HttpReply eraseLibrary(const HttpRequest& request);
    HttpReply importUrl(const HttpRequest& request);
    HttpReply queueUpload(const HttpRequest& request);
    HttpReply playRound(const HttpRequest& request);
    HttpReply playHeat(const HttpRequest& request);
    HttpReply playSocial(const HttpRequest& request);

    // Whether the user has a connection in that room.
    bool inRoom(const QString& userId, const QString& roomId) const;
    // A track for a slot source of `userId`; empty with `reason` set
    // ("missing_track", "empty_folder", "empty_playlist") when none fits.
    QCborMap resolveSource(const QString& userId, const QCborMap& source, QString* reason) const;
    QCborMap queueItem(const QString& addedBy, const char* kind);
    QCborMap* findRecord(QList<QCborMap>& list, const QString& id) const;
    QStringList folderTree(const QString& userId, const QString& folderId) const;

    // The library a request acts on: the caller's own, or with "ownerId" and
    // "roomId" a member's that is shared with write access. Sets `refusal`
    // when the caller may not act.
    std::optional<QString> targetLibrary(const HttpRequest& request, HttpReply* refusal) const;
    void publish(const QString& userId, const QList<QCborMap>& folderUpserts,
                 const QList<QCborMap>& trackUpserts, const QStringList& folderDeletes,
                 const QStringList& trackDeletes);
    QCborMap libraryJson(const QString& userId) const;
    QString newId(const char* prefix);

    TestServer& server_;
    int startStatus_ = 200;
    QByteArray startBody_;
    QList<QPair<int, QByteArray>> pollReplies_;
    int polls_ = 0;
    QHash<QString, UserLibrary> libraries_;
    QHash<QString, QPair<QString, bool>> shares_;  // owner -> (room, write)
    QHash<QString, QList<QCborMap>> playlists_;    // user -> playlists
    QHash<QString, QCborMap> shareDefaults_;       // user -> "default" object
    QHash<QString, QList<QCborMap>> rounds_;       // user -> round templates
    QHash<QString, QList<QCborMap>> heats_;
    QHash<QString, QList<QCborMap>> socials_;
    QHash<QString, QHash<QString, bool>> profileGrants_;  // user -> folder -> write
    // "user room" -> {"override": {...}, "grants": {folder: write}}
    QHash<QString, QPair<QCborMap, QHash<QString, bool>>> roomShares_;
    QHash<QString, QString> reanalysing_;  // track id -> owner
    QSet<QString> configuredPlatforms_{QStringLiteral("youtube")};
    QSet<QString> linkedAccounts_;  // "user platform"
    QHash<QString, QPair<QString, QStringList>> spotifyPlaylists_;
    std::optional<QPair<QString, QCborMap>> voice_;
    QHash<QString, QString> videoMatches_;
    QList<ReceivedUpload> uploads_;
    int nextId_ = 1;
};

// Splits a multipart/form-data body by the boundary in `contentType`; each
// part gives its "name", its "filename" (empty for a text field) and its
// bytes. Nothing when the body is not a well-formed form.
struct FormPart {
    QString name;
    QString fileName;
    QByteArray contentType;
    QByteArray body;
};
std::optional<QList<FormPart>> parseMultipart(const QByteArray& contentType, const QByteArray& body);

}  // namespace korvanta::testing
