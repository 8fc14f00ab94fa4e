#pragma once

// The round's fade and default-break dialogs: the values copied when a
// dialog opens, its edits, and the one patch its "Save" sends. A push does
// not change an open dialog.

#include "services/api/rounds_api.h"
#include "slot_slider.h"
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
    static const SliderRange kVolumeRange;
    static constexpr std::int64_t kMaxBeeps = 8;

    // The filler is the round's ids resolved against the library and
    // playlists by the caller.
    RoundBreakState(const protocol::RoundTemplate& round, FillerPick filler);

    bool on() const { return on_; }
    std::int64_t lengthMs() const { return lengthMs_; }
    protocol::SpacerMode mode() const { return mode_; }
    std::int64_t beeps() const { return beeps_; }
    const FillerPick& filler() const { return filler_; }
    std::int64_t volume() const { return volume_; }

    void setOn(bool on) { on_ = on; }
    // A timed mode never keeps a length under 5 s: it jumps to 30 s.
    void chooseMode(protocol::SpacerMode mode);
    void moveLength(double seconds);
    void setFiller(FillerPick filler) { filler_ = std::move(filler); }
    void clearFiller() { filler_ = FillerPick(); }
    void setSameSong(bool sameSong) { filler_ = filler_.withSameSong(sameSong); }
    void moveVolume(double percent);
    bool canFewer() const { return beeps_ >= 1; }
    bool canMore() const { return beeps_ <= kMaxBeeps - 1; }
    void fewer();
    void more();

    const SliderRange& lengthRange() const;
    std::string modeLine() const;
    std::string lengthLabel() const;
    std::string lengthValueText() const;
    std::string volumeValueText() const;
    std::string beepsLine() const;
    std::string pickFillerLabel() const;

    RoundPatch save() const;

private:
    bool on_ = false;
    std::int64_t lengthMs_ = 30000;
    protocol::SpacerMode mode_ = protocol::SpacerMode::silent;
    std::int64_t beeps_ = 0;
    FillerPick filler_;
    std::int64_t volume_ = 100;
};

}  // namespace korvanta::practice
