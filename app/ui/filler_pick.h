#pragma once

// What plays during a break instead of silence, rebuilt from the ids that
// queue items, queue defaults and templates store, and described for the
// break dialogs and rows.

#include "ui/library_source_picker.h"

#include <QString>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace korvanta {

struct FillerNone {
    bool operator==(const FillerNone&) const = default;
};
struct FillerTrack {
    protocol::UploadTrack track;
    bool operator==(const FillerTrack&) const = default;
};
struct FillerPlaylist {
    protocol::Playlist playlist;
    bool operator==(const FillerPlaylist&) const = default;
};
struct FillerFolder {
    std::string folderId;
    QString folderName;
    bool sameSong = false;

    FillerFolder withSameSong(bool flag) const {
        FillerFolder copy = *this;
        copy.sameSong = flag;
        return copy;
    }
    bool operator==(const FillerFolder&) const = default;
};
// Stored ids that name nothing this device has loaded: another member's
// filler, or a filler read before the library arrived. The ids are kept as
// they are, so saving a dialog the user did not change never erases them.
struct FillerUnresolved {
    std::optional<std::string> folderId;
    std::optional<std::string> playlistId;
    std::optional<std::string> trackId;
    bool sameSong = false;
    bool operator==(const FillerUnresolved&) const = default;
};
using FillerPick = std::variant<FillerNone, FillerTrack, FillerPlaylist, FillerFolder, FillerUnresolved>;

// The ids a filler is stored as (folder, playlist, track; all absent for
// silence); an unresolved filler gives back the ids it was made from.
struct FillerIds {
    std::optional<std::string> folderId;
    std::optional<std::string> playlistId;
    std::optional<std::string> trackId;
    bool sameSong = false;
    bool operator==(const FillerIds&) const = default;
};
FillerIds fillerIds(const FillerPick& pick);

// First match wins: a track id naming an upload of the loaded library, a
// playlist id naming a playlist, a folder id naming a folder of the loaded
// library. A stale id falls through to the next kind. Ids that name
// nothing loaded give FillerUnresolved; no ids, or ids naming only what
// cannot be a filler (a video-site track), give FillerNone. `library` null:
// not loaded yet.
FillerPick resolveFillerFromIds(const protocol::Library* library,
                                const std::vector<protocol::Playlist>& playlists,
                                const std::optional<std::string>& folderId,
                                const std::optional<std::string>& playlistId,
                                const std::optional<std::string>& trackId, bool sameSong = false);

// The picker's initial pick for the filler in effect (none for silence).
std::optional<LibrarySourcePick> fillerToPick(const FillerPick& current);
// The picker's result as a filler; nothing stays nothing (the current
// filler stays). Re-picking the folder in effect keeps its same-song choice.
std::optional<FillerPick> fillerFromPick(const std::optional<LibrarySourcePick>& picked,
                                         const FillerPick& current);

struct FillerSummary {
    QString icon;  // a Material icon name
    QString title;
    QString detail;  // empty: no second text
};
FillerSummary fillerSummary(const FillerPick& pick);

}  // namespace korvanta
