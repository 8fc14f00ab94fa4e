#pragma once

// The round's fade and default-break dialogs: the values copied when a
// dialog opens, its edits, and the one patch its "Save" sends. A push does
// not change an open dialog.

#include "services/api/rounds_api.h"
#include "slot_slider.h"
#include "spacer_edit.h"
#include "ui/filler_pick.h"

#include <cstdint>
#include <string>

namespace korvanta::practice {

class RoundFadeState {
public:
    static const SliderRange kPlayTimeRange;
    static const SliderRange kFadeRange;

    explicit RoundFadeState(const protocol::RoundTemplate& round);

    bool custom() const { return custom_; }
    std::int64_t playTimeMs() const { return playTimeMs_; }
    std::int64_t fadeMs() const { return fadeMs_; }

    void setCustom(bool on) { custom_ = on; }
    void movePlayTime(double seconds);
    void moveFade(double seconds);

    std::string playTimeValueText() const;
    std::string fadeValueText() const;

    // Custom: both values, also when unchanged; else both cleared.
    RoundPatch save() const;

private:
    bool custom_ = false;
    std::int64_t playTimeMs_ = 0;
    std::int64_t fadeMs_ = 0;
};

class RoundBreakState {
public:
    static const SliderRange kTimedRange;
    static const SliderRange kClapRange;

    // The filler is the round's ids resolved against the library and
    // playlists by the caller.
    RoundBreakState(const protocol::RoundTemplate& round, FillerPick filler);

    bool on() const { return on_; }
    void setOn(bool on) { on_ = on; }
    SpacerEdit& spacer() { return spacer_; }
    const SpacerEdit& spacer() const { return spacer_; }

    const SliderRange& lengthRange() const;
    std::string modeLine() const;
    std::string lengthLabel() const;
    std::string lengthValueText() const;

    RoundPatch save() const;

private:
    bool on_ = false;
    SpacerEdit spacer_;
};

}  // namespace korvanta::practice
