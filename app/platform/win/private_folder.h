#pragma once

#include <optional>
#include <string>

namespace korvanta::win {

// Creates a new folder under `parent` with an unpredictable name whose
// access list lets this user alone in (full access, inherited by what is
// created in it) and takes nothing from `parent`. A folder that exists
// already is never used: someone else may have made it. None when no folder
// could be created.
std::optional<std::wstring> createPrivateFolder(const std::wstring& parent);

}  // namespace korvanta::win
