#include "platform/win/text_scale_setting.h"

#include <windows.h>

namespace korvanta::win {

std::optional<unsigned long> readTextScalePercent() {
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Accessibility", L"TextScaleFactor",
                     RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

double textScaleFromPercent(std::optional<unsigned long> percent) {
    return percent && *percent > 0 ? static_cast<double>(*percent) / 100.0 : 1.0;
}

}  // namespace korvanta::win
