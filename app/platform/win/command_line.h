#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvanta::win {

// Joins arguments into the one parameter text a Windows program receives, quoted
// so that CommandLineToArgvW and the C runtime split it back into exactly these
// arguments: an empty argument or one with a space, tab, newline or quote is put
// in quotes; inside quotes a quote is escaped with a backslash and the
// backslashes right before a quote (or before the closing quote) are doubled.
// No shell ever reads the result, so nothing else is special.
// None when an argument holds a NUL character, which no command line can carry.
std::optional<std::wstring> windowsCommandLine(const std::vector<std::wstring>& arguments);

}  // namespace korvanta::win
