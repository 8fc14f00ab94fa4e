#pragma once

// One heat reference's overrides of its round's fade and breaks: the values
// copied when the dialog opens, its edits, and the patches it sends (the
// fade at once, the breaks on "Save"). A push does not change an open
// dialog.

#include "protocol/templates.h"
#include "services/api/template_patch.h"
#include "slot_slider.h"
#include "spacer_edit.h"
#include "ui/filler_pick.h"
#include "ui/seeded.h"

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

    // `filler` is the reference's ids resolved when it overrides the breaks,
    // else the round's.
    HeatRefSettingsState(const protocol::HeatRoundRef& ref, const protocol::RoundTemplate& round,
                         FillerPick filler);

    bool customFade() const { return customFade_; }
    std::int64_t fadeMs() const { return fadeMs_; }
    bool hadCustomSpacer() const { return customSpacer_.seed(); }
    bool customSpacer() const { return customSpacer_(); }
    SpacerEdit& spacer() { return spacer_; }
    const SpacerEdit& spacer() const { return spacer_; }

    // The fade edits return the patch to send at once.
    BreakSettingsPatch setCustomFade(bool on);
    void dragFade(double seconds);
    BreakSettingsPatch endFade(double seconds);
    // Back to what the server holds, after it refused a fade.
    void restoreFade(bool customFade, std::int64_t fadeMs);

    // Turned on, a timed mode never keeps a length under 5 s.
    void setCustomSpacer(bool on);

    std::string fadeValueText() const;
    std::string fadeNote() const;
    std::string lengthLabel() const;
    std::string lengthValueText() const;
    std::string spacerNote() const;

    // What "Save" sends: the breaks the user changed, all of them when
    // they became the reference's own, every one cleared when they went
    // back to the round's; nothing when nothing changed.
    std::optional<BreakSettingsPatch> spacerPatch() const;

private:
    bool customFade_ = false;
    std::int64_t fadeMs_ = 5000;
    std::optional<std::int64_t> roundFadeMs_;
    std::optional<std::int64_t> roundBreakMs_;
    Seeded<bool> customSpacer_;
    SpacerEdit spacer_;
};

}  // namespace korvanta::practice
