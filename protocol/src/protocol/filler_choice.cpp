#include "protocol/filler_choice.h"

namespace korvanta::protocol {

namespace {

using Kind = FillerChoice::Kind;

struct FillerKey {
    Kind kind;
    const char* name;
};

}  // namespace

void writeReplacingFillerIds(JsonWriter& w, const std::optional<FillerChoice>& filler) {
    if (!filler) return;
    for (const auto& key :
         {FillerKey{Kind::track, "fillerTrackId"}, FillerKey{Kind::playlist, "fillerPlaylistId"},
          FillerKey{Kind::folder, "fillerFolderId"}}) {
        w.str(key.name, filler->idFor(key.kind).value_or(std::string()));
    }
}

void writeBreakFiller(JsonWriter& w, const std::optional<FillerChoice>& filler) {
    if (!filler) return;
    w.optStr("fillerTrackId", filler->idFor(Kind::track));
    w.optStr("fillerPlaylistId", filler->idFor(Kind::playlist));
    w.optStr("fillerFolderId", filler->idFor(Kind::folder));
    w.trueFlag("clearFillerTrack", !filler->idFor(Kind::track));
    w.trueFlag("clearFillerPlaylist", !filler->idFor(Kind::playlist));
    w.trueFlag("clearFillerFolder", !filler->idFor(Kind::folder));
}

void writeTemplateBreakFiller(JsonWriter& w, const std::optional<FillerChoice>& filler) {
    if (!filler) return;
    for (const auto& key : {FillerKey{Kind::track, "defaultBreakFillerTrackId"},
                            FillerKey{Kind::playlist, "defaultBreakFillerPlaylistId"},
                            FillerKey{Kind::folder, "defaultBreakFillerFolderId"}}) {
        if (filler->kind() == Kind::none) {
            w.str(key.name, "");
        } else {
            w.optStr(key.name, filler->idFor(key.kind));
        }
    }
}

}  // namespace korvanta::protocol
