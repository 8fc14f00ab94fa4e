#pragma once

namespace korvanta {

// The system's on-screen keyboard. Hiding is a request: nothing comes back
// and a failure changes nothing in the app.
class TouchKeyboard {
public:
    virtual ~TouchKeyboard() = default;

    // Detaches the focused field from text input, then closes the keyboard.
    virtual void hide() = 0;
};

}  // namespace korvanta
