#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace korvanta {

// Where a dialog stands in its window while it is open, so that a press
// aimed at one of its buttons lands where the button showed.
//
// It opens a third of the way down the free space (the room below is for
// what it may open), keeps that top once it has opened and grows downwards,
// as far as the window's bottom edge: a choice that makes its content
// taller than that scrolls its body, and moves nothing the user aims at.
// Only a window made shorter raises it, as far as it must to stay in the
// window (and lowers it again, never past where it opened). Nor does it
// shrink while open: a choice that makes its content shorter leaves its
// footer where it was (the body keeps the room). Its height is the tallest
// its content has been since it started to show, never past the window,
// where its body scrolls.
struct DialogGeometry {
    qreal top = 0;
    qreal height = 0;

    bool operator==(const DialogGeometry&) const = default;
};

class DialogPlacement : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The height of the layer it opens in (the window's overlay).
    Q_PROPERTY(qreal windowHeight READ windowHeight WRITE setWindowHeight NOTIFY placed)
    // What the dialog would take for its content, header and footer.
    Q_PROPERTY(qreal naturalHeight READ naturalHeight WRITE setNaturalHeight NOTIFY placed)
    Q_PROPERTY(qreal top READ top NOTIFY placed)
    Q_PROPERTY(qreal height READ height NOTIFY placed)

public:
    // The room kept between a dialog and the window's edges.
    static constexpr qreal kEdge = 16;

    using QObject::QObject;

    qreal windowHeight() const { return window_; }
    void setWindowHeight(qreal height);
    qreal naturalHeight() const { return natural_; }
    void setNaturalHeight(qreal height);
    qreal top() const { return geometry().top; }
    qreal height() const { return geometry().height; }

    // It starts to show: what an earlier opening kept is forgotten.
    Q_INVOKABLE void showing();
    // It has come in: its top holds from here on.
    Q_INVOKABLE void opened();
    // Out of sight: a later content change keeps nothing.
    Q_INVOKABLE void hidden();

    DialogGeometry geometry() const;

Q_SIGNALS:
    void placed();

private:
    // Its height were it free of the window's bottom edge.
    qreal fullHeight() const;
    // The lowest top at which that height stays in the window.
    qreal lowestTop() const;

    qreal window_ = 0;
    qreal natural_ = 0;
    qreal tallest_ = 0;
    qreal openedTop_ = -1;
    // Where it stands while open: where it opened, raised by a shorter
    // window.
    qreal top_ = -1;
    bool shown_ = false;
};

}  // namespace korvanta
