#pragma once

// A tile's face: its cover, or the stand-in for a missing one, with what a
// tile shows over it at rest (the pill with the track's source, the round
// actions button and the drag handle in its corner), and under it the
// item's name and line, all painted into one picture. As items these were
// two dozen nodes a tile, which the software renderer walks, measures and
// paints every frame a grid scrolls. The tile makes the real buttons (they
// take the pointer and the keyboard) only while it is pointed at or holds
// the keyboard; the face then leaves them out. A folder's tile has its
// mosaic under the face, which then paints the names only.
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
    // Whether the square is the face's to paint (a track's), or lies under
    // it (a folder's mosaic).
    Q_PROPERTY(bool coverShown READ coverShown WRITE setCoverShown NOTIFY looksChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY looksChanged)
    // The line under the name: the artist and tempo, or what is wrong.
    Q_PROPERTY(QString line READ line WRITE setLine NOTIFY looksChanged)
    Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor NOTIFY looksChanged)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY looksChanged)
    Q_PROPERTY(int titleSize READ titleSize WRITE setTitleSize NOTIFY looksChanged)
    Q_PROPERTY(int lineSize READ lineSize WRITE setLineSize NOTIFY looksChanged)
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

    bool coverShown() const { return cover_; }
    void setCoverShown(bool shown);
    QString line() const { return line_; }
    void setLine(const QString& line);
    QColor titleColor() const { return titleColor_; }
    void setTitleColor(const QColor& color);
    QColor lineColor() const { return lineColor_; }
    void setLineColor(const QColor& color);
    int titleSize() const { return titleSize_; }
    void setTitleSize(int size);
    int lineSize() const { return lineSize_; }
    void setLineSize(int size);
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
    void paintNames(QPainter& p, qreal top) const;
    template <class T>
    void set(T& field, const T& value);

    bool cover_ = true;
    QString title_;
    QString line_;
    QColor titleColor_ = Qt::white;
    QColor lineColor_ = Qt::gray;
    int titleSize_ = 14;
    int lineSize_ = 12;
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
