#pragma once

// A player with a scripted fake in every seam, on virtual time: tests set
// rooms and reports, advance the clock and read what the player did.

#include "audio/beep_player.h"
#include "audio/player_controller.h"
#include "core/completion.h"
#include "fake_audio_deck.h"
#include "fake_clock.h"
#include "state/room_notifier.h"
#include "state/session_notifiers.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korvanta::testing {

class FakeRemoteDriver final : public RemoteDriver {
public:
    const RemoteDriverState& state() const override { return state_; }
    void report(RemoteDriverState next) {
        state_ = std::move(next);
        Q_EMIT changed();
    }
    // Both report at once, as the real drivers do; the report still holds the
    // last video's position and length.
    void prepareStart() override {
        calls.push_back("prepareStart");
        RemoteDriverState next = state_;
        next.starting = true;
        next.errorCode.reset();
        next.errorMessage.reset();
        report(std::move(next));
    }
    void cancelStart() override {
        calls.push_back("cancelStart");
        RemoteDriverState next = state_;
        next.starting = false;
        report(std::move(next));
    }
    QCoro::Task<bool> play(std::string id) override {
        calls.push_back("play:" + id);
        played.push_back(id);
        if (!holdStarts) co_return startsSucceed;
        auto done = Completion<bool>::create();
        pendingStarts.push_back(done);
        co_return co_await *done;
    }
    void resume() override { calls.push_back("resume"); }
    void pause() override {
        calls.push_back("pause");
        // The real drivers show the pause before the page confirms it.
        if (pauseShowsAtOnce && state_.playing) {
            RemoteDriverState paused = state_;
            paused.playing = false;
            report(paused);
        }
    }
    void fadeOutAndPause() override { calls.push_back("fadeOutAndPause"); }
    void seek(std::int64_t positionMs) override { calls.push_back("seek:" + std::to_string(positionMs)); }
    void setVolume(double volume) override {
        calls.push_back("volume");
        volumes.push_back(volume);
    }
    void setPlaybackRate(double rate) override {
        calls.push_back("rate");
        rates.push_back(rate);
    }
    void cueNext(std::string videoId) override { calls.push_back("cue:" + videoId); }

    bool startsSucceed = true;
    bool holdStarts = false;
    bool pauseShowsAtOnce = false;
    std::vector<std::shared_ptr<Completion<bool>>> pendingStarts;
    std::vector<std::string> calls;
    std::vector<std::string> played;
    std::vector<double> volumes;
    std::vector<double> rates;

private:
    RemoteDriverState state_;
};

// Lookups wait until the test answers them, oldest first.
class FakeResolver final : public VideoResolver {
public:
    QCoro::Task<std::optional<std::string>> spotify(protocol::SpotifyTrack track) override {
        co_return co_await wait("spotify:" + track.spotifyUri);
    }
    QCoro::Task<std::optional<std::string>> appleMusic(protocol::AppleMusicTrack track) override {
        co_return co_await wait("apple:" + track.appleMusicSongId);
    }
    void answer(std::optional<std::string> videoId) {
        auto next = pending.front();
        pending.pop_front();
        next->complete(std::move(videoId));
    }
    std::deque<std::shared_ptr<Completion<std::optional<std::string>>>> pending;
    std::vector<std::string> asked;

private:
    QCoro::Task<std::optional<std::string>> wait(std::string key) {
        asked.push_back(std::move(key));
        auto done = Completion<std::optional<std::string>>::create();
        pending.push_back(done);
        co_return co_await *done;
    }
};

class FakeBlobCache final : public BlobCache {
public:
    std::optional<QString> cachedPath(const QString& sha, const QString&) override {
        lookups.append(sha);
        const auto it = files.find(sha);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
    void ensureCached(const QStringList& shas, const QString&) override { prefetched.append(shas); }
    void discard(const QString& sha, const QString&) override {
        discarded.append(sha);
        files.erase(sha);
    }
    std::map<QString, QString> files;
    // Every lookup (each one asks the disk).
    QStringList lookups;
    QStringList prefetched;
    QStringList discarded;
};

class FakeFiller final : public FillerEngine {
public:
    bool isActive() const override { return phase_ != FillerPhase::none; }
    FillerPhase phase() const override { return phase_; }
    std::optional<std::string> leadInItemId() const override { return leadInItem_; }
    void start(std::int64_t msUntilEnd, const protocol::QueueItem& item, double, FillerPhase phase) override {
        calls.push_back("start:" + item.id + ":" + std::to_string(msUntilEnd));
        phase_ = phase;
        leadInItem_ = phase == FillerPhase::leadIn ? std::optional<std::string>(item.id) : std::nullopt;
    }
    void stop() override {
        if (phase_ != FillerPhase::none) calls.push_back("stop");
        phase_ = FillerPhase::none;
    }
    void pause() override { calls.push_back("pause"); }
    void resume() override { calls.push_back("resume"); }
    void beginTailOut() override {
        if (phase_ != FillerPhase::none) phase_ = FillerPhase::tailOut;
    }
    void applySpacerEnvelope(std::int64_t, std::int64_t) override {}
    void adoptLeadInAsSpacer() override {
        calls.push_back("adopt");
        phase_ = FillerPhase::spacer;
    }
    void setVolume(double) override {}
    std::vector<std::string> calls;

private:
    FillerPhase phase_ = FillerPhase::none;
    std::optional<std::string> leadInItem_;
};

class FakeClap final : public ClapListener {
public:
    explicit FakeClap(ClapCallbacks callbacks) : callbacks(std::move(callbacks)) {}
    QCoro::Task<bool> start() override {
        starts += 1;
        listening_ = available;
        co_return available;
    }
    void stop() override { listening_ = false; }
    bool listening() const override { return listening_; }
    void clap() { callbacks.detected(); }
    ClapCallbacks callbacks;
    bool available = true;
    int starts = 0;

private:
    bool listening_ = false;
};

class FakeBeeps final : public BeepPlayer {
public:
    explicit FakeBeeps(Clock& clock) : BeepPlayer(nullptr), clock_(clock) {}
    void beep() override { at.push_back(clock_.nowMs()); }
    void dispose() override {}
    std::vector<std::int64_t> at;

private:
    Clock& clock_;
};

// The session's commands as the player sends them. A select marks the item
// as expected in the room at once, as the real session does, so the room
// listener runs inside the advance.
class FakePlaybackCommands final : public PlaybackCommands {
public:
    explicit FakePlaybackCommands(RoomNotifier& room) : room_(room) {}
    bool play() override { return record("play"); }
    bool pause() override { return record("pause"); }
    bool seek(std::int64_t positionMs) override { return record("seek:" + std::to_string(positionMs)); }
    bool next() override { return record("next"); }
    bool setPlaying(bool playing) override {
        return record(playing ? "setPlaying:true" : "setPlaying:false");
    }
    bool selectQueueItem(const std::string& itemId) override {
        if (!record("select:" + itemId)) return false;
        selects.push_back(itemId);
        room_.expectActiveItemId(itemId);
        return true;
    }
    bool rerollRandomItem(const std::string& itemId) override { return record("reroll:" + itemId); }
    bool setQueueItemSpeed(const std::string& itemId, double) override { return record("speed:" + itemId); }
    void pushState(const PlaybackPush& push) override {
        pushes.push_back(push);
        if (onPush) onPush(push);
    }

    std::vector<std::string> sent;
    std::vector<std::string> selects;
    std::vector<PlaybackPush> pushes;
    std::function<void(const PlaybackPush&)> onPush;
    // False as while no connection takes a request: nothing goes out, the
    // requests are only counted as refused.
    bool sendable = true;
    int refused = 0;

private:
    bool record(std::string request) {
        if (!sendable) {
            ++refused;
            return false;
        }
        sent.push_back(std::move(request));
        return true;
    }

    RoomNotifier& room_;
};

// --- queue items -------------------------------------------------------------------

inline protocol::QueueItem uploadItem(const std::string& id, const std::string& sha = "",
                                      std::int64_t durationMs = 0) {
    protocol::UploadTrack track;
    track.id = "t-" + id;
    track.title = "Track " + id;
    track.blobSha = sha.empty() ? "sha" + id + "0000000" : sha;
    if (durationMs > 0) track.durationMs = durationMs;
    protocol::QueueItem item;
    item.id = id;
    item.track = protocol::Track(track);
    return item;
}

inline protocol::QueueItem videoItem(const std::string& id, const std::string& videoId) {
    protocol::YouTubeTrack track;
    track.id = "t-" + id;
    track.title = "Video " + id;
    track.youtubeVideoId = videoId;
    protocol::QueueItem item;
    item.id = id;
    item.track = protocol::Track(track);
    return item;
}

inline protocol::QueueItem spotifyItem(const std::string& id, const std::string& uri) {
    protocol::SpotifyTrack track;
    track.id = "t-" + id;
    track.title = "Song " + id;
    track.spotifyUri = uri;
    protocol::QueueItem item;
    item.id = id;
    item.track = protocol::Track(track);
    return item;
}

inline protocol::QueueItem appleMusicItem(const std::string& id, const std::string& songId) {
    protocol::AppleMusicTrack track;
    track.id = "t-" + id;
    track.title = "Apple";
    track.appleMusicSongId = songId;
    protocol::QueueItem item;
    item.id = id;
    item.track = protocol::Track(track);
    return item;
}

inline protocol::QueueItem spacerItem(const std::string& id, std::int64_t durationMs,
                                      std::optional<protocol::SpacerMode> mode = protocol::SpacerMode::silent,
                                      std::int64_t beeps = 0) {
    protocol::QueueItem item;
    item.id = id;
    item.kind = protocol::QueueItemKind::spacer;
    protocol::QueueItemSpacer spacer;
    spacer.durationMs = durationMs;
    spacer.mode = mode;
    if (beeps > 0) spacer.countInBeeps = beeps;
    item.spacer = spacer;
    return item;
}

// A page's report: ready, playing or not, at a position of a video this long.
inline RemoteDriverState pageReport(bool playing, std::int64_t positionMs, std::int64_t durationMs) {
    RemoteDriverState report;
    report.ready = true;
    report.playing = playing;
    report.positionMs = positionMs;
    report.durationMs = durationMs;
    return report;
}

struct PlayerHarness {
    FakeClock clock;
    RoomNotifier room{clock};
    RoomPlaybackNotifier roomPlayback;
    PlaybackCommandNotifier commandEvents;
    FakePlaybackCommands commands{room};
    FakeRemoteDriver video;
    FakeRemoteDriver appleMusic;
    FakeResolver resolver;
    FakeBlobCache cache;
    FakeAudioDeckFactory decks;
    std::shared_ptr<FakeBeeps> beeps = std::make_shared<FakeBeeps>(clock);
    FakeFiller* filler = nullptr;
    FakeClap* clap = nullptr;
    std::string connId = "conn-me";
    bool appleMusicConfigured = false;
    // The session dropped and is joining its room again.
    bool rejoining = false;
    std::unique_ptr<PlayerController> player;

    PlayerHarness() {
        decks.autoOpenDurationMs = 180'000;
        // Decks play in virtual time and end on their own, as the engine does.
        decks.clock = &clock;
    }

    void build() {
        PlayerController::Dependencies d{clock,
                                         room,
                                         roomPlayback,
                                         commandEvents,
                                         commands,
                                         [this] { return std::optional<std::string>(connId); },
                                         [] { return QStringLiteral("http://server.test"); },
                                         [this] { return appleMusicConfigured; },
                                         decks.factory(),
                                         video,
                                         appleMusic,
                                         resolver,
                                         &cache,
                                         {},
                                         {},
                                         nullptr,
                                         {},
                                         [this] { return rejoining; }};
        d.fillerFactory = [this]() -> std::unique_ptr<FillerEngine> {
            auto made = std::make_unique<FakeFiller>();
            filler = made.get();
            return made;
        };
        d.clapFactory = [this](ClapCallbacks callbacks) -> std::unique_ptr<ClapListener> {
            auto made = std::make_unique<FakeClap>(std::move(callbacks));
            clap = made.get();
            return made;
        };
        d.beeps = beeps;
        d.random = [](std::size_t) { return std::size_t{0}; };
        player = std::make_unique<PlayerController>(std::move(d));
        clock.advance(0);
    }

    // A room with these items; the first is active unless told otherwise.
    static protocol::Room makeRoom(std::vector<protocol::QueueItem> queue, std::optional<std::string> active,
                                   protocol::PlaybackMode mode = protocol::PlaybackMode::playAll,
                                   bool playing = true, std::string master = "conn-me") {
        protocol::Room r;
        r.id = "room";
        r.masterConnId = std::move(master);
        r.queue = std::move(queue);
        r.activeItemId = std::move(active);
        r.playbackMode = mode;
        r.playing = playing;
        return r;
    }
    void setRoom(protocol::Room r) { room.apply(std::move(r)); }
    // The Apple Music page is up (or not) before the player starts.
    void appleMusicPage(bool configured, bool ready) {
        appleMusicConfigured = configured;
        RemoteDriverState report;
        report.ready = ready;
        appleMusic.report(report);
    }
    // The network drops: the session clears the room while it rejoins.
    void dropRoom() {
        rejoining = true;
        room.clear();
    }
    // The session has joined again and the server sends the room.
    void rejoin(protocol::Room r) {
        rejoining = false;
        room.apply(std::move(r));
    }
    // The server confirms a select: the same room with a new active item.
    void confirmActive(const std::string& id) {
        protocol::Room r = *room.value();
        r.activeItemId = id;
        room.apply(std::move(r));
    }

    const PlayerState& state() const { return player->state(); }
    // The player's own deck (the next upload may be open ahead on another).
    FakeAudioDeck& deck() const { return *static_cast<FakeAudioDeck*>(player->uploadDeck()); }
};

}  // namespace korvanta::testing
