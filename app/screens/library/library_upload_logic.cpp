#include "library_upload_logic.h"
#include "core/embedded_name.h"

#include <algorithm>
#include <cmath>

namespace korvanta::library {

int gridInsertIndex(QPointF point, double gridWidth, double tileSize, int trackCount,
                    std::optional<int> phantom) {
    const double pitch = tileSize + kDropTileGap;
    const double linePitch = tileSize + kDropTileText + kDropTileGap;
    const int columns = std::max(1, static_cast<int>(std::floor((gridWidth + kDropTileGap) / pitch)));
    const int row = point.y() > 0 ? static_cast<int>(std::floor(point.y() / linePitch)) : 0;
    const int column =
        point.x() > 0 ? std::clamp(static_cast<int>(std::floor((point.x() + pitch / 2) / pitch)), 0, columns)
                      : 0;
    int index = row * columns + column;
    if (phantom && *phantom < index) --index;
    return std::clamp(index, 0, std::max(0, trackCount));
}

int rowsInsertIndex(double y, std::vector<BuiltTrackRow> rows, int trackCount) {
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
    for (const auto& row : rows) {
        if (row.top + row.height / 2 > y) return std::clamp(row.index, 0, std::max(0, trackCount));
    }
    return std::max(0, trackCount);
}

std::vector<double> droppedFileKeys(std::optional<double> previous, std::optional<double> next, int count) {
    std::vector<double> keys;
    for (int i = 0; i < count; ++i) {
        double key = 1;
        if (previous && next)
            key = (*previous + *next) / 2;
        else if (next)
            key = *next - 1;
        else if (previous)
            key = *previous + 1;
        keys.push_back(key);
        previous = key;
    }
    return keys;
}

std::optional<DropPhantom> dropPhantom(std::optional<int> hoverIndex,
                                       const std::vector<DropHoverItem>& hoverItems,
                                       const std::optional<PendingDrop>& pending, int generation,
                                       const std::optional<std::string>& currentFolder, int count) {
    if (hoverIndex) return DropPhantom{std::clamp(*hoverIndex, 0, std::max(0, count)), hoverItems, false, {}};
    if (!pending || pending->folderId != currentFolder) return std::nullopt;
    const int arrived = pending->total - pending->remaining;
    DropPhantom phantom;
    phantom.index = std::clamp(pending->insertIndex + arrived, 0, std::max(0, count));
    const int from = std::clamp(arrived, 0, static_cast<int>(pending->items.size()));
    phantom.items.assign(pending->items.begin() + from, pending->items.end());
    phantom.dimmed = true;
    phantom.key = "lib-pending-gap-" + std::to_string(generation) + "-" + std::to_string(pending->remaining);
    return phantom;
}

UploadChipView uploadChipView(const UploadQueueState& state) {
    UploadChipView view;
    view.idle = state.idle();
    view.shown = !view.idle || state.total != 0 || state.lastError.has_value();
    if (!view.shown) return view;
    view.errorMode = state.lastError.has_value() && view.idle;
    view.retryOffered = view.errorMode && (!state.failedJobs.empty() || !state.intakesBack.isEmpty());
    if (view.errorMode) {
        view.text = *state.lastError;
    } else if (view.idle) {
        view.text = QStringLiteral("Uploaded %1 of %2").arg(state.completed).arg(state.total);
        if (state.duplicates > 0)
            view.text += QStringLiteral(" · %1 already in library").arg(state.duplicates);
        if (state.failed > 0) view.text += QStringLiteral(" · %1 failed").arg(state.failed);
    } else {
        const int count = state.completed + state.failed + (state.active ? 1 : 0);
        view.text = QStringLiteral("Uploading %1 / %2").arg(count).arg(state.total);
        if (state.active && !state.active->name.isEmpty())
            view.text += QStringLiteral(" · ") + embeddedName(state.active->name);
    }
    return view;
}

QString queuedUploadsText(int count) {
    return QStringLiteral("Queued %1 %2.")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("upload") : QStringLiteral("uploads"));
}

}  // namespace korvanta::library
