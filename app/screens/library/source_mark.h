#pragma once

// Where a track comes from, as a small mark in that source's colour: a note
// for an upload, and drawn likenesses of the streaming services' marks
// (the round three-wave mark, the red play button, the beamed notes). Drawn
// as shapes, so they scale to any size and need no picture files. As a dot
// it is only the colour, ringed so it stands off a cover.

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>
#include <QString>

class QPainter;
class QRectF;

namespace korvanta::library {

// A source's colour by its name ("upload", "spotify", "youtube",
// "appleMusic"); anything else is drawn as an upload.
QColor sourceTint(const QString& source);

// The source's mark, as large as fits, centred in `box`.
void paintSourceMark(QPainter& painter, const QString& source, const QRectF& box);

class SourceMark : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor tint READ tint NOTIFY sourceChanged)
    // The colour alone, in a ring of `ringColor`, in place of the mark.
    Q_PROPERTY(bool dot READ dot WRITE setDot NOTIFY looksChanged)
    Q_PROPERTY(QColor ringColor READ ringColor WRITE setRingColor NOTIFY looksChanged)

public:
    explicit SourceMark(QQuickItem* parent = nullptr);

    QString source() const { return source_; }
    void setSource(const QString& source);
    QColor tint() const { return sourceTint(source_); }
    bool dot() const { return dot_; }
    void setDot(bool dot);
    QColor ringColor() const { return ringColor_; }
    void setRingColor(const QColor& color);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void sourceChanged();
    void looksChanged();

private:
    QString source_;
    bool dot_ = false;
    QColor ringColor_ = Qt::transparent;
};

}  // namespace korvanta::library
