#include "folder_view.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace korvanta::library {

const protocol::Folder* findFolder(const protocol::Library& library, const FolderId& id) {
    if (!id) return nullptr;
    for (const auto& folder : library.folders) {
        if (folder.id == *id) return &folder;
    }
    return nullptr;
}

FolderContents folderContents(const protocol::Library& library, const FolderId& id) {
    FolderContents contents;
    for (const auto& folder : library.folders) {
        if (folder.parentId == id) contents.folders.push_back(&folder);
    }
    for (const auto& track : library.tracks) {
        if (track->folderId == id) contents.tracks.push_back(&track);
    }
    std::stable_sort(contents.folders.begin(), contents.folders.end(),
                     [](const auto* a, const auto* b) { return a->sortOrder < b->sortOrder; });
    std::stable_sort(contents.tracks.begin(), contents.tracks.end(),
                     [](const auto* a, const auto* b) { return (*a)->sortOrder < (*b)->sortOrder; });
    return contents;
}

std::vector<const protocol::Folder*> crumbPath(const protocol::Library& library, const FolderId& id) {
    std::vector<const protocol::Folder*> path;
    std::unordered_set<std::string> seen;
    for (const auto* folder = findFolder(library, id); folder && seen.insert(folder->id).second;
         folder = findFolder(library, folder->parentId)) {
        path.push_back(folder);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

std::vector<QuickPickChip> quickPick(const protocol::Library& library) {
    std::vector<QuickPickChip> chips;
    for (const auto& folder : library.folders) {
        if (folder.isTopLevel()) chips.push_back({folder.id, QString::fromStdString(folder.name), 0});
    }
    if (chips.size() < 2) return {};
    std::unordered_map<std::string, int> counts;
    for (const auto& track : library.tracks) {
        if (track.is<protocol::UploadTrack>() && track->folderId) ++counts[*track->folderId];
    }
    for (auto& chip : chips) chip.count = counts[chip.folderId];
    std::stable_sort(chips.begin(), chips.end(), [](const QuickPickChip& a, const QuickPickChip& b) {
        if (a.count != b.count) return a.count > b.count;
        return a.name.toLower() < b.name.toLower();
    });
    return chips;
}

int gridColumns(double availableWidth, double tileSize) {
    const double columns = std::floor((availableWidth + kTileGap) / (tileSize + kTileGap));
    return columns >= 1 ? static_cast<int>(columns) : 1;
}

ZoomOrigin zoomOrigin(bool navigatedDeeper, const std::optional<Rect>& openedFrom,
                      const std::optional<Rect>& body) {
    if (!navigatedDeeper || !openedFrom) return {};
    if (!body || !(body->width > 0) || !(body->height > 0)) return {};
    const double cx = openedFrom->x + openedFrom->width / 2;
    const double cy = openedFrom->y + openedFrom->height / 2;
    return {std::clamp((cx - body->x) / body->width * 2 - 1, -1.0, 1.0),
            std::clamp((cy - body->y) / body->height * 2 - 1, -1.0, 1.0)};
}

std::unordered_set<std::string> folderSubtree(const std::vector<protocol::Folder>& folders,
                                              const std::string& folderId) {
    std::unordered_multimap<std::string, const std::string*> children;
    for (const auto& folder : folders) {
        if (folder.parentId) children.emplace(*folder.parentId, &folder.id);
    }
    std::unordered_set<std::string> ids{folderId};
    std::vector<std::string> stack{folderId};
    while (!stack.empty()) {
        const std::string parent = std::move(stack.back());
        stack.pop_back();
        auto [from, to] = children.equal_range(parent);
        for (auto it = from; it != to; ++it) {
            if (ids.insert(*it->second).second) stack.push_back(*it->second);
        }
    }
    return ids;
}

}  // namespace korvanta::library
