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
    const auto& folders = library_->folders;
    const auto count = static_cast<std::int32_t>(folders.size());
    std::unordered_map<std::string, std::int32_t> firstOfId;  // the first folder of an id stands for it
    firstOfId.reserve(folders.size());
    for (std::int32_t i = 0; i < count; ++i) firstOfId.emplace(folders[static_cast<std::size_t>(i)].id, i);
    const auto entryOf = [&](const std::optional<std::string>& id) {
        const auto found = id ? firstOfId.find(*id) : firstOfId.end();
        return found == firstOfId.end() ? kNone : found->second;
    };
    folders_.reserve(folders.size());
    for (const auto& folder : folders) {
        folders_.push_back({QString::fromStdString(folder.name).toLower(), entryOf(folder.parentId)});
    }

    // Parents first. A walk up from each folder not yet placed stops at the
    // top or at a placed folder, then places what it passed from the top
    // down. A walk that meets itself has found a loop of parents: the
    // folder where it closed becomes the loop's top, so every path ends.
    enum : std::uint8_t { fresh, walking, placed };
    std::vector<std::uint8_t> mark(folders.size(), fresh);
    std::vector<std::int32_t> walk;
    parentsFirst_.reserve(folders.size());
    const auto place = [&](std::int32_t entry) {
        mark[static_cast<std::size_t>(entry)] = placed;
        parentsFirst_.push_back(entry);
    };
    for (std::int32_t start = 0; start < count; ++start) {
        if (mark[static_cast<std::size_t>(start)] == placed) continue;
        walk.clear();
        std::int32_t at = start;
        while (at != kNone && mark[static_cast<std::size_t>(at)] == fresh) {
            mark[static_cast<std::size_t>(at)] = walking;
            walk.push_back(at);
            at = folders_[static_cast<std::size_t>(at)].parent;
        }
        std::size_t below = walk.size();  // walk[0, below) is placed from the top down
        if (at != kNone && mark[static_cast<std::size_t>(at)] == walking) {
            folders_[static_cast<std::size_t>(at)].parent = kNone;
            place(at);
            const auto closed =
                static_cast<std::size_t>(std::find(walk.begin(), walk.end(), at) - walk.begin());
            for (std::size_t j = walk.size(); j-- > closed + 1;) place(walk[j]);
            below = closed;
        }
        for (std::size_t j = below; j-- > 0;) place(walk[j]);
    }

    // A track naming a folder that is not in the library reads as the root.
    tracks_.reserve(library_->tracks.size());
    for (const auto& track : library_->tracks) {
        const auto& t = track.common();
        TrackEntry entry;
        entry.lowerTitle = QString::fromStdString(t.title).toLower();
        entry.lowerArtist = t.artist ? QString::fromStdString(*t.artist).toLower() : QString();
        entry.source = sourceLabel(track);
        if (const auto bpm = t.sourceBpm()) entry.sourceTempo = QString::number(roundTempo(*bpm));
        if (t.targetBpm) entry.targetTempo = QString::number(roundTempo(*t.targetBpm));
        entry.folder = entryOf(t.folderId);
        tracks_.push_back(std::move(entry));
    }
}

std::vector<bool> LibrarySearchIndex::pathMatches(const QString& q) const {
    // A match in a folder's path lies in its parent's path, or ends in
    // " / " and the folder's name and so begins within the last |q|-1
    // characters of the parent's path: those are all a child needs.
    const qsizetype keep = q.size() - 1;
    const QString separator = QStringLiteral(" / ");
    std::vector<bool> matches(folders_.size(), false);
    std::vector<QString> tails(folders_.size());
    for (const std::int32_t entry : parentsFirst_) {
        const FolderEntry& folder = folders_[static_cast<std::size_t>(entry)];
        const auto parent = static_cast<std::size_t>(folder.parent);
        const QString window =
            folder.parent == kNone ? folder.lowerName : tails[parent] + separator + folder.lowerName;
        matches[static_cast<std::size_t>(entry)] =
            (folder.parent != kNone && matches[parent]) || window.contains(q);
        tails[static_cast<std::size_t>(entry)] = window.right(keep);
    }
    return matches;
}

bool LibrarySearchIndex::rootMatches(const QString& q) const {
    return kRoot.toLower().contains(q);
}

QString LibrarySearchIndex::shownPath(std::int32_t folder) const {
    if (folder == kNone) return kRoot;
    std::vector<std::int32_t> chain;
    for (std::int32_t at = folder; at != kNone; at = folders_[static_cast<std::size_t>(at)].parent)
        chain.push_back(at);
    QString path;
    for (auto it = chain.rbegin(); it != chain.rend() && path.size() <= kMaxShownPath; ++it) {
        if (!path.isEmpty()) path += QStringLiteral(" / ");
        path += QString::fromStdString(library_->folders[static_cast<std::size_t>(*it)].name);
    }
    if (path.size() > kMaxShownPath) {
        path.truncate(kMaxShownPath);
        path += QChar(0x2026);
    }
    return path;
}

SearchResults LibrarySearchIndex::search(const QString& query) const {
    SearchResults results;
    const QString q = query.trimmed().toLower();
    if (q.isEmpty() || !library_) return results;

    const std::vector<bool> paths = pathMatches(q);
    const bool root = rootMatches(q);
    std::vector<std::size_t> folderHits;
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        if (paths[i]) folderHits.push_back(i);
    }
    std::vector<std::size_t> trackHits;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const TrackEntry& t = tracks_[i];
        if (t.lowerTitle.contains(q) || t.lowerArtist.contains(q) || t.source.contains(q) ||
            t.sourceTempo.contains(q) || t.targetTempo.contains(q) ||
            (t.folder == kNone ? root : paths[static_cast<std::size_t>(t.folder)])) {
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

    for (std::size_t i : folderHits) {
        results.folders.push_back({&library_->folders[i], shownPath(static_cast<std::int32_t>(i))});
    }
    for (std::size_t i : trackHits) {
        const protocol::Track& track = library_->tracks[i];
        results.tracks.push_back({&track, subtitleWithPath(track, shownPath(tracks_[i].folder))});
    }
    return results;
}

}  // namespace korvanta::library
