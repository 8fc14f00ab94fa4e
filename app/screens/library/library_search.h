#pragma once

// The library's inline search: every folder by name and full path, every
// track by title, artist, source, rounded tempos and the path of its
// folder. The lower-cased texts are worked out once per library, so each
// keystroke is one pass of substring tests over ten thousand tracks.

#include "protocol/library.h"

#include <QString>

#include <cstddef>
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
    QString path;  // the full path, the folder included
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

private:
    struct FolderEntry {
        QString lowerName;
        QString lowerPath;
        QString path;
    };
    struct TrackEntry {
        QString lowerTitle;
        QString lowerArtist;
        QString source;
        QString sourceTempo;  // empty when unknown
        QString targetTempo;
        const QString* lowerFolderPath = nullptr;  // shared by the tracks of one folder
    };

    std::shared_ptr<const protocol::Library> library_;
    std::vector<FolderEntry> folders_;
    std::vector<TrackEntry> tracks_;
    std::vector<QString> folderPaths_;  // lower-cased, one per folder, then the root's
};

}  // namespace korvanta::library
