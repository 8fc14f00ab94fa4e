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
    // Depth first with a stack of its own: a server's tree may be thousands
    // of folders deep (and opened all the way down to a remembered folder),
    // far more than the call stack holds.
    struct Level {
        const std::vector<const protocol::Folder*>* group;
        std::size_t next;
        int depth;
    };
    std::vector<Level> stack{{&top_, 0, 0}};
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.group->size()) {
            stack.pop_back();
            continue;
        }
        const protocol::Folder* folder = (*level.group)[level.next++];
        const int depth = level.depth;
        // A parent chain that loops never reaches the top level, so its
        // folders are never walked; the check keeps a duplicate id from
        // walking twice.
        if (!seen.insert(folder->id).second) continue;
        const bool open = expanded(folder->id);
        const auto children = children_.find(folder->id);
        rows.push_back({folder, depth, children != children_.end(), open});
        if (open && children != children_.end()) stack.push_back({&children->second, 0, depth + 1});
    }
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
