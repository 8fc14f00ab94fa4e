#include "platform/win/authenticode.h"

#include "platform/win/authenticode_reasons.h"

// clang-format off
#include <windows.h>
#include <wincrypt.h>
#include <wintrust.h>
#include <softpub.h>
// clang-format on

namespace korvanta::win {

namespace {

std::wstring subjectName(PCCERT_CONTEXT certificate) {
    const DWORD size = CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
    if (size <= 1) return {};
    std::wstring name(size, L'\0');
    CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), size);
    name.resize(size - 1);  // the terminating NUL
    return name;
}

// The signer is read from the state of the verification that just succeeded,
// so the name compared is the one of the signature that was checked, not of
// some other signature the file may carry.
std::wstring verifiedSigner(HANDLE state) {
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(state);
    if (!provider) return {};
    CRYPT_PROVIDER_SGNR* signer = WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
    if (!signer) return {};
    CRYPT_PROVIDER_CERT* certificate = WTHelperGetProvCertFromChain(signer, 0);
    if (!certificate || !certificate->pCert) return {};
    return subjectName(certificate->pCert);
}

}  // namespace

AuthenticodeVerdict verifyAuthenticode(const std::wstring& path, const std::wstring& expectedPublisher) {
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof(file);
    file.pcwszFilePath = path.c_str();

    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const HWND noWindow = static_cast<HWND>(INVALID_HANDLE_VALUE);
    const LONG status = WinVerifyTrust(noWindow, &action, &data);

    AuthenticodeVerdict verdict;
    if (status != ERROR_SUCCESS) {
        verdict.reason = untrustedReason(status);
    } else if (auto mismatch = publisherMismatch(verifiedSigner(data.hWVTStateData), expectedPublisher)) {
        verdict.reason = *mismatch;
    } else {
        verdict.accepted = true;
    }

    // The verification keeps its state until it is closed, whatever its outcome.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(noWindow, &action, &data);
    return verdict;
}

}  // namespace korvanta::win
