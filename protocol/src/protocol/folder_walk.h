#pragma once

// Depth-first walks over a library's folder tree as a server sent it.

#include "protocol/library.h"

#include <cstddef>
#include <unordered_set>
#include <vector>

namespace korvanta::protocol {

// Visits `top` and, below each folder, the group `childrenOf(folder)` names
// (a pointer to a vector of folders, or null for none), each group in its
// given order; `visit(folder, depth)` answers whether to go below it.
// A stack of its own, not the call stack: a server's tree may be thousands
// of folders deep. Each folder is visited at most once, so duplicate ids in
// a corrupt library never lead back into a folder already walked.
template <class ChildrenOf, class Visit>
void walkFolders(const std::vector<const Folder*>& top, ChildrenOf childrenOf, Visit visit) {
    struct Level {
        const std::vector<const Folder*>* group;
        std::size_t next;
        int depth;
    };
    std::unordered_set<const Folder*> seen;
    std::vector<Level> stack{{&top, 0, 0}};
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.group->size()) {
            stack.pop_back();
            continue;
        }
        const Folder* folder = level.group->at(level.next++);
        const int depth = level.depth;
        if (!seen.insert(folder).second) continue;
        if (!visit(*folder, depth)) continue;
        if (const std::vector<const Folder*>* below = childrenOf(*folder)) stack.push_back({below, 0, depth + 1});
    }
}

}  // namespace korvanta::protocol
