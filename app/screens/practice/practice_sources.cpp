#include "practice_sources.h"

#include "core/embedded_name.h"
#include "practice_format.h"

#include <set>
#include <unordered_set>

namespace korvanta::practice {

namespace {

using protocol::RoundSlotSourceFolder;
using protocol::RoundSlotSourcePlaylist;
using protocol::RoundSlotSourceTrack;

}  // namespace

std::set<std::optional<std::string>> folderSubtree(const protocol::Library& library,
                                                   const std::optional<std::string>& folderId) {
    std::set<std::optional<std::string>> within{folderId};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& folder : library.folders) {
            if (within.count(folder.parentId) && !within.count(folder.id)) {
                within.insert(folder.id);
                grew = true;
            }
        }
    }
    return within;
}

std::int64_t countUploadsInFolder(const protocol::Library& library,
                                  const std::optional<std::string>& folderId) {
    const auto within = folderSubtree(library, folderId);
    std::int64_t count = 0;
    for (const auto& track : library.tracks) {
        if (track.is<protocol::UploadTrack>() && within.count(track->folderId)) ++count;
    }
    return count;
}

bool roundSlotResolvable(const protocol::RoundSlotSource& source, const protocol::Library* library,
                         const std::vector<protocol::Playlist>& playlists) {
    if (!library) return true;
    if (const auto* track = source.as<RoundSlotSourceTrack>()) {
        for (const auto& t : library->tracks) {
            if (t->id == track->trackId) return true;
        }
        return false;
    }
    if (const auto* folder = source.as<RoundSlotSourceFolder>()) {
        return countUploadsInFolder(*library, folder->folderId) >= 1;
    }
    const auto& playlistId = source.as<RoundSlotSourcePlaylist>()->playlistId;
    for (const auto& playlist : playlists) {
        if (playlist.id == playlistId) return !playlist.items.empty();
    }
    return false;
}

SourceIndex::SourceIndex(LibraryPtr library, PlaylistsPtr playlists)
    : library_(std::move(library)), playlists_(std::move(playlists)) {
    if (playlists_) {
        playlistsById_.reserve(playlists_->size());
        for (const auto& playlist : *playlists_) playlistsById_.try_emplace(playlist.id, &playlist);
    }
    if (!library_) return;
    folders_.reserve(library_->folders.size());
    for (const auto& folder : library_->folders) {
        folders_.try_emplace(folder.id, &folder);
        if (folder.parentId) {
            children_[*folder.parentId].push_back(folder.id);
        } else {
            topLevel_.push_back(folder.id);
        }
    }
    tracks_.reserve(library_->tracks.size());
    for (const auto& track : library_->tracks) {
        const auto& common = track.common();
        tracks_.try_emplace(common.id, &track);
        if (!track.is<protocol::UploadTrack>()) continue;
        if (common.folderId) {
            ++directUploads_[*common.folderId];
        } else {
            ++rootUploads_;
        }
    }
}

const protocol::Folder* SourceIndex::folder(const std::string& id) const {
    const auto it = folders_.find(id);
    return it == folders_.end() ? nullptr : it->second;
}

const protocol::Track* SourceIndex::track(const std::string& id) const {
    const auto it = tracks_.find(id);
    return it == tracks_.end() ? nullptr : it->second;
}

const protocol::Playlist* SourceIndex::playlist(const std::string& id) const {
    const auto it = playlistsById_.find(id);
    return it == playlistsById_.end() ? nullptr : it->second;
}

std::int64_t SourceIndex::uploadsUnder(const std::optional<std::string>& folderId) const {
    if (!library_) return 0;
    // A walk down the subtree; folders whose parents form a loop are met
    // once, as the passes over the list meet them once.
    std::int64_t count = 0;
    std::vector<std::string_view> pending;
    if (folderId) {
        pending.push_back(*folderId);
    } else {
        count += rootUploads_;
        pending = topLevel_;
    }
    std::unordered_set<std::string_view> seen(pending.begin(), pending.end());
    while (!pending.empty()) {
        const std::string_view id = pending.back();
        pending.pop_back();
        if (const auto uploads = directUploads_.find(id); uploads != directUploads_.end())
            count += uploads->second;
        const auto below = children_.find(id);
        if (below == children_.end()) continue;
        for (const auto& child : below->second) {
            if (seen.insert(child).second) pending.push_back(child);
        }
    }
    return count;
}

bool SourceIndex::resolvable(const protocol::RoundSlotSource& source) const {
    if (!library_) return true;
    if (const auto* t = source.as<RoundSlotSourceTrack>()) return track(t->trackId) != nullptr;
    if (const auto* f = source.as<RoundSlotSourceFolder>()) return uploadsUnder(f->folderId) >= 1;
    const auto* p = playlist(source.as<RoundSlotSourcePlaylist>()->playlistId);
    return p && !p->items.empty();
}

std::string unresolvableReason(const protocol::RoundSlotSource& source) {
    if (source.as<RoundSlotSourceTrack>()) return "The chosen track is missing — pick another song.";
    if (source.as<RoundSlotSourceFolder>())
        return "No uploaded songs in this folder — pick a folder that has uploads.";
    return "This playlist is empty or missing — pick another.";
}

std::string deriveSlotLabel(const protocol::RoundSlotSource& source, const SourceIndex& index) {
    if (const auto* t = source.as<RoundSlotSourceTrack>()) {
        const auto* track = index.track(t->trackId);
        return track ? (*track)->title : "Dance";
    }
    if (const auto* f = source.as<RoundSlotSourceFolder>()) {
        if (!index.libraryLoaded()) return "Dance";
        if (!f->folderId) return "Library";
        const auto* folder = index.folder(*f->folderId);
        return folder ? folder->name : "Dance";
    }
    const auto* playlist = index.playlist(source.as<RoundSlotSourcePlaylist>()->playlistId);
    return playlist ? playlist->name : "Dance";
}

SourceDescription describeSource(const protocol::RoundSlotSource& source, const SourceIndex& index) {
    if (const auto* t = source.as<RoundSlotSourceTrack>()) {
        const auto* track = index.track(t->trackId);
        if (!track) return {SourceIcon::musicNote, "Specific track", "Always this song"};
        const auto& artist = (*track)->artist;
        return {SourceIcon::musicNote, (*track)->title,
                artist && !artist->empty() ? *artist : std::string("Always this song")};
    }
    if (const auto* f = source.as<RoundSlotSourceFolder>()) {
        const auto* folder = f->folderId ? index.folder(*f->folderId) : nullptr;
        const std::string name = folder ? embeddedName(folder->name).toStdString() : "Root";
        const std::int64_t uploads = index.uploadsUnder(f->folderId);
        return {SourceIcon::openFolder, "Random from " + name,
                uploads > 0 ? countNoun(uploads, "track") : "No upload tracks — slot will be skipped"};
    }
    const auto* playlist = index.playlist(source.as<RoundSlotSourcePlaylist>()->playlistId);
    if (!playlist) return {SourceIcon::queueMusic, "Playlist", "Playlist is empty"};
    const auto items = static_cast<std::int64_t>(playlist->items.size());
    return {SourceIcon::queueMusic, "Random from " + embeddedName(playlist->name).toStdString(),
            items > 0 ? countNoun(items, "item") : "Playlist is empty"};
}

}  // namespace korvanta::practice
