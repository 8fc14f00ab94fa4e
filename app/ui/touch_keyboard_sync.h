#pragma once

#include "platform/clock.h"

#include <QObject>
#include <QPointF>

#include <vector>

class QQuickItem;
class QQuickWindow;

namespace korvanta {

class TouchKeyboard;

// Closes the touch keyboard that Windows opens for a text field and leaves
// open when the user taps elsewhere: a press outside any editable text hides
// it at once and again shortly after (the press may still move the focus
// into a field, or the keyboard may reopen as the old field loses it); focus
// leaving editable text hides it after a short pause, so moving from one
// field to the next does not flicker it. It only watches: no event is
// consumed, so its place among the application's filters does not matter.
class TouchKeyboardSync final : public QObject {
    Q_OBJECT
public:
    static constexpr std::int64_t kFocusDebounceMs = 120;
    static constexpr std::int64_t kRetryDelaysMs[] = {80, 250, 600};

    // Only Windows leaves its touch keyboard open; elsewhere it does nothing.
    static bool activeOnThisPlatform();

    TouchKeyboardSync(Clock& clock, TouchKeyboard& keyboard, bool active, QObject* parent = nullptr);
    ~TouchKeyboardSync() override;

    // Starts watching presses and focus changes of the whole application.
    void install();

    // The topmost visible item under a point of the window, or null.
    static QQuickItem* itemAt(QQuickWindow* window, QPointF scenePos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onPointerDown(QQuickWindow* window, QPointF scenePos);
    void onFocusChanged();
    bool focusIsEditable() const;
    void hideIfNotTyping();

    Clock& clock_;
    TouchKeyboard& keyboard_;
    bool active_;
    bool installed_ = false;
    TimerHandle debounce_;
    std::vector<TimerHandle> retries_;
};

}  // namespace korvanta
