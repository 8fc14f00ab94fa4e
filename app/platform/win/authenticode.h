#pragma once

#include <string>

namespace korvanta::win {

struct AuthenticodeVerdict {
    bool accepted = false;
    std::wstring reason;  // why the file was refused; empty when accepted
};

// Accepts `path` only when WinVerifyTrust finds a valid Authenticode signature
// (revocation checked along the whole chain) and the subject of the
// certificate that made that same signature is `expectedPublisher`.
AuthenticodeVerdict verifyAuthenticode(const std::wstring& path, const std::wstring& expectedPublisher);

}  // namespace korvanta::win
