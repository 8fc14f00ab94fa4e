#include "screens/account/profile_view_model.h"
#include "ui/theme.h"

#include <QColor>

#include <gtest/gtest.h>

#include <vector>

namespace korvanta {
namespace {

QColor role(const Theme& theme, const char* name) {
    return theme.property(name).value<QColor>();
}

const char* const kSurfaces[] = {"surface",          "surfaceContainerLowest", "surfaceContainerLow",
                                 "surfaceContainer", "surfaceContainerHigh",   "surfaceContainerHighest"};
// Drawn as text on the surfaces.
const char* const kTextRoles[] = {"accent", "onSurface", "onSurfaceVariant",
                                  "error",  "secondary", "tertiary"};
// Drawn as control outlines and icons on the surfaces.
const char* const kOutlineRoles[] = {"outline"};
// A text colour and the fill it sits on.
const std::pair<const char*, const char*> kFilledPairs[] = {
    {"onPrimary", "primary"},     {"onPrimaryContainer", "primaryContainer"},
    {"onError", "error"},         {"onErrorContainer", "errorContainer"},
    {"onSecondary", "secondary"}, {"onTertiary", "tertiary"},
};

// `top` drawn at `opacity` over an opaque `under`.
QColor over(const QColor& top, double opacity, const QColor& under) {
    const auto mix = [opacity](double a, double b) { return a * opacity + b * (1 - opacity); };
    return QColor::fromRgbF(static_cast<float>(mix(top.redF(), under.redF())),
                            static_cast<float>(mix(top.greenF(), under.greenF())),
                            static_cast<float>(mix(top.blueF(), under.blueF())));
}

// Every ratio the palette promises, for one seed; each failure names the
// roles.
void expectReadable(QRgb seed) {
    SCOPED_TRACE(QString::number(seed, 16).toStdString());
    Theme theme;
    theme.setSeed(QColor::fromRgba(seed));
    for (const char* surface : kSurfaces) {
        for (const char* text : kTextRoles)
            EXPECT_GE(contrastRatio(role(theme, text), role(theme, surface)), 4.5)
                << text << " on " << surface;
        for (const char* outline : kOutlineRoles)
            EXPECT_GE(contrastRatio(role(theme, outline), role(theme, surface)), 3.0)
                << outline << " on " << surface;
    }
    // A queue row's own tones at the opacities it draws them with, over the
    // surfaces a row rests on: a played row's title, and a row's icons at
    // rest.
    const double dimmed = theme.property("dimmedOpacity").toDouble();
    const double resting = theme.property("restingIconOpacity").toDouble();
    const double muted = theme.property("mutedOpacity").toDouble();
    for (const char* surface : {"surface", "surfaceContainerLowest", "surfaceContainerLow"}) {
        const QColor under = role(theme, surface);
        EXPECT_GE(contrastRatio(over(role(theme, "onSurface"), dimmed, under), under), 3.0)
            << "a played row's title on " << surface;
        // Its artist, and its icons, which rest at full strength inside the
        // dimmed row.
        EXPECT_GE(contrastRatio(over(role(theme, "onSurfaceVariant"), dimmed, under), under), 3.0)
            << "a played row's artist and icons on " << surface;
        EXPECT_GE(contrastRatio(over(role(theme, "onSurfaceVariant"), resting, under), under), 3.0)
            << "a row's resting icons on " << surface;
    }
    // Quiet on purpose, and still visibly quieter than the text beside it.
    EXPECT_LT(dimmed, 0.75);
    EXPECT_LT(muted, 0.75);
    for (const char* surface : kSurfaces) {
        const QColor under = role(theme, surface);
        EXPECT_GE(contrastRatio(over(role(theme, "onSurfaceVariant"), muted, under), under), 3.0)
            << "a chip left at its default, or a row's action at rest, on " << surface;
        EXPECT_GE(contrastRatio(role(theme, "placeholder"), under), 4.5) << "a field's hint on " << surface;
    }
    for (const auto& [text, fill] : kFilledPairs)
        EXPECT_GE(contrastRatio(role(theme, text), role(theme, fill)), 4.5) << text << " on " << fill;
    EXPECT_EQ(theme.primary().rgba(), seed) << "the seed itself fills";
}

TEST(ThemeContrastTest, EveryOfferedSeedAndTheExtremesRead) {
    std::vector<QRgb> seeds(account::kThemePalette.begin(), account::kThemePalette.end());
    seeds.insert(seeds.end(), {kDefaultThemeSeed, 0xFF050505, 0xFF000000, 0xFFFAFAFA, 0xFFFFFFFF, 0xFFFFFF00,
                               0xFFFFEB3B, 0xFF0000FF});
    for (QRgb seed : seeds) expectReadable(seed);
}

// A member may send any colour: a coarse grid over all of them.
TEST(ThemeContrastTest, AnySeedReads) {
    for (int r = 0; r <= 255; r += 51)
        for (int g = 0; g <= 255; g += 17)
            for (int b = 0; b <= 255; b += 51) expectReadable(qRgb(r, g, b));
}

TEST(ThemeContrastTest, TheAccentKeepsTheSeedsHue) {
    for (QRgb seed : account::kThemePalette) {
        SCOPED_TRACE(QString::number(seed, 16).toStdString());
        const ThemeColors colors = ThemeColors::fromSeed(seed);
        EXPECT_NEAR(colors.accent.hslHueF(), QColor::fromRgba(seed).hslHueF(), 0.01);
        EXPECT_GT(colors.accent.lightnessF(), QColor::fromRgba(seed).lightnessF());
    }
}

}  // namespace
}  // namespace korvanta
