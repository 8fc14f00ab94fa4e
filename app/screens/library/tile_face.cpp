#include "tile_face.h"

#include "source_mark.h"
#include "tile_pictures.h"
#include "ui/cover_image_provider.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace korvanta::library {

namespace {

// As the kit's cover: 14 px inside the edges, letters from 48 px down to 6.
constexpr qreal kInset = 14;
constexpr qreal kLargest = 48;
constexpr qreal kSmallest = 6;
constexpr qreal kTextOpacity = 0.75;
constexpr qreal kHighlightOpacity = 0.06;

// Where the tile's items stand over a cover of any size, as the tile lays
// them out: the pill 6 px in from the top left, the actions button 4 px in
// from the top right, the handle 6 px in from the bottom right.
constexpr qreal kPillInset = 6;
constexpr qreal kPillSide = 22;
constexpr qreal kMarkSide = 12;
constexpr qreal kActionsInset = 4;
constexpr qreal kActionsSide = 30;
constexpr qreal kActionsGlyph = 18;
constexpr qreal kHandleInset = 6;
constexpr qreal kHandleSide = 26;
constexpr qreal kHandleRadius = 6;
constexpr qreal kHandleGlyph = 16;
const QColor kPillColor = QColor::fromRgbF(0, 0, 0, 0.45f);
const QColor kButtonColor = QColor::fromRgbF(0, 0, 0, 0.35f);
// The name starts 8 px under the cover, its line 2 px under the name.
constexpr qreal kNamesGap = 8;
constexpr qreal kLinesGap = 2;
const QString kMoreGlyph = QStringLiteral(u"\ue5d3");
const QString kHandleGlyphText = QStringLiteral(u"\ue945");

void drawGlyph(QPainter& p, const QRectF& box, const QString& glyph, qreal size, const QString& family) {
    QFont font(family);
    font.setPixelSize(static_cast<int>(size));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, glyph);
}

// One line of a name as the app's one-line texts show it: what follows a
// line break is left out and said by an ellipsis, as is what does not fit.
QString oneLine(const QString& text, const QFontMetricsF& metrics, qreal width) {
    qsizetype cut = -1;
    for (qsizetype i = 0; i < text.size() && cut < 0; ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) cut = i;
    }
    const QString first = cut < 0 ? text : text.left(cut);
    const QString elided = metrics.elidedText(first, Qt::ElideRight, width);
    if (cut < 0 || elided != first) return elided;
    return metrics.elidedText(first + QChar(0x2026), Qt::ElideRight, width);
}

// Drawn from its left end with the direction found from the text, as the
// app's labels lay a name. Returns the height of the line.
qreal drawLine(QPainter& p, const QString& text, const QFont& font, const QColor& color, const QPointF& at,
               qreal width) {
    const QFontMetricsF metrics(font);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QPointF(at.x(), at.y() + metrics.ascent()), oneLine(text, metrics, width));
    return metrics.lineSpacing();
}

}  // namespace

TileFace::TileFace(QQuickItem* parent) : CoverPicture(parent) {}

template <class T>
void TileFace::set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Q_EMIT looksChanged();
    update();
}

void TileFace::setTitle(const QString& title) {
    if (title == title_) return;
    initials_ = coverInitials(title);
    set(title_, title);
}

void TileFace::setCoverShown(bool shown) {
    set(cover_, shown);
}

void TileFace::setLine(const QString& line) {
    set(line_, line);
}

void TileFace::setTitleColor(const QColor& color) {
    set(titleColor_, color);
}

void TileFace::setLineColor(const QColor& color) {
    set(lineColor_, color);
}

void TileFace::setTitleSize(int size) {
    set(titleSize_, size);
}

void TileFace::setLineSize(int size) {
    set(lineSize_, size);
}

void TileFace::setTopColor(const QColor& color) {
    set(top_, color);
}

void TileFace::setBottomColor(const QColor& color) {
    set(bottom_, color);
}

void TileFace::setTextColor(const QColor& color) {
    set(text_, color);
}

void TileFace::setFontFamily(const QString& family) {
    set(fontFamily_, family);
}

void TileFace::setSource(const QString& source) {
    set(source_, source);
}

void TileFace::setActionsShown(bool shown) {
    set(actions_, shown);
}

void TileFace::setHandleShown(bool shown) {
    set(handle_, shown);
}

void TileFace::setRestOpacity(qreal opacity) {
    set(restOpacity_, opacity);
}

void TileFace::setIconFontFamily(const QString& family) {
    set(iconFont_, family);
}

// A grid shows the same few initials and the same few sets of buttons over
// and over, and a line of tiles the list reuses is given new items as it
// scrolls: drawn afresh, a monogram took a gradient, a clipped highlight
// and the letters through the raster engine; from the shared pictures each
// part is one copy.
void TileFace::paint(QPainter* painter) {
    const QRectF box(0, 0, width(), std::min(width(), height()));
    if (box.isEmpty()) return;
    if (cover_) {
        if (hasPicture()) {
            painter->save();
            paintPicture(painter, box);
            painter->restore();
        } else {
            const QString look = QStringLiteral("monogram|%1|%2|%3|%4|%5|%6")
                                     .arg(initials_)
                                     .arg(radius())
                                     .arg(top_.rgba())
                                     .arg(bottom_.rgba())
                                     .arg(text_.rgba())
                                     .arg(fontFamily_);
            drawTilePicture(painter, box, look, [&](QPainter& p) { paintMonogram(p, box); });
        }
        if (!source_.isEmpty() || actions_ || handle_) {
            const QString chrome = QStringLiteral("chrome|%1|%2|%3|%4|%5")
                                       .arg(source_)
                                       .arg(actions_)
                                       .arg(handle_)
                                       .arg(restOpacity_)
                                       .arg(iconFont_);
            drawTilePicture(painter, box, chrome, [&](QPainter& p) { paintChrome(p, box); });
        }
    }
    paintNames(*painter, box.bottom() + kNamesGap);
}

void TileFace::paintNames(QPainter& p, qreal top) const {
    if (top >= height() || width() <= 0) return;
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setLayoutDirection(Qt::LayoutDirectionAuto);
    QFont font(fontFamily_);
    font.setPixelSize(titleSize_);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.1);
    const qreal titleHeight = drawLine(p, title_, font, titleColor_, QPointF(0, top), width());
    QFont lineFont(fontFamily_);
    lineFont.setPixelSize(lineSize_);
    drawLine(p, line_, lineFont, lineColor_, QPointF(0, top + titleHeight + kLinesGap), width());
    p.restore();
}

void TileFace::paintMonogram(QPainter& p, const QRectF& box) const {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath panel;
    panel.addRoundedRect(box, radius(), radius());
    QLinearGradient glass(box.topLeft(), box.bottomLeft());
    glass.setColorAt(0, top_);
    glass.setColorAt(1, bottom_);
    p.fillPath(panel, glass);

    p.save();
    p.setClipPath(panel);
    p.setOpacity(kHighlightOpacity);
    const qreal diameter = box.width() * 1.1;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(box.width() * 0.2, box.height() * 0.15), diameter / 2, diameter / 2);
    p.restore();

    if (initials_.isEmpty()) return;
    const QRectF room = box.adjusted(kInset, kInset, -kInset, -kInset);
    if (room.isEmpty()) return;
    QFont font(fontFamily_);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    font.setPixelSize(static_cast<int>(kLargest));
    const QFontMetricsF measured(font);
    const qreal scale =
        std::min({qreal(1), room.width() / std::max(qreal(1), measured.horizontalAdvance(initials_)),
                  room.height() / std::max(qreal(1), measured.height())});
    font.setPixelSize(static_cast<int>(std::max(kSmallest, std::floor(kLargest * scale))));
    p.setFont(font);
    p.setOpacity(kTextOpacity);
    p.setPen(text_);
    p.drawText(room, Qt::AlignCenter, initials_);
}

void TileFace::paintChrome(QPainter& p, const QRectF& box) const {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    if (!source_.isEmpty()) {
        const QRectF pill(kPillInset, kPillInset, kPillSide, kPillSide);
        p.setBrush(kPillColor);
        p.drawEllipse(pill);
        const qreal markInset = (kPillSide - kMarkSide) / 2;
        paintSourceMark(p, source_, pill.adjusted(markInset, markInset, -markInset, -markInset));
    }
    p.setOpacity(restOpacity_);
    if (actions_) {
        const QRectF button(box.right() - kActionsInset - kActionsSide, kActionsInset, kActionsSide,
                            kActionsSide);
        p.setPen(Qt::NoPen);
        p.setBrush(kButtonColor);
        p.drawEllipse(button);
        drawGlyph(p, button, kMoreGlyph, kActionsGlyph, iconFont_);
    }
    if (handle_) {
        const QRectF handle(box.right() - kHandleInset - kHandleSide, box.bottom() - kHandleInset - kHandleSide,
                            kHandleSide, kHandleSide);
        p.setPen(Qt::NoPen);
        p.setBrush(kButtonColor);
        p.drawRoundedRect(handle, kHandleRadius, kHandleRadius);
        drawGlyph(p, handle, kHandleGlyphText, kHandleGlyph, iconFont_);
    }
}

}  // namespace korvanta::library
