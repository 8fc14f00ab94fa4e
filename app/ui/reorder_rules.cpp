#include "reorder_rules.h"

#include <algorithm>
#include <cmath>

namespace korvanta::reorder {

int listInsertIndex(const std::vector<RowSpan>& rows, int dragIndex, int current, double proxyStart,
                    double proxyEnd, bool reversed) {
    int next = current;
    for (const RowSpan& row : rows) {
        const double middle = (row.start + row.end) / 2;
        if (!reversed) {
            if (row.index == dragIndex) {
                if (middle <= proxyEnd && proxyEnd <= row.end) next = dragIndex;
                continue;
            }
            if (row.start <= proxyStart && proxyStart <= middle) return row.index;
            if (middle <= proxyEnd && proxyEnd <= row.end) return row.index + 1;
            if (row.end < proxyStart && next < row.index + 1) {
                next = row.index + 1;
            } else if (proxyEnd < row.start && next > row.index) {
                next = row.index;
            }
        } else {
            if (row.index == dragIndex) continue;
            if (middle <= proxyEnd && proxyEnd <= row.end) return row.index;
            if (row.start <= proxyStart && proxyStart <= middle) return row.index + 1;
            if (row.start > proxyEnd && next < row.index + 1) {
                next = row.index + 1;
            } else if (proxyStart > row.end && next > row.index) {
                next = row.index;
            }
        }
    }
    return next;
}

double listGapOffset(int rowIndex, int dragIndex, int gapIndex, double gapExtent, bool reversed) {
    const double forward = reversed ? -gapExtent : gapExtent;
    if (gapIndex < dragIndex && gapIndex <= rowIndex && rowIndex < dragIndex) return forward;
    if (gapIndex > dragIndex && dragIndex < rowIndex && rowIndex < gapIndex) return -forward;
    return 0;
}

std::optional<std::pair<int, int>> listMove(int from, int to) {
    if (to > from) --to;
    if (from == to) return std::nullopt;
    return std::make_pair(from, to);
}

std::vector<RowMove> rowMovesFor(int index, int itemCount) {
    std::vector<RowMove> moves;
    if (index > 0) {
        moves.push_back(RowMove::toStart);
        moves.push_back(RowMove::up);
    }
    if (index < itemCount - 1) {
        moves.push_back(RowMove::down);
        moves.push_back(RowMove::toEnd);
    }
    return moves;
}

int rowMoveTarget(RowMove move, int index, int itemCount) {
    switch (move) {
        case RowMove::toStart:
            return 0;
        case RowMove::up:
            return index - 1;
        case RowMove::down:
            return index + 2;
        case RowMove::toEnd:
            return itemCount;
    }
    return index;
}

int gridColumns(double viewWidth, double tileWidth, double spacing) {
    if (tileWidth + spacing <= 0) return 1;
    return std::max(1, static_cast<int>(std::floor((viewWidth + spacing) / (tileWidth + spacing))));
}

QPointF gridSlotPosition(int index, int columns, double tileWidth, double tileHeight, double spacing) {
    index = std::max(index, 0);
    columns = std::max(columns, 1);
    return {(index % columns) * (tileWidth + spacing), (index / columns) * (tileHeight + spacing)};
}

int gridDropIndex(const std::vector<CellBox>& cells, QPointF centre, int current) {
    for (const CellBox& cell : cells) {
        const QRectF& b = cell.box;
        if (centre.x() > b.left() && centre.x() < b.right() && centre.y() > b.top() &&
            centre.y() < b.bottom()) {
            return cell.index;
        }
    }
    return current;
}

double listAutoScrollSpeed(double pointer, double liftPointer, double viewStart, double viewEnd,
                           double band) {
    if (band <= 0 || viewEnd - viewStart <= 2 * band) band = std::max(0.0, (viewEnd - viewStart) / 4);
    if (band <= 0) return 0;
    if (pointer < liftPointer && pointer < viewStart + band) {
        return -std::min(1.0, (viewStart + band - pointer) / band);
    }
    if (pointer > liftPointer && pointer > viewEnd - band) {
        return std::min(1.0, (pointer - (viewEnd - band)) / band);
    }
    return 0;
}

std::optional<double> gridAutoScrollStep(double tileTop, double tileBottom, double viewTop, double viewBottom,
                                         double offset, double minOffset, double maxOffset) {
    double next = offset;
    if (tileBottom > viewBottom && offset < maxOffset) {
        next = std::min(offset + std::min(tileBottom - viewBottom, 5.0), maxOffset);
    } else if (tileTop < viewTop && offset > minOffset) {
        next = std::max(offset - std::min(viewTop - tileTop, 5.0), minOffset);
    }
    if (std::abs(next - offset) < 1.0) return std::nullopt;
    return next;
}

}  // namespace korvanta::reorder
