#include "sharing_logic.h"

#include <algorithm>
#include <map>
#include <optional>

#include "protocol/folder_walk.h"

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
    static const std::vector<const protocol::Folder*> none;
    const auto top = children.find(std::nullopt);
    protocol::walkFolders(
        top == children.end() ? none : top->second,
        [&](const protocol::Folder& folder) -> const std::vector<const protocol::Folder*>* {
            const auto it = children.find(folder.id);
            return it == children.end() ? nullptr : &it->second;
        },
        [&](const protocol::Folder& folder, int depth) {
            out.push_back({&folder, depth});
            return true;
        });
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
