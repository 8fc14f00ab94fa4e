#include "queue_dialogs.h"

#include "core/embedded_name.h"
#include "queue_format.h"
#include "queue_groups.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace korvanta::queue {

using protocol::QueueItem;
using protocol::SpacerMode;

namespace {

std::int64_t toMs(double seconds) {
    return std::isfinite(seconds) ? static_cast<std::int64_t>(std::llround(seconds * 1000.0)) : 0;
}

std::string oneDecimal(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

bool present(const std::optional<std::string>& id) {
    return id && !id->empty();
}

std::int64_t percent(std::optional<std::int64_t> value) {
    return std::clamp<std::int64_t>(value.value_or(100), 0, 100);
}

FillerPick resolve(FillerLibrary library, const std::optional<std::string>& folderId,
                   const std::optional<std::string>& playlistId, const std::optional<std::string>& trackId,
                   bool sameSong) {
    static const std::vector<protocol::Playlist> kNoPlaylists;
    return resolveFillerFromIds(library.library, library.playlists ? *library.playlists : kNoPlaylists,
                                folderId, playlistId, trackId, sameSong);
}

// A filler goes out as one choice that replaces the stored one, the other
// kinds cleared: stored ids resolve track before playlist before folder, so
// otherwise a folder picked over a stored track would never play. A filler
// this device could not resolve sends no filler at all, so an unchanged save
// keeps the ids it came with.
template <class Fields>
void putFiller(Fields& fields, const FillerPick& pick) {
    fields.filler = pick.choice();
    if (pick.isFolder()) fields.fillerSameSong = pick.sameSong();
}

}  // namespace

// --- the per-song sheet ---------------------------------------------------------

QueueItemSettingsVM::QueueItemSettingsVM(QueueCommands& commands, std::string itemId)
    : commands_(commands), itemId_(std::move(itemId)) {}

bool QueueItemSettingsVM::applyRoom(const protocol::Room* room) {
    const QueueItem* found = nullptr;
    if (room)
        for (const auto& item : room->queue)
            if (item.id == itemId_) {
                found = &item;
                break;
            }
    if (!found || found->kind != protocol::QueueItemKind::track || !found->track) {
        item_.reset();
        return true;
    }
    const auto& defaults = room->queueDefaults;
    // A push that does not touch this song's fade or speed leaves a slider
    // where the user put it.
    if (!seeded_ || found->fadeStartAtMs != item_->fadeStartAtMs ||
        defaults.fadeStartAtMs != defaults_.fadeStartAtMs) {
        localStart_ = found->fadeStartAtMs.value_or(defaults.fadeStartAtMs);
        startOverridden_ = found->fadeStartAtMs.has_value();
    }
    if (!seeded_ || found->fadeDurationMs != item_->fadeDurationMs ||
        defaults.fadeDurationMs != defaults_.fadeDurationMs) {
        localDur_ = found->fadeDurationMs.value_or(defaults.fadeDurationMs);
        durOverridden_ = found->fadeDurationMs.has_value();
    }
    if (!seeded_ || found->speedMultiplier != item_->speedMultiplier)
        local_ = found->speedMultiplier.value_or(1.0);
    seeded_ = true;
    item_ = *found;
    defaults_ = defaults;
    return false;
}

std::string QueueItemSettingsVM::fadeExplanation() const {
    if (!fadeCustom())
        return "Inheriting the queue fade. Move a slider to set a custom value just for this song.";
    return "Custom fade for this song. Queue default: " +
           formatDurationSec(static_cast<double>(defaults_.fadeStartAtMs) / 1000.0) + " start · " +
           oneDecimal(static_cast<double>(defaults_.fadeDurationMs) / 1000.0) + " s.";
}

std::string QueueItemSettingsVM::fadeDurationLabel() const {
    return localDur_ <= 0 ? "Fade duration (off)" : "Fade duration";
}

void QueueItemSettingsVM::slideFadeStart(double seconds) {
    localStart_ = toMs(seconds);
    startOverridden_ = true;
}

void QueueItemSettingsVM::endFadeStart(double seconds) {
    slideFadeStart(seconds);
    protocol::SetQueueItemFadeFields fields;
    fields.itemId = itemId_;
    fields.fadeStartAtMs = localStart_;
    commands_.setQueueItemFade(std::move(fields));
}

void QueueItemSettingsVM::slideFadeDuration(double seconds) {
    localDur_ = toMs(seconds);
    durOverridden_ = true;
}

void QueueItemSettingsVM::endFadeDuration(double seconds) {
    slideFadeDuration(seconds);
    protocol::SetQueueItemFadeFields fields;
    fields.itemId = itemId_;
    fields.fadeDurationMs = localDur_;
    commands_.setQueueItemFade(std::move(fields));
}

void QueueItemSettingsVM::resetFadeStart() {
    startOverridden_ = false;
    localStart_ = defaults_.fadeStartAtMs;
    protocol::SetQueueItemFadeFields fields;
    fields.itemId = itemId_;
    fields.clearFadeStart = true;
    commands_.setQueueItemFade(std::move(fields));
}

void QueueItemSettingsVM::resetFadeDuration() {
    durOverridden_ = false;
    localDur_ = defaults_.fadeDurationMs;
    protocol::SetQueueItemFadeFields fields;
    fields.itemId = itemId_;
    fields.clearFadeDuration = true;
    commands_.setQueueItemFade(std::move(fields));
}

bool QueueItemSettingsVM::isSpotify() const {
    return item_ && item_->track->is<protocol::SpotifyTrack>();
}

double QueueItemSettingsVM::speedSliderValue() const {
    return std::clamp(local_, 0.7, 1.3);
}

std::string QueueItemSettingsVM::speedText() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f×", speedSliderValue());
    return buffer;
}

bool QueueItemSettingsVM::speedCustom() const {
    return item_ && item_->speedMultiplier.has_value();
}

bool QueueItemSettingsVM::speedEnabled() const {
    return item_ && !isSpotify();
}

std::string QueueItemSettingsVM::speedExplanation() const {
    if (isSpotify()) return "Spotify tracks play at fixed speed — the Web API has no rate control.";
    if (speedCustom()) return "Custom playback speed for this song.";
    return "Inheriting the natural rate (or the BPM-target multiplier from this track's folder).";
}

std::optional<std::int64_t> QueueItemSettingsVM::targetBpm() const {
    if (!item_ || isSpotify()) return std::nullopt;
    const auto bpm = item_->track->common().sourceBpm();
    if (!bpm) return std::nullopt;
    return static_cast<std::int64_t>(std::llround(*bpm * local_));
}

void QueueItemSettingsVM::slideSpeed(double multiplier) {
    local_ = multiplier;
}

void QueueItemSettingsVM::endSpeed(double multiplier) {
    if (!speedEnabled()) return;
    local_ = multiplier;
    commands_.setQueueItemSpeed(itemId_, multiplier);
}

void QueueItemSettingsVM::resetSpeed() {
    endSpeed(1.0);
}

void QueueItemSettingsVM::bumpBpm(int delta) {
    if (!item_ || isSpotify()) return;
    const auto bpm = item_->track->common().sourceBpm();
    if (!bpm || *bpm <= 0) return;
    endSpeed(std::clamp((local_ * *bpm + delta) / *bpm, 0.7, 1.3));
}

void QueueItemSettingsVM::swapSong() {
    if (item_ && item_->randomSource) commands_.rerollRandomItem(itemId_);
}

std::string QueueItemSettingsVM::swapLabel() const {
    if (!item_ || !item_->randomSource) return {};
    if (!item_->randomSource->label) return "Random pick";
    return "Random pick from \"" + embeddedName(*item_->randomSource->label).toStdString() + "\"";
}

std::string QueueItemSettingsVM::sourceCaveat() const {
    if (!item_ || item_->track->is<protocol::UploadTrack>()) return {};
    if (isSpotify())
        return "Fades ramp in the Spotify player tab. On a phone or other Connect device the fade is a hard "
               "cut instead "
               "of a ramp.";
    return "Fades ramp in the YouTube player tab.";
}

// --- fade defaults ----------------------------------------------------------------

namespace {

std::int64_t fadeStartOf(const protocol::Room& room) {
    return std::clamp<std::int64_t>(room.queueDefaults.fadeStartAtMs, 0, 600000);
}

std::int64_t fadeDurationOf(const protocol::Room& room) {
    return std::clamp<std::int64_t>(room.queueDefaults.fadeDurationMs, 0, 15000);
}

std::int64_t spacerLengthOf(const protocol::Room& room) {
    return std::clamp<std::int64_t>(room.queueDefaults.defaultSpacerMs, 0, 300000);
}

}  // namespace

FadeDialogVM::FadeDialogVM(QueueCommands& commands, const protocol::Room& room)
    : commands_(commands), start_(fadeStartOf(room)), duration_(fadeDurationOf(room)) {}

std::string FadeDialogVM::durationLabel() const {
    return duration_() == 0 ? "Fade duration (disabled)" : "Fade duration";
}

void FadeDialogVM::setStart(double seconds) {
    start_.set(std::clamp<std::int64_t>(toMs(seconds), 0, 600000));
}

void FadeDialogVM::setDuration(double seconds) {
    duration_.set(std::clamp<std::int64_t>(toMs(seconds), 0, 15000));
}

void FadeDialogVM::save(const protocol::Room* now) {
    if (!anyChanged(start_, duration_)) return;
    QueueCommands::QueueDefaultsChange change;
    change.fadeStartAtMs = start_.atSave(now ? fadeStartOf(*now) : start_.seed());
    change.fadeDurationMs = duration_.atSave(now ? fadeDurationOf(*now) : duration_.seed());
    commands_.setQueueDefaults(std::move(change));
}

// --- break defaults --------------------------------------------------------------

SpacerDialogVM::SpacerDialogVM(QueueCommands& commands, const protocol::Room& room, FillerLibrary library)
    : commands_(commands),
      length_(spacerLengthOf(room)),
      filler_(resolve(library, room.queueDefaults.fillerFolderId, room.queueDefaults.fillerPlaylistId,
                      room.queueDefaults.fillerTrackId, room.queueDefaults.fillerSameSong.value_or(false))),
      volume_(percent(room.queueDefaults.fillerVolumePercent)) {}

std::string SpacerDialogVM::pickButtonLabel() const {
    return hasFiller() ? "Change…" : "Pick filler…";
}

void SpacerDialogVM::setLength(double seconds) {
    length_.set(std::clamp<std::int64_t>(toMs(seconds), 0, 300000));
}

void SpacerDialogVM::setVolume(double value) {
    volume_.set(std::clamp<std::int64_t>(std::isfinite(value) ? std::llround(value) : 100, 0, 100));
}

void SpacerDialogVM::pick(std::optional<FillerPick> choice) {
    if (choice) filler_.set(std::move(*choice));
}

void SpacerDialogVM::setSameSong(bool sameSong) {
    filler_.set(filler_().withSameSong(sameSong));
}

void SpacerDialogVM::save(const protocol::Room* now) {
    if (!anyChanged(length_, filler_, volume_)) return;
    QueueCommands::QueueDefaultsChange change;
    change.defaultSpacerMs = length_.atSave(now ? spacerLengthOf(*now) : length_.seed());
    change.fillerVolumePercent = volume_.atSave(now ? percent(now->queueDefaults.fillerVolumePercent) : volume_.seed());
    if (const auto filler = filler_.edit()) putFiller(change, *filler);
    commands_.setQueueDefaults(std::move(change));
}

// --- one break ----------------------------------------------------------------------

namespace {

bool anyFiller(const QueueItem& item) {
    return present(item.fillerTrackId) || present(item.fillerPlaylistId) || present(item.fillerFolderId);
}

SpacerMode breakModeOf(const QueueItem& item, const protocol::Room* room) {
    if (item.spacer && item.spacer->mode) return *item.spacer->mode;
    const bool roomFiller = room && (present(room->queueDefaults.fillerTrackId) ||
                                     present(room->queueDefaults.fillerPlaylistId) ||
                                     present(room->queueDefaults.fillerFolderId));
    return anyFiller(item) || roomFiller ? SpacerMode::filler : SpacerMode::silent;
}

std::optional<FillerPick> ownFillerOf(const QueueItem& item, FillerLibrary library) {
    if (!anyFiller(item)) return std::nullopt;
    return resolve(library, item.fillerFolderId, item.fillerPlaylistId, item.fillerTrackId,
                   item.fillerSameSong.value_or(false));
}

std::optional<std::int64_t> ownVolumeOf(const QueueItem& item) {
    if (!item.fillerVolumePercent) return std::nullopt;
    return percent(item.fillerVolumePercent);
}

}  // namespace

BreakSettingsVM::BreakSettingsVM(QueueCommands& commands, const QueueItem& item, const protocol::Room* room,
                                 FillerLibrary library)
    : commands_(commands),
      itemId_(item.id),
      length_(std::clamp<std::int64_t>(item.spacer ? item.spacer->durationMs : 0, 0, 300000)),
      mode_(breakModeOf(item, room)),
      beeps_(item.spacer ? item.spacer->countInBeeps.value_or(0) : 0),
      ownVolume_(ownVolumeOf(item)),
      ownFiller_(ownFillerOf(item, library)) {
    applyRoom(room, library);
}

const FillerPick& BreakSettingsVM::filler() const {
    static const FillerPick kNone;
    return ownFiller_() ? *ownFiller_() : kNone;
}

bool BreakSettingsVM::applyRoom(const protocol::Room* room, FillerLibrary library) {
    roomVolume_ = room ? percent(room->queueDefaults.fillerVolumePercent) : 100;
    const FillerPick roomFiller =
        room ? resolve(library, room->queueDefaults.fillerFolderId, room->queueDefaults.fillerPlaylistId,
                       room->queueDefaults.fillerTrackId, room->queueDefaults.fillerSameSong.value_or(false))
             : FillerPick();
    using Kind = protocol::FillerChoice::Kind;
    switch (roomFiller.choice() ? roomFiller.choice()->kind() : Kind::none) {
        case Kind::track:
            roomFiller_ = embeddedName(roomFiller.name()).toStdString();
            break;
        case Kind::playlist:
            roomFiller_ = "from " + embeddedName(roomFiller.name()).toStdString();
            break;
        case Kind::folder:
            roomFiller_ = "random from " + embeddedName(roomFiller.name()).toStdString();
            break;
        case Kind::none:
            roomFiller_ = roomFiller.isUnresolved() ? "a filler not in your library" : "silent";
            break;
    }
    return room && std::none_of(room->queue.begin(), room->queue.end(), [&](const QueueItem& item) {
               return item.id == itemId_ && item.kind == protocol::QueueItemKind::spacer;
           });
}

std::string BreakSettingsVM::lengthLabel() const {
    if (mode_() == SpacerMode::clap) return length_() != 0 ? "Max wait" : "Max wait — none";
    return "Length of this break";
}

std::string BreakSettingsVM::lengthText() const {
    if (mode_() == SpacerMode::clap && length_() == 0) return "until clap";
    return formatDurationSec(static_cast<double>(length_()) / 1000.0);
}

std::string BreakSettingsVM::beepsText() const {
    const std::int64_t beeps = beeps_();
    if (beeps == 0) return "Off";
    return std::to_string(beeps) + " beep" + (beeps == 1 ? "" : "s") + " before the next song";
}

std::string BreakSettingsVM::useRoomVolumeLabel() const {
    return "Use room volume (" + std::to_string(roomVolume_) + "%)";
}

void BreakSettingsVM::setLength(double seconds) {
    length_.set(std::clamp<std::int64_t>(toMs(seconds), 0, 300000));
}

void BreakSettingsVM::setVolume(double value) {
    ownVolume_.set(std::clamp<std::int64_t>(std::isfinite(value) ? std::llround(value) : 100, 0, 100));
}

void BreakSettingsVM::useRoomVolume() {
    ownVolume_.set(std::nullopt);
}

void BreakSettingsVM::pick(std::optional<FillerPick> choice) {
    if (!choice) return;
    if (choice->isNone())
        ownFiller_.set(std::nullopt);
    else
        ownFiller_.set(std::move(*choice));
}

void BreakSettingsVM::setSameSong(bool sameSong) {
    if (ownFiller_()) ownFiller_.set(ownFiller_()->withSameSong(sameSong));
}

void BreakSettingsVM::useRoomFiller() {
    ownFiller_.set(std::nullopt);
}

void BreakSettingsVM::fewer() {
    if (beeps_() > 0) beeps_.set(beeps_() - 1);
}

void BreakSettingsVM::more() {
    if (beeps_() < 8) beeps_.set(beeps_() + 1);
}

void BreakSettingsVM::save() {
    if (!anyChanged(length_, mode_, beeps_, ownVolume_, ownFiller_)) return;
    protocol::SetQueueItemSpacerFields fields;
    fields.itemId = itemId_;
    fields.durationMs = length_.edit();
    fields.mode = mode_.edit();
    fields.countInBeeps = beeps_.edit();
    if (mode_() == SpacerMode::filler) {
        if (ownVolume_.changed()) {
            if (ownVolume_())
                fields.fillerVolumePercent = *ownVolume_();
            else
                fields.clearFillerVolume = true;
        }
        // A break turned to filler music that inherits the room's plays the
        // room's: no ids of its own stay behind.
        if (ownFiller_.changed() || (mode_.changed() && !ownFiller_()))
            putFiller(fields, ownFiller_().value_or(FillerPick()));
    }
    commands_.setQueueItemSpacer(std::move(fields));
}

// --- one round -------------------------------------------------------------------

RoundSheetVM::RoundSheetVM(QueueCommands& commands, std::string roundId)
    : commands_(commands), roundId_(std::move(roundId)) {}

bool RoundSheetVM::applyRoom(const protocol::Room* room) {
    if (!room) return true;
    const auto& queue = room->queue;
    const auto first = std::find_if(queue.begin(), queue.end(), [&](const QueueItem& item) {
        return item.roundInstanceId && *item.roundInstanceId == roundId_;
    });
    if (first == queue.end()) return true;
    const auto summary = summarizeGroup(queue, static_cast<std::size_t>(first - queue.begin()),
                                        GroupKind::round, roundId_, false);
    title_ = summary.name;
    dances_ = summary.tracks;
    totalMs_ = summary.totalMs;

    std::optional<std::int64_t> musicValue;
    std::optional<std::int64_t> breakValue;
    std::set<std::optional<std::int64_t>> musicValues;
    std::set<std::int64_t> breakValues;
    for (const auto& item : queue) {
        if (!item.roundInstanceId || *item.roundInstanceId != roundId_) continue;
        if (item.kind == protocol::QueueItemKind::track) {
            if (!musicValue) musicValue = item.fadeStartAtMs.value_or(90000);
            musicValues.insert(item.fadeStartAtMs);
        } else if (item.spacer) {
            if (!breakValue) breakValue = item.spacer->durationMs;
            breakValues.insert(item.spacer->durationMs);
        }
    }
    hasTracks_ = musicValue.has_value();
    hasBreaks_ = breakValue.has_value();
    musicVaries_ = musicValues.size() >= 2;
    breakVaries_ = breakValues.size() >= 2;
    if (musicValue && musicValue != adoptedMusic_ && !draggingMusic_) adoptedMusic_ = music_ = *musicValue;
    if (breakValue && breakValue != adoptedBreak_ && !draggingBreak_) adoptedBreak_ = break_ = *breakValue;
    return false;
}

std::string RoundSheetVM::subtitle() const {
    return countText(dances_, "dance", "dances") + " · " +
           formatDurationSec(static_cast<double>(totalMs_) / 1000.0);
}

std::string RoundSheetVM::musicLabel() const {
    return musicVaries_ && !draggingMusic_ ? "Music length (currently varies)" : "Music length";
}

std::string RoundSheetVM::breakLabel() const {
    return breakVaries_ && !draggingBreak_ ? "Break between dances (currently varies)"
                                           : "Break between dances";
}

void RoundSheetVM::slideMusic(double seconds) {
    draggingMusic_ = true;
    music_ = std::clamp<std::int64_t>(toMs(seconds), 0, 600000);
}

void RoundSheetVM::endMusic(double seconds) {
    draggingMusic_ = false;
    adoptedMusic_ = music_ = std::clamp<std::int64_t>(toMs(seconds), 0, 600000);
    commands_.updateRound(roundId_, std::nullopt, music_);
}

void RoundSheetVM::slideBreak(double seconds) {
    draggingBreak_ = true;
    break_ = std::clamp<std::int64_t>(toMs(seconds), 0, 300000);
}

void RoundSheetVM::endBreak(double seconds) {
    draggingBreak_ = false;
    adoptedBreak_ = break_ = std::clamp<std::int64_t>(toMs(seconds), 0, 300000);
    commands_.updateRound(roundId_, break_, std::nullopt);
}

std::string socialSheetTitle(const protocol::Room& room, const std::string& socialInstanceId) {
    if (room.activeSocial && room.activeSocial->instanceId == socialInstanceId)
        return room.activeSocial->name;
    return "Social";
}

void addPickedSong(QueueCommands& commands, const LibrarySourcePick& pick) {
    if (const auto* playlist = std::get_if<LibrarySourcePickPlaylist>(&pick)) {
        commands.addRandomFromPlaylist(playlist->playlist.name, playlist->playlist.id);
    } else if (const auto* folder = std::get_if<LibrarySourcePickFolder>(&pick)) {
        commands.addRandomFromFolder(folder->folderId, folder->name.toStdString());
    } else if (const auto* track = std::get_if<LibrarySourcePickTrack>(&pick)) {
        commands.addToQueue(track->track.id);
    }
}

}  // namespace korvanta::queue
