#pragma once

// The social's song-length dialog and a dance's tempo and song-length
// dialogs: the values copied when a dialog opens, its edits, and the one
// patch its "Save" sends.

#include "services/api/socials_api.h"
#include "slot_slider.h"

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

    bool capped() const { return capped_; }
    std::int64_t playMs() const { return playMs_; }
    std::int64_t fadeMs() const { return fadeMs_; }
    void setCapped(bool capped) { capped_ = capped; }
    void movePlayTime(double seconds);
    void moveFade(double seconds);

    // Capped: both values, also when unchanged; else both cleared.
    SocialPatch save() const;

private:
    bool capped_ = false;
    std::int64_t playMs_ = 150000;
    std::int64_t fadeMs_ = 5000;
};

class DanceBpmDialogState {
public:
    static const SliderRange kRange;

    explicit DanceBpmDialogState(const protocol::SocialSlot& dance);

    bool on() const { return on_; }
    double bpm() const { return bpm_; }
    // The rounded tempo the readout and the slider's label show.
    std::int64_t shownBpm() const;
    void setOn(bool on) { on_ = on; }
    void move(double bpm);

    // On: the tempo rounded to a whole number (sent as a real); off: cleared.
    SocialSlotPatch save() const;

private:
    bool on_ = false;
    double bpm_ = 120.0;
};

enum class DanceCapMode { inherit, fullSong, custom };

class DanceCapDialogState {
public:
    DanceCapDialogState(const protocol::SocialTemplate& social, const protocol::SocialSlot& dance);

    DanceCapMode mode() const { return mode_; }
    std::int64_t playMs() const { return playMs_; }
    std::int64_t fadeMs() const { return fadeMs_; }
    void choose(DanceCapMode mode) { mode_ = mode; }
    void movePlayTime(double seconds);
    void moveFade(double seconds);

    // "Same as social (full songs)" or "Same as social (2:30 cap)".
    std::string inheritLabel() const;
    std::string hint() const;

    SocialSlotPatch save() const;

private:
    DanceCapMode mode_ = DanceCapMode::inherit;
    std::int64_t playMs_ = 150000;
    std::int64_t fadeMs_ = 5000;
    std::string socialSetting_;
};

}  // namespace korvanta::practice
