#include "ui/theme.h"

#include <algorithm>
#include <cmath>

namespace korvanta {

namespace {

double linear(double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// A tone of the seed's hue, as the dark scheme places containers: dark
// background tone for the container, near-white tone for its text.
QColor tone(const QColor& seed, double lightness, double maxSaturation) {
    const double hue = seed.hslHueF();
    const double saturation = std::min(double(seed.hslSaturationF()), maxSaturation);
    return QColor::fromHslF(hue < 0 ? 0 : hue, saturation, lightness);
}

// The lightest surface anything is drawn on: a foreground that reads on it
// reads on every darker one.
constexpr QRgb kLightestSurface = 0xFF22222F;

// The seed's hue, light enough to read as text on every surface: the dark
// scheme's tone 80, lifted further for hues that are dark at that tone.
QColor accentOf(const QColor& seed) {
    const QColor lightest = QColor::fromRgba(kLightestSurface);
    const double hue = seed.hslHueF();
    const double saturation = std::min(double(seed.hslSaturationF()), 0.75);
    QColor accent;
    for (double lightness = 0.8; lightness <= 1.0; lightness += 0.01) {
        accent = QColor::fromHslF(hue < 0 ? 0 : hue, saturation, std::min(lightness, 1.0));
        if (contrastRatio(accent, lightest) >= 4.6) break;
    }
    return accent;
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double relativeLuminance(const QColor& color) {
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double clampTextScale(double scale) {
    if (!std::isfinite(scale)) return 1.0;
    return std::clamp(scale, 1.0, 1.3);
}

ThemeColors ThemeColors::fromSeed(QRgb seed) {
    const QColor primary = QColor::fromRgba(seed);
    ThemeColors colors;
    colors.primary = primary;
    colors.onPrimary =
        relativeLuminance(primary) > 0.45 ? QColor::fromRgba(0xFF101018) : QColor::fromRgba(0xFFF5F3FF);
    if (seed == kDefaultThemeSeed) {
        colors.primaryContainer = QColor::fromRgba(0xFF2E1065);
        colors.onPrimaryContainer = QColor::fromRgba(0xFFF5F3FF);
    } else {
        colors.primaryContainer = tone(primary, 0.22, 0.6);
        colors.onPrimaryContainer = tone(primary, 0.92, 0.8);
    }
    colors.accent = accentOf(primary);
    return colors;
}

Theme::Theme(QObject* parent) : QObject(parent) {
    setSeed(QColor::fromRgba(kDefaultThemeSeed));
}

void Theme::setSeed(const QColor& seed) {
    if (seed_ == seed && seed_.isValid()) return;
    seed_ = seed;
    colors_ = ThemeColors::fromSeed(seed.rgba());
    Q_EMIT seedChanged();
}

}  // namespace korvanta
