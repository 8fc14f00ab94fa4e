#pragma once

// Saves a grabbed window as build/<preset>/tests/screenshots/<name>.png and
// reports a picture of a single colour: that is what a view that failed to
// load, or drew nothing, looks like.

#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtQuick/QQuickWindow>

#include <gtest/gtest.h>

namespace korvanta::test {

inline bool isOneColour(const QImage& image) {
    if (image.isNull()) {
        return true;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = rgb.pixel(0, 0);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (line[x] != first) {
                return false;
            }
        }
    }
    return true;
}

inline QImage saveScreenshot(QQuickWindow& window, const QString& name, const QString& outputDir) {
    const QImage shot = window.grabWindow();
    EXPECT_FALSE(isOneColour(shot)) << name.toStdString() << " drew a single colour";
    QDir().mkpath(outputDir);
    EXPECT_TRUE(shot.save(outputDir + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
    return shot;
}

}  // namespace korvanta::test
