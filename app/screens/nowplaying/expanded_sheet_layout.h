#pragma once

#include "now_playing_logic.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

namespace korvanta::nowplaying {

// The expanded sheet's measures: where it sits in the window, and for its
// own width and height the insets, the art's side and the countdown box of
// a gap. The sheet's host places it by the window's height; the sheet
// declares one of its own for its content.
class ExpandedSheetLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(double height READ height WRITE setHeight NOTIFY changed)
    Q_PROPERTY(double windowHeight READ windowHeight WRITE setWindowHeight NOTIFY changed)
    // The sheet's place in a window that high.
    Q_PROPERTY(double sheetTop READ sheetTop NOTIFY changed)
    Q_PROPERTY(double sheetHeight READ sheetHeight NOTIFY changed)
    Q_PROPERTY(double sideInset READ sideInset NOTIFY changed)
    Q_PROPERTY(double bottomInset READ bottomInset NOTIFY changed)
    // The least height of the content column: the sheet less the bottom inset.
    Q_PROPERTY(double innerHeight READ innerHeight NOTIFY changed)
    Q_PROPERTY(double artSize READ artSize NOTIFY changed)
    Q_PROPERTY(double countdownBoxHeight READ countdownBoxHeight NOTIFY changed)
    // The shown cover's tint (invalid: none), and what the background lays
    // over the surface at its top for it.
    Q_PROPERTY(QColor coverTint READ coverTint WRITE setCoverTint NOTIFY tintChanged)
    Q_PROPERTY(QColor backgroundTint READ backgroundTint NOTIFY tintChanged)

public:
    using QObject::QObject;

    double width() const { return width_; }
    void setWidth(double width);
    double height() const { return height_; }
    void setHeight(double height);
    double windowHeight() const { return windowHeight_; }
    void setWindowHeight(double height);

    double sheetHeight() const { return kExpandedSheetHeightShare * windowHeight_; }
    double sheetTop() const { return windowHeight_ - sheetHeight(); }

    double sideInset() const { return geometry_.sideInset; }
    double bottomInset() const { return geometry_.bottomInset; }
    double innerHeight() const { return geometry_.innerHeight; }
    double artSize() const { return geometry_.artSize; }
    double countdownBoxHeight() const { return geometry_.countdownBoxHeight; }
    // Whether the sheet, let go this far below its place at this speed,
    // closes.
    Q_INVOKABLE bool dragCloses(double dragged, double verticalVelocity) const {
        return sheetDragCloses(dragged, verticalVelocity, sheetHeight());
    }
    QColor coverTint() const { return coverTint_; }
    void setCoverTint(const QColor& tint);
    QColor backgroundTint() const {
        return tintOverlay(coverTint_.isValid() ? std::optional<QColor>(coverTint_) : std::nullopt,
                           kSheetTintShare);
    }

Q_SIGNALS:
    void changed();
    void tintChanged();

private:
    void update();

    double width_ = 0;
    double height_ = 0;
    double windowHeight_ = 0;
    QColor coverTint_;
    ExpandedSheetGeometry geometry_ = expandedSheetGeometry(0, 0);
};

}  // namespace korvanta::nowplaying
