#pragma once

// The index and offset arithmetic of the drag-to-reorder list and tile grid.
// Pure functions over plain geometry, so every rule is tested without a view.

#include <QPointF>
#include <QRectF>

#include <optional>
#include <utility>
#include <vector>

namespace korvanta::reorder {

// ---- list ----

// A built row along the list's axis, in window coordinates including its
// present gap offset.
struct RowSpan {
    int index = 0;
    double start = 0;
    double end = 0;
};

// The insert index for the lifted row whose proxy covers [proxyStart,
// proxyEnd], walking the rows in the order they registered. `current` is the
// insert index so far (it stays where no row decides).
int listInsertIndex(const std::vector<RowSpan>& rows, int dragIndex, int current, double proxyStart,
                    double proxyEnd, bool reversed = false);

// How far a row slides to open the gap at gapIndex for the row lifted from
// dragIndex: the rows between the empty slot and the gap move by the lifted
// row's extent toward the slot.
double listGapOffset(int rowIndex, int dragIndex, int gapIndex, double gapExtent, bool reversed = false);

// The move a release at `to` makes (an index counted before the dragged row
// is taken out), as (from, final index); none when the order stays.
std::optional<std::pair<int, int>> listMove(int from, int to);

// Where the proxy settles, along the axis: `rowStart` gives a registered
// row's start (window coordinates, gap offsets included), `rowExtent` its
// extent; `registered` is the number of registered rows.
template <class Start, class Extent>
double listSettlePosition(int dragIndex, int insertIndex, double dragExtent, int registered, bool reversed,
                          Start rowStart, Extent rowExtent) {
    if (insertIndex - dragIndex == 1) return rowStart(insertIndex - 1);
    if (insertIndex == dragIndex) return rowStart(dragIndex);
    if (!reversed) {
        if (insertIndex == 0) return rowStart(0) - dragExtent;
        return rowStart(insertIndex - 1) + rowExtent(insertIndex - 1);
    }
    if (insertIndex >= registered) return rowStart(registered - 1) - dragExtent;
    return rowStart(insertIndex) + rowExtent(insertIndex);
}

// How hard the list scrolls toward an edge while a row is lifted, from -1
// (up, at full speed) to 1 (down); 0 keeps it still. Only the pointer counts,
// not the lifted row's box, which may start past an edge (a row with its group
// header above the top): it scrolls once the pointer, moved toward an edge
// since the lift, comes within `band` of it, faster the nearer it is and at
// full speed on or past the edge. All values are along the axis, in one
// coordinate system.
double listAutoScrollSpeed(double pointer, double liftPointer, double viewStart, double viewEnd,
                           double band = 24);

// The keyboard and menu moves a row offers.
enum class RowMove { toStart, up, down, toEnd };
std::vector<RowMove> rowMovesFor(int index, int itemCount);
// The release index a move stands for (fed to listMove).
int rowMoveTarget(RowMove move, int index, int itemCount);

// ---- grid ----

// Columns of a regular tile layout: tiles of tileWidth with `spacing`
// between them (none after the last) in a width of viewWidth.
int gridColumns(double viewWidth, double tileWidth, double spacing = 8);

// The top-left of slot `index` (a negative index counts as 0).
QPointF gridSlotPosition(int index, int columns, double tileWidth, double tileHeight, double spacing = 8);

// A built cell and its box in window coordinates (as drawn, slide included).
struct CellBox {
    int index = 0;
    QRectF box;
};

// The first cell, in registration order, whose box strictly holds the
// lifted tile's centre; `current` when none does (a centre on a border
// matches no cell).
int gridDropIndex(const std::vector<CellBox>& cells, QPointF centre, int current);

// The slide of a cell while a tile lifted from dragIndex hovers at dropIndex:
// the cells between move into their neighbour's slot.
template <class Slot>
QPointF gridOffsetInDrag(int index, std::optional<int> dragIndex, std::optional<int> dropIndex, Slot slotOf) {
    if (!dragIndex || !dropIndex || *dragIndex == *dropIndex) return {};
    const int low = std::min(*dragIndex, *dropIndex);
    const int high = std::max(*dragIndex, *dropIndex);
    if (index < low || index > high || index == *dragIndex) return {};
    const int neighbour = *dragIndex < *dropIndex ? index - 1 : index + 1;
    const std::optional<QPointF> from = slotOf(index);
    const std::optional<QPointF> to = slotOf(neighbour);
    if (!from || !to) return {};
    return *to - *from;
}

// One auto-scroll step of the grid: the new scroll offset while the lifted
// tile [tileTop, tileBottom] passes an edge of the view, at most 5 px at a
// time; none when it does not (or the step would be under a pixel).
std::optional<double> gridAutoScrollStep(double tileTop, double tileBottom, double viewTop, double viewBottom,
                                         double offset, double minOffset, double maxOffset);

}  // namespace korvanta::reorder
