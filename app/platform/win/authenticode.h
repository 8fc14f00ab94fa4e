#pragma once

#include "platform/win/authenticode_reasons.h"

#include <string>

namespace korvanta::win {

struct AuthenticodeVerdict {
    bool accepted = false;
    std::wstring reason;  // why the file was refused; empty when accepted
};

// Accepts the file only when WinVerifyTrust finds a valid Authenticode
// signature (revocation checked along the whole chain) and the certificate
// that made that same signature is the pinned publisher's, subject and
// issuer (publisherMismatch). `heldFile` is the HANDLE of the file opened at
// `path` (a HeldFile's): the bytes verified are read through it, so they
// are the bytes that stay on disk while it is held. An incomplete pin
// refuses before the file is read.
AuthenticodeVerdict verifyAuthenticode(const std::wstring& path, void* heldFile, const PublisherPin& pin);

// The subject and issuer names of a certificate (a PCCERT_CONTEXT) as
// publisherMismatch compares them.
SignerNames certificateNames(const void* certificate);

}  // namespace korvanta::win
