#pragma once

// One labelled setting slider of a template dialog, as its view shows it:
// the track holds a clamped copy of the value while the text shows the
// stored one; "Less" and "More" move by the step within the range and are
// sent at once (a move, then a release). The dialog owning it says what a
// move and a release do and tells it to refresh after every change.

#include "slot_slider.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <functional>

namespace korvanta::practice {

class SettingSliderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its dialog's model")
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString valueText READ valueText NOTIFY changed)
    Q_PROPERTY(double value READ value NOTIFY changed)
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY changed)
    Q_PROPERTY(double from READ from NOTIFY changed)
    Q_PROPERTY(double to READ to NOTIFY changed)
    // The track's stops: (to − from) / divisions; 0 for a continuous track.
    Q_PROPERTY(double stopSize READ stopSize NOTIFY changed)
    Q_PROPERTY(bool canLess READ canLess NOTIFY changed)
    Q_PROPERTY(bool canMore READ canMore NOTIFY changed)

public:
    struct Behaviour {
        std::function<SliderRange()> range;
        std::function<double()> value;
        std::function<QString()> label;
        std::function<QString()> valueText;
        std::function<void(double)> moved;
        std::function<void(double)> released;
    };

    explicit SettingSliderModel(Behaviour behaviour, QObject* parent = nullptr)
        : QObject(parent), b_(std::move(behaviour)) {}

    QString label() const { return b_.label(); }
    QString valueText() const { return b_.valueText(); }
    double value() const { return b_.value(); }
    double sliderValue() const { return b_.range().clamped(value()); }
    double from() const { return b_.range().from; }
    double to() const { return b_.range().to; }
    double stopSize() const { return b_.range().stopSize(); }
    bool canLess() const { return b_.range().canLess(value()); }
    bool canMore() const { return b_.range().canMore(value()); }

    Q_INVOKABLE void move(double value);
    // The track let go (its `pressed` went false).
    Q_INVOKABLE void release(double value);
    Q_INVOKABLE void less();
    Q_INVOKABLE void more();

    void refresh() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    Behaviour b_;
};

}  // namespace korvanta::practice
