#include "screens/room/room_layout.h"

#include <algorithm>

namespace korvanta {
namespace room_layout {

bool isWide(double width) {
    return width >= kWideFrom;
}

double paneBound(double width) {
    return std::clamp(width - kMainPaneReserve, kMinPane, kMaxPane);
}

double rightPaneWidth(double width, double storedWidth, bool hasExplicitWidth) {
    const double bound = paneBound(width);
    double preferred = storedWidth;
    if (width >= kProportionalFrom && !hasExplicitWidth)
        preferred = std::clamp(kProportion * width, kMinPane, bound);
    return std::clamp(preferred, kMinPane, bound);
}

double dragWidth(double from, double dx, double bound) {
    const double room = dx > 0 ? from - kMinPane : bound - from;
    const double factor =
        room >= kSlowDownWithin ? 1.0 : 0.35 + 0.65 * std::clamp(room / kSlowDownWithin, 0.0, 1.0);
    return std::clamp(from - dx * factor, kMinPane, std::max(kMinPane, bound));
}

ColumnFit columnFit(ColumnPlace place, double windowHeight, double height, double heroBarHeight) {
    ColumnFit fit;
    fit.pinned = windowHeight >= kPinnedFromWindowHeight;
    const double keeps = place == ColumnPlace::narrow ? kTabKeepsNarrow : kQueueKeepsWide;
    fit.heroAllowed = heroBarHeight <= 0 || height - heroBarHeight >= keeps;
    return fit;
}

MainPane mainPaneOf(int desktopPaneIndex) {
    switch (desktopPaneIndex) {
        case 1:
            return MainPane::practice;
        case 2:
            return MainPane::room;
        default:
            return MainPane::library;
    }
}

int tabOfPane(int desktopPaneIndex, bool workspaceOpen) {
    if (workspaceOpen) return kQueueTab;
    switch (mainPaneOf(desktopPaneIndex)) {
        case MainPane::practice:
            return 2;
        case MainPane::room:
            return 3;
        case MainPane::library:
            break;
    }
    return kLibraryTab;
}

int paneOfTab(int roomTabIndex, int desktopPaneIndex) {
    switch (roomTabIndex) {
        case kLibraryTab:
            return kLibraryPane;
        case 2:
            return 1;
        case 3:
            return 2;
        default:
            return desktopPaneIndex;
    }
}

}  // namespace room_layout

QColor blendOver(const QColor& color, double alpha, const QColor& over) {
    const auto mix = [alpha](double top, double bottom) { return top * alpha + bottom * (1 - alpha); };
    return QColor::fromRgbF(static_cast<float>(mix(color.redF(), over.redF())),
                            static_cast<float>(mix(color.greenF(), over.greenF())),
                            static_cast<float>(mix(color.blueF(), over.blueF())), 1.0f);
}

ConsoleSurfaces consoleSurfaces(bool dark, const QColor& surfaceContainerLowest,
                                const QColor& surfaceContainer, const QColor& surfaceContainerHigh) {
    if (!dark) return {surfaceContainerLowest, surfaceContainer};
    const QColor black(0, 0, 0);
    return {blendOver(black, 0.18, surfaceContainer), blendOver(black, 0.10, surfaceContainerHigh)};
}

ConsoleCardStyle consoleCardStyle(const QColor& tint, const ConsoleSurfaces& surfaces, bool active,
                                  bool playing) {
    ConsoleCardStyle style;
    if (!active) {
        style.fill = surfaces.base;
        style.border = QColor(0, 0, 0, 0);
        return style;
    }
    const auto withAlpha = [&tint](double alpha) {
        QColor c = tint;
        c.setAlphaF(static_cast<float>(alpha));
        return c;
    };
    style.fill = blendOver(tint, playing ? 0.07 : 0.04, surfaces.base);
    style.hasGradient = true;
    style.gradientStart = blendOver(tint, playing ? 0.11 : 0.06, surfaces.lifted);
    style.gradientMid = style.fill;
    style.gradientEnd = surfaces.base;
    style.border = withAlpha(playing ? 0.34 : 0.18);
    style.hasShadow = playing;
    if (playing) style.shadow = withAlpha(0.16);
    return style;
}

}  // namespace korvanta
