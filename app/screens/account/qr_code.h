#pragma once

#include <QtQml/qqmlregistration.h>
#include <QQuickPaintedItem>
#include <QString>

#include <vector>

namespace korvanta::account {

// A QR symbol as square modules, row by row; empty when the text cannot be
// encoded.
struct QrMatrix {
    int size = 0;
    std::vector<bool> dark;
    bool at(int x, int y) const { return dark[static_cast<std::size_t>(y * size + x)]; }
};

// Error correction L at the smallest version that holds the text.
QrMatrix encodeQr(const QString& text);

// Paints a text as a QR code: black modules on white with a 10 px quiet
// margin, scaled to the item's size.
class QrCodeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int modules READ modules NOTIFY textChanged)
public:
    explicit QrCodeItem(QQuickItem* parent = nullptr);
    QString text() const { return text_; }
    void setText(const QString& text);
    int modules() const { return matrix_.size; }
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void textChanged();

private:
    QString text_;
    QrMatrix matrix_;
};

}  // namespace korvanta::account
