#pragma once

#include "audio/fade_controller.h"
#include "audio/fade_math.h"
#include "audio/mirror_sync.h"
#include "audio/player_seams.h"
#include "audio/player_state.h"
#include "audio/spacer_runner.h"
#include "audio/standby_deck.h"
#include "audio/transition_fader.h"
#include "core/notifier.h"
#include "platform/audio_deck.h"
#include "platform/clock.h"
#include "protocol/expected_field.h"
#include "state/session_notifiers.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace korvanta {

class RoomNotifier;
class BeepPlayer;

// Where a load starts: a device taking over the master role joins the room's
// music where the room is, and plays only if the room does.
struct PlayerLoadStart {
    std::optional<bool> playing;
    std::int64_t atMs = 0;
    // The master role moved to this device inside the room.
    bool takenOver = false;
};

// The playback engine. On the room's master device it plays the active
// queue item (uploads on its own deck, streaming tracks through the browser
// players, gaps with count-ins and filler), advances by the play mode and
// reports to the room every second. Every other device mirrors the master's
// report and turns transport actions into commands the server relays.
class PlayerController final : public Notifier,
                               private SpacerRunner::Host,
                               private FadeController::Host,
                               private MirrorSync::Host {
    Q_OBJECT
public:
    struct Dependencies {
        Clock& clock;
        RoomNotifier& room;
        RoomPlaybackNotifier& roomPlayback;
        PlaybackCommandNotifier& playbackCommand;
        PlaybackCommands& commands;
        // This session's connection id (absent while not welcomed).
        std::function<std::optional<std::string>()> connId;
        // The server's HTTP base for blob URLs.
        std::function<QString()> httpBase;
        // Whether the server is set up to play Apple Music (absent counts as no).
        std::function<bool()> appleMusicConfigured;
        AudioDeckFactory deckFactory;
        RemoteDriver& video;
        RemoteDriver& appleMusic;
        VideoResolver& resolver;
        BlobCache* cache = nullptr;
        // Made on first use; null means no filler music.
        std::function<std::unique_ptr<FillerEngine>()> fillerFactory;
        // Made on first use; null means no microphone.
        std::function<std::unique_ptr<ClapListener>(ClapCallbacks)> clapFactory;
        // The count-in beep; null gives a deck playing the built-in tone.
        std::shared_ptr<BeepPlayer> beeps;
        // Picks uniformly from [0, n); null uses a fresh random device.
        std::function<std::size_t(std::size_t)> random;
        // True while a dropped session is about to join its room again;
        // null counts as never.
        std::function<bool()> rejoiningRoom = {};
    };

    explicit PlayerController(Dependencies dependencies, QObject* parent = nullptr);
    ~PlayerController() override;

    const PlayerState& state() const { return state_; }
    bool isMaster() const { return isMaster_; }
    // What is left of the running gap's countdown (the filler reads it).
    std::int64_t spacerRemainingMs() const { return spacer_.remainingMs(); }
    // The volume the item's fade last set (1.0 outside a fade).
    double fadeVolume() const { return fade_.volume(); }
    // The last advance found nothing after the current item.
    bool atEndOfQueue() const { return endOfQueue_; }
    // The room the music follows: the joined one, or while a dropped master
    // rejoins, the last one known (a gap's filler reads it).
    std::shared_ptr<const protocol::Room> musicRoom() const { return playbackRoom(); }
    // On another device, where the master's music is at this moment: the
    // state's position stands between the mirror's ticks, and a view draws
    // this one instead. None on the master (its deck's reports are as fresh
    // as a view draws) or while nothing moves the mirrored position.
    std::optional<std::int64_t> mirroredPositionNowMs();
    // The deck the current upload plays on (the next one may be open ahead
    // on another).
    AudioDeck* uploadDeck() const { return deck_.get(); }

    // --- transport (any device) -------------------------------------------
    QCoro::Task<> play();
    QCoro::Task<> pause();
    QCoro::Task<> togglePlayPause();
    QCoro::Task<> seek(std::int64_t positionMs);
    QCoro::Task<> next();
    void prev() { stepQueue(-1); }
    void stepQueue(int delta);
    QCoro::Task<> setSpeed(double speed);
    void commitSpeed(double speed);
    QCoro::Task<> resetSpeed();
    void toggleSpacerHold() { spacer_.toggleHold(); }
    void holdSpacerCountdown() { spacer_.hold(); }
    void resumeSpacerCountdown() { spacer_.resumeHold(); }
    void clearError();

    // Sign-out: every source this device plays falls silent while the
    // session can still reach the player pages; the room's clearing that
    // follows returns the state to idle.
    void silence();

    // Stops everything in a fixed order; the destructor calls it.
    void dispose();

    // How long the open of an upload may take, and a video start.
    static constexpr std::int64_t kLoadTimeoutMs = 15'000;
    // An upload taking playing music over opens where the room's music is
    // as the open starts; one whose open took longer than this left the
    // music so far behind the room that it moves on to where the room is
    // by then (a second read of the file, and a later first sound).
    static constexpr std::int64_t kOpenBehindMs = 250;
    static constexpr std::int64_t kRemoteStartTimeoutMs = 15'000;
    static constexpr std::int64_t kPushIntervalMs = 1'000;
    static constexpr std::int64_t kMirrorTickMs = MirrorSync::kTickMs;
    // How long a value the user just asked for outweighs the reports.
    static constexpr std::int64_t kExpectHoldMs = protocol::ExpectedField<bool>::kDefaultHoldMs;
    static constexpr std::int64_t kSpacerTickMs = SpacerRunner::kTickMs;
    static constexpr std::int64_t kStallWindowMs = 9'000;
    // How long a room naming the item an advance left is taken as older than
    // the advance's select.
    static constexpr std::int64_t kPendingAdvanceMs = 30'000;
    // The same uploads are handed to the cache again after this long.
    static constexpr std::int64_t kPrefetchAgainMs = 30'000;
    // How often a rejoin in progress is checked for having been given up.
    static constexpr std::int64_t kRejoinWatchMs = 500;

private:
    using Room = protocol::Room;
    using RoomPtr = std::shared_ptr<const Room>;
    using QueueItem = protocol::QueueItem;

    void setState(PlayerState next);
    // Copies the state, changes the copy and replaces the state with it.
    void update(const std::function<void(PlayerState&)>& change);
    std::int64_t now() const { return clock_.nowMs(); }
    RoomPtr room() const;
    // The room the music follows: the joined room, or while a dropped session
    // rejoins it as master, the last one it knew (the music and its fade go
    // on through that gap).
    RoomPtr playbackRoom() const;

    // --- roles and listeners (player_controller.cpp) -------------------------
    void start();
    // Makes `deck` (or a fresh one) the upload deck and listens to it.
    void attachDeck(std::unique_ptr<AudioDeck> deck = nullptr);
    void detachDeck();
    void stopDeck();
    void onRoomNotifierChanged();
    void onRoomChanged(RoomPtr previous, RoomPtr next);
    // While the session rejoins: notices a rejoin given up without a room.
    void watchRejoin();
    void onDeckPosition(qint64 positionMs);
    void onDeckDuration(qint64 durationMs);
    void onDeckPlaying(bool playing);
    void onDeckCompleted();
    void onDeckFailed(const QString& message);
    void onVideoChanged();
    void onAppleMusicChanged();
    static QCoro::Task<> playMaster(QPointer<PlayerController> self);

    // --- loading (player_loading.cpp) ------------------------------------------
    using LoadStart = PlayerLoadStart;
    static QCoro::Task<> syncToActive(QPointer<PlayerController> self, RoomPtr room, LoadStart start = {});
    // `start.playing` is whether the outgoing item was playing when the
    // switch began; unset reads the state now.
    static QCoro::Task<> loadItem(QPointer<PlayerController> self, QueueItem item, LoadStart start = {});
    static QCoro::Task<> loadUpload(QPointer<PlayerController> self, QueueItem item, std::uint64_t gen,
                                    bool wasPlaying, std::int64_t startAtMs);
    static QCoro::Task<> loadVideo(QPointer<PlayerController> self, QueueItem item, std::uint64_t gen,
                                   std::int64_t startAtMs);
    static QCoro::Task<> loadAppleMusic(QPointer<PlayerController> self, QueueItem item, std::uint64_t gen,
                                        std::int64_t startAtMs);
    static QCoro::Task<> startResolvedVideo(QPointer<PlayerController> self, QueueItem item,
                                            std::uint64_t gen, std::optional<std::string> videoId,
                                            std::string title, std::int64_t startAtMs);
    void loadSpacer(const QueueItem& item, bool wasPlaying, std::int64_t startAtMs);
    // Where an upload's file is read from: the cache, else the server.
    QString uploadSource(const protocol::UploadTrack& upload) const;
    QString streamSource(const protocol::UploadTrack& upload) const;
    QString httpBase() const;
    // Starts the upload opened ahead for `item`, if there is one; false when
    // the file has to be opened now.
    bool startFromStandby(const QueueItem& item, bool wasPlaying);
    // Keeps the next linear upload open ahead while an upload plays on the
    // master, and nothing otherwise.
    void refreshStandby();
    // The master role came to this device: what mirroring recorded is what
    // the room plays, not what this device's deck holds.
    LoadStart takeOverMaster(const Room& room);
    // The role went elsewhere: silence this device and drop its pending work.
    void handOverMaster();
    void mirrorActive(const QueueItem& active);
    void resetToIdle();
    PlayerState idleState() const;
    PlayerState remoteState(const QueueItem& item, PlaybackSupport support) const;
    void finishVideoStart(const QueueItem& item, bool ok);
    // The video page's own start calls, made without taking their report
    // for a start of the item being loaded.
    void prepareVideoStart();
    void cancelVideoStart();
    void armRemoteStartTimeout(const std::string& itemId);
    bool shouldSoftFadeOutgoing(const QueueItem& next) const;
    void retireDeckToFader();
    // Asks the cache for the queue's uploads, and the standby deck for the
    // next one, unless the file that plays now still opens: those downloads
    // would share the line and the server with it, and the music (a
    // successor's first sound) waits for that one file only. Both are asked
    // again once it has opened.
    void prefetchQueue(const Room& room);
    void prefetchPlayingQueue();
    void maybeCueNextVideo(const Room& room);
    static QCoro::Task<> cueNext(QPointer<PlayerController> self, QueueItem item);
    void resetStallTracking();
    // A load still counts while nothing newer started and the role is ours.
    bool isCurrentLoad(std::uint64_t gen) const { return gen == loadGeneration_ && isMaster_ && !disposed_; }

    // --- advance (player_advance.cpp) --------------------------------------------
    void advanceForCurrentMode();
    // Moves the room (or, while it rejoins, this device) on to `itemId`.
    void advanceTo(const std::string& itemId);
    void advanceLinear(const Room& room, bool wrap);
    void advanceLinearOrRepeatLast(const Room& room);
    void advanceRandom(const Room& room, bool repeat);
    void restartCurrentInPlace(bool play);
    void ensurePlayingIntent();
    void syncTransport(const RoomPtr& previous, const RoomPtr& next);
    void maybeAutoStartOnQueueGrowth(const RoomPtr& previous, const RoomPtr& next);
    std::optional<QueueItem> upcomingLinearItem(const Room& room) const;
    std::optional<QueueItem> upcomingLinearSpacer(const Room& room) const;

    // --- push, stall, mirror, commands (player_sync.cpp) ---------------------------
    void pushState();
    void ensureStatePushTimer();
    void stopStatePushTimer();
    void checkRemoteStall();
    void retryRemotePlay(PlaybackSupport support);
    std::optional<std::string> degradedContext() const;
    void onRoomPlaybackChanged();
    void onPlaybackCommand();

    // --- fades and speed (player_fades.cpp) ----------------------------------------
    void applyUploadFade(std::int64_t positionMs);
    void applyRemoteFade(bool playing, std::int64_t positionMs, RemoteDriver& driver, PlaybackSupport support,
                         bool wasPlaying);
    QCoro::Task<> maybeApplySpeedFromQueueItem(QueueItem item);

    // --- what the gaps need of the player ----------------------------------------------
    const PlayerState& shownState() const override { return state_; }
    void changeState(const std::function<void(PlayerState&)>& change) override { update(change); }
    bool playsHere() const override { return isMaster_; }
    void reportState() override { pushState(); }
    void advanceQueue() override { advanceForCurrentMode(); }
    std::optional<QueueItem> upcomingGap() const override;
    // --- what the mirror needs of the player ---------------------------------------------
    void showState(PlayerState next) override { setState(std::move(next)); }
    bool resolvePlaying(bool reported) override { return expectedPlaying_.resolve(reported, now()); }
    std::int64_t resolvePosition(std::int64_t reported) override {
        return expectedPosition_.resolve(reported, now());
    }
    std::shared_ptr<const RoomPlaybackSnapshot> lastReport() const override {
        return d_.roomPlayback.value();
    }
    // --- what the fade needs of the player -----------------------------------------------
    std::shared_ptr<const protocol::Room> fadeRoom() const override { return playbackRoom(); }
    void driveLeadIn(std::int64_t remainingMs, double level) override {
        spacer_.driveLeadIn(remainingMs, level);
    }

    Dependencies d_;
    Clock& clock_;
    PlayerState state_;
    bool disposed_ = false;
    bool started_ = false;

    std::unique_ptr<AudioDeck> deck_;
    // True while the deck opens a source: a completion then belongs to the
    // file being replaced.
    bool deckOpening_ = false;
    // Where the user moved the track while its file still opened: the deck
    // cannot seek yet, so the load starts there.
    std::optional<std::int64_t> seekWhileOpening_;
    // A load that takes the music over from another device, and when its
    // start position was where the room was: the music went on while the
    // file or the page opened, and the start goes on with it.
    struct CatchUp {
        std::uint64_t gen = 0;
        std::int64_t asOfMs = 0;
    };
    std::optional<CatchUp> catchUp_;
    // Where load `gen` starts now: `atMs`, moved on by the time its open
    // took when it takes playing music over, never past the item's end.
    std::int64_t caughtUpStart(std::uint64_t gen, std::int64_t atMs, double speed,
                               std::optional<std::int64_t> lengthMs) const;
    TransitionFader fader_;
    StandbyDeck standby_;
    SpacerRunner spacer_;
    FadeController fade_{*this};
    MirrorSync mirror_{clock_, *this};

    RoomPtr lastRoom_;
    // The last room this device was in (kept through a rejoin).
    RoomPtr knownRoom_;
    // The room this device was last in, kept while it is out of it.
    std::optional<std::string> lastRoomId_;
    // The session dropped and rejoins; this device plays on as master, or
    // as a mirror keeps showing the music.
    bool rejoining_ = false;
    // The last advance this master made, until a room shows its choice: a
    // room the server sent before it took the select still names the item
    // that ended, and must not start that item again.
    struct PendingAdvance {
        std::optional<std::string> from;
        std::string to;
        std::int64_t atMs = 0;
    };
    std::optional<PendingAdvance> pendingAdvance_;
    // An advance made while rejoining waits to be sent.
    bool selectOnReturn_ = false;
    // The item whose source is open on the upload deck (a paused former
    // master's deck still holds it); cleared when the deck lets it go.
    std::optional<std::string> deckItemId_;
    std::shared_ptr<const RoomPlaybackSnapshot> lastSnapshot_;
    RemoteDriverState lastVideo_;
    bool haveVideo_ = false;
    // Set while the controller itself readies or drops a video start: the
    // page's report then still holds the last video's place and length,
    // which are nothing of the item being loaded.
    bool ownVideoStartCall_ = false;
    // A streaming item loaded but not started here: no video was found for
    // it, or the master role came to this device while the room was paused.
    // The page still holds whatever played before, so its reports, its end
    // and a resume are not this item's; play starts the item instead.
    // Cleared by the next load.
    std::optional<std::string> pageLacksItemId_;
    RemoteDriverState lastAppleMusic_;
    bool haveAppleMusic_ = false;
    TimerHandle firstRoomTimer_;
    TimerHandle rejoinWatch_;

    std::optional<std::string> loadedItemId_;
    std::optional<std::string> loadedTrackKey_;
    std::optional<std::string> rerollPendingItemId_;
    TimerHandle statePushTimer_;
    bool isMaster_ = false;
    std::uint64_t loadGeneration_ = 0;
    std::int64_t stallLastPositionMs_ = -1;
    std::int64_t stallLastProgressAtMs_ = 0;
    bool stallTracking_ = false;
    bool stalled_ = false;
    bool endOfQueue_ = false;
    std::vector<std::string> playedIds_;
    protocol::ExpectedField<std::int64_t> expectedPosition_ = protocol::expectedPosition();
    protocol::ExpectedField<bool> expectedPlaying_;
    protocol::ExpectedField<bool> expectedPlaylistPlaying_;
    protocol::ExpectedField<double> expectedSpeed_ = protocol::expectedSpeed();
    std::optional<std::string> lastCuedKey_;
    // What the cache was last asked to fetch.
    struct Prefetched {
        QStringList shas;
        QString base;
        std::int64_t atMs = 0;
    };
    std::optional<Prefetched> prefetched_;
    TimerHandle remoteStartTimeout_;
};

// The key of what an item plays: its track's library id; absent for a gap.
std::optional<std::string> trackKeyOf(const protocol::QueueItem& item);

}  // namespace korvanta
