#pragma once

#include "router.h"
#include "server_core.h"

#include <QCborArray>
#include <QCborMap>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace korvanta {
class Clock;
}

namespace korvanta::testing {

struct TestUser {
    QString id;
    QString displayName;
    QString pictureUrl;  // empty: not sent
    bool isAdmin = false;
    std::optional<qint64> colorSeed;
};

// A refusal as (code, message); an empty code accepts.
using Refusal = QPair<QString, QString>;

// One room socket: who signed in on it, from which device.
struct SocketSession {
    int index = -1;
    QString connId;  // as sent in the welcome
    bool welcomed = false;
    QString userId;
    QString deviceId;
    QString deviceKind;
    qint64 joinedAt = 0;  // when it joined its current room
    // Set when the socket dropped while its row was kept: the row shows
    // offline with this time until the device returns or is removed.
    std::optional<qint64> lastSeenAt;
};

struct Room {
    QString id;
    QString name;
    QString hostUserId;
    QString masterDeviceId;
    QString masterConnId;
    qint64 createdAt = 0;
    QList<int> members;  // connection indexes, in join order
    QList<QCborMap> queue;
    QString activeItemId;
    QString playbackMode = QStringLiteral("play_all");
    bool playing = false;
    QCborMap queueDefaults;
    QCborMap activeSocial;  // empty: none runs
    // The master's socket dropped: the role waits for that device to come
    // back instead of passing to whoever is left.
    bool masterAwaited = false;
};

struct UserLibrary {
    QList<QCborMap> folders;
    QList<QCborMap> tracks;
};

// One file part of a multipart form, as the server's own parser read it.
struct ReceivedUpload {
    QString userId;  // whose library it went into
    QString fileName;
    QHash<QString, QString> fields;  // the text fields
    QList<QString> fieldOrder;
    QByteArray content;
    int status = 0;  // what the server answered
};

// Everything the server knows, each fact stored once: users and their
// tokens, the sockets' sessions, rooms, libraries, playlists, templates and
// the REST side's settings. The state pushes a welcome sends are derived
// from these stores, so a REST change and a queue request see the same
// library. Route files read and change the stores directly and announce
// changes through the push helpers here.
class VirtualBridges;

class World : public ConnectionListener {
public:
    // Timestamps come from `clock`; without one the world keeps its own
    // real clock.
    World(ServerCore& core, Clock* clock);
    ~World() override;

    ServerCore& core() { return core_; }
    Router& router() { return core_.router(); }
    qint64 epochMs() const;
    Clock& clock() { return *clock_; }
    QString newUuid() const;
    // Readable ids for REST records: "<prefix>-<n>".
    QString newId(const char* prefix);

    // --- users and sign-in ---------------------------------------------------
    QHash<QString, TestUser> users;
    QHash<QString, QString> tokens;  // token -> user id
    bool devAuthAllowed = true;
    // When the master's socket drops, the role waits for that device to come
    // back (as a venue's server does); otherwise it passes to the next member.
    bool masterWaitsForReturn = false;
    // When a socket drops, its member row stays in the room, offline with
    // the time it was last seen, until that device joins again or someone
    // removes it with "disconnect_member"; otherwise the row goes at once.
    bool keepDroppedMembers = false;
    // Users whose devices play nothing (the demo's bots): a room never hands
    // them the master role by itself, on creation or when its master goes;
    // a member can still make one master on purpose.
    QSet<QString> silentUsers;
    std::optional<int> protocolVersion = 3;
    std::optional<Refusal> refuseNextHello;

    // A token, when given, signs this user in.
    void addUser(const TestUser& user, const QString& token = {});
    // "Authorization: Bearer <token>" with a known token, or "X-Dev-User-Id"
    // while developer sign-in is allowed.
    std::optional<QString> authenticatedUserId(const HttpRequest& request) const;

    // --- sessions and sending ------------------------------------------------
    // Every accepted socket has one, also after it closed.
    SocketSession& session(int connection) { return *sessions_[connection]; }
    const SocketSession* sessionAt(int connection) const;
    // The open session with this connection id.
    SocketSession* sessionByConnId(const QString& connId);
    void send(const SocketSession& session, const QCborMap& message);
    void sendError(const SocketSession& session, const QString& id, const QString& code,
                   const QString& message);
    void sendAck(const SocketSession& session, const QString& id);
    // Acks an accepted request, answers a refused one with its error.
    void answer(const SocketSession& session, const QString& id, const Refusal& refusal);
    // To every welcomed, open connection of one user.
    void pushToUser(const QString& userId, const QCborMap& message);

    // --- rooms ---------------------------------------------------------------
    std::vector<std::unique_ptr<Room>> rooms;

    Room* findRoom(const QString& roomId) const;
    Room* roomOf(const SocketSession& session) const;
    // Whether the user has a connection in that room.
    bool inRoom(const QString& userId, const QString& roomId) const;
    QCborMap roomToJson(const Room& room) const;
    QCborMap memberToJson(const Room& room, const SocketSession& session) const;
    QCborMap roomListMessage() const;
    void pushRoomState(const Room& room);
    // How far a member shares their library with this room: the room's
    // override, else the profile's default ("none", "read" or "write").
    QString libraryShareLevel(const QString& userId, const QString& roomId) const;
    // Whether `owner`'s library opens to `roomId`, and to write: shared
    // outright (a test's share), or by the level the owner's row in that
    // room shows while the owner is in it. None: not shared there.
    std::optional<bool> libraryShare(const QString& owner, const QString& roomId) const;
    // After a share setting changed: each room the user is in, pushed again.
    void pushRoomsOf(const QString& userId);
    void pushRoomList();
    void addMember(Room& room, SocketSession& session);
    // A drop (`dropped`) keeps the master role for the device's return.
    void removeMember(Room& room, SocketSession& session, bool announce, bool dropped = false);
    // Inserts items at `at`, clamped to the queue; a negative `at` appends.
    // The first becomes active when nothing is. One push for all. Gives the
    // index of the first, -1 without a room.
    qsizetype insertQueueItems(const QString& roomId, qsizetype at, const QList<QCborMap>& items);
    // The room's running social ("activeSocial"); an empty map ends it.
    void setActiveSocial(const QString& roomId, const QCborMap& social);
    // A queue item's common head: a fresh id, who added it and when.
    QCborMap newQueueItem(const QString& addedBy, const char* kind, const QString& id);

    // --- libraries, playlists and templates ------------------------------------
    QHash<QString, UserLibrary> libraries;            // user -> library
    QHash<QString, QList<QCborMap>> playlists;        // user -> playlists
    // user -> linked Apple Music playlists, each {id, name, tracks, skipped}
    QHash<QString, QList<QCborMap>> appleMusicPlaylists;
    QHash<QString, QList<QCborMap>> rounds;           // user -> round templates
    QHash<QString, QList<QCborMap>> heats;            // user -> heat templates
    QHash<QString, QList<QCborMap>> socials;          // user -> social templates
    QHash<QString, QHash<QString, QCborMap>> pushes;  // user -> type -> push kept as given

    QCborMap libraryJson(const QString& userId) const;
    // The state push of this type as a welcome sends it: derived from the
    // stores for libraries, playlists and templates, otherwise as scripted
    // (empty when nothing was).
    QCborMap statePush(const QString& userId, const QString& type) const;
    // The per-user list of one kind: "playlists", "rounds", "heats" or "socials".
    QHash<QString, QList<QCborMap>>& listOf(const QString& kind);
    const QHash<QString, QList<QCborMap>>& listOf(const QString& kind) const;
    // Stores a state push: into the library, playlist or template store its
    // type names, otherwise kept as given. Pushes nothing.
    void setStatePush(const QString& userId, const QCborMap& message);
    // Pushes a "library_delta" of these changes (already made) to the owner.
    void publishLibrary(const QString& userId, const QList<QCborMap>& folderUpserts,
                        const QList<QCborMap>& trackUpserts, const QStringList& folderDeletes,
                        const QStringList& trackDeletes);
    // Pushes the whole list of this kind ("playlists", "rounds", "heats",
    // "socials") as its "…_state".
    void pushList(const QString& userId, const QString& kind);
    // A track of any user's library.
    std::optional<QCborMap> findTrack(const QString& trackId) const;
    // The folder and every folder below it.
    QStringList folderTree(const QString& userId, const QString& folderId) const;

    // --- the REST side's settings ----------------------------------------------
    struct SignIn {
        int startStatus = 200;
        QByteArray startBody;
        QList<QPair<int, QByteArray>> pollReplies;
        int polls = 0;
    } signIn;
    struct Links {
        bool spotifyConfigured = true;  // false: the link start answers 503
    } links;
    struct Sharing {
        QHash<QString, QPair<QString, bool>> shares;         // owner -> (room, write)
        QHash<QString, QCborMap> defaults;                   // user -> "default" object
        QHash<QString, QHash<QString, bool>> profileGrants;  // user -> folder -> write
        // "user room" -> (override, folder -> write)
        QHash<QString, QPair<QCborMap, QHash<QString, bool>>> rooms;
    } sharing;
    struct Imports {
        QSet<QString> configuredPlatforms{QStringLiteral("youtube")};
        QSet<QString> linkedAccounts;                                  // "user platform"
        QHash<QString, QPair<QString, QStringList>> spotifyPlaylists;  // id -> (name, titles)
    } imports;
    struct Voice {
        std::optional<QPair<QString, QCborMap>> replies;  // (transcript, plan)
        // Sent with the plan: "toolResults" as given, and "reviewRequest"
        // when not empty.
        QCborArray toolResults;
        QCborMap reviewRequest;
        QHash<QString, QString> videoMatches;  // reference -> video id
    } voice;
    QHash<QString, QString> reanalysing;  // track id -> owner
    QList<ReceivedUpload> uploads;
    // The remote players' pages behind the relays, one per user and player.
    std::unique_ptr<VirtualBridges> bridges;

    // --- ConnectionListener ------------------------------------------------------
    void connected(int connection) override;
    void received(int connection, const QString& text) override;
    void receivedBinary(int connection) override;
    void closed(int connection) override;

private:
    void dispatch(SocketSession& session, const QCborMap& request);
    // The master role leaves `session`: it waits for a dropped device's
    // return when the world says so, else passes to the first member still
    // connected whose device plays.
    void passMasterOn(Room& room, const SocketSession& session, bool dropped);

    ServerCore& core_;
    Clock* clock_;
    std::unique_ptr<Clock> ownClock_;
    std::vector<std::unique_ptr<SocketSession>> sessions_;
    int nextId_ = 1;
};

}  // namespace korvanta::testing
