// What plays next on the master: the seven play modes, the end of the
// queue, following the room's playing flag and the look-ahead.

#include "audio/player_controller.h"
#include "audio/queue_advance.h"

#include <algorithm>
#include <random>

namespace korvanta {

namespace {

std::vector<std::string> idsOf(const protocol::Room& room) {
    std::vector<std::string> ids;
    ids.reserve(room.queue.size());
    for (const auto& item : room.queue) ids.push_back(item.id);
    return ids;
}

bool hasActiveItem(const protocol::Room& room) {
    if (!room.activeItemId) return false;
    return std::any_of(room.queue.begin(), room.queue.end(),
                       [&](const protocol::QueueItem& item) { return item.id == *room.activeItemId; });
}

}  // namespace

void PlayerController::advanceForCurrentMode() {
    // While the session rejoins, the music goes on by the room last known.
    const RoomPtr current = playbackRoom();
    if (!current || current->queue.empty()) return;
    // Everything below works on this copy: a select replaces the room (and
    // runs the room listener) before it returns.
    const Room snapshot = *current;
    using protocol::PlaybackMode;
    switch (snapshot.playbackMode) {
        case PlaybackMode::playOne:
            restartCurrentInPlace(false);
            break;
        case PlaybackMode::playAll:
            advanceLinear(snapshot, false);
            break;
        case PlaybackMode::playAllRepeatLast:
            advanceLinearOrRepeatLast(snapshot);
            break;
        case PlaybackMode::repeatOne:
            restartCurrentInPlace(true);
            break;
        case PlaybackMode::repeatAll:
            advanceLinear(snapshot, true);
            break;
        case PlaybackMode::random:
            advanceRandom(snapshot, false);
            break;
        case PlaybackMode::repeatRandom:
            advanceRandom(snapshot, true);
            break;
    }
}

void PlayerController::advanceLinear(const Room& room, bool wrap) {
    const auto result = audio::resolveLinearAdvance(room.activeItemId, idsOf(room), wrap);
    if (result.kind == audio::LinearAdvanceKind::endOfQueue) {
        endOfQueue_ = true;
        restartCurrentInPlace(false);
        return;
    }
    advanceTo(*result.nextId);
}

void PlayerController::advanceLinearOrRepeatLast(const Room& room) {
    if (!audio::isAtLastItem(room.activeItemId, idsOf(room))) {
        advanceLinear(room, false);
        return;
    }
    const QueueItem& last = room.queue.back();
    if (last.randomSource) {
        // Only the server draws the new pick: while it is out of reach the
        // dance plays again, and its next end asks for the pick.
        if (!this->room()) {
            restartCurrentInPlace(true);
            return;
        }
        ensurePlayingIntent();
        rerollPendingItemId_ = last.id;
        d_.commands.rerollRandomItem(last.id);
        return;
    }
    restartCurrentInPlace(true);
}

void PlayerController::advanceRandom(const Room& room, bool repeat) {
    const std::vector<std::string> ids = idsOf(room);
    std::erase_if(playedIds_,
                  [&](const std::string& id) { return std::find(ids.begin(), ids.end(), id) == ids.end(); });
    if (room.activeItemId &&
        std::find(playedIds_.begin(), playedIds_.end(), *room.activeItemId) == playedIds_.end()) {
        playedIds_.push_back(*room.activeItemId);
    }
    const auto result = audio::resolveRandomAdvance(room.activeItemId, playedIds_, ids, repeat);
    if (result.kind == audio::RandomAdvanceKind::endOfQueue) {
        endOfQueue_ = true;
        if (deck_) {
            // A file that played to its end is let go and its seek moves
            // nothing: the song is shown (and reported) at its start anyway.
            const bool ended = deck_->hasCompleted();
            deck_->seek(0);
            deck_->pause();
            if (ended && state_.support == PlaybackSupport::uploaded && state_.positionMs != 0) {
                update([](PlayerState& s) { s.positionMs = 0; });
                pushState();
            }
        }
        return;
    }
    if (result.resetPlayed) playedIds_.clear();
    std::size_t pick = 0;
    if (d_.random) {
        pick = d_.random(result.candidates.size()) % result.candidates.size();
    } else {
        std::random_device device;
        pick = std::uniform_int_distribution<std::size_t>(0, result.candidates.size() - 1)(device);
    }
    advanceTo(result.candidates[pick]);
}

void PlayerController::advanceTo(const std::string& itemId) {
    ensurePlayingIntent();
    const RoomPtr current = room();
    const RoomPtr from = current ? current : knownRoom_;
    // A one-song queue that repeats picks the song that just ended. Selecting
    // it changes nothing in the room, so nothing would load: the song would
    // stay silent at its end (or at its fade's silence) while shown playing.
    if (from && from->activeItemId == itemId && loadedItemId_ == itemId) {
        restartCurrentInPlace(true);
        return;
    }
    std::optional<std::string> origin = from ? from->activeItemId : std::nullopt;
    // A further end while the session is still away: the room last heard
    // still names the item the first advance left, and the select on return
    // goes from there to where the music is now.
    if (!current && selectOnReturn_ && pendingAdvance_) origin = pendingAdvance_->from;
    pendingAdvance_ = PendingAdvance{origin, itemId, now()};
    if (current) {
        d_.commands.selectQueueItem(itemId);
        return;
    }
    // The session is rejoining and the server would refuse the select: the
    // music moves on here by the room last known, and the room is told once
    // it is back.
    if (!knownRoom_) return;
    auto moved = std::make_shared<Room>(*knownRoom_);
    moved->activeItemId = itemId;
    knownRoom_ = moved;
    selectOnReturn_ = true;
    syncToActive(this, moved);
}

void PlayerController::ensurePlayingIntent() {
    expectedPlaying_.expect(true, now());
    if (!state_.playing) update([](PlayerState& s) { s.playing = true; });
}

void PlayerController::restartCurrentInPlace(bool play) {
    fade_.resetForItem();
    if (state_.support == PlaybackSupport::spacer && state_.item) {
        const QueueItem item = *state_.item;
        spacer_.stopCountdown();
        spacer_.stopClapWait();
        update([&](PlayerState& s) {
            s.positionMs = 0;
            s.playing = play;
        });
        if (play) {
            spacer_.begin(item, 0, false);
        } else {
            spacer_.stopFiller();
        }
        spacer_.syncFlags();
        pushState();
        return;
    }
    RemoteDriver* driver = state_.support == PlaybackSupport::appleMusicRemote ? &d_.appleMusic
                           : state_.support == PlaybackSupport::youtubeRemote  ? &d_.video
                                                                               : nullptr;
    if (driver) {
        driver->seek(0);
        driver->setVolume(1.0);
        if (play) {
            driver->resume();
        } else {
            driver->pause();
        }
        return;
    }
    if (!deck_) return;
    // A file that played to its end is let go: its seek moves nothing, and
    // the item is shown (and reported) at its start all the same.
    const bool ended = deck_->hasCompleted();
    deck_->seek(0);
    deck_->setVolume(1.0);
    if (ended && !play && state_.positionMs != 0) {
        update([](PlayerState& s) { s.positionMs = 0; });
        pushState();
    }
    if (play) {
        // A file that played to its end is unloaded; open it again.
        if (state_.item && (deck_->hasCompleted() || deckItemId_ != state_.item->id)) {
            ensurePlayingIntent();
            loadItem(this, *state_.item);
        } else {
            deck_->play();
        }
    } else {
        deck_->pause();
    }
}

void PlayerController::syncTransport(const RoomPtr& previous, const RoomPtr& next) {
    if (!isMaster_ || !next) return;
    if (previous && previous->playing != next->playing) {
        endOfQueue_ = false;
        if (next->playing && !state_.playing) {
            if (!state_.item) {
                if (!next->queue.empty()) {
                    ensurePlayingIntent();
                    d_.commands.selectQueueItem(next->activeItemId.value_or(next->queue.front().id));
                }
            } else {
                play();
            }
        } else if (!next->playing && state_.playing) {
            pause();
        }
    }
    maybeAutoStartOnQueueGrowth(previous, next);
}

void PlayerController::maybeAutoStartOnQueueGrowth(const RoomPtr& previous, const RoomPtr& next) {
    if (!isMaster_ || !previous || !next || !next->playing || state_.playing || state_.loading) return;
    if (next->queue.size() <= previous->queue.size()) return;
    if (!hasActiveItem(*next)) {
        endOfQueue_ = false;
        ensurePlayingIntent();
        d_.commands.selectQueueItem(next->queue.front().id);
        return;
    }
    if (endOfQueue_) {
        endOfQueue_ = false;
        advanceForCurrentMode();
    }
}

std::optional<protocol::QueueItem> PlayerController::upcomingLinearItem(const Room& room) const {
    if (!room.activeItemId) return std::nullopt;
    const auto it = std::find_if(room.queue.begin(), room.queue.end(),
                                 [&](const QueueItem& item) { return item.id == *room.activeItemId; });
    if (it == room.queue.end()) return std::nullopt;
    using protocol::PlaybackMode;
    std::optional<QueueItem> found;
    if (room.playbackMode == PlaybackMode::playAll || room.playbackMode == PlaybackMode::playAllRepeatLast) {
        if (std::next(it) != room.queue.end()) found = *std::next(it);
    } else if (room.playbackMode == PlaybackMode::repeatAll) {
        found = std::next(it) != room.queue.end() ? *std::next(it) : room.queue.front();
    }
    if (found && found->id == *room.activeItemId) return std::nullopt;
    return found;
}

std::optional<protocol::QueueItem> PlayerController::upcomingLinearSpacer(const Room& room) const {
    auto item = upcomingLinearItem(room);
    if (item && (item->spacer || item->kind == protocol::QueueItemKind::spacer)) return item;
    return std::nullopt;
}

}  // namespace korvanta
