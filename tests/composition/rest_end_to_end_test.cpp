#include "composition/app_container.h"
#include "core/completion.h"
#include "fake_clock.h"
#include "platform/memory_key_value_store.h"
#include "protocol/api_errors.h"
#include "run_task.h"
#include "services/api/server_facts.h"
#include "services/auth/session_controller.h"
#include "services/library/upload_queue_controller.h"
#include "services/library/viewed_library.h"
#include "services/library/viewed_playlists.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"
#include "state/session_notifiers.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "wait_until.h"
#include "ws/connection_controller.h"
#include "ws/room_commands.h"

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

// A developer signed in through the app's own session, standing in a room,
// with the REST clients the container built from that session.
class RestEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        app.serverUrl().update(server.wsUrl().toString());
        // One call: stored, connected and welcomed.
        auto signedIn = finish(app.session().signInDev("Ann"));
        ASSERT_TRUE(signedIn->value) << signedIn->errorText();
        ASSERT_EQ(app.connection().state().status, ConnectionState::Status::ready);
        userId = QString::fromStdString(app.connection().state().user->id);
        app.roomCommands().createRoom("Practice");
        ASSERT_TRUE(waitUntil([&] { return app.room().value() != nullptr; }));
        roomId = QString::fromStdString(app.room().value()->id);
    }

    const std::vector<protocol::QueueItem>& queue() const { return app.room().value()->queue; }
    bool queueHas(std::size_t size) {
        return waitUntil([&] { return app.room().value() && queue().size() == size; });
    }
    LibraryApi library() const { return *app.apis().library.value(); }

    // What reached the server before a request of the app's own transport
    // that the server has answered: anything the app sent earlier is there.
    QList<HttpRequest> receivedBeforeARoundTrip() {
        NetRequest request;
        request.method = "GET";
        request.url = server.httpUrl().resolved(QUrl(QStringLiteral("/round-trip")));
        EXPECT_TRUE(finish(app.transport().send(std::move(request)))->value);
        QList<HttpRequest> received = server.receivedRequests();
        EXPECT_FALSE(received.isEmpty());
        if (!received.isEmpty() && received.last().path == QStringLiteral("/round-trip"))
            received.removeLast();
        return received;
    }

    // Uploads a file into a new folder; gives (folder id, track id).
    std::pair<QString, QString> uploadInto(const QString& folderName, const QString& fileName) {
        auto folder = finish(library().createFolder(folderName, std::nullopt));
        EXPECT_TRUE(folder->value) << folder->errorText();
        const QString folderId = QString::fromStdString(folder->value->id);
        auto upload = finish(library().uploadFile({{}, fileName.toUtf8()}, fileName, folderId, std::nullopt));
        EXPECT_TRUE(upload->value) << upload->errorText();
        for (const QCborValue& track : rest.library(userId).value("tracks").toArray()) {
            if (track.toMap().value("folderId").toString() == folderId)
                return {folderId, track.toMap().value("id").toString()};
        }
        return {folderId, {}};
    }

    TestServer server;
    TestServerRest rest{server};
    AppContainer app{[] {
        AppContainer::Dependencies dependencies;
        dependencies.clock = std::make_unique<FakeClock>();
        dependencies.store = std::make_unique<MemoryKeyValueStore>();
        return dependencies;
    }()};
    QString userId;
    QString roomId;
};

TEST_F(RestEndToEnd, StartingARoundFillsTheRoomQueueWithDancesAndBreaks) {
    const auto [folderId, trackId] = uploadInto("Waltz", "Moon River.mp3");
    const RoundsApi rounds = *app.apis().rounds.value();
    auto round = finish(rounds.createRound("Final"));
    ASSERT_TRUE(round->value) << round->errorText();
    const QString id = QString::fromStdString(round->value->id);
    RoundPatch breaks;
    breaks.defaultBreakMs = 5000;
    ASSERT_TRUE(finish(rounds.updateRound(id, breaks))->value);
    ASSERT_TRUE(
        finish(rounds.addSlot(id, "Waltz", protocol::RoundSlotSourceFolder{folderId.toStdString()}))->value);
    auto twoSlots =
        finish(rounds.addSlot(id, "Tango", protocol::RoundSlotSourceTrack{trackId.toStdString()}));
    ASSERT_TRUE(twoSlots->value) << twoSlots->errorText();
    EXPECT_EQ(twoSlots->value->defaultBreakMs, std::optional<std::int64_t>(5000));
    ASSERT_TRUE(waitUntil([&] {
        return app.rounds().value().size() == 1 && app.rounds().value()[0].slots.size() == 2;
    })) << "the rounds_state push did not arrive";

    auto played = finish(rounds.playInRoom(id, roomId));
    ASSERT_TRUE(played->value) << played->errorText();
    EXPECT_EQ(played->value->appended, 3);
    ASSERT_TRUE(queueHas(3)) << "the room state with the round did not arrive";
    const auto& items = queue();
    EXPECT_EQ(items[0].roundLabel, std::optional<std::string>("Waltz"));
    EXPECT_EQ(items[0].fadeStartAtMs, std::optional<std::int64_t>(90'000));
    ASSERT_TRUE(items[1].spacer);
    EXPECT_EQ(items[1].spacer->durationMs, 5000);
    EXPECT_EQ(items[1].spacer->mode, std::optional(protocol::SpacerMode::silent));
    EXPECT_EQ(items[2].roundLabel, std::optional<std::string>("Tango"));
    EXPECT_EQ(items[0].roundInstanceId, items[2].roundInstanceId);
    EXPECT_EQ(app.room().value()->activeItemId, std::optional(items[0].id));

    // One unresolvable slot refuses the whole start; the queue stays as it was.
    ASSERT_TRUE(finish(rounds.addSlot(id, "Jive", protocol::RoundSlotSourceTrack{"gone"}))->value);
    auto refused = finish(rounds.playInRoom(id, roomId));
    ASSERT_TRUE(refused->failedWith<RoundNotConfiguredException>()) << refused->errorText();
    EXPECT_EQ(refused->errorText(), "Round is not configured properly — 1 slot(s) unresolved.");
    EXPECT_EQ(server.roomJson(roomId).value("queue").toArray().size(), 3);

    auto elsewhere = finish(rounds.playInRoom(id, "another-room"));
    EXPECT_EQ(elsewhere->errorText(), "Exception: POST /api/rounds/" + id.toStdString() +
                                          "/play failed (403): You are not in that room.");
}

TEST_F(RestEndToEnd, AHeatInterleavesItsRoundsAndASocialRunsOnlyOnce) {
    const auto [folderId, trackId] = uploadInto("Latin", "Cha.mp3");
    const protocol::RoundSlotSourceTrack song{trackId.toStdString()};
    const RoundsApi rounds = *app.apis().rounds.value();
    const auto makeRound = [&](const QString& name, const QStringList& labels) {
        auto round = finish(rounds.createRound(name));
        const QString id = QString::fromStdString(round->value->id);
        for (const QString& label : labels) EXPECT_TRUE(finish(rounds.addSlot(id, label, song))->value);
        return id;
    };
    const QString first = makeRound("Heat A", {"Samba", "Rumba"});
    const QString second = makeRound("Heat B", {"Jive"});

    const HeatsApi heats = *app.apis().heats.value();
    auto heat = finish(heats.createHeat("Semi-final"));
    ASSERT_TRUE(heat->value) << heat->errorText();
    const QString heatId = QString::fromStdString(heat->value->id);
    ASSERT_TRUE(finish(heats.addRound(heatId, first))->value);
    auto both = finish(heats.addRound(heatId, second));
    ASSERT_TRUE(both->value) << both->errorText();
    // Moving the second round first changes which dance opens the heat.
    auto moved = finish(heats.reorderRound(heatId, QString::fromStdString(both->value->rounds[1].id), 0.5));
    ASSERT_TRUE(moved->value) << moved->errorText();
    EXPECT_EQ(moved->value->rounds[0].roundTemplateId, second.toStdString());
    ASSERT_TRUE(waitUntil([&] { return app.heats().value().size() == 1; }));

    auto played = finish(heats.playInRoom(heatId, roomId));
    ASSERT_TRUE(played->value) << played->errorText();
    EXPECT_EQ(played->value->appended, 3);
    ASSERT_TRUE(queueHas(3));
    std::vector<std::string> labels;
    for (const auto& item : queue()) labels.push_back(item.roundLabel.value_or("?"));
    EXPECT_EQ(labels, (std::vector<std::string>{"Jive", "Samba", "Rumba"}));
    EXPECT_TRUE(queue()[0].heatInstanceId);
    EXPECT_EQ(queue()[0].heatInstanceId, queue()[2].heatInstanceId);
    EXPECT_NE(queue()[0].roundInstanceId, queue()[1].roundInstanceId);

    const SocialsApi socials = *app.apis().socials.value();
    auto social = finish(socials.createSocial("Friday"));
    ASSERT_TRUE(social->value) << social->errorText();
    const QString socialId = QString::fromStdString(social->value->id);
    auto empty = finish(socials.playInRoom(socialId, roomId));
    EXPECT_EQ(empty->errorText(), "Social is not configured properly — 0 dance(s) unresolved.");
    auto slot =
        finish(socials.addSlot(socialId, "Salsa", protocol::RoundSlotSourceFolder{folderId.toStdString()}));
    ASSERT_TRUE(slot->value) << slot->errorText();
    SocialSlotPatch twice;
    twice.weight = 2;
    ASSERT_TRUE(
        finish(socials.updateSlot(socialId, QString::fromStdString(slot->value->slots[0].id), twice))->value);

    ASSERT_TRUE(finish(socials.playInRoom(socialId, roomId))->value);
    ASSERT_TRUE(queueHas(5));
    ASSERT_TRUE(app.room().value()->activeSocial);
    EXPECT_EQ(app.room().value()->activeSocial->templateId, socialId.toStdString());
    EXPECT_EQ(queue()[4].socialInstanceId, std::optional(app.room().value()->activeSocial->instanceId));
    EXPECT_TRUE(finish(socials.playInRoom(socialId, roomId))->failedWith<SocialAlreadyActiveException>());
}

TEST_F(RestEndToEnd, ImportRefusalsBecomeTypedExceptions) {
    struct Case {
        const char* name;
        const char* link;
        std::function<void(TestServerRest&, const QString&)> setup;
        std::string text;  // the exception's text
        std::function<bool(const TaskOutcome<ImportResult>&)> typed;
    };
    const auto none = [](TestServerRest&, const QString&) {};
    const Case cases[] = {
        {"unsupported link", "https://example.test/song", none, "That link can't be imported.",
         [](const auto& o) { return o.template failedWith<ImportRejectedException>(); }},
        {"platform not set up", "https://open.spotify.com/track/abc", none,
         "spotify not configured: Spotify is not set up on this server.",
         [](const auto& o) { return o.template failedWith<PlatformNotConfiguredException>(); }},
        {"account not linked", "https://open.spotify.com/track/abc",
         [](TestServerRest& r, const QString&) { r.setPlatformConfigured("spotify", true); },
         "spotify not linked: Link your Spotify account first.",
         [](const auto& o) { return o.template failedWith<UnlinkedPlatformException>(); }},
        {"unknown playlist", "https://open.spotify.com/playlist/nope",
         [](TestServerRest& r, const QString& user) {
             r.setPlatformConfigured("spotify", true);
             r.linkAccount(user, "spotify");
         },
         "That Spotify playlist can't be found.",
         [](const auto& o) { return o.template failedWith<ImportRejectedException>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestServer own;
        ASSERT_TRUE(own.start());
        TestServerRest ownRest(own);
        QtHttpTransport transport;
        c.setup(ownRest, "ann");
        LibraryApi api(RestContext{&transport, own.httpUrl().toString(), "ann", std::nullopt});
        auto outcome = finish(api.importFromUrl(ImportTargetLibrary{}, c.link));
        EXPECT_TRUE(c.typed(*outcome)) << outcome->errorText();
        EXPECT_EQ(outcome->errorText(), c.text);
    }
}

TEST_F(RestEndToEnd, LinkImportsAndQueueUploadsLandInTheRoomQueue) {
    for (const char* link : {"https://www.youtube.com/watch?v=first", "https://youtu.be/second"}) {
        auto imported = finish(library().importFromUrl(ImportTargetQueue{roomId}, link));
        ASSERT_TRUE(imported->value) << imported->errorText();
        EXPECT_TRUE(std::get<ImportedTrack>(*imported->value).toQueue);
    }
    ASSERT_TRUE(queueHas(2));

    auto uploaded = finish(library().uploadToQueue({{}, "rumba-audio"}, "Rumba.mp3", 1, roomId));
    ASSERT_TRUE(uploaded->value) << uploaded->errorText();
    ASSERT_TRUE(queueHas(3));
    ASSERT_TRUE(queue()[1].track);
    EXPECT_EQ((*queue()[1].track)->title, "Rumba");
    EXPECT_EQ((*queue()[0].track)->title, "Video first");
    EXPECT_EQ(rest.uploads().last().fieldOrder, (QList<QString>{"roomId", "insertAt"}));
    EXPECT_EQ(rest.uploads().last().content, "rumba-audio");

    auto outside = finish(library().uploadToQueue({{}, "x"}, "x.mp3", std::nullopt, "another-room"));
    ASSERT_TRUE(outside->failedWith<ApiException>());
    EXPECT_EQ(outside->errorText().find("POST /api/queue-upload failed: 403"), 0u);

    // Into the library, the same video twice is one track.
    auto once = finish(library().importFromUrl(ImportTargetLibrary{}, "https://youtu.be/second"));
    auto twice = finish(library().importFromUrl(ImportTargetLibrary{}, "https://youtu.be/second"));
    ASSERT_TRUE(once->value && twice->value) << once->errorText() << twice->errorText();
    EXPECT_FALSE(std::get<ImportedTrack>(*once->value).duplicate);
    EXPECT_TRUE(std::get<ImportedTrack>(*twice->value).duplicate);
    ASSERT_TRUE(
        waitUntil([&] { return app.library().value() && app.library().value()->tracks.size() == 1; }));
}

TEST_F(RestEndToEnd, APlaylistImportedLockedStaysInSyncUntilItIsGone) {
    rest.setPlatformConfigured("spotify", true);
    rest.linkAccount(userId, "spotify");
    rest.setSpotifyPlaylist("pl1", "Latin", {"Cha", "", "Samba"});
    auto imported =
        finish(library().importFromUrl(ImportTargetLibrary{}, "https://open.spotify.com/playlist/pl1", true));
    ASSERT_TRUE(imported->value) << imported->errorText();
    const auto& playlist = std::get<ImportedPlaylist>(*imported->value);
    ASSERT_TRUE(playlist.folder);
    EXPECT_EQ(playlist.folder->lockedSource, std::optional(protocol::FolderLockedSource::spotify));
    EXPECT_EQ(playlist.tracks.size(), 2u);
    EXPECT_EQ(playlist.skipped, 1);
    const QString folderId = QString::fromStdString(playlist.folder->id);

    rest.setSpotifyPlaylist("pl1", "Latin", {"Cha", "Jive"});
    auto synced = finish(library().syncFolder(folderId));
    ASSERT_TRUE(synced->value) << synced->errorText();
    EXPECT_EQ(synced->value->state, "ok");
    ASSERT_TRUE(waitUntil([&] {
        if (!app.library().value()) return false;
        std::vector<std::string> titles;
        for (const auto& track : app.library().value()->tracks) titles.push_back(track->title);
        return titles == std::vector<std::string>{"Cha", "Jive"};
    })) << "the sync's library_delta did not arrive";

    rest.removeSpotifyPlaylist("pl1");
    auto gone = finish(library().syncFolder(folderId));
    ASSERT_TRUE(gone->value) << gone->errorText();
    EXPECT_EQ(gone->value->state, "unavailable");
    EXPECT_EQ(rest.library(userId).value("tracks").toArray().size(), 2);
}

TEST_F(RestEndToEnd, FolderEditsReanalysisCopyAndErase) {
    const auto [waltz, trackId] = uploadInto("Waltz", "Moon.mp3");
    const auto [tango, unused] = uploadInto("Tango", "Tango.mp3");

    FolderUpdate move;
    move.name = "Slow waltz";
    move.parentId = std::optional<QString>(tango);
    move.targetBpm = 84.0;
    auto moved = finish(library().updateFolder(waltz, move));
    ASSERT_TRUE(moved->value) << moved->errorText();
    EXPECT_EQ(moved->value->parentId, std::optional(tango.toStdString()));
    EXPECT_EQ(moved->value->targetBpm, std::optional(84.0));
    // A folder cannot move below itself.
    FolderUpdate loop;
    loop.parentId = std::optional<QString>(waltz);
    auto refused = finish(library().updateFolder(tango, loop));
    ASSERT_TRUE(refused->failedWith<ApiException>());
    EXPECT_EQ(refused->errorText().find("PATCH /api/folders/" + tango.toStdString() + " failed: 400"), 0u);

    auto first = finish(library().reanalyzeTrackBpm(trackId));
    ASSERT_TRUE(first->value) << first->errorText();
    EXPECT_TRUE(*first->value);
    EXPECT_EQ(finish(library().reanalyzeTrackBpm(trackId))->value, std::optional(false));
    auto whileRunning = finish(library().reanalyzeBpm());
    ASSERT_TRUE(whileRunning->value) << whileRunning->errorText();
    EXPECT_FALSE(*whileRunning->value) << "a second analysis started while one runs";
    EXPECT_EQ(rest.completeReanalysis(129.5), 1);
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& track : app.library().value()->tracks)
            if (track->detectedBpm == std::optional(129.5)) return true;
        return false;
    }));
    EXPECT_EQ(finish(library().reanalyzeFolderBpm(tango))->value,
              std::optional(std::optional<std::int64_t>(2)));  // its own track and the one below

    auto copied =
        finish(library().copyItems({{tango, "folder"}}, userId, userId, std::nullopt, std::nullopt));
    ASSERT_TRUE(copied->value) << copied->errorText();
    EXPECT_EQ(copied->value->folders, 2);
    EXPECT_EQ(copied->value->tracks, 2);
    auto missing = finish(library().copyItems({{tango, "folder"}, {"nope", "track"}}, userId, userId,
                                              std::nullopt, std::nullopt));
    EXPECT_TRUE(missing->failedWith<ApiException>());
    EXPECT_EQ(rest.library(userId).value("folders").toArray().size(), 4) << "a refused copy copied something";

    auto erased = finish(library().eraseLibrary());
    ASSERT_TRUE(erased->value) << erased->errorText();
    EXPECT_EQ(erased->value->folders, 4);
    EXPECT_EQ(erased->value->tracks, 4);
    ASSERT_TRUE(waitUntil([&] { return app.library().value()->folders.empty(); }));
}

TEST_F(RestEndToEnd, RoomShareSettingsBelongToItsMembers) {
    const auto [folderId, trackId] = uploadInto("Mine", "Song.mp3");
    const SharingApi sharing = *app.apis().sharing.value();
    auto initial = finish(sharing.fetchRoom(roomId));
    ASSERT_TRUE(initial->value) << initial->errorText();
    EXPECT_EQ(initial->value->override_.mode, ShareMode::useProfile);

    auto changed = finish(sharing.setRoomOverride(roomId, {ShareMode::specific, true}));
    ASSERT_TRUE(changed->value) << changed->errorText();
    EXPECT_EQ(changed->value->mode, ShareMode::specific);
    ASSERT_TRUE(finish(sharing.setRoomFolderShare(folderId, roomId, true))->value);
    auto granted = finish(sharing.fetchRoom(roomId));
    ASSERT_TRUE(granted->value) << granted->errorText();
    EXPECT_EQ(granted->value->override_.mode, ShareMode::specific);
    ASSERT_EQ(granted->value->folderGrants.size(), 1u);
    EXPECT_TRUE(granted->value->folderGrants[0].write);

    ASSERT_TRUE(finish(sharing.deleteRoomFolderShare(folderId, roomId))->value);
    EXPECT_TRUE(finish(sharing.deleteRoomFolderShare(folderId, roomId))->failedWith<SharingApiException>());
    auto outsider = finish(sharing.fetchRoom("another-room"));
    EXPECT_EQ(outsider->errorText(),
              "GET room share-settings failed (403): {\"message\":\"You are not in that room.\"}");
}

// Room pushes and sign-out replace what the REST clients are built from only
// in part; the clients and what watches them must not go back to the server
// for it.
QCoro::Task<QByteArray> bytesWhenReady(std::shared_ptr<Completion<QByteArray>> ready) {
    co_return co_await *ready;
}

// Files queued for the library belong to the session they were picked in:
// a sign-out fails them, the one being read included, told and kept under
// "Retry"; nothing goes out on its own, and "Retry" by whoever signs in next
// sends nothing into their library.
TEST_F(RestEndToEnd, ASignOutPutsTheQueuedLibraryUploadsAwayAndAnotherUserCannotSendThem) {
    UploadQueueController& uploads = app.uploadQueue();
    const auto ready = Completion<QByteArray>::create();
    std::vector<UploadJob> jobs;
    for (const char* name : {"first.mp3", "second.mp3"}) {
        UploadJob job;
        job.name = QString::fromLatin1(name);
        job.read = [ready] { return bytesWhenReady(ready); };
        jobs.push_back(std::move(job));
    }
    uploads.enqueue(std::move(jobs));
    ASSERT_TRUE(uploads.state().active);
    ASSERT_EQ(uploads.state().pending.size(), 1u);

    ASSERT_TRUE(finish(app.session().signOut())->value);
    EXPECT_TRUE(uploads.state().idle());
    EXPECT_TRUE(uploads.state().failedJobs.empty()) << "put away for their own user";
    EXPECT_FALSE(uploads.state().lastError);

    // Someone else signs in, and the file that was being read comes.
    server.clearRecords();
    ASSERT_TRUE(finish(app.session().signInDev("Bea"))->value);
    ready->complete(QByteArray("bytes"));
    static_cast<FakeClock&>(app.clock()).advance(10'000);
    for (const HttpRequest& request : receivedBeforeARoundTrip()) {
        EXPECT_NE(request.path, QStringLiteral("/api/upload")) << "nothing goes out on its own";
    }
    EXPECT_TRUE(uploads.state().failedJobs.empty()) << "none of them shown to Bea";
    uploads.retryFailed();
    ASSERT_TRUE(waitUntil([&] { return uploads.state().idle() && !uploads.running(); }));
    for (const HttpRequest& request : receivedBeforeARoundTrip()) {
        EXPECT_NE(request.path, QStringLiteral("/api/upload")) << "nor into another user's library";
    }
    EXPECT_EQ(uploads.state().completed, 0);
    ASSERT_EQ(uploads.unsent().size(), 1u) << "still there for their own user";
    EXPECT_EQ(uploads.unsent()[0].names, (QStringList{"first.mp3", "second.mp3"}));
}

TEST_F(RestEndToEnd, QueueEditsAndSignOutSendNoRestRequest) {
    AppContainer bob{[] {
        AppContainer::Dependencies dependencies;
        dependencies.clock = std::make_unique<FakeClock>();
        dependencies.store = std::make_unique<MemoryKeyValueStore>();
        return dependencies;
    }()};
    bob.serverUrl().update(server.wsUrl().toString());
    bob.connection().start(Session::dev("Bob"));
    ASSERT_TRUE(waitUntil([&] { return bob.connection().state().status == ConnectionState::Status::ready; }));
    bob.roomCommands().joinRoom(roomId.toStdString());
    ASSERT_TRUE(waitUntil([&] { return app.room().value()->members.size() == 2; }));
    // Both apps: Bob's own first fetches may still be on their way.
    const auto settled = [&] {
        for (AppContainer* one : {&app, &bob}) {
            if (one->viewedSpotifyPlaylists().state().pending() ||
                one->viewedAppleMusicPlaylists().state().pending() ||
                one->viewedLibrary().state().pending() || one->lanOrigin().state().pending() ||
                one->appleMusicConfigured().state().pending())
                return false;
        }
        return true;
    };
    ASSERT_TRUE(waitUntil(settled));
    server.clearRecords();

    for (int i = 0; i < 4; ++i) app.roomCommands().addSpacerToQueue(1000 * (i + 1));
    ASSERT_TRUE(queueHas(4));
    app.roomCommands().reorderQueue(queue()[3].id, 0);
    ASSERT_TRUE(waitUntil([&] { return queue()[0].spacer->durationMs == 4000; }));
    app.roomCommands().removeFromQueue(queue()[1].id);
    ASSERT_TRUE(queueHas(3));
    app.connection().clearError();
    const QList<HttpRequest> afterEdits = receivedBeforeARoundTrip();
    EXPECT_TRUE(afterEdits.isEmpty())
        << afterEdits.size() << " requests, first " << afterEdits.value(0).path.toStdString();

    // Viewing a member fetches, as it should; signing out then sends nothing
    // with the credentials being forgotten.
    app.viewedLibraryOwner().set(QString::fromStdString(bob.connection().state().user->id));
    ASSERT_TRUE(waitUntil([&] { return !server.receivedRequests().isEmpty(); }));
    ASSERT_TRUE(waitUntil(settled));
    server.clearRecords();
    ASSERT_TRUE(finish(app.session().signOut())->value);
    EXPECT_FALSE(app.connection().state().user);
    for (const HttpRequest& request : receivedBeforeARoundTrip()) {
        SCOPED_TRACE(request.path.toStdString());
        EXPECT_TRUE(request.header("X-Dev-User-Id").isEmpty());
        EXPECT_TRUE(request.header("Authorization").isEmpty());
    }
}

}  // namespace
}  // namespace korvanta::testing
