#include "platform/win/authenticode_reasons.h"

#include <cstdint>

namespace korvanta::win {

namespace {

bool pinMatches(const CertificateName& name, const std::wstring& pinned) {
    const std::wstring& compared = pinned.find(L'=') != std::wstring::npos ? name.full : name.display;
    return !compared.empty() && compared == pinned;
}

}  // namespace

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

std::optional<std::wstring> incompletePin(const PublisherPin& pin) {
    if (!pin.subject.empty() && !pin.issuer.empty()) return std::nullopt;
    return L"this build names no trusted publisher (its subject and issuer are set when it is built)";
}

std::optional<std::wstring> publisherMismatch(const SignerNames& signer, const PublisherPin& pin) {
    if (auto incomplete = incompletePin(pin)) return incomplete;
    if (pinMatches(signer.subject, pin.subject) && pinMatches(signer.issuer, pin.issuer)) return std::nullopt;
    return L"signed by \"" + signer.subject.full + L"\" (issued by \"" + signer.issuer.full +
           L"\"), not the expected publisher";
}

}  // namespace korvanta::win
