#include "library_view_cache.h"

namespace korvanta::library {

std::shared_ptr<const protocol::Library> LibraryViewCache::adopt(
    std::shared_ptr<const protocol::Library> next) {
    if (next == library_) return library_;
    if (next && library_ && *next == *library_) return library_;
    library_ = std::move(next);
    contentsFolder_.reset();
    contents_ = {};
    search_.reset();
    return library_;
}

const FolderContents& LibraryViewCache::contents(const FolderId& folder) {
    if (contentsFolder_ && *contentsFolder_ == folder) return contents_;
    contents_ = library_ ? folderContents(*library_, folder) : FolderContents{};
    contentsFolder_ = folder;
    ++folderViewVersion_;
    return contents_;
}

const LibrarySearchIndex& LibraryViewCache::searchIndex() {
    if (!search_) search_ = std::make_unique<LibrarySearchIndex>(library_);
    return *search_;
}

}  // namespace korvanta::library
