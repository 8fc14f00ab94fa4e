#pragma once

#include <QtQml/qqmlregistration.h>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace korvanta {

// When the next part of a view made in parts (the room) comes: asked as the
// window swaps the frame that drew the last part, the part is due a moment
// later, by a timer. Posted work runs before timers in a turn of the event
// loop, and the window's next frame is a timer (started as the last frame
// began, with any animation running) already due once that frame is done:
// a part posted would share its turn with that frame, which then draws the
// part's new items too. Due after it, the part comes after that frame or in
// a turn of its own, and the frame that draws the part comes a turn later.
// When other work queued with the frame ran first and took a while (a list
// scrolling to its current row), the part waits for the frame that draws
// that work; a busy machine's pause is not such work, so a part waits at
// most twice in a row.
class PartAfterFrame : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PartAfterFrame(QObject* parent = nullptr);

    Q_INVOKABLE void ask();

Q_SIGNALS:
    void due();
    void waitsForFrame();

private:
    void fire();

    QTimer timer_;
    QElapsedTimer asked_;
    int waits_ = 0;
};

}  // namespace korvanta
