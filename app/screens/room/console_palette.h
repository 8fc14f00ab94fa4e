#pragma once

#include "screens/room/room_view_model.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>

namespace korvanta {

// The console card's colours: the room's console state (active, playing,
// the cover's tint) drawn over the theme's surfaces, with the theme's
// primary colour standing in for a missing tint. Each card declares one
// with the theme's colours; it follows the room view model's console
// signal, so the card changes the moment playback does.
class ConsolePalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(korvanta::RoomViewModel* model READ model WRITE setModel NOTIFY inputsChanged)
    Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest WRITE setSurfaceContainerLowest
                   NOTIFY inputsChanged)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer WRITE setSurfaceContainer NOTIFY inputsChanged)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh WRITE setSurfaceContainerHigh NOTIFY
                   inputsChanged)
    Q_PROPERTY(QColor primary READ primary WRITE setPrimary NOTIFY inputsChanged)
    Q_PROPERTY(QColor fill READ fill NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(QColor gradientStart READ gradientStart NOTIFY changed)
    Q_PROPERTY(QColor gradientMid READ gradientMid NOTIFY changed)
    Q_PROPERTY(QColor gradientEnd READ gradientEnd NOTIFY changed)
    // The tint at the shadow's strength; transparent when the card casts none.
    Q_PROPERTY(QColor shadow READ shadow NOTIFY changed)

public:
    explicit ConsolePalette(QObject* parent = nullptr);

    RoomViewModel* model() const { return model_; }
    void setModel(RoomViewModel* model);
    QColor surfaceContainerLowest() const { return surfaceContainerLowest_; }
    void setSurfaceContainerLowest(const QColor& color);
    QColor surfaceContainer() const { return surfaceContainer_; }
    void setSurfaceContainer(const QColor& color);
    QColor surfaceContainerHigh() const { return surfaceContainerHigh_; }
    void setSurfaceContainerHigh(const QColor& color);
    QColor primary() const { return primary_; }
    void setPrimary(const QColor& color);

    QColor fill() const { return fill_; }
    QColor border() const { return border_; }
    QColor gradientStart() const { return gradientStart_; }
    QColor gradientMid() const { return gradientMid_; }
    QColor gradientEnd() const { return gradientEnd_; }
    QColor shadow() const { return shadow_; }

Q_SIGNALS:
    void inputsChanged();
    void changed();

private:
    void setInput(QColor& input, const QColor& color);
    void update();

    QPointer<RoomViewModel> model_;
    QMetaObject::Connection console_;
    QColor surfaceContainerLowest_;
    QColor surfaceContainer_;
    QColor surfaceContainerHigh_;
    QColor primary_;
    QColor fill_;
    QColor border_;
    QColor gradientStart_;
    QColor gradientMid_;
    QColor gradientEnd_;
    QColor shadow_;
};

}  // namespace korvanta
