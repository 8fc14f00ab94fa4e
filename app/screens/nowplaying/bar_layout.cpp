#include "bar_layout.h"

#include <algorithm>

namespace korvanta::nowplaying {

BarLayout::BarLayout(QObject* parent) : QObject(parent) {}

void BarLayout::setPlayer(NowPlayingViewModel* player) {
    if (player == player_) return;
    disconnect(stage_);
    disconnect(hint_);
    player_ = player;
    if (player_) {
        stage_ = connect(player_, &NowPlayingViewModel::stageChanged, this, &BarLayout::update);
        hint_ = connect(player_, &NowPlayingViewModel::hintChanged, this, &BarLayout::update);
    }
    Q_EMIT playerChanged();
    update();
}

void BarLayout::setEmbedded(bool embedded) {
    if (embedded == place_.embedded) return;
    place_.embedded = embedded;
    placeMoved();
}

void BarLayout::setCompact(bool compact) {
    if (compact == place_.compact) return;
    place_.compact = compact;
    placeMoved();
}

void BarLayout::setWindowWidth(double width) {
    if (width == place_.windowWidth) return;
    place_.windowWidth = width;
    placeMoved();
}

void BarLayout::setWidth(double width) {
    if (width == width_) return;
    width_ = width;
    placeMoved();
}

void BarLayout::placeMoved() {
    Q_EMIT placeChanged();
    update();
}

double BarLayout::contentWidth() const {
    return std::max(0.0, width_ - 2 * horizontalInset());
}

void BarLayout::update() {
    const BarContent content = player_ ? player_->content(place_, contentWidth()) : BarContent::nothing;
    if (content == content_) return;
    content_ = content;
    Q_EMIT contentChanged();
}

}  // namespace korvanta::nowplaying
