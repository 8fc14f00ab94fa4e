#pragma once

#include "platform/win/authenticode_reasons.h"

#include <string>

namespace korvanta::win {

struct AuthenticodeVerdict {
    bool accepted = false;
    std::wstring reason;  // why the file was refused; empty when accepted
};

// Accepts `path` only when WinVerifyTrust finds a valid Authenticode signature
// (revocation checked along the whole chain) and the certificate that made
// that same signature is `expectedPublisher`'s: its full subject and its
// issuer.
AuthenticodeVerdict verifyAuthenticode(const std::wstring& path, const Publisher& expectedPublisher);

}  // namespace korvanta::win
