#pragma once

// The folder tree of the sharing page and the texts of its options.

#include "protocol/library.h"
#include "services/api/sharing_api.h"

#include <QString>

#include <vector>

namespace korvanta::account {

enum class FolderShareLevel { off, read, write };

struct FlatFolder {
    const protocol::Folder* folder;
    int depth;
};

// Depth first from the top level; siblings by sort order, then by name in
// plain character-code order. A folder whose parent is missing is never
// reached.
std::vector<FlatFolder> flattenFolders(const std::vector<protocol::Folder>& folders);

// A later grant for the same folder wins.
FolderShareLevel folderLevel(const std::vector<FolderShareGrant>& grants, const std::string& folderId);

double folderIndent(int depth);

QString scopeTitle(ShareScope scope);
QString useProfileSubtitle(ShareScope profileScope);

}  // namespace korvanta::account
