#pragma once

#include "platform/touch_keyboard.h"

namespace korvanta {

// Qt's input method: resetting it drops the field as the input target, and
// hiding it asks the platform to close its panel. Windows' touch keyboard
// does not always listen, so there the keyboard's own window is closed too.
class QtTouchKeyboard final : public TouchKeyboard {
public:
    void hide() override;
};

}  // namespace korvanta
