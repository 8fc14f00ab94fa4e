#include "library_layout.h"

namespace korvanta::library {

LibraryLayout::LibraryLayout(LibraryLayoutInputs inputs, std::shared_ptr<LibraryCommands> verbs, Clock* clock,
                             QObject* parent)
    : QObject(parent), in_(std::move(inputs)), verbs_(std::move(verbs)) {
    if (clock) zoom_.emplace(*clock);
    if (in_.tileSize.changes) connect(in_.tileSize.changes, &Notifier::changed, this, &LibraryLayout::relayout);
    if (in_.density.changes)
        connect(in_.density.changes, &Notifier::changed, this, &LibraryLayout::layoutChanged);
    for (Notifier* source : {in_.room.changes, in_.userId.changes}) {
        if (source) connect(source, &Notifier::changed, this, &LibraryLayout::refreshRailPlacement);
    }
    lastTileSize_ = tileSize();
}

double LibraryLayout::tileSize() const {
    if (pinchSize_) return *pinchSize_;
    return in_.tileSize.read ? in_.tileSize() : LibraryTileSizeNotifier::kDefault;
}

LibraryRowDensity LibraryLayout::density() const {
    return resolvedDensity(in_.density(), availableWidth_);
}

int LibraryLayout::rowHeight() const {
    return library::rowHeight(density());
}

void LibraryLayout::setAvailableWidth(double width) {
    const bool wasWide = !narrow();
    availableWidth_ = width;
    const bool tiles = !narrow();
    const int columns = tiles ? gridColumns(width - 2 * kTileGap, tileSize()) : 1;
    const bool sizeChanged = lastTileSize_ != tileSize();
    lastTileSize_ = tileSize();
    const bool changed = grid_ != tiles || columns_ != columns;
    grid_ = tiles;
    columns_ = columns;
    Q_EMIT widthChanged(wasWide != tiles);
    if (changed || sizeChanged) Q_EMIT layoutChanged();
}

void LibraryLayout::relayout() {
    setAvailableWidth(availableWidth_);
}

void LibraryLayout::setRailGeometry(bool embedded, double windowWidth, double width) {
    railEmbedded_ = embedded;
    railWindowWidth_ = windowWidth;
    railWidth_ = width;
    refreshRailPlacement();
}

void LibraryLayout::refreshRailPlacement() {
    const RailPlacement placement = railPlacement(in_.room() != nullptr, !in_.userId().isEmpty(), railEmbedded_,
                                                 railWindowWidth_, railWidth_);
    if (placement == railPlacement_) return;
    railPlacement_ = placement;
    Q_EMIT railPlacementChanged();
}

bool LibraryLayout::wheelZoom(bool zoomModifier, double verticalDelta) {
    // Every layout zooms; the rows show it once the grid does.
    const auto step = zoom_ ? zoom_->wheel(zoomModifier, verticalDelta) : std::nullopt;
    if (!step) return false;
    verbs_->stepTileSize(*step);
    return true;
}

void LibraryLayout::pinchStarted(int pointers) {
    if (zoom_) zoom_->pinchStarted(pointers, tileSize());
}

void LibraryLayout::pinchUpdated(int pointers, double scale) {
    const auto size = zoom_ ? zoom_->pinchUpdated(pointers, scale) : std::nullopt;
    if (!size) return;
    pinchSize_ = size;
    relayout();
}

void LibraryLayout::pinchEnded() {
    const auto size = zoom_ ? zoom_->pinchEnded() : std::nullopt;
    if (!size) return;
    // Stored while still shown, so the tiles do not jump back meanwhile.
    verbs_->storeTileSize(*size);
    pinchSize_.reset();
    relayout();
}

void LibraryLayout::stepTileSize(int direction) {
    verbs_->stepTileSize(direction);
}

void LibraryLayout::toggleDensity() {
    verbs_->setRowDensity(density() == LibraryRowDensity::compact ? LibraryRowDensity::comfortable
                                                                  : LibraryRowDensity::compact);
}

}  // namespace korvanta::library
