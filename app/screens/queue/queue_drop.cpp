#include "queue_drop.h"

#include <algorithm>
#include <cctype>

namespace korvanta::queue {

std::int64_t insertIndexForY(const std::vector<std::optional<RowGeometry>>& rows, double y) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i]) continue;
        if (rows[i]->top + rows[i]->height / 2 > y) return static_cast<std::int64_t>(i);
    }
    return static_cast<std::int64_t>(rows.size());
}

namespace {

std::string joined(const std::vector<std::string>& folders) {
    std::string out;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (i) out += '/';
        out += folders[i];
    }
    return out;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

bool uploadJobBefore(const UploadJobKey& a, const UploadJobKey& b) {
    constexpr std::int64_t kNoNumber = std::int64_t{1} << 30;
    const auto fa = joined(a.relativeFolders);
    const auto fb = joined(b.relativeFolders);
    if (fa != fb) return fa < fb;
    const auto na = a.trackNumber.value_or(kNoNumber);
    const auto nb = b.trackNumber.value_or(kNoNumber);
    if (na != nb) return na < nb;
    return lower(a.name) < lower(b.name);
}

std::string placeholderName(const std::string& fileName) {
    const auto dot = fileName.rfind('.');
    return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

std::optional<PendingDrop> withoutFirstPlaceholder(const PendingDrop& drop) {
    if (drop.names.size() < 2) return std::nullopt;
    return PendingDrop{drop.insertAt, {drop.names.begin() + 1, drop.names.end()}};
}

}  // namespace korvanta::queue
