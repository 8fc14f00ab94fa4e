#include "screens/room/console_palette.h"

#include "screens/room/room_layout.h"

namespace korvanta {

ConsolePalette::ConsolePalette(QObject* parent) : QObject(parent) {
    update();
}

void ConsolePalette::setModel(RoomViewModel* model) {
    if (model == model_) return;
    disconnect(console_);
    model_ = model;
    if (model_) console_ = connect(model_, &RoomViewModel::consoleChanged, this, &ConsolePalette::update);
    Q_EMIT inputsChanged();
    update();
}

void ConsolePalette::setSurfaceContainerLowest(const QColor& color) {
    setInput(surfaceContainerLowest_, color);
}

void ConsolePalette::setSurfaceContainer(const QColor& color) {
    setInput(surfaceContainer_, color);
}

void ConsolePalette::setSurfaceContainerHigh(const QColor& color) {
    setInput(surfaceContainerHigh_, color);
}

void ConsolePalette::setPrimary(const QColor& color) {
    setInput(primary_, color);
}

void ConsolePalette::setInput(QColor& input, const QColor& color) {
    if (input == color) return;
    input = color;
    Q_EMIT inputsChanged();
    update();
}

void ConsolePalette::update() {
    const bool active = model_ && model_->consoleActive();
    const bool playing = model_ && model_->consolePlaying();
    const QColor tint = model_ && model_->hasConsoleTint() ? model_->consoleTint() : primary_;
    // The app draws only its dark scheme.
    const ConsoleCardStyle style = consoleCardStyle(
        tint, consoleSurfaces(true, surfaceContainerLowest_, surfaceContainer_, surfaceContainerHigh_),
        active, playing);
    const QColor gradientStart = style.hasGradient ? style.gradientStart : style.fill;
    const QColor gradientMid = style.hasGradient ? style.gradientMid : style.fill;
    const QColor gradientEnd = style.hasGradient ? style.gradientEnd : style.fill;
    // The tint's own colour at no strength, so that a shadow fades in and
    // out without passing through black.
    QColor shadow = style.hasShadow ? style.shadow : tint;
    if (!style.hasShadow) shadow.setAlpha(0);
    if (style.fill == fill_ && style.border == border_ && gradientStart == gradientStart_ &&
        gradientMid == gradientMid_ && gradientEnd == gradientEnd_ && shadow == shadow_)
        return;
    fill_ = style.fill;
    shadow_ = shadow;
    border_ = style.border;
    gradientStart_ = gradientStart;
    gradientMid_ = gradientMid;
    gradientEnd_ = gradientEnd;
    Q_EMIT changed();
}

}  // namespace korvanta
