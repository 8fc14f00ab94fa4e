#include "flat_folder_tree.h"

#include "folder_view.h"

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
    std::unordered_set<std::string> seen;
    walk(std::nullopt, 0, rows, seen);
    return rows;
}

void FlatFolderTree::walk(const std::optional<std::string>& parent, int depth, std::vector<Row>& rows,
                          std::unordered_set<std::string>& seen) const {
    const std::vector<const protocol::Folder*>* group = &top_;
    if (parent) {
        const auto it = children_.find(*parent);
        if (it == children_.end()) return;
        group = &it->second;
    }
    for (const auto* folder : *group) {
        // A parent chain that loops never reaches the top level, so its
        // folders are never walked; the check keeps a duplicate id from
        // walking twice.
        if (!seen.insert(folder->id).second) continue;
        const bool open = expanded(folder->id);
        rows.push_back({folder, depth, children_.count(folder->id) > 0, open});
        if (open) walk(folder->id, depth + 1, rows, seen);
    }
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
