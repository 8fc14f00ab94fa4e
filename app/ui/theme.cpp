#include "ui/theme.h"

#include <algorithm>
#include <cmath>

namespace korvanta {

namespace {

double linear(double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// A tone of the seed's hue at the given lightness, its saturation capped so
// that very vivid seeds do not glare on the dark surfaces.
QColor tone(const QColor& seed, double lightness, double maxSaturation) {
    const double hue = seed.hslHueF();
    const double saturation = std::min(double(seed.hslSaturationF()), maxSaturation);
    return QColor::fromHslF(hue < 0 ? 0 : hue, saturation, std::clamp(lightness, 0.0, 1.0));
}

// The seed's hue, light enough for text on every surface: the dark scheme's
// tone 80. Even the darkest hue at the highest saturation kept reaches 7:1
// on the lightest surface.
QColor accentOf(const QColor& seed) {
    return tone(seed, 0.8, 0.75);
}

// Whichever of the two reads better on the colour.
QColor clearer(const QColor& a, const QColor& b, const QColor& on) {
    return contrastRatio(a, on) >= contrastRatio(b, on) ? a : b;
}

// The dark or the light on-primary, whichever reads on the seed: a fixed
// luminance line at 0.45 left light text at 2:1 on orange, teal and cyan
// seeds. Seeds of middle luminance that neither reaches 4.5:1 on (an indigo
// such as 0xFF6366F1) get plain black or white, one of which always does.
QColor onPrimaryOf(const QColor& primary) {
    const QColor pair = clearer(QColor::fromRgba(0xFF101018), QColor::fromRgba(0xFFF5F3FF), primary);
    if (contrastRatio(pair, primary) >= 4.5) return pair;
    return clearer(QColor(Qt::black), QColor(Qt::white), primary);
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
    colors.onPrimary = onPrimaryOf(primary);
    if (seed == kDefaultThemeSeed) {
        colors.primaryContainer = QColor::fromRgba(0xFF2E1065);
        colors.onPrimaryContainer = QColor::fromRgba(0xFFF5F3FF);
    } else {
        // A dark tone to sit on and a near-white one to read: at least 6.6:1
        // for every hue.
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
