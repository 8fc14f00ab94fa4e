#include "scrub_controller.h"

#include <algorithm>

namespace korvanta::nowplaying {

ScrubController::ScrubController(PeaksSource* peaks, QObject* parent) : QObject(parent), source_(peaks) {}

void ScrubController::update(const Inputs& inputs) {
    const bool first = !inputs_;
    bool touched = false;
    if (drag_ && inputs_ &&
        (inputs.itemId != inputs_->itemId || (inputs_->interactive && !inputs.interactive))) {
        drag_.reset();
        touched = true;
    }
    const bool urlChanged = first || inputs.peaksUrl != inputs_->peaksUrl;
    inputs_ = inputs;
    if (urlChanged) {
        touched = true;
        if (!inputs.peaksUrl || !source_) {
            peaks_.reset();
        } else if (source_->cached(*inputs.peaksUrl)) {
            peaks_ = source_->cachedPeaks(*inputs.peaksUrl);
        } else {
            peaks_.reset();
            load(this, *inputs.peaksUrl);
        }
    }
    if (touched) Q_EMIT changed();
}

void ScrubController::drag(double fraction) {
    if (!inputs_ || !inputs_->interactive) return;
    drag_ = std::clamp(fraction, 0.0, 1.0);
    Q_EMIT changed();
}

std::optional<double> ScrubController::release() {
    if (!drag_) return std::nullopt;
    const double value = *drag_;
    drag_.reset();
    Q_EMIT changed();
    return value;
}

QCoro::Task<> ScrubController::load(QPointer<ScrubController> self, QString url) {
    auto result = co_await self->source_->fetch(url);
    // Dropped when the row went away or moved on to another upload.
    if (!self || !self->inputs_ || self->inputs_->peaksUrl != url || !result) co_return;
    self->peaks_ = std::move(result);
    self->drag_.reset();
    Q_EMIT self->changed();
}

}  // namespace korvanta::nowplaying
