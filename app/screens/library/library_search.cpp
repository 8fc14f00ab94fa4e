#include "library_search.h"

#include "core/embedded_name.h"
#include "library_format.h"

#include <QStringList>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace korvanta::library {
namespace {

const QString kRoot = QStringLiteral("Library root");

using FolderIndex = std::unordered_map<std::string, const protocol::Folder*>;

FolderIndex indexFolders(const protocol::Library& library) {
    FolderIndex index;
    for (const auto& folder : library.folders) index.emplace(folder.id, &folder);  // the first of an id wins
    return index;
}

QString pathIn(const FolderIndex& index, const std::optional<std::string>& folderId,
               const std::optional<QString>& leaf) {
    QStringList names;
    std::unordered_set<std::string> seen;
    for (auto it = folderId ? index.find(*folderId) : index.end();
         it != index.end() && seen.insert(it->first).second;
         it = it->second->parentId ? index.find(*it->second->parentId) : index.end()) {
        names.prepend(QString::fromStdString(it->second->name));
    }
    if (leaf) names.append(*leaf);
    return names.isEmpty() ? kRoot : names.join(QStringLiteral(" / "));
}

}  // namespace

QString folderPath(const protocol::Library& library, const std::optional<std::string>& folderId,
                   const std::optional<QString>& leaf) {
    return pathIn(indexFolders(library), folderId, leaf);
}

QString sourceLabel(const protocol::Track& track) {
    if (track.is<protocol::SpotifyTrack>()) return QStringLiteral("spotify");
    if (track.is<protocol::YouTubeTrack>()) return QStringLiteral("youtube");
    if (track.is<protocol::AppleMusicTrack>()) return QStringLiteral("apple music");
    return QStringLiteral("upload");
}

namespace {

QString subtitleWithPath(const protocol::Track& track, const QString& path) {
    QStringList parts;
    if (track->artist) {
        const QString artist = QString::fromStdString(*track->artist).trimmed();
        if (!artist.isEmpty()) parts << embeddedName(artist);
    }
    parts << sourceLabel(track);
    if (const auto bpm = track->sourceBpm()) parts << QStringLiteral("%1 BPM").arg(roundTempo(*bpm));
    if (!path.isEmpty()) parts << path;
    return parts.join(QStringLiteral(" · "));
}

}  // namespace

QString searchTrackSubtitle(const protocol::Library& library, const protocol::Track& track) {
    return subtitleWithPath(track, folderPath(library, track->folderId));
}

LibrarySearchIndex::LibrarySearchIndex(std::shared_ptr<const protocol::Library> library)
    : library_(std::move(library)) {
    if (!library_) return;
    const FolderIndex index = indexFolders(*library_);
    // Paths by folder id, lower-cased, so every track of a folder shares one.
    std::unordered_map<std::string, std::size_t> pathSlot;
    folders_.reserve(library_->folders.size());
    folderPaths_.reserve(library_->folders.size() + 1);
    for (const auto& folder : library_->folders) {
        const QString name = QString::fromStdString(folder.name);
        const QString path = pathIn(index, folder.parentId, name);
        folders_.push_back({name.toLower(), path.toLower(), path});
        if (pathSlot.emplace(folder.id, folderPaths_.size()).second) {
            folderPaths_.push_back(pathIn(index, folder.id, std::nullopt).toLower());
        }
    }
    const std::size_t rootSlot = folderPaths_.size();
    folderPaths_.push_back(kRoot.toLower());
    // A track naming a folder that is not in the library reads as the root,
    // as the path walk finds no folder for it.
    tracks_.reserve(library_->tracks.size());
    for (const auto& track : library_->tracks) {
        const auto& t = track.common();
        TrackEntry entry;
        entry.lowerTitle = QString::fromStdString(t.title).toLower();
        entry.lowerArtist = t.artist ? QString::fromStdString(*t.artist).toLower() : QString();
        entry.source = sourceLabel(track);
        if (const auto bpm = t.sourceBpm()) entry.sourceTempo = QString::number(roundTempo(*bpm));
        if (t.targetBpm) entry.targetTempo = QString::number(roundTempo(*t.targetBpm));
        const auto slot = t.folderId ? pathSlot.find(*t.folderId) : pathSlot.end();
        entry.lowerFolderPath = &folderPaths_[slot == pathSlot.end() ? rootSlot : slot->second];
        tracks_.push_back(std::move(entry));
    }
}

SearchResults LibrarySearchIndex::search(const QString& query) const {
    SearchResults results;
    const QString q = query.trimmed().toLower();
    if (q.isEmpty() || !library_) return results;

    std::vector<std::size_t> folderHits;
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        if (folders_[i].lowerName.contains(q) || folders_[i].lowerPath.contains(q)) folderHits.push_back(i);
    }
    std::vector<std::size_t> trackHits;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const TrackEntry& t = tracks_[i];
        if (t.lowerTitle.contains(q) || t.lowerArtist.contains(q) || t.source.contains(q) ||
            t.sourceTempo.contains(q) || t.targetTempo.contains(q) || t.lowerFolderPath->contains(q)) {
            trackHits.push_back(i);
        }
    }
    // Only the shown entries need their full order.
    const auto firstByKey = [](std::vector<std::size_t>& hits, std::size_t keep, auto key) {
        const auto less = [&](std::size_t a, std::size_t b) {
            const int c = key(a).compare(key(b));
            return c != 0 ? c < 0 : a < b;
        };
        const auto end = hits.begin() + static_cast<std::ptrdiff_t>(std::min(keep, hits.size()));
        std::partial_sort(hits.begin(), end, hits.end(), less);
        hits.erase(end, hits.end());
    };
    firstByKey(folderHits, kMaxFolders,
               [&](std::size_t i) -> const QString& { return folders_[i].lowerName; });
    firstByKey(trackHits, kMaxTracks, [&](std::size_t i) -> const QString& { return tracks_[i].lowerTitle; });

    for (std::size_t i : folderHits) results.folders.push_back({&library_->folders[i], folders_[i].path});
    const FolderIndex index = trackHits.empty() ? FolderIndex{} : indexFolders(*library_);
    for (std::size_t i : trackHits) {
        const protocol::Track& track = library_->tracks[i];
        results.tracks.push_back(
            {&track, subtitleWithPath(track, pathIn(index, track->folderId, std::nullopt))});
    }
    return results;
}

}  // namespace korvanta::library
