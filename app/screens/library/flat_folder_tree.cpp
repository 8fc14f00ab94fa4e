#include "flat_folder_tree.h"

#include "folder_view.h"
#include "protocol/folder_walk.h"

#include <algorithm>

namespace korvanta::library {

FlatFolderTree::FlatFolderTree(const std::vector<const protocol::Folder*>& folders) {
    std::unordered_set<std::string> ids;
    for (const auto* folder : folders) ids.insert(folder->id);
    for (const auto* folder : folders) {
        if (folder->parentId && ids.count(*folder->parentId)) {
            children_[*folder->parentId].push_back(folder);
        } else {
            top_.push_back(folder);
        }
    }
    const auto bySortOrder = [](const protocol::Folder* a, const protocol::Folder* b) {
        return a->sortOrder < b->sortOrder;
    };
    std::stable_sort(top_.begin(), top_.end(), bySortOrder);
    for (auto& [_, group] : children_) std::stable_sort(group.begin(), group.end(), bySortOrder);
}

std::vector<FlatFolderTree::Row> FlatFolderTree::visibleRows() const {
    std::vector<Row> rows;
    // A parent chain that loops never reaches the top level, so its folders
    // are never walked.
    protocol::walkFolders(
        top_,
        [&](const protocol::Folder& folder) -> const std::vector<const protocol::Folder*>* {
            if (!expanded(folder.id)) return nullptr;
            const auto it = children_.find(folder.id);
            return it == children_.end() ? nullptr : &it->second;
        },
        [&](const protocol::Folder& folder, int depth) {
            rows.push_back({&folder, depth, children_.contains(folder.id), expanded(folder.id)});
            return true;
        });
    return rows;
}

void FlatFolderTree::toggle(const std::string& folderId) {
    if (!expanded_.erase(folderId)) expanded_.insert(folderId);
}

std::vector<const protocol::Folder*> foldersOutside(const std::vector<protocol::Folder>& folders,
                                                    const std::optional<std::string>& movedFolderId) {
    std::unordered_set<std::string> hidden;
    if (movedFolderId) hidden = folderSubtree(folders, *movedFolderId);
    std::vector<const protocol::Folder*> kept;
    for (const auto& folder : folders) {
        if (!hidden.count(folder.id)) kept.push_back(&folder);
    }
    return kept;
}

}  // namespace korvanta::library
