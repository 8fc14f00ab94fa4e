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

    // --- the rest ------------------------------------------------------------
    // Playlists ("playlists_state" pushed after each change), the profile
    // share default, account actions, and the voice, resolve, Apple Music and
    // LAN facts of a server that has none of those services set up.
    QList<QCborMap> playlists(const QString& userId) const { return playlists_.value(userId); }
    // Round templates ("rounds_state" pushed after each change). Starting
    // one answers with its slot count; it does not fill the room's queue.
    QList<QCborMap> rounds(const QString& userId) const { return rounds_.value(userId); }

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
    void installRoundRoutes();
    void pushRounds(const QString& userId);
    void pushPlaylists(const QString& userId);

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
