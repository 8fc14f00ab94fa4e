#pragma once

// The breaks between a round's songs as a break dialog edits them: how a
// break is made (a silent gap, filler music or a clap), its length, the
// beeps before each song, the filler and its volume, and what they become
// in a round's or a heat reference's update.

#include "protocol/enum_names.h"
#include "protocol/templates.h"
#include "slot_slider.h"
#include "ui/filler_pick.h"
#include "ui/seeded.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace korvanta::practice {

class SpacerEdit {
public:
    static const SliderRange kVolumeRange;
    static constexpr std::int64_t kMaxBeeps = 8;

    // The volume is kept within 0–100 %.
    SpacerEdit(protocol::SpacerMode mode, std::int64_t lengthMs, std::int64_t beeps, FillerPick filler,
               std::int64_t volumePercent);

    protocol::SpacerMode mode() const { return mode_(); }
    std::int64_t lengthMs() const { return lengthMs_(); }
    std::int64_t beeps() const { return beeps_(); }
    const FillerPick& filler() const { return filler_(); }
    std::int64_t volume() const { return volume_(); }
    // Any value other than the one the dialog opened with.
    bool changed() const { return anyChanged(mode_, lengthMs_, beeps_, filler_, volume_); }

    // A timed mode never keeps a length under 5 s: it jumps to 30 s.
    void chooseMode(protocol::SpacerMode mode);
    // The same rule for the mode as it stands.
    void keepTimedLength();
    void moveLength(double seconds);
    void setFiller(FillerPick filler) { filler_.set(std::move(filler)); }
    void clearFiller() { filler_.set(FillerPick()); }
    void setSameSong(bool sameSong) { filler_.set(filler_().withSameSong(sameSong)); }
    void moveVolume(double percent);
    bool canFewer() const { return beeps_() >= 1; }
    bool canMore() const { return beeps_() < kMaxBeeps; }
    void fewer();
    void more();

    std::string volumeValueText() const;
    std::string beepsLine() const;
    std::string pickFillerLabel() const;

    // The breaks as set, every value: breaks of one's own set up anew.
    // Without filler music no filler travels; a filler this device could not
    // resolve has no id to send, so the stored ids stay as they are.
    template <typename Patch>
    void write(Patch& patch) const {
        patch.defaultBreakMs = lengthMs_();
        patch.defaultBreakMode = modeName(mode_());
        patch.defaultBreakBeeps = beeps_();
        writeFiller(patch, filler_(), volume_());
    }

    // Only what the user changed: what they left alone stays as stored,
    // also when another member changed it while the dialog was open.
    // Leaving filler music drops its filler and volume.
    template <typename Patch>
    void writeChanged(Patch& patch) const {
        if (const auto length = lengthMs_.edit()) patch.defaultBreakMs = *length;
        if (const auto mode = mode_.edit()) patch.defaultBreakMode = modeName(*mode);
        if (const auto beeps = beeps_.edit()) patch.defaultBreakBeeps = *beeps;
        if (mode_() != protocol::SpacerMode::filler) {
            if (mode_.changed()) writeFiller(patch, FillerPick(), std::nullopt);
            return;
        }
        if (const auto filler = filler_.edit()) writeFiller(patch, *filler, std::nullopt);
        if (const auto volume = volume_.edit()) patch.defaultBreakFillerVolumePercent = *volume;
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
    static QString modeName(protocol::SpacerMode mode) {
        const auto name = protocol::enumName(mode);
        return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }

    // The filler of the mode shown; a volume only with filler music.
    template <typename Patch>
    void writeFiller(Patch& patch, const FillerPick& filler, std::optional<std::int64_t> volume) const {
        if (mode_() != protocol::SpacerMode::filler) {
            patch.defaultBreakFiller = protocol::FillerChoice::none();
            patch.clearDefaultBreakFillerVolume = true;
            return;
        }
        patch.defaultBreakFiller = filler.choice();
        if (filler.isFolder()) patch.defaultBreakFillerSameSong = filler.sameSong();
        if (volume) patch.defaultBreakFillerVolumePercent = *volume;
    }

    Seeded<protocol::SpacerMode> mode_;
    Seeded<std::int64_t> lengthMs_;
    Seeded<std::int64_t> beeps_;
    Seeded<FillerPick> filler_;
    Seeded<std::int64_t> volume_;
};

}  // namespace korvanta::practice
