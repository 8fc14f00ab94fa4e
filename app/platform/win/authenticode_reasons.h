#pragma once

#include <optional>
#include <string>

namespace korvanta::win {

// Why an installer is refused, in the words the update log shows.

// WinVerifyTrust refused the file: its status as eight hex digits, e.g.
// "no valid signature (0x800b0100)" for a file that carries no signature.
std::wstring untrustedReason(long status);

// None when the verified signer is the expected publisher (exact match);
// otherwise the refusal. A signer whose name could not be read never matches,
// whatever publisher is expected.
std::optional<std::wstring> publisherMismatch(const std::wstring& signer, const std::wstring& expected);

}  // namespace korvanta::win
