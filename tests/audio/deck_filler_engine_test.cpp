#include "audio/deck_filler_engine.h"
#include "wait_until.h"

#include "audio/audio_cache.h"
#include "audio/player_wiring.h"
#include "fake_audio_deck.h"
#include "fake_clock.h"
#include "player_harness.h"
#include "queue_fixture.h"
#include "services/http/http_transport.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "wav_tone.h"

#include <QCborMap>
#include <QTemporaryDir>

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvanta {
namespace {

using testing::waitUntil;

using protocol::Folder;
using protocol::Library;
using protocol::Playlist;
using protocol::QueueItem;
using protocol::Room;
using protocol::SpacerMode;
using protocol::Track;
using protocol::UploadTrack;
using testing::FakeAudioDeck;
using testing::FakeAudioDeckFactory;
using testing::FakeClock;

UploadTrack upload(const std::string& id, const std::string& folder = "") {
    UploadTrack t;
    t.id = id;
    t.title = id;
    if (!folder.empty()) t.folderId = folder;
    t.blobSha = "sha_" + id + "_0123";
    return t;
}

Track spotify(const std::string& id) {
    protocol::SpotifyTrack t;
    t.id = id;
    t.spotifyUri = "spotify:track:" + id;
    return Track(t);
}

Folder folder(const std::string& id, std::optional<std::string> parent) {
    Folder f;
    f.id = id;
    f.parentId = std::move(parent);
    return f;
}

QueueItem spacer(std::optional<SpacerMode> mode = std::nullopt) {
    QueueItem item;
    item.id = "gap";
    item.kind = protocol::QueueItemKind::spacer;
    item.spacer = protocol::QueueItemSpacer{10000, mode, std::nullopt};
    return item;
}

// One engine over a library of folders a ⊃ a/b, c, a playlist and a room
// whose defaults name folder a; the pick always takes the first choice.
struct FillerFixture : ::testing::Test {
    FillerFixture() {
        Library lib;
        lib.folders = {folder("a", std::nullopt), folder("b", "a"), folder("c", std::nullopt)};
        lib.tracks = {Track(upload("t1", "a")), Track(upload("t2", "b")), Track(upload("t3", "c")),
                      spotify("s1")};
        library = std::make_shared<const Library>(lib);
        Playlist list;
        list.id = "p1";
        list.items = {{"i1", "p1", 0.0, spotify("s1")}, {"i2", "p1", 1.0, Track(upload("t3", "c"))}};
        Playlist streamingOnly;
        streamingOnly.id = "p2";
        streamingOnly.items = {{"i3", "p2", 0.0, spotify("s1")}};
        playlists = {list, streamingOnly};
        Room r;
        r.id = "room";
        r.queueDefaults.fillerFolderId = "a";
        room = std::make_shared<const Room>(r);
        engine = makeEngine();
    }

    std::unique_ptr<DeckFillerEngine> makeEngine() {
        return std::make_unique<DeckFillerEngine>(DeckFillerEngine::Dependencies{
            clock, decks.factory(), [this] { return room; }, [this] { return library; },
            [this] { return playlists; }, [] { return QStringLiteral("http://server"); },
            [this] { return master; }, [this] { return spacerRemaining; },
            [this](std::size_t n) {
                picks.push_back(n);
                return std::min(nextPick, n - 1);
            },
            &cache});
    }

    void setDefaults(const std::function<void(protocol::QueueDefaults&)>& change) {
        Room r = *room;
        change(r.queueDefaults);
        room = std::make_shared<const Room>(r);
    }

    std::vector<std::string> resolvedIds(const QueueItem& item) const {
        std::vector<std::string> ids;
        for (const auto& t : engine->resolve(item).tracks) ids.push_back(t.id);
        return ids;
    }

    FakeAudioDeck* deck() const { return decks.last(); }

    FakeClock clock;
    FakeAudioDeckFactory decks;
    testing::FakeBlobCache cache;
    std::shared_ptr<const Room> room;
    std::shared_ptr<const Library> library;
    std::vector<Playlist> playlists;
    bool master = true;
    std::int64_t spacerRemaining = 10000;
    std::size_t nextPick = 0;
    std::vector<std::size_t> picks;
    std::unique_ptr<DeckFillerEngine> engine;
};

struct ResolveCase {
    const char* name;
    std::function<void(QueueItem&, protocol::QueueDefaults&, bool&)> setup;
    std::vector<std::string> tracks;
    double scale;
};

TEST_F(FillerFixture, ResolvesTheItemsOwnSourceElseTheRoomsAndOnlyUploads) {
    const ResolveCase cases[] = {
        {"room default folder takes its subfolders", [](auto&, auto&, bool&) {}, {"t1", "t2"}, 1.0},
        {"not the master", [](auto&, auto&, bool& m) { m = false; }, {}, 1.0},
        {"silent spacer", [](QueueItem& i, auto&, bool&) { i.spacer->mode = SpacerMode::silent; }, {}, 1.0},
        {"clap spacer", [](QueueItem& i, auto&, bool&) { i.spacer->mode = SpacerMode::clap; }, {}, 1.0},
        {"filler spacer",
         [](QueueItem& i, auto&, bool&) { i.spacer->mode = SpacerMode::filler; },
         {"t1", "t2"},
         1.0},
        {"own track", [](QueueItem& i, auto&, bool&) { i.fillerTrackId = "t3"; }, {"t3"}, 1.0},
        {"own track that is no upload, despite the room's folder",
         [](QueueItem& i, auto&, bool&) { i.fillerTrackId = "s1"; },
         {},
         1.0},
        {"empty own id counts as unset",
         [](QueueItem& i, auto&, bool&) { i.fillerTrackId = ""; },
         {"t1", "t2"},
         1.0},
        {"own volume over the room's source",
         [](QueueItem& i, auto&, bool&) { i.fillerVolumePercent = 40; },
         {"t1", "t2"},
         0.4},
        {"room volume",
         [](auto&, protocol::QueueDefaults& d, bool&) { d.fillerVolumePercent = 70; },
         {"t1", "t2"},
         0.7},
        {"150 % plays at full",
         [](QueueItem& i, auto&, bool&) { i.fillerVolumePercent = 150; },
         {"t1", "t2"},
         1.0},
        {"negative is silent",
         [](QueueItem& i, auto&, bool&) { i.fillerVolumePercent = -5; },
         {"t1", "t2"},
         0.0},
        {"playlist keeps only its uploads",
         [](QueueItem& i, auto&, bool&) { i.fillerPlaylistId = "p1"; },
         {"t3"},
         1.0},
        {"streaming-only playlist does not fall back to the folder",
         [](QueueItem& i, auto&, bool&) {
             i.fillerPlaylistId = "p2";
             i.fillerFolderId = "c";
         },
         {},
         1.0},
        {"unknown playlist goes on with the folder",
         [](QueueItem& i, auto&, bool&) {
             i.fillerPlaylistId = "gone";
             i.fillerFolderId = "c";
         },
         {"t3"},
         1.0},
        {"same song keeps one track of the tree (the shuffle's first)",
         [](QueueItem& i, auto&, bool&) {
             i.fillerFolderId = "a";
             i.fillerSameSong = true;
         },
         {"t2"},
         1.0},
    };
    const auto original = room;
    for (const auto& c : cases) {
        QueueItem item = spacer();
        room = original;
        master = true;
        protocol::QueueDefaults defaults = room->queueDefaults;
        c.setup(item, defaults, master);
        setDefaults([&](protocol::QueueDefaults& d) { d = defaults; });
        nextPick = 0;
        std::vector<std::string> ids = resolvedIds(item);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.tracks) << c.name;
        EXPECT_DOUBLE_EQ(engine->resolve(item).volumeScale, c.tracks.empty() && !master ? 1.0 : c.scale)
            << c.name;
    }
}

TEST_F(FillerFixture, StartOffsetLeavesTheRestOfTheGapPlusHalfASecond) {
    nextPick = 1'000'000'000;  // the largest pick allowed
    // Three minutes with one left: below two minutes minus 500 ms.
    EXPECT_EQ(engine->pickStartMs(180000, 60000), 180000 - 60000 - 500 - 1);
    ASSERT_FALSE(picks.empty());
    EXPECT_EQ(picks.back(), 180000u - 60000u - 500u);
    EXPECT_EQ(engine->pickStartMs(60000, 60000), 0);
    EXPECT_EQ(engine->pickStartMs(60500, 60000), 0);
    EXPECT_EQ(engine->pickStartMs(400, 0), 0);
    EXPECT_EQ(engine->pickStartMs(0, 0), 0);
}

TEST_F(FillerFixture, PlaysTheFirstTrackFromItsOffsetAtTheScaledVolume) {
    decks.autoOpenDurationMs = 180000;
    spacerRemaining = 60000;
    nextPick = 5000;
    QueueItem item = spacer();
    item.fillerTrackId = "t3";
    item.fillerVolumePercent = 50;
    engine->start(60000, item, 0.0, FillerPhase::spacer);
    ASSERT_NE(deck(), nullptr);
    EXPECT_TRUE(engine->isActive());
    EXPECT_EQ(engine->phase(), FillerPhase::spacer);
    EXPECT_EQ(deck()->opened, QStringList{"http://server/api/blobs/sha_t3_0123"});
    EXPECT_EQ(deck()->calls, (QStringList{"volume:0", "seek:5000", "play"}));

    engine->setVolume(1.0);
    EXPECT_DOUBLE_EQ(deck()->volume(), 0.5);
}

// A gap that begins while the network is down: every track fails at once.
// The gap rests, then tries one track at a time until the network is back,
// and plays from then on; it never stays silent for the whole gap.
TEST_F(FillerFixture, FailedLoadsMoveOnUpToTheLimitThenTryOneTrackAtATimeUntilOnePlays) {
    struct Case {
        const char* name;
        std::vector<std::string> folderTracks;
        int attempts;
    };
    const Case cases[] = {{"one track", {"x1"}, 1}, {"three tracks", {"x1", "x2", "x3"}, 3}};
    for (const auto& c : cases) {
        Library lib;
        lib.folders = {folder("f", std::nullopt)};
        for (const auto& id : c.folderTracks) lib.tracks.push_back(Track(upload(id, "f")));
        library = std::make_shared<const Library>(lib);
        engine = makeEngine();
        QueueItem item = spacer();
        item.fillerFolderId = "f";
        engine->start(60000, item, 0.0, FillerPhase::spacer);
        int attempts = 0;
        while (deck()->openPending()) {
            ++attempts;
            deck()->failOpen("network unreachable");
            if (attempts > 10) break;
        }
        EXPECT_EQ(attempts, c.attempts) << c.name;
        EXPECT_TRUE(engine->gaveUp()) << c.name;
        EXPECT_TRUE(engine->isActive()) << c.name;
        // Resting: nothing is asked for a while, then one track, and another
        // after the same rest when that fails too.
        clock.advance(DeckFillerEngine::retryAfterMs - 1);
        EXPECT_FALSE(deck()->openPending()) << c.name;
        clock.advance(1);
        ASSERT_TRUE(deck()->openPending()) << c.name;
        deck()->failOpen("network unreachable");
        EXPECT_FALSE(deck()->openPending()) << c.name;
        clock.advance(DeckFillerEngine::retryAfterMs);
        ASSERT_TRUE(deck()->openPending()) << c.name;
        // The network is back.
        deck()->finishOpen(200000);
        EXPECT_TRUE(deck()->calls.contains("play")) << c.name;
        EXPECT_FALSE(engine->gaveUp()) << c.name;
        // A stopped filler tries nothing more.
        engine->stop();
        const auto opens = deck()->opened.size();
        clock.advance(10 * DeckFillerEngine::retryAfterMs);
        EXPECT_EQ(deck()->opened.size(), opens) << c.name;
    }
}

// The music this device holds plays first, from its file: a gap during an
// outage still sounds. A track that played from the server is kept.
TEST_F(FillerFixture, TracksThisDeviceHoldsPlayFirstFromTheirFiles) {
    decks.autoOpenDurationMs = 200000;
    // The room's folder a holds t1 and t2, shuffled to t2, t1 by these
    // picks; only t1 is on this device.
    cache.files[QString::fromStdString(upload("t1").blobSha)] = QStringLiteral("/cache/t1");
    engine->start(10000, spacer(), 1.0, FillerPhase::spacer);
    ASSERT_FALSE(deck()->opened.isEmpty());
    EXPECT_EQ(deck()->opened.first(), QStringLiteral("/cache/t1"));
    EXPECT_TRUE(deck()->isPlaying());
    EXPECT_TRUE(cache.prefetched.isEmpty());
    // The next one streams, and is kept once it plays.
    deck()->reportCompleted();
    ASSERT_EQ(deck()->opened.size(), 2);
    EXPECT_TRUE(deck()->opened.last().startsWith(QStringLiteral("http://server/")))
        << deck()->opened.last().toStdString();
    EXPECT_EQ(cache.prefetched, QStringList{QString::fromStdString(upload("t2").blobSha)});
}

TEST_F(FillerFixture, ABadBlobIdNeverReachesAUrl) {
    Library lib;
    UploadTrack bad = upload("bad", "f");
    bad.blobSha = "../../etc/passwd";
    lib.folders = {folder("f", std::nullopt)};
    lib.tracks = {Track(bad)};
    library = std::make_shared<const Library>(lib);
    QueueItem item = spacer();
    item.fillerFolderId = "f";
    engine->start(10000, item, 1.0, FillerPhase::spacer);
    EXPECT_TRUE(deck()->opened.isEmpty());
    EXPECT_TRUE(engine->gaveUp());
}

// A deck sounds only once its source is open: a load that outlasts the wait
// must still start the music when it gets there.
TEST_F(FillerFixture, ASlowLoadSoundsOnceOpenAndAStopDuringLoadStaysSilent) {
    decks.clock = &clock;
    QueueItem item = spacer();
    item.fillerTrackId = "t1";
    engine->start(10000, item, 1.0, FillerPhase::spacer);
    clock.advance(DeckFillerEngine::loadWaitMs + 2000);
    EXPECT_FALSE(deck()->isPlaying());
    deck()->finishOpen(200000);
    EXPECT_TRUE(deck()->isPlaying());
    EXPECT_FALSE(engine->gaveUp());
    clock.advance(1000);
    EXPECT_EQ(deck()->positionMs(), 1000);

    engine->start(10000, item, 1.0, FillerPhase::spacer);
    engine->stop();
    deck()->finishOpen(200000);
    clock.advance(DeckFillerEngine::loadWaitMs);
    EXPECT_FALSE(deck()->isPlaying());
    EXPECT_FALSE(engine->isActive());
}

TEST_F(FillerFixture, ASlowLoadThatFinallyFailsMovesOnToTheNextTrack) {
    decks.clock = &clock;
    // The room's folder holds two tracks.
    engine->start(10000, spacer(), 1.0, FillerPhase::spacer);
    ASSERT_EQ(deck()->opened.size(), 1);
    clock.advance(DeckFillerEngine::loadWaitMs + 2000);
    deck()->failOpen("missing blob");
    EXPECT_EQ(deck()->opened.size(), 2);
    EXPECT_FALSE(engine->gaveUp());
    deck()->finishOpen(200000);
    EXPECT_TRUE(deck()->isPlaying());
}

TEST_F(FillerFixture, ARestartDuringALoadIsNotCountedAsAFailure) {
    QueueItem item = spacer();
    item.fillerTrackId = "t1";
    engine->start(10000, item, 1.0, FillerPhase::spacer);
    // The deck drops the first open when the second begins.
    engine->start(10000, item, 1.0, FillerPhase::spacer);
    deck()->finishOpen(1000);
    EXPECT_TRUE(deck()->calls.contains("play"));
    EXPECT_FALSE(engine->gaveUp());
}

TEST_F(FillerFixture, CompletedTracksAdvanceAndReshuffleEachPass) {
    decks.autoOpenDurationMs = 1000;
    QueueItem item = spacer();
    engine->start(10000, item, 1.0, FillerPhase::spacer);
    ASSERT_EQ(deck()->opened.size(), 1);
    deck()->reportCompleted();
    deck()->reportCompleted();
    // Two tracks in the list: the third load begins a new pass.
    EXPECT_EQ(deck()->opened.size(), 3);
    EXPECT_EQ(engine->phase(), FillerPhase::spacer);
}

TEST_F(FillerFixture, TailOutFadesOverThreeSecondsThenStops) {
    decks.autoOpenDurationMs = 100000;
    QueueItem item = spacer();
    engine->start(10000, item, 0.8, FillerPhase::spacer);
    engine->beginTailOut();
    EXPECT_EQ(engine->phase(), FillerPhase::tailOut);
    clock.advance(1500);
    EXPECT_NEAR(deck()->volume(), 0.4, 0.02);
    clock.advance(1400);
    EXPECT_TRUE(engine->isActive());
    clock.advance(100);
    EXPECT_FALSE(engine->isActive());
    EXPECT_EQ(engine->phase(), FillerPhase::none);
    EXPECT_EQ(deck()->calls.last(), "stop");

    // From silence there is nothing to fade.
    engine->start(10000, item, 0.0, FillerPhase::spacer);
    engine->beginTailOut();
    EXPECT_EQ(engine->phase(), FillerPhase::none);

    // A track ending during the tail-out ends the filler.
    engine->start(10000, item, 1.0, FillerPhase::spacer);
    engine->beginTailOut();
    deck()->reportCompleted();
    EXPECT_FALSE(engine->isActive());
}

TEST_F(FillerFixture, VolumeWritesGatherSmallStepsButAlwaysSendTheEnds) {
    decks.autoOpenDurationMs = 100000;
    engine->start(10000, spacer(), 0.5, FillerPhase::spacer);
    deck()->volumes.clear();
    engine->setVolume(0.51);
    engine->setVolume(0.515);
    EXPECT_TRUE(deck()->volumes.empty());
    engine->setVolume(0.53);
    engine->setVolume(1.0);
    engine->setVolume(0.995);
    engine->setVolume(0.0);
    EXPECT_EQ(deck()->volumes, (std::vector<double>{0.53, 1.0, 0.0}));

    // The gap's fade-in: 10 s fades over its first 3 s.
    deck()->volumes.clear();
    engine->applySpacerEnvelope(1500, 10000);
    engine->applySpacerEnvelope(3000, 10000);
    EXPECT_EQ(deck()->volumes, (std::vector<double>{0.5, 1.0}));
}

TEST_F(FillerFixture, AnAdoptedLeadInKeepsPlayingAtFullWithoutTheFadeIn) {
    decks.autoOpenDurationMs = 100000;
    QueueItem item = spacer();
    engine->start(20000, item, 0.3, FillerPhase::leadIn);
    EXPECT_TRUE(engine->isLeadInFor("gap"));
    EXPECT_FALSE(engine->isLeadInFor("other"));
    const int opens = static_cast<int>(deck()->opened.size());
    engine->adoptLeadInAsSpacer();
    EXPECT_FALSE(engine->isLeadInFor("gap"));
    EXPECT_EQ(engine->phase(), FillerPhase::spacer);
    EXPECT_DOUBLE_EQ(deck()->volume(), 1.0);
    engine->applySpacerEnvelope(0, 10000);
    EXPECT_DOUBLE_EQ(deck()->volume(), 1.0);
    EXPECT_EQ(static_cast<int>(deck()->opened.size()), opens);

    engine->stop();
    EXPECT_FALSE(engine->isLeadInFor("gap"));
    QueueItem clap = spacer(SpacerMode::clap);
    engine->start(20000, clap, 0.3, FillerPhase::leadIn);
    EXPECT_FALSE(engine->isActive());
}

// A lead-in's next track starts where the rest of the time until the gap's
// end still fits; that time runs on the clock, so moving the system's clock
// changes nothing.
TEST_F(FillerFixture, ALeadInsNextTrackGoesByTheClockNotTheSystemTime) {
    decks.autoOpenDurationMs = 180000;
    nextPick = 1'000'000;  // the last start the span allows
    QueueItem item = spacer();
    item.fillerTrackId = "t1";
    engine->start(60000, item, 0.3, FillerPhase::leadIn);
    EXPECT_EQ(deck()->calls.filter(QStringLiteral("seek:")).last(),
              QStringLiteral("seek:%1").arg(180000 - 60000 - 500 - 1));

    clock.advance(10000);
    clock.shiftWallClock(3'600'000);
    deck()->reportCompleted();
    EXPECT_EQ(deck()->calls.filter(QStringLiteral("seek:")).last(),
              QStringLiteral("seek:%1").arg(180000 - 50000 - 500 - 1));
}

// An output that will not open stops the deck after the track began: the
// filler says so and goes on as after a track that would not load, where
// it used to stay on, silent, for the rest of the gap.
TEST_F(FillerFixture, AnOutputThatCannotSoundIsReportedAndCountsAsAFailedTrack) {
    static QStringList lines;
    lines.clear();
    const auto previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg && text.startsWith(QStringLiteral("[filler]"))) lines.append(text);
        });
    decks.autoOpenDurationMs = 100000;
    // The room's folder holds two tracks: the next one is tried, and when it
    // fails the same way the filler gives up.
    engine->start(10000, spacer(), 1.0, FillerPhase::spacer);
    ASSERT_TRUE(deck()->isPlaying());
    deck()->reportFailure(QStringLiteral("The audio output could not be opened: no device."));
    EXPECT_EQ(deck()->opened.size(), 2);
    EXPECT_TRUE(deck()->isPlaying());
    EXPECT_FALSE(engine->gaveUp());
    deck()->reportFailure(QStringLiteral("The audio output could not be opened: no device."));
    EXPECT_EQ(deck()->opened.size(), 2);
    EXPECT_TRUE(engine->gaveUp());
    qInstallMessageHandler(previous);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().contains(QStringLiteral("The audio output could not be opened: no device.")))
        << lines.join(u'\n').toStdString();
}

// The filler on the real engine: a gap with 20 s left starts two minutes of
// music near its end, and the engine asks the server for that part by a
// "Range" instead of reading from the start.
TEST(DeckFillerOnTheEngine, StartsAtItsOffsetByAskingTheServerForARange) {
    testing::TestServer server;
    ASSERT_TRUE(server.start());
    testing::TestServerBlobs blobs(server);
    const QString sha = blobs.addBlob(testing::makeWavTone(120'000));
    blobs.setTrickle(16 * 1024, 100);
    QString base = server.httpUrl().toString();
    if (base.endsWith(u'/')) base.chop(1);

    UploadTrack track;
    track.id = "t1";
    track.title = "Tone";
    track.blobSha = sha.toStdString();
    Library lib;
    lib.tracks = {Track(track)};
    auto library = std::make_shared<const Library>(lib);
    auto room = std::make_shared<const Room>();
    QtClock clock;
    DeckFillerEngine engine({clock, mpvDeckFactory(clock), [room] { return room; },
                             [library] { return library; }, [] { return std::vector<Playlist>{}; },
                             [base] { return base; }, [] { return true; },
                             [] { return std::int64_t{20'000}; },
                             // The largest offset allowed: 120 s - 20 s - 0.5 s.
                             [](std::size_t n) { return n - 1; }});
    QueueItem item = spacer(SpacerMode::filler);
    item.fillerTrackId = "t1";
    engine.start(20'000, item, 1.0, FillerPhase::spacer);
    const bool ranged = waitUntil(
        [&] {
            for (const QByteArray& range : blobs.ranges()) {
                if (!range.isEmpty() && !range.startsWith("bytes=0-")) return true;
            }
            return false;
        },
        10000);
    EXPECT_TRUE(ranged) << QString::fromLatin1(blobs.ranges().join(',')).toStdString();
    EXPECT_TRUE(engine.isActive());
    EXPECT_FALSE(engine.gaveUp());
    engine.stop();
}

// The evening's break music is named by its content, as the server names
// what it stores, so this device keeps what it streamed: with nothing kept
// the break streams a track and keeps it, and a break during an outage
// plays it from its file.
TEST(DeckFillerOnTheEvening, ABreakTrackStreamedOnceIsKeptAndSoundsDuringAnOutage) {
    testing::TestServer server;
    ASSERT_TRUE(server.start());
    testing::TestServerBlobs blobs(server);
    testing::addQueueFixtureAudio(blobs, testing::QueueFixture::evening);
    QString base = server.httpUrl().toString();
    if (base.endsWith(u'/')) base.chop(1);

    const QString breaks = QStringLiteral("evening-folder-breaks");
    Library lib;
    lib.folders = {folder(breaks.toStdString(), std::nullopt)};
    for (const QCborMap& record : testing::eveningUploadTracks(QStringLiteral("host"))) {
        if (record.value(QStringLiteral("folderId")).toString() != breaks) continue;
        UploadTrack track =
            upload(record.value(QStringLiteral("id")).toString().toStdString(), breaks.toStdString());
        track.blobSha = record.value(QStringLiteral("blobSha")).toString().toStdString();
        track.durationMs = record.value(QStringLiteral("durationMs")).toInteger();
        lib.tracks.push_back(Track(track));
    }
    ASSERT_EQ(lib.tracks.size(), 2u);
    auto library = std::make_shared<const Library>(lib);
    Room r;
    r.queueDefaults.fillerFolderId = breaks.toStdString();
    auto room = std::make_shared<const Room>(r);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtHttpTransport http;
    FakeClock clock;
    AudioCache cache(dir.path() + QStringLiteral("/audio_cache"), http, clock);
    FakeAudioDeckFactory decks;
    decks.autoOpenDurationMs = 240'000;
    DeckFillerEngine engine({clock, decks.factory(), [room] { return room; }, [library] { return library; },
                             [] { return std::vector<Playlist>{}; }, [base] { return base; },
                             [] { return true; }, [] { return std::int64_t{20'000}; },
                             [](std::size_t) { return std::size_t{0}; }, &cache});
    const QueueItem gap = spacer(SpacerMode::filler);

    engine.start(20'000, gap, 1.0, FillerPhase::spacer);
    ASSERT_EQ(decks.last()->opened.size(), 1);
    const QString streamed = decks.last()->opened.first();
    ASSERT_TRUE(streamed.startsWith(base)) << streamed.toStdString();
    const QString sha = streamed.section(u'/', -1);
    ASSERT_TRUE(waitUntil([&] { return cache.cachedPath(sha, base).has_value(); }, 10000))
        << "the streamed break track was not kept: " << sha.toStdString();
    engine.stop();

    blobs.setStalling(true);
    engine.start(20'000, gap, 1.0, FillerPhase::spacer);
    const QString held = *cache.cachedPath(sha, base);
    EXPECT_EQ(decks.last()->opened.last(), held);
    EXPECT_TRUE(decks.last()->isPlaying());
    EXPECT_EQ(blobs.stalledCount(), 0) << "the break asked the server that cannot answer";
}

}  // namespace
}  // namespace korvanta
