#pragma once

#include <QObject>

namespace korvanta {

class FullScreenController;

// Sees every key event before the focused view: installed on the
// application, it acts on the event addressed to the window, so a key it
// consumes never reaches a view and one it passes is delivered as usual.
class GlobalKeyFilter final : public QObject {
    Q_OBJECT
public:
    explicit GlobalKeyFilter(FullScreenController& fullScreen, QObject* parent = nullptr)
        : QObject(parent), fullScreen_(fullScreen) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FullScreenController& fullScreen_;
};

}  // namespace korvanta
