#pragma once

// A tile's face: its cover, or the stand-in for a missing one, with what a
// tile shows over it at rest (the pill with the track's source, the round
// actions button and the drag handle in its corner), all painted into one
// picture. As items these were a dozen nodes a tile, which the software
// renderer walks, measures and paints every frame a grid scrolls: a third
// of each frame. The tile keeps the real buttons (they take the pointer and
// the keyboard) and shows them only while it is pointed at or its button
// holds the focus; the face then leaves them out.
//
// The stand-in is the kit's cover's glass panel (a vertical gradient, a
// faint highlight up and left, the title's initials as large as fit).

#include "ui/cover_picture.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QString>

namespace korvanta::library {

class TileFace : public CoverPicture {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY looksChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY looksChanged)
    Q_PROPERTY(QColor topColor READ topColor WRITE setTopColor NOTIFY looksChanged)
    Q_PROPERTY(QColor bottomColor READ bottomColor WRITE setBottomColor NOTIFY looksChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY looksChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY looksChanged)
    // The track's source for the pill in the top left corner; none if empty.
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY looksChanged)
    Q_PROPERTY(bool actionsShown READ actionsShown WRITE setActionsShown NOTIFY looksChanged)
    Q_PROPERTY(bool handleShown READ handleShown WRITE setHandleShown NOTIFY looksChanged)
    // How strongly the buttons show at rest.
    Q_PROPERTY(qreal restOpacity READ restOpacity WRITE setRestOpacity NOTIFY looksChanged)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily WRITE setIconFontFamily NOTIFY looksChanged)

public:
    explicit TileFace(QQuickItem* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString initials() const { return initials_; }
    QColor topColor() const { return top_; }
    void setTopColor(const QColor& color);
    QColor bottomColor() const { return bottom_; }
    void setBottomColor(const QColor& color);
    QColor textColor() const { return text_; }
    void setTextColor(const QColor& color);
    QString fontFamily() const { return fontFamily_; }
    void setFontFamily(const QString& family);
    QString source() const { return source_; }
    void setSource(const QString& source);
    bool actionsShown() const { return actions_; }
    void setActionsShown(bool shown);
    bool handleShown() const { return handle_; }
    void setHandleShown(bool shown);
    qreal restOpacity() const { return restOpacity_; }
    void setRestOpacity(qreal opacity);
    QString iconFontFamily() const { return iconFont_; }
    void setIconFontFamily(const QString& family);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void looksChanged();

private:
    void paintMonogram(QPainter& p, const QRectF& box) const;
    void paintChrome(QPainter& p, const QRectF& box) const;
    template <class T>
    void set(T& field, const T& value);

    QString title_;
    QString initials_;
    QColor top_;
    QColor bottom_;
    QColor text_;
    QString fontFamily_;
    QString source_;
    bool actions_ = false;
    bool handle_ = false;
    qreal restOpacity_ = 0.55;
    QString iconFont_;
};

}  // namespace korvanta::library
