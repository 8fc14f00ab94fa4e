#include "platform/win/touch_keyboard_window.h"

#include <windows.h>

namespace korvanta {

bool closeTouchKeyboardWindow() {
    HWND keyboard = FindWindowW(L"IPTip_Main_Window", nullptr);
    if (!keyboard || !IsWindowVisible(keyboard)) return false;
    return PostMessageW(keyboard, WM_SYSCOMMAND, SC_CLOSE, 0) != 0;
}

}  // namespace korvanta
