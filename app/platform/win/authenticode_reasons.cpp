#include "platform/win/authenticode_reasons.h"

#include <cstdint>

namespace korvanta::win {

std::wstring untrustedReason(long status) {
    // Trust failures are HRESULTs, negative as a long; they are shown the way
    // Microsoft documents them, as unsigned hex.
    static constexpr wchar_t kDigits[] = L"0123456789abcdef";
    auto value = static_cast<std::uint32_t>(status);
    std::wstring hex(8, L'0');
    for (auto digit = hex.rbegin(); digit != hex.rend(); ++digit) {
        *digit = kDigits[value & 0xFu];
        value >>= 4;
    }
    return L"no valid signature (0x" + hex + L")";
}

std::optional<std::wstring> publisherMismatch(const std::wstring& signer, const std::wstring& expected) {
    if (!signer.empty() && signer == expected) return std::nullopt;
    return L"signed by \"" + signer + L"\", not the expected publisher";
}

}  // namespace korvanta::win
