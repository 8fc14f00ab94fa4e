#pragma once

// The library's inline search: every folder by name and full path, every
// track by title, artist, source, rounded tempos and the path of its
// folder. The lower-cased texts are worked out once per library, so each
// keystroke is one pass of substring tests over ten thousand tracks.
//
// Full paths are never stored: a chain of folders twenty thousand deep
// would hold paths of every length up to the whole chain. Each folder keeps
// its name and its parent; a query walks the folders parents first and
// carries, from each folder to its children, whether its path matched and
// the few characters at its path's end that a match can still begin in.
// Building and searching take time and memory in proportion to the library.

#include "protocol/library.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::library {

// "Dance / Latin" for a folder Latin inside Dance, with `leaf` appended;
// "Library root" when there is nothing to name. Stops on a looping parent
// chain.
QString folderPath(const protocol::Library& library, const std::optional<std::string>& folderId,
                   const std::optional<QString>& leaf = std::nullopt);

// "upload", "spotify", "youtube", "apple music".
QString sourceLabel(const protocol::Track& track);

// Artist, source, "<N> BPM" and folder path, joined by " · ".
QString searchTrackSubtitle(const protocol::Library& library, const protocol::Track& track);

struct SearchFolderHit {
    const protocol::Folder* folder = nullptr;
    QString path;  // the full path, the folder included; a very long one ends in "…"
};
struct SearchTrackHit {
    const protocol::Track* track = nullptr;
    QString subtitle;
};
struct SearchResults {
    std::vector<SearchFolderHit> folders;  // by name, at most kMaxFolders
    std::vector<SearchTrackHit> tracks;    // by title, at most kMaxTracks
    bool empty() const { return folders.empty() && tracks.empty(); }
};

class LibrarySearchIndex {
public:
    static constexpr std::size_t kMaxFolders = 30;
    static constexpr std::size_t kMaxTracks = 80;

    explicit LibrarySearchIndex(std::shared_ptr<const protocol::Library> library);

    const std::shared_ptr<const protocol::Library>& library() const { return library_; }
    // The query is trimmed here; a blank one finds nothing.
    SearchResults search(const QString& query) const;

    // A shown path stops after this many characters: the row shows one
    // line of it, cut at the end.
    static constexpr qsizetype kMaxShownPath = 400;

private:
    static constexpr std::int32_t kNone = -1;
    struct FolderEntry {
        QString lowerName;
        std::int32_t parent = kNone;  // the folder entry of the parent id; none at the top
    };
    struct TrackEntry {
        QString lowerTitle;
        QString lowerArtist;
        QString source;
        QString sourceTempo;  // empty when unknown
        QString targetTempo;
        std::int32_t folder = kNone;  // none for the root and for a folder not in the library
    };

    // Which folders' full paths contain `q`, by folder entry.
    std::vector<bool> pathMatches(const QString& q) const;
    // The path from the top down to `folder`, cut after kMaxShownPath
    // characters; "Library root" for none.
    QString shownPath(std::int32_t folder) const;

    std::shared_ptr<const protocol::Library> library_;
    std::vector<FolderEntry> folders_;        // one per folder of the library, in its order
    std::vector<std::int32_t> parentsFirst_;  // folder entries, each after its parent
    std::vector<TrackEntry> tracks_;
    bool rootMatches(const QString& q) const;
};

}  // namespace korvanta::library
