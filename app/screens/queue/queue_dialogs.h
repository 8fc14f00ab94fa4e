#pragma once

// The working values of the queue's sheets and dialogs and the one command
// each gesture or "Save" sends. They run without a view: the views bind to
// their values and call one method per gesture.

#include "queue_commands.h"
#include "ui/filler_pick.h"
#include "ui/seeded.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::queue {

// What the filler pickers browse: the user's library (null until it has
// loaded) and playlists. Both outlive the dialog's constructor call only.
struct FillerLibrary {
    const protocol::Library* library = nullptr;
    const std::vector<protocol::Playlist>* playlists = nullptr;
};

// The per-song settings sheet: its own fade and speed, and a swap for a
// random pick.
class QueueItemSettingsVM {
public:
    QueueItemSettingsVM(QueueCommands& commands, std::string itemId);

    // A new room state: true when the sheet must close (its item left or is
    // no longer a track).
    bool applyRoom(const protocol::Room* room);
    // The next room state sets every slider, where the user's own value
    // would otherwise stay (the room came back after being away).
    void takeRoomValuesAgain() { seeded_ = false; }
    const protocol::QueueItem* item() const { return item_ ? &*item_ : nullptr; }

    // Fade.
    std::int64_t fadeStartMs() const { return localStart_; }
    std::int64_t fadeDurationMs() const { return localDur_; }
    bool fadeStartOverridden() const { return startOverridden_; }
    bool fadeDurationOverridden() const { return durOverridden_; }
    bool fadeCustom() const { return startOverridden_ || durOverridden_; }
    std::string fadeExplanation() const;
    std::string fadeDurationLabel() const;
    void slideFadeStart(double seconds);
    void endFadeStart(double seconds);
    void slideFadeDuration(double seconds);
    void endFadeDuration(double seconds);
    void resetFadeStart();
    void resetFadeDuration();

    // Speed.
    double speed() const { return local_; }
    // The slider shows the value limited to its range.
    double speedSliderValue() const;
    std::string speedText() const;
    bool speedCustom() const;
    bool speedEnabled() const;
    std::string speedExplanation() const;
    std::optional<std::int64_t> targetBpm() const;
    void slideSpeed(double multiplier);
    void endSpeed(double multiplier);
    void resetSpeed();
    void bumpBpm(int delta);

    void swapSong();
    std::string swapLabel() const;
    // The caveat under the sheet, empty for an upload.
    std::string sourceCaveat() const;

private:
    bool isSpotify() const;

    QueueCommands& commands_;
    std::string itemId_;
    std::optional<protocol::QueueItem> item_;
    protocol::QueueDefaults defaults_;
    bool seeded_ = false;
    std::int64_t localStart_ = 0;
    std::int64_t localDur_ = 0;
    bool startOverridden_ = false;
    bool durOverridden_ = false;
    double local_ = 1.0;
};

// The queue-wide fade defaults ("Fade"). The dialog shows the defaults as
// they were when it opened; "Save" sends both values, the one the user left
// alone as the room holds it then, and nothing when neither was changed.
class FadeDialogVM {
public:
    FadeDialogVM(QueueCommands& commands, const protocol::Room& room);
    std::int64_t startMs() const { return start_(); }
    std::int64_t durationMs() const { return duration_(); }
    std::string durationLabel() const;
    bool showEnableNote() const { return duration_() == 0; }
    void setStart(double seconds);
    void setDuration(double seconds);
    // `now`: the room as it stands at Save (none: as it was at opening).
    void save(const protocol::Room* now);

private:
    QueueCommands& commands_;
    Seeded<std::int64_t> start_;
    Seeded<std::int64_t> duration_;
};

// The queue-wide break defaults ("Spacer"). As the fade dialog: the length
// and the volume the user left alone go out as the room holds them at Save,
// a filler they left alone not at all (the room keeps its own).
class SpacerDialogVM {
public:
    SpacerDialogVM(QueueCommands& commands, const protocol::Room& room, FillerLibrary library = {});
    std::int64_t lengthMs() const { return length_(); }
    const FillerPick& filler() const { return filler_(); }
    bool hasFiller() const { return !filler_().isNone(); }
    std::int64_t volumePercent() const { return volume_(); }
    std::string pickButtonLabel() const;
    void setLength(double seconds);
    void setVolume(double percent);
    // A pick from the filler picker replaces the choice; none when dismissed.
    void pick(std::optional<FillerPick> choice);
    // The same-song choice of a folder filler.
    void setSameSong(bool sameSong);
    void clearFiller() { filler_.set(FillerPick()); }
    // `now`: the room as it stands at Save (none: as it was at opening).
    void save(const protocol::Room* now);

private:
    QueueCommands& commands_;
    Seeded<std::int64_t> length_;
    Seeded<FillerPick> filler_;
    Seeded<std::int64_t> volume_;
};

// The settings of one break ("Break settings").
class BreakSettingsVM {
public:
    BreakSettingsVM(QueueCommands& commands, const protocol::QueueItem& item, const protocol::Room* room,
                    FillerLibrary library = {});

    // The room's defaults while the dialog is open. True when the room no
    // longer holds this break (removed on another device).
    bool applyRoom(const protocol::Room* room, FillerLibrary library = {});

    protocol::SpacerMode mode() const { return mode_(); }
    std::int64_t lengthMs() const { return length_(); }
    std::int64_t beeps() const { return beeps_(); }
    bool customVolume() const { return ownVolume_().has_value(); }
    std::int64_t shownVolume() const { return ownVolume_().value_or(roomVolume_); }
    bool customFiller() const { return ownFiller_().has_value(); }
    const FillerPick& filler() const;
    // What the room's own filler is, for "Inheriting the room default (…).".
    std::string roomFillerText() const { return roomFiller_; }

    std::string lengthLabel() const;
    std::string lengthText() const;
    std::string beepsText() const;
    bool canFewer() const { return beeps_() > 0; }
    bool canMore() const { return beeps_() < 8; }
    std::string useRoomVolumeLabel() const;

    void setMode(protocol::SpacerMode mode) { mode_.set(mode); }
    void setLength(double seconds);
    void setVolume(double percent);
    void useRoomVolume();
    void pick(std::optional<FillerPick> choice);
    void setSameSong(bool sameSong);
    void useRoomFiller();
    void fewer();
    void more();
    // Sends what the user changed of this break; nothing when nothing was.
    void save();

private:
    QueueCommands& commands_;
    std::string itemId_;
    Seeded<std::int64_t> length_;
    Seeded<protocol::SpacerMode> mode_;
    Seeded<std::int64_t> beeps_;
    // The break's own volume and filler; none: the room's.
    Seeded<std::optional<std::int64_t>> ownVolume_;
    Seeded<std::optional<FillerPick>> ownFiller_;
    std::int64_t roomVolume_ = 100;
    std::string roomFiller_ = "silent";
};

// Music and break lengths of every dance of one round instance.
class RoundSheetVM {
public:
    RoundSheetVM(QueueCommands& commands, std::string roundId);

    // A new room state: true when the sheet must close.
    bool applyRoom(const protocol::Room* room);

    std::string title() const { return title_; }
    std::string subtitle() const;
    bool hasTracks() const { return hasTracks_; }
    bool hasBreaks() const { return hasBreaks_; }
    std::int64_t musicMs() const { return music_; }
    std::int64_t breakMs() const { return break_; }
    std::string musicLabel() const;
    std::string breakLabel() const;

    void slideMusic(double seconds);
    void endMusic(double seconds);
    void slideBreak(double seconds);
    void endBreak(double seconds);

private:
    QueueCommands& commands_;
    std::string roundId_;
    std::string title_ = "Round";
    std::int64_t dances_ = 0;
    std::int64_t totalMs_ = 0;
    bool hasTracks_ = false;
    bool hasBreaks_ = false;
    bool musicVaries_ = false;
    bool breakVaries_ = false;
    std::int64_t music_ = 90000;
    std::int64_t break_ = 0;
    std::optional<std::int64_t> adoptedMusic_;
    std::optional<std::int64_t> adoptedBreak_;
    bool draggingMusic_ = false;
    bool draggingBreak_ = false;
};

// Stopping the running social.
std::string socialSheetTitle(const protocol::Room& room, const std::string& socialInstanceId);

// The add-song flow: the library source picker's pick queued as the song
// itself or as a random pick from the folder (none: the library root) or
// playlist, labelled with its name.
void addPickedSong(QueueCommands& commands, const LibrarySourcePick& pick);

}  // namespace korvanta::queue
