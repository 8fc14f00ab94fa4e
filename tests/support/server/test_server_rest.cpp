#include "test_server_rest.h"
#include "rest/rest_support.h"

#include "routes.h"
#include "test_server_json.h"

namespace korvanta::testing {

TestServerRest::TestServerRest(TestServer& server) : world_(server.world()) {
    Router& router = server.router();
    rest::auth::install(router, world_);
    rest::account::install(router, world_);
    rest::library::install(router, world_);
    rest::playlists::install(router, world_);
    rest::library_browser::install(router, world_);
    rest::playlist_routes::install(router, world_);
    rest::sharing::install(router, world_);
    rest::imports::install(router, world_);
    rest::templates::install(router, world_);
    rest::voice::install(router, world_);
    rest::profile::install(router, world_);
    rest::linked_accounts::install(router, world_);
    rest::bridges::install(router, world_);
}

// --- sign-in ---------------------------------------------------------------------------

void TestServerRest::setSignInStart(int status, const QByteArray& body) {
    world_.signIn.startStatus = status;
    world_.signIn.startBody = body;
}

void TestServerRest::queuePoll(int status, const QByteArray& body) {
    world_.signIn.pollReplies.append({status, body});
}

void TestServerRest::queueReadyPoll(const TestUser& user, const QString& token) {
    world_.addUser(user, token);
    QCborMap profile;
    profile.insert(QStringLiteral("id"), user.id);
    profile.insert(QStringLiteral("email"), user.id + QStringLiteral("@example.test"));
    profile.insert(QStringLiteral("displayName"), user.displayName);
    profile.insert(QStringLiteral("oauthProvider"), QStringLiteral("google"));
    QCborMap reply;
    reply.insert(QStringLiteral("status"), QStringLiteral("ready"));
    reply.insert(QStringLiteral("user"), profile);
    reply.insert(QStringLiteral("sessionToken"), token);
    queuePoll(200, json::write(reply).toUtf8());
}

// --- library ---------------------------------------------------------------------------

void TestServerRest::shareLibrary(const QString& ownerId, const QString& roomId, bool write) {
    world_.sharing.shares.insert(ownerId, {roomId, write});
    world_.pushRoomsOf(ownerId);
}

int TestServerRest::completeReanalysis(double detectedBpm) {
    QHash<QString, QList<QCborMap>> changed;
    for (auto it = world_.reanalysing.constBegin(); it != world_.reanalysing.constEnd(); ++it) {
        if (QCborMap* track = rest::findRecord(world_.libraries[it.value()].tracks, it.key())) {
            track->insert(QStringLiteral("detectedBpm"), detectedBpm);
            *track = json::ordered(*track, rest::trackOrder());
            changed[it.value()].append(*track);
        }
    }
    world_.reanalysing.clear();
    int count = 0;
    for (auto it = changed.constBegin(); it != changed.constEnd(); ++it) {
        world_.publishLibrary(it.key(), {}, it.value(), {}, {});
        count += static_cast<int>(it.value().size());
    }
    return count;
}

// --- imports ---------------------------------------------------------------------------

void TestServerRest::setPlatformConfigured(const QString& platform, bool configured) {
    if (configured) {
        world_.imports.configuredPlatforms.insert(platform);
    } else {
        world_.imports.configuredPlatforms.remove(platform);
    }
}

void TestServerRest::linkAccount(const QString& userId, const QString& platform) {
    world_.imports.linkedAccounts.insert(userId + u' ' + platform);
}

void TestServerRest::setSpotifyPlaylist(const QString& playlistId, const QString& name,
                                        const QStringList& titles) {
    world_.imports.spotifyPlaylists.insert(playlistId, {name, titles});
}

void TestServerRest::removeSpotifyPlaylist(const QString& playlistId) {
    world_.imports.spotifyPlaylists.remove(playlistId);
}

// --- voice -----------------------------------------------------------------------------

QCborMap TestServerRest::pausePlan() {
    return QCborMap{{QStringLiteral("actionType"), QStringLiteral("direct_command")},
                    {QStringLiteral("interpretedGoal"), QStringLiteral("Pause the music")},
                    {QStringLiteral("suggestedActionName"), QStringLiteral("pause")},
                    {QStringLiteral("suggestedParameters"), QCborMap{}},
                    {QStringLiteral("confidence"), 0.9},
                    {QStringLiteral("userFacingReply"), QStringLiteral("Pausing.")}};
}

void TestServerRest::setVoiceReplies(const QString& transcript, const QCborMap& plan) {
    world_.voice.replies = qMakePair(transcript, plan);
}

void TestServerRest::addVideoMatch(const QString& ref, const QString& videoId) {
    world_.voice.videoMatches.insert(ref, videoId);
}

}  // namespace korvanta::testing
