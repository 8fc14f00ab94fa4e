#pragma once

#include "now_playing_logic.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace korvanta::nowplaying {

// How far an artwork tile of a given size swells on the beat.
class ArtworkPulse : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY changed)
    Q_PROPERTY(double largestScale READ largestScale NOTIFY changed)

public:
    using QObject::QObject;

    double size() const { return size_; }
    void setSize(double size) {
        if (size == size_) return;
        size_ = size;
        Q_EMIT changed();
    }
    double largestScale() const { return pulseLargestScale(size_); }

Q_SIGNALS:
    void changed();

private:
    double size_ = 0;
};

}  // namespace korvanta::nowplaying
