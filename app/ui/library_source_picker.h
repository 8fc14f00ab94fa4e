#pragma once

// The one sheet for choosing where music comes from or where something goes:
// a folder (as a random source or a destination), one upload track, a saved
// playlist, or no source at all. What the sheet shows is computed here from
// the library, the playlists, the caller's configuration and the sheet's own
// state, so every rule is tested without a view.

#include "protocol/library.h"
#include "protocol/playlist.h"
#include "protocol/track.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace korvanta {

struct LibrarySourcePickNone {
    bool operator==(const LibrarySourcePickNone&) const = default;
};
struct LibrarySourcePickFolder {
    std::optional<std::string> folderId;  // absent: the library root
    QString name;
    bool operator==(const LibrarySourcePickFolder&) const = default;
};
struct LibrarySourcePickTrack {
    protocol::UploadTrack track;
    bool operator==(const LibrarySourcePickTrack&) const = default;
};
struct LibrarySourcePickPlaylist {
    protocol::Playlist playlist;
    bool operator==(const LibrarySourcePickPlaylist&) const = default;
};
using LibrarySourcePick = std::variant<LibrarySourcePickNone, LibrarySourcePickFolder, LibrarySourcePickTrack,
                                       LibrarySourcePickPlaylist>;

QString defaultFolderCta(const QString& name);

struct LibrarySourcePickerConfig {
    QString title;
    QString subtitle;
    bool showNone = false;
    QString noneSubtitle;
    bool allowRoot = true;
    std::function<QString(const QString&)> folderCtaLabel = defaultFolderCta;
    bool allowTracks = true;
    bool allowPlaylists = true;
    bool uploadOnlyPlaylists = false;
    std::optional<std::string> excluding;

    // The callers' configurations.
    static LibrarySourcePickerConfig addSong();
    static LibrarySourcePickerConfig moveTo(std::optional<std::string> movedFolderId);
    static LibrarySourcePickerConfig roundSlotSource();
    static LibrarySourcePickerConfig socialAddDance();
    static LibrarySourcePickerConfig socialDanceSource();
    static LibrarySourcePickerConfig chooseFiller();
};

enum class PickerMode { library, playlist };

struct PickerState {
    PickerMode mode = PickerMode::library;
    std::optional<std::string> folderId;  // the folder browsed; absent: the root
    QString search;                       // kept lower-cased
};

// Where the sheet opens for an initial pick.
PickerState initialPickerState(const LibrarySourcePickerConfig& config,
                               const std::optional<LibrarySourcePick>& initial);

struct PickerCrumb {
    std::optional<std::string> folderId;  // absent: "Library"
    QString name;
};

struct PickerFolderRow {
    std::string id;
    QString name;
    int uploadCount = 0;  // uploads in it and below it
    QString detail;       // "<n> track(s)" with tracks allowed, else empty
};

struct PickerPlaylistRow {
    const protocol::Playlist* playlist = nullptr;
    QString name;
    QString detail;  // "<n> item(s)"
};

struct PickerFolderButton {
    bool shown = false;
    QString label;
    QString detail;  // the second line with tracks allowed, else empty
    bool random = false;
};

struct PickerView {
    PickerMode mode = PickerMode::library;
    bool loading = false;  // no library yet: a progress indicator and nothing else
    std::vector<PickerCrumb> crumbs;
    QString currentName;
    int uploadCount = 0;
    PickerFolderButton folderButton;
    std::vector<PickerFolderRow> folders;
    std::vector<const protocol::UploadTrack*> tracks;  // point into the library
    QString emptyHint;                                 // set when neither folders nor tracks are listed
    std::vector<PickerPlaylistRow> playlists;          // point into the playlists
    QString playlistHint;                              // set when no playlist is listed
};

// The breadcrumb stops after this many folders, so a cycle or a very deep
// tree cannot grow it without end.
inline constexpr int kPickerCrumbLimit = 32;

// `library` null: not loaded yet. The view points into `library` and
// `playlists`, which must outlive it.
PickerView computePickerView(const protocol::Library* library,
                             const std::vector<protocol::Playlist>& playlists,
                             const LibrarySourcePickerConfig& config, const PickerState& state);

// "1 track", "2 tracks".
QString countNoun(int count, const QString& singular, const QString& plural);

}  // namespace korvanta
