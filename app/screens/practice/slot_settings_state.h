#pragma once

// The values of an open slot settings dialog and what each move of its
// controls sends. The dialog sends every change at once (a slider on
// release, a switch or a segment when flipped); a server push does not
// change an open dialog. While a slider moves, the card's own length and
// break follow (cardDurationMs(), breakMs()).

#include "services/api/rounds_api.h"
#include "slot_slider.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korvanta::practice {

enum class SlotSettingsSection { all, breakAfter, fade, targetBpm };
enum class SlotFadeMode { timed, fullSong };

class SlotSettingsState {
public:
    static const SliderRange kBreakRange;
    static const SliderRange kPlayTimeRange;
    static const SliderRange kFadeRange;
    static const SliderRange kTempoRange;

    // Seeded from the slot as last pushed and the card's own length and break.
    SlotSettingsState(const protocol::RoundTemplate& round, const protocol::RoundSlot& slot,
                      std::optional<std::int64_t> localDurationMs, std::int64_t localBreakMs,
                      SlotSettingsSection section);

    SlotSettingsSection section() const { return section_; }
    bool showsBreak() const;
    bool showsFade() const;
    bool showsTempo() const;

    bool customTiming() const { return customTiming_; }
    std::int64_t playTimeMs() const { return playTimeMs_; }
    std::int64_t breakMs() const { return breakMs_; }
    std::int64_t fadeMs() const { return fadeMs_; }
    SlotFadeMode fadeMode() const { return fadeMode_; }
    bool tempoOn() const { return tempoOn_; }
    double tempo() const { return tempo_; }
    // The length the card shows: the play time of a custom timed fade.
    std::optional<std::int64_t> cardDurationMs() const;

    // Break.
    void moveBreak(double seconds);
    RoundSlotPatch releaseBreak(double seconds);
    RoundSlotPatch useRoundDefault();
    // Fade.
    RoundSlotPatch setCustomTiming(bool on);
    // Nothing when the mode is already chosen.
    std::optional<RoundSlotPatch> chooseFadeMode(SlotFadeMode mode);
    void movePlayTime(double seconds);
    RoundSlotPatch releasePlayTime(double seconds);
    void moveFade(double seconds);
    RoundSlotPatch releaseFade(double seconds);
    // Tempo.
    RoundSlotPatch setTempoOn(bool on);
    void moveTempo(double bpm);
    RoundSlotPatch releaseTempo(double bpm);

    // Texts.
    std::string subtitle() const;
    std::string breakLabel() const;
    std::string breakValueText() const;
    std::string breakHelp() const;
    bool offersRoundDefault() const { return breakMs_ > 0; }
    std::string playTimeValueText() const;
    std::string fadeValueText() const;
    std::string fadeFootnote() const;
    std::string tempoValueText() const;
    std::string tempoHelp() const;

private:
    std::int64_t fadeSeed() const;

    protocol::RoundTemplate round_;
    SlotSettingsSection section_;
    bool customTiming_ = false;
    std::int64_t playTimeMs_ = 0;
    std::int64_t breakMs_ = 0;
    std::int64_t fadeMs_ = 0;
    SlotFadeMode fadeMode_ = SlotFadeMode::timed;
    bool tempoOn_ = false;
    double tempo_ = 120.0;
};

}  // namespace korvanta::practice
