#include "sharing_logic.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_set>

namespace korvanta::account {

std::vector<FlatFolder> flattenFolders(const std::vector<protocol::Folder>& folders) {
    std::map<std::optional<std::string>, std::vector<const protocol::Folder*>> children;
    for (const auto& folder : folders) children[folder.parentId].push_back(&folder);
    for (auto& [parent, group] : children) {
        std::stable_sort(group.begin(), group.end(),
                         [](const protocol::Folder* a, const protocol::Folder* b) {
                             if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
                             // UTF-16 code units, as the server's clients compare names.
                             return QString::fromStdString(a->name) < QString::fromStdString(b->name);
                         });
    }
    std::vector<FlatFolder> out;
    out.reserve(folders.size());
    // Duplicate ids in a corrupt library could lead back into a folder
    // already walked; each folder is listed at most once.
    std::unordered_set<const protocol::Folder*> seen;
    // Depth first with a stack of its own: a server's tree may be thousands
    // of folders deep, far more than the call stack holds.
    struct Level {
        const std::vector<const protocol::Folder*>* group;
        std::size_t next;
        int depth;
    };
    std::vector<Level> stack;
    const auto enter = [&](const std::optional<std::string>& parent, int depth) {
        const auto it = children.find(parent);
        if (it != children.end()) stack.push_back({&it->second, 0, depth});
    };
    enter(std::nullopt, 0);
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.group->size()) {
            stack.pop_back();
            continue;
        }
        const protocol::Folder* folder = (*level.group)[level.next++];
        const int depth = level.depth;
        if (!seen.insert(folder).second) continue;
        out.push_back({folder, depth});
        enter(folder->id, depth + 1);
    }
    return out;
}

FolderShareLevel folderLevel(const std::vector<FolderShareGrant>& grants, const std::string& folderId) {
    FolderShareLevel level = FolderShareLevel::off;
    for (const auto& grant : grants) {
        if (grant.folderId == folderId)
            level = grant.write ? FolderShareLevel::write : FolderShareLevel::read;
    }
    return level;
}

double folderIndent(int depth) {
    return 12.0 + 18.0 * depth;
}

QString scopeTitle(ShareScope scope) {
    switch (scope) {
        case ShareScope::none:
            return QStringLiteral("Don't share");
        case ShareScope::all:
            return QStringLiteral("Share whole library");
        case ShareScope::specific:
            return QStringLiteral("Share specific folders");
    }
    return {};
}

QString useProfileSubtitle(ShareScope profileScope) {
    return QStringLiteral("Profile is set to \"%1\".").arg(scopeTitle(profileScope));
}

}  // namespace korvanta::account
