// Bringing the player in line with the room's active item: loading it on
// the master, rebuilding the shown state from the master's report elsewhere.

#include "audio/audio_cache.h"
#include "audio/load_decision.h"
#include "audio/player_controller.h"
#include "core/completion.h"
#include "core/embedded_name.h"
#include "core/logging.h"
#include "state/room_notifier.h"

#include <QDebug>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

namespace korvanta {

namespace {

// The failure of an upload's open, in the player's words: what went wrong
// (never where the file was read from) and what the user can do.
std::string loadFailureText(std::string reason) {
    if (reason.empty()) reason = "the file could not be opened.";
    if (reason.back() != '.') reason += '.';
    return "Could not load audio: " + reason +
           " Press play to try again; if it fails again, check that the server is running.";
}

}  // namespace

namespace {

const protocol::QueueItem* resolveActive(const protocol::Room* room) {
    if (!room || !room->activeItemId) return nullptr;
    for (const auto& item : room->queue) {
        if (item.id == *room->activeItemId) return &item;
    }
    return nullptr;
}

bool isRemoteTrack(const protocol::QueueItem& item) {
    return item.track && !item.track->is<protocol::UploadTrack>();
}

std::string noVideoText(const std::string& title) {
    return "No YouTube equivalent found for \"" + embeddedName(title).toStdString() +
           "\". Try a different track.";
}

using OpenOutcome = std::variant<std::optional<std::int64_t>, std::string>;

// Runs the deck's open into a completion that a time-out may also settle.
QCoro::Task<> openInto(AudioDeck* deck, QString source, std::int64_t startAtMs,
                       std::shared_ptr<Completion<OpenOutcome>> done) {
    try {
        auto open = deck->open(std::move(source), startAtMs);
        auto duration = co_await open;
        done->complete(duration);
    } catch (const std::exception& e) {
        done->complete(std::string(e.what()));
    }
}

}  // namespace

PlayerState PlayerController::remoteState(const QueueItem& item, PlaybackSupport support) const {
    PlayerState s;
    s.item = item;
    s.support = support;
    s.loading = true;
    s.playing = true;
    s.playlistPlaying = true;
    s.speed = item.effectiveSpeed();
    return s;
}

void PlayerController::resetStallTracking() {
    // A fresh item starts a fresh stall watch; the last item's stall must
    // not count against it.
    stalled_ = false;
    stallTracking_ = false;
    stallLastPositionMs_ = -1;
    stallLastProgressAtMs_ = 0;
}

void PlayerController::resetToIdle() {
    setState(idleState());
}

PlayerState PlayerController::idleState() const {
    PlayerState idle;
    // In a room the room's flag still stands; out of one it is the idle value.
    if (room()) idle.playlistPlaying = state_.playlistPlaying;
    return idle;
}

QCoro::Task<> PlayerController::syncToActive(QPointer<PlayerController> self, RoomPtr room, LoadStart start) {
    const QueueItem* activePtr = resolveActive(room.get());
    if (!activePtr) {
        self->rerollPendingItemId_.reset();
        // A load still awaiting has nothing to play any more.
        ++self->loadGeneration_;
        // A former master let its item go when the role left it, but still
        // shows it: the state goes back to idle all the same.
        if (!self->loadedItemId_ && self->state_ == self->idleState()) co_return;
        self->loadedItemId_.reset();
        self->loadedTrackKey_.reset();
        self->expectedPosition_.clear();
        self->expectedPlaying_.clear();
        self->spacer_.stopCountdown();
        self->spacer_.stopClapWait();
        self->spacer_.stopFiller();
        self->remoteStartTimeout_.cancel();
        self->stopDeck();
        if (self->isMaster_) {
            if (self->state_.support == PlaybackSupport::youtubeRemote) self->d_.video.pause();
            if (self->state_.support == PlaybackSupport::appleMusicRemote) self->d_.appleMusic.pause();
        }
        self->mirror_.stop();
        self->resetToIdle();
        co_return;
    }
    const QueueItem active = *activePtr;
    // The server settles an advance once it sends its choice, or anything but
    // the item it left (somebody moved the room on).
    if (self->pendingAdvance_ && self->room()) {
        const auto& server = self->d_.room.serverActiveItemId();
        if (server && *server != self->pendingAdvance_->from) self->pendingAdvance_.reset();
    }
    const bool rerollPending = self->rerollPendingItemId_ && *self->rerollPendingItemId_ == active.id;
    if (audio::decideLoad(active.id, trackKeyOf(active), self->loadedItemId_, self->loadedTrackKey_,
                          self->rerollPendingItemId_) == audio::LoadDecision::keep) {
        auto speed = self->maybeApplySpeedFromQueueItem(active);
        co_await speed;
        if (!self) co_return;
        if (const RoomPtr current = self->room()) self->maybeCueNextVideo(*current);
        co_return;
    }
    if (self->isMaster_ && self->pendingAdvance_) {
        const PendingAdvance& advance = *self->pendingAdvance_;
        const bool older = active.id == advance.from && self->loadedItemId_ == advance.to &&
                           self->now() - advance.atMs < kPendingAdvanceMs;
        // A room sent before the server took the advance: the music stays on
        // what it moved to.
        if (older) co_return;
    }
    if (rerollPending) self->rerollPendingItemId_.reset();
    self->expectedPosition_.clear();
    self->expectedPlaying_.clear();
    self->spacer_.stopCountdown();
    self->spacer_.stopClapWait();

    if (FillerEngine* filler = self->spacer_.currentFiller()) {
        if (filler->isActive() && filler->phase() == FillerPhase::spacer && self->state_.playing &&
            !active.spacer) {
            filler->beginTailOut();
        }
        if (filler->phase() != FillerPhase::tailOut) {
            const bool keepLeadIn = filler->phase() == FillerPhase::leadIn && active.spacer &&
                                    filler->leadInItemId() == active.id;
            if (!keepLeadIn) filler->stop();
        }
    }

    if (!self->isMaster_) {
        self->mirrorActive(active);
        co_return;
    }

    // The next item plays on the video page too (which replaces what it
    // plays): a video, a Spotify track, or an Apple Music song that falls
    // back to its video; a song the Apple Music page plays is another source.
    const bool appleDirect = active.track && active.track->is<protocol::AppleMusicTrack>() &&
                             self->d_.appleMusicConfigured && self->d_.appleMusicConfigured() &&
                             self->d_.appleMusic.state().ready;
    const bool remoteNext = isRemoteTrack(active) && !appleDirect;
    const bool softFade = self->shouldSoftFadeOutgoing(active);
    // Taken before the outgoing page is paused: a driver shows its pause at
    // once, and the next item would then load as if the user had paused.
    if (!start.playing) start.playing = self->state_.playing;
    if (self->state_.support == PlaybackSupport::uploaded && softFade && self->deck_ &&
        !self->deck_->hasCompleted()) {
        self->retireDeckToFader();
    }
    if (self->state_.support == PlaybackSupport::youtubeRemote && !remoteNext) {
        if (softFade) {
            self->d_.video.fadeOutAndPause();
        } else {
            self->d_.video.pause();
        }
    }
    if (self->state_.support == PlaybackSupport::appleMusicRemote &&
        !(active.track && active.track->is<protocol::AppleMusicTrack>())) {
        if (softFade) {
            self->d_.appleMusic.fadeOutAndPause();
        } else {
            self->d_.appleMusic.pause();
        }
    }
    auto load = loadItem(self, active, start);
    co_await load;
    if (!self) co_return;
    if (const RoomPtr current = self->room()) self->maybeCueNextVideo(*current);
    self->pushState();
}

void PlayerController::mirrorActive(const QueueItem& active) {
    loadedItemId_ = active.id;
    loadedTrackKey_ = trackKeyOf(active);
    // A speed asked for the item before is not this one's.
    expectedSpeed_.clear();
    mirror_.show(active, d_.roomPlayback.value());
}

bool PlayerController::shouldSoftFadeOutgoing(const QueueItem& next) const {
    if (!isMaster_ || !state_.playing || fade_.advanced()) return false;
    return next.id != loadedItemId_ || trackKeyOf(next) != loadedTrackKey_;
}

void PlayerController::retireDeckToFader() {
    detachDeck();
    fader_.retire(std::move(deck_));
    attachDeck();
}

QCoro::Task<> PlayerController::loadItem(QPointer<PlayerController> self, QueueItem item, LoadStart start) {
    const std::uint64_t gen = ++self->loadGeneration_;
    const bool wasPlaying = start.playing.value_or(self->state_.playing);
    const std::int64_t at = std::max<std::int64_t>(0, start.atMs);
    self->catchUp_.reset();
    if (start.takenOver && wasPlaying && at > 0) self->catchUp_ = CatchUp{gen, self->now()};
    self->endOfQueue_ = false;
    self->loadedItemId_ = item.id;
    self->loadedTrackKey_ = trackKeyOf(item);
    self->pageLacksItemId_.reset();
    self->spacer_.forgetLeadIn();
    self->expectedSpeed_.clear();
    self->lastCuedKey_.reset();
    self->remoteStartTimeout_.cancel();
    self->resetStallTracking();

    if (!item.track) {
        if (item.spacer || item.kind == protocol::QueueItemKind::spacer) {
            self->loadSpacer(item, wasPlaying, at);
        } else {
            self->stopDeck();
            PlayerState s;
            s.item = item;
            s.support = PlaybackSupport::unsupported;
            s.speed = self->state_.speed;
            self->setState(std::move(s));
        }
        co_return;
    }
    const protocol::Track& track = *item.track;
    // A page plays what it is given, so nothing is given to it while the
    // music stands: the role came here while nothing sounded, or the room
    // was paused on an item and another one came up (the song or round that
    // played was taken out of the queue, a row was picked). The item waits
    // where the room has it; play starts it there.
    const RoomPtr current = self->playbackRoom();
    const bool pausedOnItem = self->state_.item && (!current || !current->playing);
    const bool waits = !wasPlaying && (start.takenOver || pausedOnItem);
    if (waits && !track.is<protocol::UploadTrack>()) {
        const bool apple = track.is<protocol::AppleMusicTrack>() && self->d_.appleMusicConfigured &&
                           self->d_.appleMusicConfigured() && self->d_.appleMusic.state().ready;
        const bool sameItem = self->state_.item && self->state_.item->id == item.id;
        const std::optional<std::int64_t> durationMs = sameItem ? self->state_.durationMs : std::nullopt;
        self->stopDeck();
        self->fade_.resetForItem();
        PlayerState waiting = self->remoteState(
            item, apple ? PlaybackSupport::appleMusicRemote : PlaybackSupport::youtubeRemote);
        waiting.loading = false;
        waiting.playing = false;
        waiting.positionMs = at;
        waiting.durationMs = durationMs;
        self->setState(std::move(waiting));
        self->pageLacksItemId_ = item.id;
        co_return;
    }
    if (track.is<protocol::UploadTrack>()) {
        auto load = loadUpload(self, item, gen, wasPlaying, at);
        co_await load;
    } else if (track.is<protocol::YouTubeTrack>()) {
        auto load = loadVideo(self, item, gen, at);
        co_await load;
    } else if (track.is<protocol::SpotifyTrack>()) {
        self->stopDeck();
        self->fade_.resetForItem();
        self->setState(self->remoteState(item, PlaybackSupport::youtubeRemote));
        self->prepareVideoStart();
        auto resolve = self->d_.resolver.spotify(*track.as<protocol::SpotifyTrack>());
        std::optional<std::string> videoId = co_await resolve;
        if (!self || !self->isCurrentLoad(gen)) co_return;
        auto begin = startResolvedVideo(self, item, gen, std::move(videoId), track->title, at);
        co_await begin;
    } else {
        auto load = loadAppleMusic(self, item, gen, at);
        co_await load;
    }
}

QCoro::Task<> PlayerController::loadVideo(QPointer<PlayerController> self, QueueItem item, std::uint64_t gen,
                                          std::int64_t startAtMs) {
    self->stopDeck();
    self->fade_.resetForItem();
    self->setState(self->remoteState(item, PlaybackSupport::youtubeRemote));
    const std::string videoId = item.track->as<protocol::YouTubeTrack>()->youtubeVideoId;
    auto start = self->d_.video.play(videoId);
    const bool ok = co_await start;
    if (!self || !self->isCurrentLoad(gen)) co_return;
    const double rate = item.effectiveSpeed();
    if (ok && std::abs(rate - 1.0) > 0.001) self->d_.video.setPlaybackRate(rate);
    if (ok && startAtMs > 0)
        self->d_.video.seek(self->caughtUpStart(gen, startAtMs, rate, ownLengthOf(item)));
    self->finishVideoStart(item, ok);
}

QCoro::Task<> PlayerController::loadAppleMusic(QPointer<PlayerController> self, QueueItem item,
                                               std::uint64_t gen, std::int64_t startAtMs) {
    const auto& track = *item.track->as<protocol::AppleMusicTrack>();
    const double rate = item.effectiveSpeed();
    const bool configured = self->d_.appleMusicConfigured && self->d_.appleMusicConfigured();
    if (configured && self->d_.appleMusic.state().ready) {
        self->stopDeck();
        self->fade_.resetForItem();
        self->setState(self->remoteState(item, PlaybackSupport::appleMusicRemote));
        auto start = self->d_.appleMusic.play(track.appleMusicSongId);
        const bool ok = co_await start;
        if (!self || !self->isCurrentLoad(gen)) co_return;
        if (ok) {
            if (std::abs(rate - 1.0) > 0.001) self->d_.appleMusic.setPlaybackRate(rate);
            if (startAtMs > 0)
                self->d_.appleMusic.seek(self->caughtUpStart(gen, startAtMs, rate, ownLengthOf(item)));
            // A faded previous item may have left the page silent.
            self->d_.appleMusic.setVolume(1.0);
            // The state already shows the start as playing; a pause pressed
            // while the page answered stands.
            self->update([](PlayerState& s) {
                s.loading = false;
                s.error.reset();
            });
            co_return;
        }
    }
    // Through the video site instead.
    self->stopDeck();
    self->d_.appleMusic.pause();
    self->fade_.resetForItem();
    self->setState(self->remoteState(item, PlaybackSupport::youtubeRemote));
    self->prepareVideoStart();
    auto resolve = self->d_.resolver.appleMusic(track);
    std::optional<std::string> videoId = co_await resolve;
    if (!self || !self->isCurrentLoad(gen)) co_return;
    auto begin = startResolvedVideo(self, item, gen, std::move(videoId), track.title, startAtMs);
    co_await begin;
}

QCoro::Task<> PlayerController::startResolvedVideo(QPointer<PlayerController> self, QueueItem item,
                                                   std::uint64_t gen, std::optional<std::string> videoId,
                                                   std::string title, std::int64_t startAtMs) {
    if (!videoId) {
        self->cancelVideoStart();
        self->pageLacksItemId_ = item.id;
        self->update([&](PlayerState& s) {
            s.loading = false;
            s.playing = false;
            s.error = noVideoText(title);
        });
        co_return;
    }
    auto start = self->d_.video.play(*videoId);
    const bool ok = co_await start;
    if (!self || !self->isCurrentLoad(gen)) co_return;
    const double rate = item.effectiveSpeed();
    if (ok && std::abs(rate - 1.0) > 0.001) self->d_.video.setPlaybackRate(rate);
    if (ok && startAtMs > 0)
        self->d_.video.seek(self->caughtUpStart(gen, startAtMs, rate, ownLengthOf(item)));
    self->finishVideoStart(item, ok);
}

void PlayerController::prepareVideoStart() {
    const QScopedValueRollback own(ownVideoStartCall_, true);
    d_.video.prepareStart();
}

void PlayerController::cancelVideoStart() {
    const QScopedValueRollback own(ownVideoStartCall_, true);
    d_.video.cancelStart();
}

void PlayerController::finishVideoStart(const QueueItem& item, bool ok) {
    // A faded previous item may have left the page silent.
    if (ok) d_.video.setVolume(1.0);
    update([&](PlayerState& s) {
        s.loading = ok;
        s.playing = ok;
        if (ok) {
            s.error.reset();
        } else if (d_.video.state().errorMessage) {
            s.error = d_.video.state().errorMessage;
        }
    });
    if (ok) armRemoteStartTimeout(item.id);
}

void PlayerController::armRemoteStartTimeout(const std::string& itemId) {
    remoteStartTimeout_ = clock_.singleShot(kRemoteStartTimeoutMs, [this, itemId] {
        if (state_.itemId() != itemId || !state_.loading) return;
        update([](PlayerState& s) {
            s.loading = false;
            s.playing = false;
            s.error = "YouTube didn't start playing — check the player tab, then tap play to retry.";
        });
        pushState();
    });
}

QCoro::Task<> PlayerController::loadUpload(QPointer<PlayerController> self, QueueItem item, std::uint64_t gen,
                                           bool wasPlaying, std::int64_t startAtMs) {
    // The deck may still sound the faded tail of the last item; silence it
    // before the volume goes back up, or the tail plays at full volume
    // until the new file opens.
    self->stopDeck();
    self->fade_.resetForItem();
    if (self->deck_) self->deck_->setVolume(1.0);
    const double speed = item.effectiveSpeed();
    if (startAtMs == 0 && self->startFromStandby(item, wasPlaying)) co_return;
    self->update([&](PlayerState& s) {
        s.item = item;
        s.support = PlaybackSupport::uploaded;
        s.loading = true;
        s.playing = wasPlaying;
        s.positionMs = 0;
        s.speed = speed;
        s.fillerActive = false;
        s.spacerHeld = false;
        s.durationMs.reset();
        s.error.reset();
    });
    self->seekWhileOpening_.reset();
    const auto& upload = *item.track->as<protocol::UploadTrack>();
    QString source = self->uploadSource(upload);

    std::optional<std::string> failure;
    std::optional<std::int64_t> duration;
    // Where the file opens: the room's position as the open starts.
    std::int64_t openedAtMs = 0;
    // Music taken over from another device: the room has been silent since
    // that device went, so the deck is told to play as its open starts and
    // sounds as soon as the engine has the file (the news of the open coming
    // here and a play going back would hold the music that much longer).
    const bool takesOver = self->catchUp_ && self->catchUp_->gen == gen;
    bool toldToPlay = false;
    // A cached file that does not open is dropped and the blob streamed.
    for (bool fromCache = source != self->streamSource(upload);; fromCache = false) {
        if (!self->deck_) {
            failure = "no audio player";
        } else {
            auto done = Completion<OpenOutcome>::create();
            TimerHandle timeout = self->clock_.singleShot(kLoadTimeoutMs, [done] {
                done->complete(std::string("the song did not open within 15 seconds."));
            });
            self->deckOpening_ = true;
            AudioDeck* deck = self->deck_.get();
            openedAtMs = self->caughtUpStart(gen, startAtMs, speed, ownLengthOf(item));
            if (takesOver) deck->setSpeed(speed);
            openInto(deck, source, openedAtMs, done);
            if (takesOver && self->state_.playing) {
                self->expectedPlaying_.expect(true, self->now());
                deck->play();
                toldToPlay = true;
            }
            OpenOutcome outcome = co_await *done;
            if (!self) co_return;
            timeout.cancel();
            if (self->deck_.get() == deck) self->deckOpening_ = false;
            if (!self->isCurrentLoad(gen)) co_return;
            if (auto* error = std::get_if<std::string>(&outcome)) {
                failure = *error;
            } else {
                duration = std::get<std::optional<std::int64_t>>(outcome);
            }
        }
        if (!failure || !fromCache || !self->d_.cache || !self->deck_) break;
        self->d_.cache->discard(QString::fromStdString(upload.blobSha), self->httpBase());
        // The next room push asks for it again.
        self->prefetched_.reset();
        source = self->streamSource(upload);
        failure.reset();
    }
    if (!failure) {
        std::optional<std::int64_t> seekTo;
        if (auto moved = std::exchange(self->seekWhileOpening_, std::nullopt)) {
            seekTo = *moved;
        } else {
            const std::optional<std::int64_t> length = duration ? duration : self->deck_->durationMs();
            const std::int64_t due =
                self->caughtUpStart(gen, startAtMs, speed, length ? length : ownLengthOf(item));
            if (due - openedAtMs > kOpenBehindMs || (length && openedAtMs > *length)) seekTo = due;
        }
        startAtMs = seekTo.value_or(openedAtMs);
        self->deckItemId_ = item.id;
        self->deck_->setSpeed(speed);
        if (seekTo) self->deck_->seek(*seekTo);
        self->update([&](PlayerState& s) {
            s.loading = false;
            s.positionMs = startAtMs;
            s.durationMs = duration ? duration : self->deck_->durationMs();
        });
        // A pause that came while the file opened stands.
        if (wasPlaying && self->state_.playing) {
            self->expectedPlaying_.expect(true, self->now());
            self->update([](PlayerState& s) { s.playing = true; });
            self->deck_->play();
        }
        self->prefetchPlayingQueue();
        self->refreshStandby();
        co_return;
    }
    qCDebug(lcAudio).noquote() << "[player] load failed:" << QString::fromStdString(*failure);
    // An open given up on (the time-out) may still finish in the engine.
    if (toldToPlay && self->deck_) self->deck_->pause();
    self->prefetchPlayingQueue();
    self->loadedItemId_.reset();
    self->loadedTrackKey_.reset();
    self->expectedPosition_.clear();
    self->expectedPlaying_.clear();
    // Nothing plays: the room hears so, not a track playing at 0:00.
    self->update([&](PlayerState& s) {
        s.loading = false;
        s.playing = false;
        s.error = loadFailureText(*failure);
    });
    self->pushState();
}

QString PlayerController::uploadSource(const protocol::UploadTrack& upload) const {
    const QString sha = QString::fromStdString(upload.blobSha);
    if (d_.cache) {
        try {
            if (auto path = d_.cache->cachedPath(sha, httpBase())) return *path;
        } catch (...) {
            // A cache that fails counts as not holding the file.
        }
    }
    return streamSource(upload);
}

QString PlayerController::streamSource(const protocol::UploadTrack& upload) const {
    return AudioCache::blobUrl(httpBase(), QString::fromStdString(upload.blobSha)).toString();
}

QString PlayerController::httpBase() const {
    return d_.httpBase ? d_.httpBase() : QString();
}

namespace {

std::string standbyKeyOf(const protocol::QueueItem& item) {
    return item.id + "|" + trackKeyOf(item).value_or("");
}

}  // namespace

bool PlayerController::startFromStandby(const QueueItem& item, bool wasPlaying) {
    std::unique_ptr<AudioDeck> ready = standby_.take(standbyKeyOf(item));
    if (!ready) return false;
    // The finished (or retired) deck goes quiet before the next one sounds,
    // and then opens the file after next. A file that just ended still
    // plays out its last moments; the next deck waits for its engine to let
    // go, without the UI waiting with it.
    detachDeck();
    stopDeck();
    std::unique_ptr<AudioDeck> finished = std::move(deck_);
    attachDeck(std::move(ready));
    if (finished) deck_->startAfter(*finished);
    standby_.recycle(std::move(finished));
    deckItemId_ = item.id;
    const double speed = item.effectiveSpeed();
    deck_->setSpeed(speed);
    update([&](PlayerState& s) {
        s.item = item;
        s.support = PlaybackSupport::uploaded;
        s.loading = false;
        s.playing = wasPlaying;
        s.positionMs = 0;
        s.durationMs = deck_->durationMs();
        s.speed = speed;
        s.fillerActive = false;
        s.spacerHeld = false;
        s.error.reset();
    });
    if (wasPlaying) {
        expectedPlaying_.expect(true, now());
        deck_->play();
    }
    refreshStandby();
    return true;
}

void PlayerController::refreshStandby() {
    if (deckOpening_) return;
    const RoomPtr current = playbackRoom();
    const bool gap = state_.support == PlaybackSupport::spacer;
    const bool uploadPlaysHere = isMaster_ && current && state_.item &&
                                 (state_.support == PlaybackSupport::uploaded || gap) && !disposed_;
    // While the room and the music disagree for a moment (a select on its
    // way), what is open ahead stays.
    if (uploadPlaysHere && current->activeItemId != loadedItemId_) return;
    auto next = uploadPlaysHere ? upcomingLinearItem(*current) : std::nullopt;
    // Across a break: the track after it starts warm too.
    if (next && !gap && (next->spacer || next->kind == protocol::QueueItemKind::spacer)) {
        Room past = *current;
        past.activeItemId = next->id;
        next = upcomingLinearItem(past);
    }
    const auto* upload = next && next->track ? next->track->as<protocol::UploadTrack>() : nullptr;
    if (!upload) {
        standby_.drop();
        return;
    }
    // Every room push comes here: what is held already is not looked up again.
    const std::string key = standbyKeyOf(*next);
    if (standby_.key() == key) return;
    standby_.prepare(key, uploadSource(*upload), next->effectiveSpeed());
}

std::int64_t PlayerController::caughtUpStart(std::uint64_t gen, std::int64_t atMs, double speed,
                                             std::optional<std::int64_t> lengthMs) const {
    if (!catchUp_ || catchUp_->gen != gen || atMs <= 0) return atMs;
    const std::int64_t opening = std::max<std::int64_t>(0, now() - catchUp_->asOfMs);
    std::int64_t at = atMs + static_cast<std::int64_t>(std::llround(static_cast<double>(opening) * speed));
    if (lengthMs && *lengthMs > 0) at = std::min(at, *lengthMs);
    return at;
}

void PlayerController::loadSpacer(const QueueItem& item, bool wasPlaying, std::int64_t startAtMs) {
    stopDeck();
    spacer_.stopCountdown();
    spacer_.stopClapWait();
    const auto mode = item.spacer ? item.spacer->mode : std::nullopt;
    const bool clap = mode == protocol::SpacerMode::clap;
    const bool usesFiller = !mode || *mode == protocol::SpacerMode::filler;
    FillerEngine* engine = spacer_.currentFiller();
    const bool keepLeadIn = usesFiller && engine && engine->isLeadInFor(item.id);
    if (!keepLeadIn) spacer_.stopFiller();
    const std::int64_t length = item.spacer ? item.spacer->durationMs : 0;
    fade_.resetForItem();
    // A gap taken over (or started where the user put it) keeps the time
    // it has run; a clap wait its part of the longest wait too.
    const std::int64_t offset = clap && length < 1 ? std::max<std::int64_t>(0, startAtMs)
                                                   : std::clamp<std::int64_t>(startAtMs, 0, length);
    PlayerState s;
    s.item = item;
    s.support = PlaybackSupport::spacer;
    s.playing = wasPlaying;
    s.playlistPlaying = true;
    s.positionMs = offset;
    if (!(clap && length < 1)) s.durationMs = length;
    s.speed = state_.speed;
    setState(std::move(s));
    spacer_.prepare(length, offset);
    if (!wasPlaying) {
        // A paused room keeps no lead-in running for its gap.
        if (keepLeadIn) spacer_.stopFiller();
    } else {
        spacer_.begin(item, offset, keepLeadIn);
    }
    spacer_.clearHold();
    pushState();
}

void PlayerController::prefetchPlayingQueue() {
    if (const RoomPtr current = room(); current && isMaster_) prefetchQueue(*current);
}

void PlayerController::prefetchQueue(const Room& room) {
    if (!d_.cache || deckOpening_) return;
    QStringList shas;
    for (const auto& item : room.queue) {
        if (!item.track) continue;
        if (const auto* upload = item.track->as<protocol::UploadTrack>();
            upload && !upload->blobSha.empty()) {
            shas << QString::fromStdString(upload->blobSha);
        }
    }
    if (shas.isEmpty()) return;
    // Every room push comes here, and the cache asks the disk about each
    // blob: the same uploads are asked for again only after a while (a
    // download that failed is tried again then).
    const QString base = d_.httpBase ? d_.httpBase() : QString();
    if (prefetched_ && prefetched_->shas == shas && prefetched_->base == base &&
        now() - prefetched_->atMs < kPrefetchAgainMs)
        return;
    prefetched_ = Prefetched{shas, base, now()};
    try {
        d_.cache->ensureCached(shas, base);
    } catch (...) {
    }
}

void PlayerController::maybeCueNextVideo(const Room& room) {
    if (!isMaster_ || state_.support != PlaybackSupport::youtubeRemote) return;
    const auto upcoming = upcomingLinearItem(room);
    if (!upcoming) {
        lastCuedKey_.reset();
        return;
    }
    const std::string key = upcoming->id + "|" + trackKeyOf(*upcoming).value_or("");
    if (key == lastCuedKey_) return;
    lastCuedKey_ = key;
    cueNext(this, *upcoming);
}

QCoro::Task<> PlayerController::cueNext(QPointer<PlayerController> self, QueueItem item) {
    if (!item.track) co_return;
    std::optional<std::string> videoId;
    if (const auto* video = item.track->as<protocol::YouTubeTrack>()) {
        videoId = video->youtubeVideoId;
    } else if (const auto* spotify = item.track->as<protocol::SpotifyTrack>()) {
        auto resolve = self->d_.resolver.spotify(*spotify);
        videoId = co_await resolve;
    } else if (const auto* apple = item.track->as<protocol::AppleMusicTrack>()) {
        const bool direct = self->d_.appleMusicConfigured && self->d_.appleMusicConfigured() &&
                            self->d_.appleMusic.state().ready;
        if (!direct) {
            auto resolve = self->d_.resolver.appleMusic(*apple);
            videoId = co_await resolve;
        }
    }
    if (self && videoId) self->d_.video.cueNext(*videoId);
}

}  // namespace korvanta
