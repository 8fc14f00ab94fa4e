#pragma once

// What plays during a break instead of silence, as the break dialogs hold
// it: the choice they send, rebuilt from the ids that queue items, queue
// defaults and templates store, and what it names in the library, for the
// dialogs' card and for where the picker opens.

#include "protocol/filler_choice.h"
#include "ui/library_source_picker.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace korvanta {

class FillerPick {
public:
    // Silence.
    FillerPick() = default;
    static FillerPick track(protocol::UploadTrack track);
    static FillerPick playlist(protocol::Playlist playlist);
    static FillerPick folder(std::string folderId, QString folderName, bool sameSong = false);
    // Stored ids that name nothing this device has loaded: another member's
    // filler, or a filler read before the library arrived. It has no choice
    // to send, so saving a dialog the user did not change leaves the stored
    // ids as they are.
    static FillerPick unresolved();

    // What a save sends; absent for an unresolved filler.
    const std::optional<protocol::FillerChoice>& choice() const { return choice_; }
    bool isNone() const { return choice_ && choice_->kind() == protocol::FillerChoice::Kind::none; }
    bool isUnresolved() const { return !choice_; }
    bool isFolder() const { return choice_ && choice_->kind() == protocol::FillerChoice::Kind::folder; }
    // A folder's: one random song for every break instead of a fresh one.
    bool sameSong() const { return sameSong_; }
    // The same filler with that same-song choice; only a folder has one.
    FillerPick withSameSong(bool sameSong) const;
    // What it names, as the picker names it: the track, the playlist or the
    // folder; nothing for silence and for an unresolved filler.
    const std::optional<LibrarySourcePick>& source() const { return source_; }
    // The track's title, the playlist's or the folder's name; empty for
    // silence and for an unresolved filler.
    std::string name() const;

    bool operator==(const FillerPick&) const = default;

private:
    std::optional<protocol::FillerChoice> choice_ = protocol::FillerChoice::none();
    std::optional<LibrarySourcePick> source_;
    bool sameSong_ = false;
};

// First match wins: a track id naming an upload of the loaded library, a
// playlist id naming a playlist, a folder id naming a folder of the loaded
// library. A stale id falls through to the next kind. Ids that name
// nothing loaded give an unresolved filler; no ids, or ids naming only what
// cannot be a filler (a video-site track), give silence. `library` null:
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
