#include "state/library_notifier.h"

#include <algorithm>
#include <unordered_set>

namespace korvanta {

namespace {

// Current entries in order (each replaced by its upsert), minus deletions,
// then the upserts that matched nothing in the delta's order. An id upserted
// twice takes its first position and its last value. For the folders, a few
// hundred at most; the tracks go through the index below.
std::vector<protocol::Folder> merge(const std::vector<protocol::Folder>& current,
                                    std::vector<protocol::Folder>&& upserts,
                                    const std::vector<std::string>& deletes) {
    std::vector<std::string> order;
    std::unordered_map<std::string, protocol::Folder*> byId;
    for (protocol::Folder& upsert : upserts) {
        auto [it, inserted] = byId.try_emplace(upsert.id, &upsert);
        if (inserted) {
            order.push_back(upsert.id);
        } else {
            it->second = &upsert;
        }
    }
    const std::unordered_set<std::string> deleted(deletes.begin(), deletes.end());
    std::vector<protocol::Folder> merged;
    merged.reserve(current.size() + upserts.size());
    for (const protocol::Folder& entry : current) {
        if (deleted.count(entry.id)) continue;
        auto it = byId.find(entry.id);
        if (it == byId.end()) {
            merged.push_back(entry);
        } else {
            merged.push_back(std::move(*it->second));
            byId.erase(it);
        }
    }
    for (const auto& id : order) {
        auto it = byId.find(id);
        if (it != byId.end()) merged.push_back(std::move(*it->second));
    }
    return merged;
}

}  // namespace

LibraryNotifier::TrackIndex& LibraryNotifier::trackIndex(const Value& library) {
    if (indexed_.lock() != library) {
        trackIndex_.clear();
        trackIndex_.reserve(library->tracks.size());
        for (std::size_t i = 0; i < library->tracks.size(); ++i)
            trackIndex_.try_emplace(library->tracks[i]->id, i);
        indexed_ = library;
    }
    return trackIndex_;
}

void LibraryNotifier::setIndexed(protocol::Library next) {
    auto value = std::make_shared<const protocol::Library>(std::move(next));
    // Before the signal: a listener that patches again finds the index right.
    indexed_ = value;
    set(std::move(value));
}

// Same order as the folders' merge: an upsert of a track the library holds
// and the delta does not delete takes its place; the others go to the end in
// the order they first come. The rest of the library is shared, not copied:
// the new list copies references, and only the tracks named are looked up.
void LibraryNotifier::applyDelta(protocol::LibraryDelta delta) {
    const Value library = value();
    if (!library || delta.userId != library->userId) return;
    TrackIndex& index = trackIndex(library);
    // Changed below to place the new library; until that is held, it places
    // none.
    indexed_.reset();

    std::vector<protocol::Track> tracks;
    tracks.reserve(library->tracks.size() + delta.trackUpserts.size());
    tracks.assign(library->tracks.begin(), library->tracks.end());

    // Deletions first, so a deleted track upserted again goes to the end.
    std::vector<std::size_t> gone;
    for (const auto& id : delta.trackDeletes) {
        if (auto it = index.find(id); it != index.end()) {
            gone.push_back(it->second);
            index.erase(it);
        }
    }
    std::unordered_map<std::string, std::size_t> appended;
    for (protocol::Track& upsert : delta.trackUpserts) {
        if (auto it = index.find(upsert->id); it != index.end()) {
            tracks[it->second] = std::move(upsert);
        } else if (auto [at, inserted] = appended.try_emplace(upsert->id, tracks.size()); inserted) {
            tracks.push_back(std::move(upsert));
        } else {
            tracks[at->second] = std::move(upsert);
        }
    }
    for (const auto& [id, position] : appended) index.insert_or_assign(id, position);

    if (!gone.empty()) {
        // Close the gaps; every track after the first gap moves up, and its
        // place in the index with it.
        std::sort(gone.begin(), gone.end());
        std::size_t write = gone.front();
        auto next = gone.begin();
        for (std::size_t read = gone.front(); read < tracks.size(); ++read) {
            if (next != gone.end() && read == *next) {
                ++next;
                continue;
            }
            if (write != read) tracks[write] = std::move(tracks[read]);
            index.insert_or_assign(tracks[write]->id, write);
            ++write;
        }
        tracks.erase(tracks.begin() + static_cast<std::ptrdiff_t>(write), tracks.end());
    }

    setIndexed(protocol::Library{library->userId,
                                 merge(library->folders, std::move(delta.folderUpserts), delta.folderDeletes),
                                 std::move(tracks)});
}

void LibraryNotifier::patchTrack(const std::string& trackId,
                                 const std::function<protocol::Track(const protocol::Track&)>& change) {
    const Value library = value();
    if (!library) return;
    const TrackIndex& index = trackIndex(library);
    protocol::Library next{library->userId, library->folders, library->tracks};
    const auto it = index.find(trackId);
    if (it == index.end()) return setIndexed(std::move(next));
    protocol::Track changed = change(next.tracks[it->second]);
    const bool sameId = changed->id == trackId;
    next.tracks[it->second] = std::move(changed);
    // A change of the id itself leaves the index to be built again.
    if (sameId) {
        setIndexed(std::move(next));
    } else {
        set(std::move(next));
    }
}

void LibraryNotifier::patchFolder(const std::string& folderId,
                                  const std::function<protocol::Folder(const protocol::Folder&)>& change) {
    const auto& library = value();
    if (!library) return;
    protocol::Library next{library->userId, {}, library->tracks};
    next.folders.reserve(library->folders.size());
    for (const auto& folder : library->folders) {
        next.folders.push_back(folder.id == folderId ? change(folder) : folder);
    }
    set(std::move(next));
}

}  // namespace korvanta
