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

    static ThemeColors fromSeed(QRgb seed);
};

// WCAG relative luminance of an sRGB colour, 0 (black) to 1 (white).
double relativeLuminance(const QColor& color);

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
    Q_PROPERTY(int colorAnimationMs MEMBER colorAnimationMs_ CONSTANT)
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
    QColor outline_{0xFF3A3A48};
    QColor outlineVariant_{0xFF222230};
    QColor onSurface_{0xFFE9E9F0};
    QColor onSurfaceVariant_{0xFF9A9AB0};
    int colorAnimationMs_ = 700;
    int tooltipDelayMs_ = 400;
    QString fontFamily_ = QStringLiteral("Inter");
    QString monoFontFamily_ = QStringLiteral("JetBrains Mono");
    QString iconFontFamily_ = QStringLiteral("Material Icons");
};

}  // namespace korvanta
