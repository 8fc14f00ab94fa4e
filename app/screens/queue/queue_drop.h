#pragma once

// Where dropped files go and in which order they are uploaded.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::queue {

// A built row's place on screen, in the same coordinates as the pointer.
struct RowGeometry {
    double top = 0;
    double height = 0;
    bool operator==(const RowGeometry&) const = default;
};

// The first built row whose middle lies below y gives its queue index; below
// every row the drop goes after the last item. Rows not built (none) are
// skipped.
std::int64_t insertIndexForY(const std::vector<std::optional<RowGeometry>>& rows, double y);

// What decides the order of one drop's uploads.
struct UploadJobKey {
    std::vector<std::string> relativeFolders;
    std::optional<std::int64_t> trackNumber;
    std::string name;
};

// Loose files before folders, a folder's own files before its sub-folders',
// numbered tracks before unnumbered ones, then by name ignoring case.
bool uploadJobBefore(const UploadJobKey& a, const UploadJobKey& b);

// The name a placeholder shows: the file name without its extension.
std::string placeholderName(const std::string& fileName);

// The placeholder block of a drop being uploaded.
struct PendingDrop {
    std::int64_t insertAt = 0;
    std::vector<std::string> names;
    bool operator==(const PendingDrop&) const = default;
};

// One placeholder less after a failed upload: the block is cleared when it
// held fewer than two.
std::optional<PendingDrop> withoutFirstPlaceholder(const PendingDrop& drop);

}  // namespace korvanta::queue
