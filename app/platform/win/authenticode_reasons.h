#pragma once

#include <optional>
#include <string>

namespace korvanta::win {

// Why an installer is refused, in the words the update log shows, and the
// comparison of its signer with the publisher this build trusts. Standard
// C++ only, so the rules are tested on every platform.

// WinVerifyTrust refused the file: its status as eight hex digits, e.g.
// "no valid signature (0x800b0100)" for a file that carries no signature.
std::wstring untrustedReason(long status);

// One name of a certificate, read two ways: the full X.500 name, most
// specific part first, the way PowerShell prints a certificate's Subject and
// Issuer ("CN=Korvanta, O=Korvanta, C=DE"), and its display name
// ("Korvanta"). Empty where it could not be read.
struct CertificateName {
    std::wstring full;
    std::wstring display;
};

// The certificate that made the verified signature.
struct SignerNames {
    CertificateName subject;
    CertificateName issuer;
};

// The publisher a build trusts, fixed when it is built: the subject the
// signing certificate was issued to and the authority that issued it. A
// value holding "=" is compared with the full X.500 name, any other value
// with the display name; either way exactly. A display name alone is what
// any authority may put on anybody's certificate, so the issuer is part of
// the pin.
struct PublisherPin {
    std::wstring subject;
    std::wstring issuer;
};

// The refusal of a pin that names no subject or no issuer: such a build
// trusts no publisher and accepts no installer. None for a complete pin.
std::optional<std::wstring> incompletePin(const PublisherPin& pin);

// None when the verified signer is the pinned publisher, subject and issuer
// both; otherwise the refusal. A name that could not be read never matches,
// and an incomplete pin matches nothing.
std::optional<std::wstring> publisherMismatch(const SignerNames& signer, const PublisherPin& pin);

}  // namespace korvanta::win
