#pragma once

// A collapsible folder tree flattened into rows, for the destination pickers:
// every folder starts collapsed, expanding one shows its children a level
// deeper, each level by sort order. A folder whose parent is not among the
// given folders counts as top level, so a tree with a piece left out (a
// moved folder's own subtree) still shows everything else.

#include "protocol/library.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace korvanta::library {

class FlatFolderTree {
public:
    struct Row {
        const protocol::Folder* folder = nullptr;
        int depth = 0;
        bool hasChildren = false;
        bool expanded = false;
    };

    // The folders are kept by the caller for the tree's life.
    explicit FlatFolderTree(const std::vector<const protocol::Folder*>& folders);

    std::vector<Row> visibleRows() const;
    void toggle(const std::string& folderId);
    bool expanded(const std::string& folderId) const { return expanded_.count(folderId) > 0; }

private:
    std::unordered_map<std::string, std::vector<const protocol::Folder*>> children_;
    std::vector<const protocol::Folder*> top_;
    std::unordered_set<std::string> expanded_;
};

// The folders a moved folder may go into: all but itself and its subtree.
std::vector<const protocol::Folder*> foldersOutside(const std::vector<protocol::Folder>& folders,
                                                    const std::optional<std::string>& movedFolderId);

}  // namespace korvanta::library
