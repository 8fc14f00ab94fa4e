#pragma once

namespace korvanta {

// Closes the Windows touch keyboard's window when it is open; true when one
// was asked to close. The input method's own hide is ignored by some
// versions of the touch keyboard, this is not.
bool closeTouchKeyboardWindow();

}  // namespace korvanta
