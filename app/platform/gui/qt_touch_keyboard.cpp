#include "qt_touch_keyboard.h"

#include <QGuiApplication>
#include <QInputMethod>

#ifdef Q_OS_WIN
#include "platform/win/touch_keyboard_window.h"
#endif

namespace korvanta {

void QtTouchKeyboard::hide() {
    QInputMethod* input = QGuiApplication::inputMethod();
    if (!input) return;
    input->reset();
    input->hide();
#ifdef Q_OS_WIN
    closeTouchKeyboardWindow();
#endif
}

}  // namespace korvanta
