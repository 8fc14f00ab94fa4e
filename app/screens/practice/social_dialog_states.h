#pragma once

// The social's song-length dialog and a dance's tempo and song-length
// dialogs: the values copied when a dialog opens, its edits, and the one
// patch its "Save" sends: only what the user changed, so a change another
// member made meanwhile stands.

#include "services/api/socials_api.h"
#include "slot_slider.h"
#include "ui/seeded.h"

#include <cstdint>
#include <string>

namespace korvanta::practice {

// The play-time and fade sliders both song-length dialogs share.
struct CapRanges {
    static const SliderRange kPlayTime;
    static const SliderRange kFade;
};
// "12s": the fade in whole seconds.
std::string formatWholeSeconds(std::int64_t ms);

class SocialCapDialogState {
public:
    explicit SocialCapDialogState(const protocol::SocialTemplate& social);

    bool capped() const { return capped_(); }
    std::int64_t playMs() const { return playMs_(); }
    std::int64_t fadeMs() const { return fadeMs_(); }
    bool changed() const { return anyChanged(capped_, playMs_, fadeMs_); }
    void setCapped(bool capped) { capped_.set(capped); }
    void movePlayTime(double seconds);
    void moveFade(double seconds);

    // Turned capped: both values; capped as it opened: the values changed;
    // turned off: both cleared.
    SocialPatch save() const;

private:
    Seeded<bool> capped_;
    Seeded<std::int64_t> playMs_;
    Seeded<std::int64_t> fadeMs_;
};

class DanceBpmDialogState {
public:
    static const SliderRange kRange;

    explicit DanceBpmDialogState(const protocol::SocialSlot& dance);

    bool on() const { return on_(); }
    double bpm() const { return bpm_(); }
    // The rounded tempo the readout and the slider's label show.
    std::int64_t shownBpm() const;
    bool changed() const { return anyChanged(on_, bpm_); }
    void setOn(bool on) { on_.set(on); }
    void move(double bpm);

    // Turned on, or a new tempo: the tempo rounded to a whole number (sent
    // as a real); turned off: cleared.
    SocialSlotPatch save() const;

private:
    Seeded<bool> on_;
    Seeded<double> bpm_;
};

enum class DanceCapMode { inherit, fullSong, custom };

class DanceCapDialogState {
public:
    DanceCapDialogState(const protocol::SocialTemplate& social, const protocol::SocialSlot& dance);

    DanceCapMode mode() const { return mode_(); }
    std::int64_t playMs() const { return playMs_(); }
    std::int64_t fadeMs() const { return fadeMs_(); }
    bool changed() const { return anyChanged(mode_, playMs_, fadeMs_); }
    void choose(DanceCapMode mode) { mode_.set(mode); }
    void movePlayTime(double seconds);
    void moveFade(double seconds);

    // "Same as social (full songs)" or "Same as social (2:30 cap)".
    std::string inheritLabel() const;
    std::string hint() const;

    // Another choice: its values; the choice as it opened: the values
    // changed.
    SocialSlotPatch save() const;

private:
    Seeded<DanceCapMode> mode_;
    Seeded<std::int64_t> playMs_;
    Seeded<std::int64_t> fadeMs_;
    std::string socialSetting_;
};

}  // namespace korvanta::practice
