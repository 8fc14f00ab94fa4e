#pragma once

#include <optional>
#include <string>

namespace korvanta::win {

// Why an installer is refused, in the words the update log shows.

// WinVerifyTrust refused the file: its status as eight hex digits, e.g.
// "no valid signature (0x800b0100)" for a file that carries no signature.
std::wstring untrustedReason(long status);

// A code-signing certificate by its full names: the subject it was issued
// to and the authority that issued it, each an X.500 name as Windows writes
// it ("CN=Korvanta, O=Korvanta, C=DE"). A display name alone ("Korvanta")
// is what any authority would put on anybody's certificate; the issuer and
// the whole subject together are the publisher's own.
struct Publisher {
    std::wstring subject;
    std::wstring issuer;
};

// None when the verified signer is the expected publisher (both names match
// exactly); otherwise the refusal. A signer whose names could not be read
// never matches, whatever publisher is expected.
std::optional<std::wstring> publisherMismatch(const Publisher& signer, const Publisher& expected);

}  // namespace korvanta::win
