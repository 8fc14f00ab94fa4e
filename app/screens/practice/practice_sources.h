#pragma once

// Where a round slot takes its song from, as the editors judge it with the
// library and playlists this device has: can it yield a song, what is it
// called, and what label does a new slot of it get.

#include "protocol/library.h"
#include "protocol/playlist.h"
#include "protocol/templates.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvanta::practice {

// The folder's id and those of every folder below it; no id stands for the
// library's top level.
std::set<std::optional<std::string>> folderSubtree(const protocol::Library& library,
                                                   const std::optional<std::string>& folderId);

// Upload tracks in the folder and every folder below it; no id: the whole
// library, which reaches every folder hanging from the top level (a folder
// whose parent is missing hangs from nothing). Only uploads count.
std::int64_t countUploadsInFolder(const protocol::Library& library,
                                  const std::optional<std::string>& folderId);

// Whether the source can yield a song. Before the library is loaded (null)
// everything passes and the server has the last word.
bool roundSlotResolvable(const protocol::RoundSlotSource& source, const protocol::Library* library,
                         const std::vector<protocol::Playlist>& playlists);

// The library and playlists of one revision, indexed once so that every
// card of a round asks in constant time (or the size of one subtree).
// Answers exactly what the free functions above answer.
class SourceIndex {
public:
    using LibraryPtr = std::shared_ptr<const protocol::Library>;
    using PlaylistsPtr = std::shared_ptr<const std::vector<protocol::Playlist>>;

    SourceIndex() = default;
    SourceIndex(LibraryPtr library, PlaylistsPtr playlists);

    bool libraryLoaded() const { return library_ != nullptr; }
    const protocol::Library* library() const { return library_.get(); }
    const protocol::Folder* folder(const std::string& id) const;
    const protocol::Track* track(const std::string& id) const;
    const protocol::Playlist* playlist(const std::string& id) const;

    std::int64_t uploadsUnder(const std::optional<std::string>& folderId) const;
    bool resolvable(const protocol::RoundSlotSource& source) const;

private:
    LibraryPtr library_;
    PlaylistsPtr playlists_;
    // Keys view the ids inside the library and playlists held above.
    std::unordered_map<std::string_view, const protocol::Folder*> folders_;
    std::unordered_map<std::string_view, const protocol::Track*> tracks_;
    std::unordered_map<std::string_view, const protocol::Playlist*> playlistsById_;
    // Folder id -> the folders whose parent it is, and the top level's.
    std::unordered_map<std::string_view, std::vector<std::string_view>> children_;
    std::vector<std::string_view> topLevel_;
    // Folder id -> uploads directly in it, and those at the root.
    std::unordered_map<std::string_view, std::int64_t> directUploads_;
    std::int64_t rootUploads_ = 0;
};

// The reason a card and the play check give for a source that cannot play.
std::string unresolvableReason(const protocol::RoundSlotSource& source);

// The label a slot gets when it is added with that source.
std::string deriveSlotLabel(const protocol::RoundSlotSource& source, const SourceIndex& index);

enum class SourceIcon { musicNote, openFolder, queueMusic };

struct SourceDescription {
    SourceIcon icon = SourceIcon::musicNote;
    std::string title;
    std::string subtitle;  // empty: none
};
// The source chip of a slot card.
SourceDescription describeSource(const protocol::RoundSlotSource& source, const SourceIndex& index);

}  // namespace korvanta::practice
