#include "state/library_notifier.h"

#include <unordered_map>
#include <unordered_set>

namespace korvanta {

namespace {

const std::string& idOf(const protocol::Folder& folder) {
    return folder.id;
}
const std::string& idOf(const protocol::Track& track) {
    return track->id;
}

// Current entries in order (each replaced by its upsert), minus deletions,
// then the upserts that matched nothing in the delta's order. An id upserted
// twice takes its first position and its last value.
template <class T>
std::vector<T> merge(const std::vector<T>& current, std::vector<T>&& upserts,
                     const std::vector<std::string>& deletes) {
    std::vector<std::string> order;
    std::unordered_map<std::string, T*> byId;
    for (T& upsert : upserts) {
        auto [it, inserted] = byId.try_emplace(idOf(upsert), &upsert);
        if (inserted) {
            order.push_back(idOf(upsert));
        } else {
            it->second = &upsert;
        }
    }
    const std::unordered_set<std::string> deleted(deletes.begin(), deletes.end());
    std::vector<T> merged;
    merged.reserve(current.size() + upserts.size());
    for (const T& entry : current) {
        if (deleted.count(idOf(entry))) continue;
        auto it = byId.find(idOf(entry));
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

void LibraryNotifier::applyDelta(protocol::LibraryDelta delta) {
    const auto& library = value();
    if (!library || delta.userId != library->userId) return;
    protocol::Library next{library->userId,
                           merge(library->folders, std::move(delta.folderUpserts), delta.folderDeletes),
                           merge(library->tracks, std::move(delta.trackUpserts), delta.trackDeletes)};
    set(std::move(next));
}

void LibraryNotifier::patchTrack(const std::string& trackId,
                                 const std::function<protocol::Track(const protocol::Track&)>& change) {
    const auto& library = value();
    if (!library) return;
    protocol::Library next{library->userId, library->folders, {}};
    next.tracks.reserve(library->tracks.size());
    for (const auto& track : library->tracks)
        next.tracks.push_back(track->id == trackId ? change(track) : track);
    set(std::move(next));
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
