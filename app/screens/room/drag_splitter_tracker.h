#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <optional>

namespace korvanta {

// Turns a horizontal drag on the splitter into deltas for its owner, in
// scene coordinates, so the handle moving under the pointer while the panes
// resize never feeds back into the deltas. It keeps no width.
class DragSplitterTracker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY stateChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY stateChanged)

public:
    using QObject::QObject;

    bool hovered() const { return hovered_; }
    bool dragging() const { return dragging_; }
    void setHovered(bool hovered);

    Q_INVOKABLE void begin(double sceneX);
    Q_INVOKABLE void move(double sceneX);
    Q_INVOKABLE void end();

Q_SIGNALS:
    void stateChanged();
    // Never 0.
    void dragged(double dx);

private:
    bool hovered_ = false;
    bool dragging_ = false;
    std::optional<double> lastX_;
};

}  // namespace korvanta
