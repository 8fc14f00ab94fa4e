#pragma once

// One heat reference's overrides of its round's fade and breaks: the values
// copied when the dialog opens, its edits, and the patches it sends (the
// fade at once, the breaks on "Save"). A push does not change an open
// dialog.

#include "protocol/templates.h"
#include "services/api/template_patch.h"
#include "slot_slider.h"
#include "ui/filler_pick.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korvanta::practice {

// The play time before the fade and its explanation, from the round alone.
std::string heatRefPlayTimeValue(const protocol::RoundTemplate& round);
std::string heatRefPlayTimeDetail(const protocol::RoundTemplate& round);

class HeatRefSettingsState {
public:
    static const SliderRange kFadeRange;
    static const SliderRange kLengthRange;
    static const SliderRange kVolumeRange;
    static constexpr std::int64_t kMaxBeeps = 8;

    // `filler` is the reference's ids resolved when it overrides the breaks,
    // else the round's.
    HeatRefSettingsState(const protocol::HeatRoundRef& ref, const protocol::RoundTemplate& round,
                         FillerPick filler);

    bool customFade() const { return customFade_; }
    std::int64_t fadeMs() const { return fadeMs_; }
    bool hadCustomSpacer() const { return hadCustomSpacer_; }
    bool customSpacer() const { return customSpacer_; }
    protocol::SpacerMode mode() const { return mode_; }
    std::int64_t breakMs() const { return breakMs_; }
    std::int64_t beeps() const { return beeps_; }
    const FillerPick& filler() const { return filler_; }
    std::int64_t volume() const { return volume_; }

    // The fade edits return the patch to send at once.
    BreakSettingsPatch setCustomFade(bool on);
    void dragFade(double seconds);
    BreakSettingsPatch endFade(double seconds);
    // Back to what the server holds, after it refused a fade.
    void restoreFade(bool customFade, std::int64_t fadeMs);

    // A timed mode never keeps a length under 5 s: it jumps to 30 s.
    void setCustomSpacer(bool on);
    void chooseMode(protocol::SpacerMode mode);
    void moveLength(double seconds);
    void setFiller(FillerPick filler) { filler_ = std::move(filler); }
    void clearFiller() { filler_ = FillerPick(); }
    void setSameSong(bool sameSong) { filler_ = filler_.withSameSong(sameSong); }
    void moveVolume(double percent);
    bool canFewer() const { return beeps_ >= 1; }
    bool canMore() const { return beeps_ < kMaxBeeps; }
    void fewer();
    void more();

    std::string fadeValueText() const;
    std::string fadeNote() const;
    std::string lengthLabel() const;
    std::string lengthValueText() const;
    std::string volumeValueText() const;
    std::string beepsLine() const;
    std::string pickFillerLabel() const;
    std::string spacerNote() const;

    // What "Save" sends; nothing when the breaks were never overridden and
    // still are not.
    std::optional<BreakSettingsPatch> spacerPatch() const;

private:
    bool customFade_ = false;
    std::int64_t fadeMs_ = 5000;
    std::optional<std::int64_t> roundFadeMs_;
    std::optional<std::int64_t> roundBreakMs_;
    bool hadCustomSpacer_ = false;
    bool customSpacer_ = false;
    protocol::SpacerMode mode_ = protocol::SpacerMode::silent;
    std::int64_t breakMs_ = 30000;
    std::int64_t beeps_ = 0;
    FillerPick filler_;
    std::int64_t volume_ = 100;
};

}  // namespace korvanta::practice
