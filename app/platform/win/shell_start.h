#pragma once

#include <string>
#include <vector>

namespace korvanta::win {

// Starts `file` through the shell's "open" verb with `arguments` as its
// parameter text (quoted by windowsCommandLine; no command interpreter reads
// it). Unlike CreateProcess this raises the elevation prompt for a program
// whose manifest requires administrator rights, as an installer's does.
// False when nothing was started: the file is missing, an argument cannot be
// carried on a command line, or the user declined the elevation prompt.
bool shellStart(const std::wstring& file, const std::vector<std::wstring>& arguments);

}  // namespace korvanta::win
