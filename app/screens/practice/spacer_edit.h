#pragma once

// The breaks between a round's songs as a break dialog edits them: how a
// break is made (a silent gap, filler music or a clap), its length, the
// beeps before each song, the filler and its volume, and what they become
// in a round's or a heat reference's update.

#include "protocol/enum_names.h"
#include "protocol/templates.h"
#include "slot_slider.h"
#include "ui/filler_pick.h"

#include <QString>

#include <cstdint>
#include <string>

namespace korvanta::practice {

class SpacerEdit {
public:
    static const SliderRange kVolumeRange;
    static constexpr std::int64_t kMaxBeeps = 8;

    // The volume is kept within 0–100 %.
    SpacerEdit(protocol::SpacerMode mode, std::int64_t lengthMs, std::int64_t beeps, FillerPick filler,
               std::int64_t volumePercent);

    protocol::SpacerMode mode() const { return mode_; }
    std::int64_t lengthMs() const { return lengthMs_; }
    std::int64_t beeps() const { return beeps_; }
    const FillerPick& filler() const { return filler_; }
    std::int64_t volume() const { return volume_; }

    // A timed mode never keeps a length under 5 s: it jumps to 30 s.
    void chooseMode(protocol::SpacerMode mode);
    // The same rule for the mode as it stands.
    void keepTimedLength();
    void moveLength(double seconds);
    void setFiller(FillerPick filler) { filler_ = std::move(filler); }
    void clearFiller() { filler_ = FillerPick(); }
    void setSameSong(bool sameSong) { filler_ = filler_.withSameSong(sameSong); }
    void moveVolume(double percent);
    bool canFewer() const { return beeps_ >= 1; }
    bool canMore() const { return beeps_ < kMaxBeeps; }
    void fewer();
    void more();

    std::string volumeValueText() const;
    std::string beepsLine() const;
    std::string pickFillerLabel() const;

    // The breaks as set. Without filler music no filler travels; a filler
    // this device could not resolve has no id to send, so the stored ids
    // stay as they are.
    template <typename Patch>
    void write(Patch& patch) const {
        const auto name = protocol::enumName(mode_);
        patch.defaultBreakMs = lengthMs_;
        patch.defaultBreakMode = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        patch.defaultBreakBeeps = beeps_;
        if (mode_ != protocol::SpacerMode::filler) {
            patch.defaultBreakFiller = protocol::FillerChoice::none();
            patch.clearDefaultBreakFillerVolume = true;
            return;
        }
        patch.defaultBreakFiller = filler_.choice();
        if (filler_.isFolder()) patch.defaultBreakFillerSameSong = filler_.sameSong();
        patch.defaultBreakFillerVolumePercent = volume_;
    }

    // No breaks of one's own: every break value cleared.
    template <typename Patch>
    static void writeCleared(Patch& patch) {
        patch.clearDefaultBreak = true;
        patch.defaultBreakFiller = protocol::FillerChoice::none();
        patch.clearDefaultBreakFillerVolume = true;
        patch.defaultBreakMode = QString();
        patch.defaultBreakBeeps = 0;
    }

private:
    protocol::SpacerMode mode_ = protocol::SpacerMode::silent;
    std::int64_t lengthMs_ = 30000;
    std::int64_t beeps_ = 0;
    FillerPick filler_;
    std::int64_t volume_ = 100;
};

}  // namespace korvanta::practice
