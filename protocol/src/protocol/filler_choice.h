#pragma once

// The filler a break plays: silence, or exactly one upload track, playlist or
// folder. Being one value, picking a source replaces whatever was picked
// before; nothing can hold a track and a folder at once. Every place that
// sends a filler (a break, the room's defaults, a template) sends one of
// these, each in the shape its request takes.

#include "protocol/json.h"

#include <optional>
#include <string>
#include <utility>

namespace korvanta::protocol {

class FillerChoice {
public:
    enum class Kind { none, track, playlist, folder };

    FillerChoice() = default;
    static FillerChoice none() { return {}; }
    static FillerChoice track(std::string id) { return {Kind::track, std::move(id)}; }
    static FillerChoice playlist(std::string id) { return {Kind::playlist, std::move(id)}; }
    static FillerChoice folder(std::string id) { return {Kind::folder, std::move(id)}; }

    Kind kind() const { return kind_; }
    const std::string& id() const { return id_; }  // empty for none

    // The id this choice gives the filler key of `kind`: its own id for its
    // own kind; nothing for the other kinds, and nothing at all for none.
    std::optional<std::string> idFor(Kind kind) const {
        if (kind_ == Kind::none || kind != kind_) return std::nullopt;
        return id_;
    }

    bool operator==(const FillerChoice&) const = default;

private:
    FillerChoice(Kind kind, std::string id) : kind_(kind), id_(std::move(id)) {}

    Kind kind_ = Kind::none;
    std::string id_;
};

// The three shapes a filler travels in; each writes nothing for an absent
// choice, which leaves the stored filler as it is.

// The room's defaults ("fillerTrackId" and so on): the choice replaces the
// stored filler, so a pick sends its own id and the other two as "", and none
// sends all three as "" (the server clears an id sent as "").
void writeReplacingFillerIds(JsonWriter& w, const std::optional<FillerChoice>& filler);

// One break: a pick sends its own id and the clear flags of the other two
// kinds; none sends the three clear flags.
void writeBreakFiller(JsonWriter& w, const std::optional<FillerChoice>& filler);

// A template's break filler ("defaultBreakFillerTrackId" and so on): a pick
// sends its own id alone and leaves the other two as stored; none sends all
// three as "", which clears them.
void writeTemplateBreakFiller(JsonWriter& w, const std::optional<FillerChoice>& filler);

}  // namespace korvanta::protocol
