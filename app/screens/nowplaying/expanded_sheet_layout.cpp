#include "expanded_sheet_layout.h"

namespace korvanta::nowplaying {

void ExpandedSheetLayout::setWidth(double width) {
    if (width == width_) return;
    width_ = width;
    update();
}

void ExpandedSheetLayout::setHeight(double height) {
    if (height == height_) return;
    height_ = height;
    update();
}

void ExpandedSheetLayout::setCoverTint(const QColor& tint) {
    if (tint == coverTint_) return;
    coverTint_ = tint;
    Q_EMIT tintChanged();
}

void ExpandedSheetLayout::setWindowHeight(double height) {
    if (height == windowHeight_) return;
    windowHeight_ = height;
    Q_EMIT changed();
}

void ExpandedSheetLayout::update() {
    geometry_ = expandedSheetGeometry(width_, height_);
    Q_EMIT changed();
}

}  // namespace korvanta::nowplaying
