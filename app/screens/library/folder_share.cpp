#include "folder_share.h"
#include "core/embedded_name.h"

namespace korvanta::library {

FolderShareLevel folderShareLevel(const ProfileShareSettings& profile, const std::string& folderId) {
    for (const auto& grant : profile.folderGrants) {
        if (grant.folderId == folderId) return grant.write ? FolderShareLevel::write : FolderShareLevel::read;
    }
    return FolderShareLevel::off;
}

std::optional<QString> folderShareHint(ShareScope defaultScope) {
    switch (defaultScope) {
        case ShareScope::none:
            return QStringLiteral(
                "Your default is set to \"Don't share\". This grant won't expose the folder until you switch "
                "to "
                "\"Share specific folders\" in Library sharing settings.");
        case ShareScope::all:
            return QStringLiteral(
                "Your default is set to \"Share whole library\", so this folder is already visible. Switch "
                "to "
                "\"Share specific folders\" in Library sharing settings if you want fine-grained control.");
        case ShareScope::specific:
            break;
    }
    return std::nullopt;
}

QString folderShareTitle(const std::string& folderName) {
    return QStringLiteral("Share \"%1\"").arg(embeddedName(folderName));
}

}  // namespace korvanta::library
