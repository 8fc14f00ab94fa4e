// Roles, listeners and the transport operations of the player; loading,
// advancing, reporting, fading and gaps live in the player_*.cpp files.

#include "audio/player_controller.h"
#include "core/logging.h"

#include <algorithm>

#include "audio/beep_player.h"
#include "state/room_notifier.h"
#include "ws/is_master_notifier.h"

namespace korvanta {

std::optional<std::string> trackKeyOf(const protocol::QueueItem& item) {
    if (!item.track) return std::nullopt;
    return (*item.track)->id;
}

PlayerController::PlayerController(Dependencies dependencies, QObject* parent)
    : Notifier(parent),
      d_(std::move(dependencies)),
      clock_(d_.clock),
      fader_(d_.clock),
      standby_(d_.deckFactory),
      spacer_(
          d_.clock, *this,
          SpacerRunner::Dependencies{d_.fillerFactory, d_.clapFactory,
                                     d_.beeps ? d_.beeps : std::make_shared<BeepPlayer>(d_.deckFactory)}) {
    start();
}

PlayerController::~PlayerController() {
    dispose();
}

void PlayerController::start() {
    attachDeck();
    connect(&d_.room, &Notifier::changed, this, &PlayerController::onRoomNotifierChanged);
    connect(&d_.video, &Notifier::changed, this, &PlayerController::onVideoChanged);
    connect(&d_.appleMusic, &Notifier::changed, this, &PlayerController::onAppleMusicChanged);
    connect(&d_.roomPlayback, &Notifier::changed, this, &PlayerController::onRoomPlaybackChanged);
    connect(&d_.playbackCommand, &Notifier::changed, this, &PlayerController::onPlaybackCommand);
    lastSnapshot_ = d_.roomPlayback.value();
    lastVideo_ = d_.video.state();
    lastAppleMusic_ = d_.appleMusic.state();
    // The room present now is not replayed by the listener: it is taken up
    // once the loop runs, unless the player is gone by then.
    firstRoomTimer_ = clock_.singleShot(0, [this] {
        if (disposed_ || started_) return;
        started_ = true;
        const RoomPtr current = d_.room.value();
        lastRoom_ = current;
        onRoomChanged(nullptr, current);
    });
}

PlayerController::RoomPtr PlayerController::room() const {
    return d_.room.value();
}

void PlayerController::setState(PlayerState next) {
    // A load still awaiting when the player goes finds nobody to show it to.
    if (disposed_) return;
    state_ = std::move(next);
    Q_EMIT changed();
}

void PlayerController::update(const std::function<void(PlayerState&)>& change) {
    PlayerState next = state_;
    change(next);
    setState(std::move(next));
}

void PlayerController::attachDeck(std::unique_ptr<AudioDeck> deck) {
    deck_ = deck ? std::move(deck) : d_.deckFactory ? d_.deckFactory() : nullptr;
    deckOpening_ = false;
    deckItemId_.reset();
    if (!deck_) return;
    connect(deck_.get(), &AudioDeck::positionChanged, this, &PlayerController::onDeckPosition);
    connect(deck_.get(), &AudioDeck::durationChanged, this, &PlayerController::onDeckDuration);
    connect(deck_.get(), &AudioDeck::playingChanged, this, &PlayerController::onDeckPlaying);
    connect(deck_.get(), &AudioDeck::completed, this, &PlayerController::onDeckCompleted);
    connect(deck_.get(), &AudioDeck::failed, this, &PlayerController::onDeckFailed);
}

void PlayerController::detachDeck() {
    if (deck_) disconnect(deck_.get(), nullptr, this, nullptr);
}

void PlayerController::stopDeck() {
    deckItemId_.reset();
    if (deck_) deck_->stop();
}

// --- listeners ---------------------------------------------------------------------------

void PlayerController::onRoomNotifierChanged() {
    if (disposed_) return;
    started_ = true;
    firstRoomTimer_.cancel();
    RoomPtr previous = std::exchange(lastRoom_, d_.room.value());
    onRoomChanged(std::move(previous), lastRoom_);
}

PlayerController::RoomPtr PlayerController::playbackRoom() const {
    if (RoomPtr current = room()) return current;
    return rejoining_ ? knownRoom_ : nullptr;
}

void PlayerController::onRoomChanged(RoomPtr previous, RoomPtr next) {
    // A network drop clears the room until the session has joined it again.
    // The master keeps its role and its music through that gap, and a
    // mirror what it shows (it may come back as the master, where the music
    // is by then); the room that comes back decides (the same item goes on,
    // another one loads).
    if (!next && (isMaster_ || state_.item) && d_.rejoiningRoom && d_.rejoiningRoom()) {
        rejoining_ = true;
        watchRejoin();
        return;
    }
    rejoinWatch_.cancel();
    const bool returned = std::exchange(rejoining_, false) && next;
    if (returned && std::exchange(selectOnReturn_, false) && pendingAdvance_ &&
        isMasterConnection(next.get(), d_.connId ? d_.connId() : std::nullopt) &&
        next->activeItemId == pendingAdvance_->from &&
        std::any_of(next->queue.begin(), next->queue.end(),
                    [&](const QueueItem& item) { return item.id == pendingAdvance_->to; })) {
        // The music moved on while the session was away: the room follows
        // it now. The select shows the chosen item at once, and that room
        // change does the rest.
        const std::string to = pendingAdvance_->to;
        d_.commands.selectQueueItem(to);
        if (room() != next) {
            pushState();
            return;
        }
        auto chosen = std::make_shared<Room>(*next);
        chosen->activeItemId = to;
        next = chosen;
    }
    knownRoom_ = next;
    if (!next) {
        // Out of the room for good (left, closed, signed out): nothing of
        // its playback carries over into the lobby or the next room.
        pendingAdvance_.reset();
        selectOnReturn_ = false;
        endOfQueue_ = false;
        playedIds_.clear();
        expectedPlaylistPlaying_.clear();
        expectedSpeed_.clear();
    }
    const std::optional<std::string> roomBefore = lastRoomId_;
    if (next) lastRoomId_ = next->id;
    const bool wasMaster = isMaster_;
    isMaster_ = isMasterConnection(next.get(), d_.connId ? d_.connId() : std::nullopt);
    if (wasMaster && !isMaster_) handOverMaster();
    // Only a role that moves inside the room is taken over; a device that
    // enters a room as its master starts as any load does.
    LoadStart start;
    if (!wasMaster && isMaster_ && roomBefore == next->id) start = takeOverMaster(*next);
    if (isMaster_) {
        ensureStatePushTimer();
    } else {
        stopStatePushTimer();
    }
    const bool roomPlaying = next ? next->playing : true;
    const bool playlistPlaying = expectedPlaylistPlaying_.resolve(roomPlaying, now());
    if (playlistPlaying != state_.playlistPlaying)
        update([&](PlayerState& s) { s.playlistPlaying = playlistPlaying; });

    syncToActive(this, next, start);
    if (disposed_) return;
    syncTransport(previous, next);
    // The room may have changed again inside the steps above (a select
    // replaces it at once); prefetch what is there now.
    prefetchPlayingQueue();
    refreshStandby();
    // The room is back: the first report follows it.
    if (returned && isMaster_) pushState();
}

void PlayerController::watchRejoin() {
    if (rejoinWatch_.active()) return;
    // The session may give the rejoin up without a word to the room (the
    // room was closed during the gap, a join from a link took over, an
    // answer that names no request): the room then stays away for good, and
    // the music of a room this device is no longer in must not play on.
    rejoinWatch_ = clock_.periodic(kRejoinWatchMs, [this] {
        if (disposed_ || !rejoining_ || room()) return;
        if (d_.rejoiningRoom && d_.rejoiningRoom()) return;
        onRoomChanged(nullptr, nullptr);
    });
}

PlayerController::LoadStart PlayerController::takeOverMaster(const Room& next) {
    LoadStart start;
    start.takenOver = true;
    // The music goes on only if it was sounding: a queue that played to its
    // end leaves the room's flag on while its last song waits at the start.
    start.playing = next.playing && state_.playing;
    // Where the mirror has the music now is where the room is: at this
    // moment, not where the ticker's last step showed it.
    start.atMs = state_.positionMs;
    if (const auto musicNow = mirror_.musicNowMs()) start.atMs = *musicNow;
    const bool sameItem = state_.item && next.activeItemId && state_.item->id == *next.activeItemId;
    if (!sameItem) start.atMs = 0;
    const bool deckHolds = sameItem && state_.support == PlaybackSupport::uploaded && deck_ &&
                           deckItemId_ == state_.item->id && !deck_->hasCompleted() && !deckOpening_;
    if (!deckHolds) {
        loadedItemId_.reset();
        loadedTrackKey_.reset();
        return start;
    }
    // A former master's paused deck still holds the item: go on from the
    // room's position instead of opening it again.
    if (start.atMs > 0) deck_->seek(start.atMs);
    if (*start.playing) {
        expectedPlaying_.expect(true, now());
        update([](PlayerState& s) { s.playing = true; });
        deck_->play();
    }
    return start;
}

void PlayerController::handOverMaster() {
    // Loads still awaiting belong to the role this device no longer has.
    ++loadGeneration_;
    pendingAdvance_.reset();
    selectOnReturn_ = false;
    remoteStartTimeout_.cancel();
    spacer_.stopCountdown();
    spacer_.stopClapWait();
    spacer_.stopFiller();
    spacer_.clearHold();
    switch (state_.support) {
        case PlaybackSupport::youtubeRemote:
            d_.video.pause();
            break;
        case PlaybackSupport::appleMusicRemote:
            d_.appleMusic.pause();
            break;
        default:
            break;
    }
    // Whatever the deck plays, an item or the fade of a retired one, stops
    // here; the new master sounds from now on.
    if (deck_) deck_->pause();
    fader_.disposeCurrent();
    standby_.drop();
    // From now on this device shows the master's report.
    loadedItemId_.reset();
    loadedTrackKey_.reset();
}

void PlayerController::onDeckPosition(qint64 positionMs) {
    if (disposed_) return;
    if (!state_.loading) {
        const std::int64_t shown = expectedPosition_.resolve(positionMs, now());
        if (shown != state_.positionMs) update([&](PlayerState& s) { s.positionMs = shown; });
    }
    applyUploadFade(positionMs);
}

void PlayerController::onDeckDuration(qint64 durationMs) {
    if (disposed_ || state_.loading) return;
    update([&](PlayerState& s) { s.durationMs = durationMs; });
}

void PlayerController::onDeckPlaying(bool playing) {
    // While a file opens the deck plays or stands as the load tells it (a
    // successor's deck is told to play before its file is open, and the
    // next open after a failed one sets it back): no news to the state.
    if (disposed_ || deckOpening_) return;
    const bool shown = expectedPlaying_.resolve(playing, now());
    if (shown != state_.playing) update([&](PlayerState& s) { s.playing = shown; });
}

void PlayerController::onDeckCompleted() {
    if (disposed_) return;
    if (!deckOpening_) deckItemId_.reset();
    // The end of a file being replaced: the new one is still opening, and
    // an advance now would skip it.
    if (deckOpening_) return;
    advanceForCurrentMode();
}

void PlayerController::onDeckFailed(const QString& message) {
    if (disposed_ || deckOpening_) return;
    qCDebug(lcAudio).noquote() << "[player] deck failed:" << message;
    // The deck let its source go: the next play opens it again.
    deckItemId_.reset();
    expectedPlaying_.clear();
    update([&](PlayerState& s) {
        s.playing = false;
        s.loading = false;
        s.error = "Could not play audio: " + message.toStdString();
    });
    pushState();
}

std::optional<protocol::QueueItem> PlayerController::upcomingGap() const {
    const RoomPtr current = room();
    return current ? upcomingLinearSpacer(*current) : std::nullopt;
}

void PlayerController::onVideoChanged() {
    const RemoteDriverState previous = std::exchange(lastVideo_, d_.video.state());
    const bool hadPrevious = std::exchange(haveVideo_, true);
    if (ownVideoStartCall_) return;
    if (disposed_ || !isMaster_ || state_.support != PlaybackSupport::youtubeRemote) return;
    if (pageLacksItemId_ && state_.item && state_.item->id == *pageLacksItemId_) return;
    const RemoteDriverState& next = lastVideo_;
    if (state_.loading && next.starting) {
        if (next.errorMessage) {
            update([&](PlayerState& s) {
                s.loading = false;
                s.playing = false;
                s.error = next.errorMessage;
            });
        }
        return;
    }
    const bool wasLoading = state_.loading;
    update([&](PlayerState& s) {
        s.loading = false;
        s.playing = expectedPlaying_.resolve(next.playing, now());
        s.positionMs = expectedPosition_.resolve(next.positionMs, now());
        if (next.durationMs) s.durationMs = next.durationMs;
        if (next.errorCode) {
            if (next.errorMessage) s.error = next.errorMessage;
        } else {
            s.error.reset();
        }
    });
    if (wasLoading) pushState();
    applyRemoteFade(next.playing, next.positionMs, d_.video, PlaybackSupport::youtubeRemote,
                    hadPrevious && previous.playing);
}

void PlayerController::onAppleMusicChanged() {
    const RemoteDriverState previous = std::exchange(lastAppleMusic_, d_.appleMusic.state());
    const bool hadPrevious = std::exchange(haveAppleMusic_, true);
    if (disposed_ || !isMaster_ || state_.support != PlaybackSupport::appleMusicRemote) return;
    if (pageLacksItemId_ && state_.item && state_.item->id == *pageLacksItemId_) return;
    const RemoteDriverState& next = lastAppleMusic_;
    update([&](PlayerState& s) {
        s.playing = expectedPlaying_.resolve(next.playing, now());
        s.positionMs = expectedPosition_.resolve(next.positionMs, now());
        if (next.durationMs) s.durationMs = next.durationMs;
        s.error = next.errorMessage;
    });
    applyRemoteFade(next.playing, next.positionMs, d_.appleMusic, PlaybackSupport::appleMusicRemote,
                    hadPrevious && previous.playing);
}

// --- transport -----------------------------------------------------------------------------

QCoro::Task<> PlayerController::play() {
    // The transport acts only in a room (or, rejoining, the one it plays).
    if (!playbackRoom()) co_return;
    // A mirror's press is a request: shown as taken only once it went out.
    if (!isMaster_ && !d_.commands.play()) co_return;
    expectedPlaying_.expect(true, now());
    update([](PlayerState& s) { s.playing = true; });
    if (!isMaster_) {
        mirror_.pressed(kExpectHoldMs);
        co_return;
    }
    auto run = playMaster(this);
    co_await run;
}

QCoro::Task<> PlayerController::playMaster(QPointer<PlayerController> self) {
    if (self->state_.support == PlaybackSupport::spacer) {
        self->spacer_.resume();
        self->pushState();
        co_return;
    }
    if (FillerEngine* filler = self->spacer_.currentFiller();
        filler && filler->phase() == FillerPhase::leadIn)
        filler->resume();
    if (self->state_.item && self->pageLacksItemId_ == self->state_.item->id) {
        // Nothing of the item was started on this device's page: start it
        // now, from where it stands (a missing video is looked up again).
        PlayerLoadStart from;
        from.playing = true;
        from.atMs = self->state_.positionMs;
        auto load = loadItem(self, *self->state_.item, from);
        co_await load;
        if (self) self->pushState();
        co_return;
    }
    const bool loadedHere = self->state_.item && self->loadedItemId_ == self->state_.item->id;
    switch (self->state_.support) {
        case PlaybackSupport::appleMusicRemote:
            if (loadedHere) {
                self->d_.appleMusic.resume();
                self->pushState();
                co_return;
            }
            break;
        case PlaybackSupport::youtubeRemote:
            if (loadedHere) {
                self->d_.video.resume();
                self->pushState();
                co_return;
            }
            if (self->state_.item && self->state_.item->track) {
                if (const auto* video = self->state_.item->track->as<protocol::YouTubeTrack>()) {
                    auto start = self->d_.video.play(video->youtubeVideoId);
                    co_await start;
                    if (self) self->pushState();
                    co_return;
                }
            }
            break;
        default:
            if (self->state_.support != PlaybackSupport::uploaded || !self->state_.item) co_return;
            // Play only what the deck really holds: a file that played to its
            // end is unloaded with it, and a device that took the master role
            // over has only mirrored the item.
            if (self->deck_ && self->deckItemId_ == self->state_.item->id && !self->deck_->hasCompleted() &&
                !self->deckOpening_) {
                self->deck_->play();
                self->pushState();
                co_return;
            }
            break;
    }
    if (const RoomPtr room = self->room(); room && room->activeItemId) {
        for (const auto& item : room->queue) {
            if (item.id != *room->activeItemId) continue;
            // The item shown waits where the user put it (a seek after its
            // file was let go moves only what is shown): it starts there.
            PlayerLoadStart from;
            const PlayerState& shown = self->state_;
            if (shown.item && shown.item->id == item.id && shown.support == PlaybackSupport::uploaded &&
                (!shown.durationMs || shown.positionMs < *shown.durationMs))
                from.atMs = shown.positionMs;
            auto load = loadItem(self, item, from);
            co_await load;
            break;
        }
    }
    if (self) self->pushState();
}

QCoro::Task<> PlayerController::pause() {
    // The transport acts only in a room (or, rejoining, the one it plays).
    if (!playbackRoom()) co_return;
    if (!isMaster_ && !d_.commands.pause()) co_return;
    expectedPlaying_.expect(false, now());
    update([](PlayerState& s) { s.playing = false; });
    if (!isMaster_) {
        mirror_.pressed(kExpectHoldMs);
        co_return;
    }
    if (state_.support == PlaybackSupport::spacer) {
        spacer_.pause();
    } else {
        if (FillerEngine* filler = spacer_.currentFiller()) {
            if (filler->phase() == FillerPhase::tailOut) {
                filler->stop();
            } else if (filler->phase() == FillerPhase::leadIn) {
                filler->pause();
            }
        }
        if (state_.support == PlaybackSupport::youtubeRemote) {
            d_.video.pause();
        } else if (state_.support == PlaybackSupport::appleMusicRemote) {
            d_.appleMusic.pause();
        } else if (deck_) {
            deck_->pause();
        }
    }
    pushState();
    co_return;
}

QCoro::Task<> PlayerController::togglePlayPause() {
    // The transport acts only in a room (or, rejoining, the one it plays).
    if (!playbackRoom()) co_return;
    const bool target = !state_.playing;
    // The master follows a change of the room's flag. Where the flag
    // already says what is asked, setting it changes nothing and the master
    // would never hear of it: the room plays by its flag, yet the master
    // stopped on its own (an item that failed); or the flag is off, yet the
    // master reports that it plays (a video or a break started by a play
    // command in a paused room). The play or the pause then goes to it as
    // well; a master that plays by the flag hears the flag alone.
    const RoomPtr current = room();
    const auto report = lastReport();
    const bool restartMaster = target && !isMaster_ && current && current->playing;
    const bool stopMaster =
        !target && !isMaster_ && current && !current->playing && report && report->playing;
    if (!isMaster_) {
        if (!d_.commands.setPlaying(target)) co_return;
        if (restartMaster) d_.commands.play();
        if (stopMaster) d_.commands.pause();
    } else if (!rejoining_) {
        // The master's own music obeys at once; the room hears the flag now,
        // or, while the session is away, from the state it reports on return.
        d_.commands.setPlaying(target);
    }
    expectedPlaylistPlaying_.expect(target, now());
    expectedPlaying_.expect(target, now());
    update([&](PlayerState& s) {
        s.playing = target;
        s.playlistPlaying = target;
    });
    if (!isMaster_) {
        mirror_.pressed(kExpectHoldMs);
        co_return;
    }
    endOfQueue_ = false;
    if (target) {
        auto run = play();
        co_await run;
    } else {
        auto run = pause();
        co_await run;
    }
}

QCoro::Task<> PlayerController::seek(std::int64_t positionMs) {
    // The transport acts only in a room (or, rejoining, the one it plays).
    if (!playbackRoom()) co_return;
    positionMs = std::max<std::int64_t>(0, positionMs);
    if (!isMaster_ && !d_.commands.seek(positionMs)) co_return;
    expectedPosition_.expect(positionMs, now());
    update([&](PlayerState& s) { s.positionMs = positionMs; });
    if (!isMaster_) {
        mirror_.pressed(kExpectHoldMs);
        co_return;
    }
    switch (state_.support) {
        case PlaybackSupport::spacer: {
            const bool clap =
                state_.item && state_.item->spacer && state_.item->spacer->mode == protocol::SpacerMode::clap;
            if (clap) co_return;
            spacer_.moveTo(positionMs);
            pushState();
            break;
        }
        case PlaybackSupport::youtubeRemote:
            d_.video.seek(positionMs);
            pushState();
            break;
        case PlaybackSupport::appleMusicRemote:
            d_.appleMusic.seek(positionMs);
            pushState();
            break;
        case PlaybackSupport::uploaded:
            if (state_.item && deck_) {
                if (state_.loading) seekWhileOpening_ = positionMs;
                deck_->seek(positionMs);
                pushState();
            }
            break;
        default:
            break;
    }
    co_return;
}

QCoro::Task<> PlayerController::next() {
    // The transport acts only in a room (or, rejoining, the one it plays).
    if (!playbackRoom()) co_return;
    if (!isMaster_) {
        d_.commands.next();
        co_return;
    }
    if (state_.support == PlaybackSupport::spacer) {
        if (FillerEngine* filler = spacer_.currentFiller();
            filler && filler->isActive() && filler->phase() == FillerPhase::spacer) {
            spacer_.finish();
            co_return;
        }
        spacer_.stopClapWait();
    }
    advanceForCurrentMode();
    co_return;
}

void PlayerController::stepQueue(int delta) {
    // The user's own choice here is no stale room.
    pendingAdvance_.reset();
    // Rejoining, the queue last known is the one the step is counted in.
    const RoomPtr current = playbackRoom();
    if (!current || current->queue.empty()) return;
    std::ptrdiff_t index = -1;
    if (current->activeItemId) {
        for (std::size_t i = 0; i < current->queue.size(); ++i) {
            if (current->queue[i].id == *current->activeItemId) index = static_cast<std::ptrdiff_t>(i);
        }
    }
    const std::ptrdiff_t target = index == -1 ? (delta > 0 ? 0 : -1) : index + delta;
    if (target < 0 || target >= static_cast<std::ptrdiff_t>(current->queue.size())) return;
    d_.commands.selectQueueItem(current->queue[static_cast<std::size_t>(target)].id);
}

void PlayerController::clearError() {
    if (!state_.error) return;
    update([](PlayerState& s) { s.error.reset(); });
}

void PlayerController::silence() {
    if (disposed_) return;
    if (isMaster_) {
        if (state_.support == PlaybackSupport::youtubeRemote || lastVideo_.playing) d_.video.pause();
        if (state_.support == PlaybackSupport::appleMusicRemote || lastAppleMusic_.playing)
            d_.appleMusic.pause();
    }
    spacer_.stopCountdown();
    spacer_.stopClapWait();
    spacer_.stopFiller();
    if (deck_) deck_->pause();
    fader_.disposeCurrent();
    standby_.drop();
}

// --- disposal ---------------------------------------------------------------------------------

void PlayerController::dispose() {
    if (disposed_) return;
    disposed_ = true;
    // Loads still awaiting are superseded by the disposal.
    ++loadGeneration_;
    firstRoomTimer_.cancel();
    rejoinWatch_.cancel();
    stopStatePushTimer();
    mirror_.stop();
    spacer_.dispose();
    remoteStartTimeout_.cancel();
    detachDeck();
    stopDeck();
    deck_.reset();
    standby_.drop();
    spacer_.releaseFiller();
    fader_.disposeCurrent();
    disconnect(&d_.room, nullptr, this, nullptr);
    disconnect(&d_.video, nullptr, this, nullptr);
    disconnect(&d_.appleMusic, nullptr, this, nullptr);
    disconnect(&d_.roomPlayback, nullptr, this, nullptr);
    disconnect(&d_.playbackCommand, nullptr, this, nullptr);
}

}  // namespace korvanta
