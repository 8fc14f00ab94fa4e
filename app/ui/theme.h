#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

namespace korvanta {

// The colours of the dark scheme around one seed colour.
struct ThemeColors {
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    // The seed's hue lifted for foregrounds on the dark surfaces: text,
    // icons, outlines and values drawn "in the seed's colour".
    QColor accent;

    static ThemeColors fromSeed(QRgb seed);
};

// WCAG relative luminance of an sRGB colour, 0 (black) to 1 (white).
double relativeLuminance(const QColor& color);

// WCAG contrast ratio of two opaque colours, 1 to 21, in either order.
double contrastRatio(const QColor& a, const QColor& b);

// The platform's text scale, kept within what the layouts are made for.
double clampTextScale(double scale);

inline constexpr QRgb kDefaultThemeSeed = 0xFF4C1D95;

// The app's palette for QML, one per engine. The root view binds its seed to
// the shell's, which follows the member whose library is on screen; surfaces
// stay fixed so that only the accent shifts. A view loaded on its own gets
// the default seed.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor seed READ seed WRITE setSeed NOTIFY seedChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY seedChanged)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY seedChanged)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY seedChanged)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY seedChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY seedChanged)
    // Behind every modal popup, dialog and sheet.
    Q_PROPERTY(QColor scrim MEMBER scrim_ CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface_ CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLowest MEMBER surfaceContainerLowest_ CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLow MEMBER surfaceContainerLow_ CONSTANT)
    Q_PROPERTY(QColor surfaceContainer MEMBER surfaceContainer_ CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHigh MEMBER surfaceContainerHigh_ CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHighest MEMBER surfaceContainerHighest_ CONSTANT)
    Q_PROPERTY(QColor outline MEMBER outline_ CONSTANT)
    Q_PROPERTY(QColor outlineVariant MEMBER outlineVariant_ CONSTANT)
    Q_PROPERTY(QColor onSurface MEMBER onSurface_ CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant MEMBER onSurfaceVariant_ CONSTANT)
    // A text field's hint: read as text, so the quiet text colour.
    Q_PROPERTY(QColor placeholder MEMBER onSurfaceVariant_ CONSTANT)
    // Feedback and accents beside the seed: the dark Material roles.
    Q_PROPERTY(QColor error MEMBER error_ CONSTANT)
    Q_PROPERTY(QColor onError MEMBER onError_ CONSTANT)
    Q_PROPERTY(QColor errorContainer MEMBER errorContainer_ CONSTANT)
    Q_PROPERTY(QColor onErrorContainer MEMBER onErrorContainer_ CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary_ CONSTANT)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary_ CONSTANT)
    Q_PROPERTY(QColor tertiary MEMBER tertiary_ CONSTANT)
    Q_PROPERTY(QColor onTertiary MEMBER onTertiary_ CONSTANT)
    // The type scale, in logical pixels.
    Q_PROPERTY(int titleLarge MEMBER titleLarge_ CONSTANT)
    Q_PROPERTY(int titleMedium MEMBER titleMedium_ CONSTANT)
    Q_PROPERTY(int titleSmall MEMBER titleSmall_ CONSTANT)
    Q_PROPERTY(int bodyLarge MEMBER bodyLarge_ CONSTANT)
    Q_PROPERTY(int bodyMedium MEMBER bodyMedium_ CONSTANT)
    Q_PROPERTY(int bodySmall MEMBER bodySmall_ CONSTANT)
    Q_PROPERTY(int labelLarge MEMBER labelLarge_ CONSTANT)
    Q_PROPERTY(int labelMedium MEMBER labelMedium_ CONSTANT)
    Q_PROPERTY(int labelSmall MEMBER labelSmall_ CONSTANT)
    // A played or otherwise set-aside row is drawn at this opacity; a row's
    // secondary icons rest at the other until the row is hovered. The tones
    // drawn under them keep their ratios at these opacities.
    // A played queue row: dimmer than the rows to come, still readable
    // (its secondary text at least 3:1).
    Q_PROPERTY(double dimmedOpacity MEMBER dimmedOpacity_ CONSTANT)
    // A value left at its default (a slot's chips) or a row's action at
    // rest: visibly quieter than its neighbours, at least 3:1.
    Q_PROPERTY(double mutedOpacity MEMBER mutedOpacity_ CONSTANT)
    Q_PROPERTY(double restingIconOpacity MEMBER restingIconOpacity_ CONSTANT)
    Q_PROPERTY(int colorAnimationMs MEMBER colorAnimationMs_ CONSTANT)
    // Settings pages, sheets and pickers end here on a wide window: a
    // control stays within a glance of what it sets.
    Q_PROPERTY(int readableWidth MEMBER readableWidth_ CONSTANT)
    // A wide page's content (the lobby) ends here, centred, and so does
    // the notice that heads it.
    Q_PROPERTY(int wideContentWidth MEMBER wideContentWidth_ CONSTANT)
    Q_PROPERTY(int tooltipDelayMs MEMBER tooltipDelayMs_ CONSTANT)
    Q_PROPERTY(QString fontFamily MEMBER fontFamily_ CONSTANT)
    Q_PROPERTY(QString monoFontFamily MEMBER monoFontFamily_ CONSTANT)
    Q_PROPERTY(QString iconFontFamily MEMBER iconFontFamily_ CONSTANT)

public:
    explicit Theme(QObject* parent = nullptr);

    QColor seed() const { return seed_; }
    void setSeed(const QColor& seed);
    QColor primary() const { return colors_.primary; }
    QColor onPrimary() const { return colors_.onPrimary; }
    QColor primaryContainer() const { return colors_.primaryContainer; }
    QColor onPrimaryContainer() const { return colors_.onPrimaryContainer; }
    QColor accent() const { return colors_.accent; }

Q_SIGNALS:
    void seedChanged();

private:
    QColor seed_;
    ThemeColors colors_;
    QColor surface_{0xFF0B0B11};
    QColor surfaceContainerLowest_{0xFF07070C};
    QColor surfaceContainerLow_{0xFF101018};
    QColor surfaceContainer_{0xFF15151E};
    QColor surfaceContainerHigh_{0xFF1B1B26};
    QColor surfaceContainerHighest_{0xFF22222F};
    // Control outlines: at least 3:1 on every surface.
    QColor outline_{0xFF747488};
    QColor outlineVariant_{0xFF222230};
    QColor onSurface_{0xFFE9E9F0};
    // Light enough that a row's icons at their resting opacity still read.
    QColor onSurfaceVariant_{0xFFAAAAC0};
    QColor error_{0xFFFFB4AB};
    QColor onError_{0xFF690005};
    QColor errorContainer_{0xFF93000A};
    QColor onErrorContainer_{0xFFFFDAD6};
    QColor secondary_{0xFFCBC2DB};
    QColor onSecondary_{0xFF332D41};
    QColor tertiary_{0xFFEFB8C8};
    QColor onTertiary_{0xFF492532};
    QColor scrim_{QColor::fromRgba(0x99000000)};
    int titleLarge_ = 22;
    int titleMedium_ = 16;
    int titleSmall_ = 14;
    int bodyLarge_ = 16;
    int bodyMedium_ = 14;
    int bodySmall_ = 12;
    int labelLarge_ = 14;
    int labelMedium_ = 12;
    int labelSmall_ = 11;
    double dimmedOpacity_ = 0.55;
    double mutedOpacity_ = 0.6;
    double restingIconOpacity_ = 0.55;
    int colorAnimationMs_ = 700;
    int readableWidth_ = 640;
    int wideContentWidth_ = 1120;
    int tooltipDelayMs_ = 400;
    QString fontFamily_ = QStringLiteral("Inter");
    QString monoFontFamily_ = QStringLiteral("JetBrains Mono");
    QString iconFontFamily_ = QStringLiteral("Material Icons");
};

}  // namespace korvanta
