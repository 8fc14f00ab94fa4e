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

void BarLayout::setHeroFits(bool fits) {
    if (fits == place_.heroFits) return;
    place_.heroFits = fits;
    placeMoved();
}

void BarLayout::setWidth(double width) {
    if (width == width_) return;
    width_ = width;
    placeMoved();
}

void BarLayout::setCoverTint(const QColor& tint) {
    if (tint == coverTint_) return;
    coverTint_ = tint;
    Q_EMIT tintChanged();
}

QColor BarLayout::cardTint() const {
    const bool track = player_ && player_->stage() == static_cast<int>(BarStage::track);
    if (place_.embedded || !track || !coverTint_.isValid()) return tintOverlay(std::nullopt, kCardTintShare);
    return tintOverlay(coverTint_, kCardTintShare);
}

void BarLayout::placeMoved() {
    Q_EMIT placeChanged();
    Q_EMIT tintChanged();
    update();
}

double BarLayout::contentWidth() const {
    return std::max(0.0, width_ - 2 * horizontalInset());
}

void BarLayout::update() {
    // The stage may have left the track the tint belongs to.
    Q_EMIT tintChanged();
    const BarContent content = player_ ? player_->content(place_, contentWidth()) : BarContent::nothing;
    if (content == content_) return;
    content_ = content;
    Q_EMIT contentChanged();
}

}  // namespace korvanta::nowplaying
