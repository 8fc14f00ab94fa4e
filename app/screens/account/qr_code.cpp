#include "qr_code.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace korvanta::account {

QrMatrix encodeQr(const QString& text) {
    QrMatrix matrix;
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the encoder pick the smallest version that fits.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_L), &QRcode_free);
    if (!code) return matrix;
    matrix.size = code->width;
    matrix.dark.resize(static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width));
    for (std::size_t i = 0; i < matrix.dark.size(); ++i) matrix.dark[i] = (code->data[i] & 1) != 0;
    return matrix;
}

QrCodeItem::QrCodeItem(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void QrCodeItem::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    matrix_ = encodeQr(text);
    update();
    Q_EMIT textChanged();
}

void QrCodeItem::paint(QPainter* painter) {
    const QRectF area = boundingRect();
    painter->fillRect(area, Qt::white);
    if (matrix_.size == 0) return;
    constexpr double kQuiet = 10.0;
    const double side = std::min(area.width(), area.height()) - 2 * kQuiet;
    if (side <= 0) return;
    const double module = side / matrix_.size;
    const double left = area.x() + (area.width() - side) / 2;
    const double top = area.y() + (area.height() - side) / 2;
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    for (int y = 0; y < matrix_.size; ++y) {
        for (int x = 0; x < matrix_.size; ++x) {
            // A hair of overlap keeps seams from showing between modules.
            if (matrix_.at(x, y))
                painter->drawRect(QRectF(left + x * module, top + y * module, module + 0.5, module + 0.5));
        }
    }
}

}  // namespace korvanta::account
