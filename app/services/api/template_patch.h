#pragma once

// Patch bodies of the template clients: only the keys whose argument was
// given; a clear flag sends null for its key and wins over a value.

#include "protocol/filler_choice.h"
#include "protocol/json.h"
#include "services/http/rest_json.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace korvanta {

inline void patchInt(protocol::JsonWriter& w, const char* key, const std::optional<std::int64_t>& value,
                     bool clear) {
    if (clear) {
        w.key(key);
        w.rawValue("null");
    } else if (value) {
        w.integer(key, *value);
    }
}

inline void patchReal(protocol::JsonWriter& w, const char* key, const std::optional<double>& value,
                      bool clear) {
    if (clear) {
        w.key(key);
        w.rawValue("null");
    } else if (value) {
        w.real(key, *value);
    }
}

inline void patchText(protocol::JsonWriter& w, const char* key, const std::optional<QString>& value) {
    if (value) w.str(key, value->toStdString());
}

// The per-heat overrides of a round reference; also the tail of a round's patch.
struct BreakSettingsPatch {
    std::optional<std::int64_t> fadeDurationMs;
    bool clearFadeDuration = false;
    std::optional<std::int64_t> defaultBreakMs;
    bool clearDefaultBreak = false;
    // Absent sends no filler id; none clears all three.
    std::optional<protocol::FillerChoice> defaultBreakFiller;
    std::optional<bool> defaultBreakFillerSameSong;
    std::optional<std::int64_t> defaultBreakFillerVolumePercent;
    bool clearDefaultBreakFillerVolume = false;
    std::optional<QString> defaultBreakMode;  // sent unchanged, also when empty
    std::optional<std::int64_t> defaultBreakBeeps;

    void write(protocol::JsonWriter& w) const {
        patchInt(w, "fadeDurationMs", fadeDurationMs, clearFadeDuration);
        patchInt(w, "defaultBreakMs", defaultBreakMs, clearDefaultBreak);
        protocol::writeTemplateBreakFiller(w, defaultBreakFiller);
        w.optFlag("defaultBreakFillerSameSong", defaultBreakFillerSameSong);
        patchInt(w, "defaultBreakFillerVolumePercent", defaultBreakFillerVolumePercent,
                 clearDefaultBreakFillerVolume);
        patchText(w, "defaultBreakMode", defaultBreakMode);
        w.optInteger("defaultBreakBeeps", defaultBreakBeeps);
    }
};

}  // namespace korvanta

namespace korvanta {

// The "code" of a conflict reply, when the body is a JSON object with a text code.
std::optional<std::string> conflictCode(const QByteArray& body);

}  // namespace korvanta
