#pragma once

// The round's fade and default-break dialogs: the values copied when a
// dialog opens, its edits, and the one patch its "Save" sends: only what the
// user changed, so a change another member made meanwhile stands. A push
// does not change an open dialog.

#include "services/api/rounds_api.h"
#include "slot_slider.h"
#include "spacer_edit.h"
#include "ui/filler_pick.h"
#include "ui/seeded.h"

#include <cstdint>
#include <string>

namespace korvanta::practice {

class RoundFadeState {
public:
    static const SliderRange kPlayTimeRange;
    static const SliderRange kFadeRange;

    explicit RoundFadeState(const protocol::RoundTemplate& round);

    bool custom() const { return custom_(); }
    std::int64_t playTimeMs() const { return playTimeMs_(); }
    std::int64_t fadeMs() const { return fadeMs_(); }
    bool changed() const { return anyChanged(custom_, playTimeMs_, fadeMs_); }

    void setCustom(bool on) { custom_.set(on); }
    void movePlayTime(double seconds);
    void moveFade(double seconds);

    std::string playTimeValueText() const;
    std::string fadeValueText() const;

    // Turned custom: both values; custom as it opened: the values changed;
    // turned off: both cleared.
    RoundPatch save() const;

private:
    Seeded<bool> custom_;
    Seeded<std::int64_t> playTimeMs_;
    Seeded<std::int64_t> fadeMs_;
};

class RoundBreakState {
public:
    static const SliderRange kTimedRange;
    static const SliderRange kClapRange;

    // The filler is the round's ids resolved against the library and
    // playlists by the caller.
    RoundBreakState(const protocol::RoundTemplate& round, FillerPick filler);

    bool on() const { return on_(); }
    void setOn(bool on) { on_.set(on); }
    bool changed() const { return on_.changed() || (on_() && spacer_.changed()); }
    SpacerEdit& spacer() { return spacer_; }
    const SpacerEdit& spacer() const { return spacer_; }

    const SliderRange& lengthRange() const;
    std::string modeLine() const;
    std::string lengthLabel() const;
    std::string lengthValueText() const;

    RoundPatch save() const;

private:
    Seeded<bool> on_;
    SpacerEdit spacer_;
};

}  // namespace korvanta::practice
