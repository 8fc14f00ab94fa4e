#pragma once

// The folder sharing dialog's decisions: the level a folder's grant gives,
// the hint when the profile's default makes a grant moot.

#include "services/api/sharing_api.h"

#include <QString>

#include <optional>
#include <string>

namespace korvanta::library {

enum class FolderShareLevel { off, read, write };

// The first grant of that folder: none reads off, a write grant write, any
// other read.
FolderShareLevel folderShareLevel(const ProfileShareSettings& profile, const std::string& folderId);
// Nothing for a profile that shares specific folders, where a grant is
// exactly what counts.
std::optional<QString> folderShareHint(ShareScope defaultScope);
QString folderShareTitle(const std::string& folderName);

}  // namespace korvanta::library
