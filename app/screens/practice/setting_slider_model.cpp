#include "setting_slider_model.h"

#include <cmath>

namespace korvanta::practice {

void SettingSliderModel::move(double value) {
    if (!std::isfinite(value)) return;
    if (b_.moved) b_.moved(value);
}

void SettingSliderModel::release(double value) {
    if (!std::isfinite(value)) return;
    if (b_.released) b_.released(value);
}

void SettingSliderModel::less() {
    if (!canLess()) return;
    const double next = b_.range().less(value());
    move(next);
    release(next);
}

void SettingSliderModel::more() {
    if (!canMore()) return;
    const double next = b_.range().more(value());
    move(next);
    release(next);
}

}  // namespace korvanta::practice
