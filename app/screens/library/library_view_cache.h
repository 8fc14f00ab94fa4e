#pragma once

// What the screen works out from one library, kept for as long as that
// library is shown: the open folder's contents and the search index. A
// member's library is fetched again on every room push, each time as a new
// object; one equal to the shown library is taken as the same, so a room
// push that changed nothing in it recomputes nothing.

#include "folder_view.h"
#include "library_search.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace korvanta::library {

class LibraryViewCache {
public:
    // The library to show from now on: the one already held when `next`
    // has the same content.
    std::shared_ptr<const protocol::Library> adopt(std::shared_ptr<const protocol::Library> next);
    const std::shared_ptr<const protocol::Library>& library() const { return library_; }

    // Of the adopted library.
    const FolderContents& contents(const FolderId& folder);
    const LibrarySearchIndex& searchIndex();

    // Bumped whenever the folder view is worked out anew.
    std::uint64_t folderViewVersion() const { return folderViewVersion_; }

private:
    std::shared_ptr<const protocol::Library> library_;
    std::optional<FolderId> contentsFolder_;
    FolderContents contents_;
    std::uint64_t folderViewVersion_ = 0;
    std::unique_ptr<LibrarySearchIndex> search_;
};

}  // namespace korvanta::library
