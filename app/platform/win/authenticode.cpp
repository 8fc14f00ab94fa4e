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

std::wstring x500Name(PCCERT_CONTEXT certificate, CERT_NAME_BLOB* name) {
    const DWORD size = CertNameToStrW(certificate->dwCertEncodingType, name, CERT_X500_NAME_STR, nullptr, 0);
    if (size <= 1) return {};
    std::wstring text(size, L'\0');
    CertNameToStrW(certificate->dwCertEncodingType, name, CERT_X500_NAME_STR, text.data(), size);
    text.resize(size - 1);  // the terminating NUL
    return text;
}

// The signer is read from the state of the verification that just succeeded,
// so the names compared are those of the signature that was checked, not of
// some other signature the file may carry.
Publisher verifiedSigner(HANDLE state) {
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(state);
    if (!provider) return {};
    CRYPT_PROVIDER_SGNR* signer = WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
    if (!signer) return {};
    CRYPT_PROVIDER_CERT* certificate = WTHelperGetProvCertFromChain(signer, 0);
    if (!certificate || !certificate->pCert || !certificate->pCert->pCertInfo) return {};
    CERT_INFO* info = certificate->pCert->pCertInfo;
    return Publisher{x500Name(certificate->pCert, &info->Subject),
                     x500Name(certificate->pCert, &info->Issuer)};
}

}  // namespace

AuthenticodeVerdict verifyAuthenticode(const std::wstring& path, const Publisher& expectedPublisher) {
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
