#include "platform/win/authenticode.h"

// clang-format off
#include <windows.h>
#include <wincrypt.h>
#include <wintrust.h>
#include <softpub.h>
// clang-format on

namespace korvanta::win {

namespace {

std::wstring displayName(PCCERT_CONTEXT certificate, DWORD flags) {
    const DWORD size =
        CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, flags, nullptr, nullptr, 0);
    if (size <= 1) return {};
    std::wstring name(size, L'\0');
    CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, flags, nullptr, name.data(), size);
    name.resize(size - 1);  // the terminating NUL
    return name;
}

// Most specific part first, the order .NET and PowerShell print.
std::wstring fullName(PCCERT_CONTEXT certificate, CERT_NAME_BLOB* name) {
    const DWORD format = CERT_X500_NAME_STR | CERT_NAME_STR_REVERSE_FLAG;
    const DWORD size = CertNameToStrW(certificate->dwCertEncodingType, name, format, nullptr, 0);
    if (size <= 1) return {};
    std::wstring text(size, L'\0');
    CertNameToStrW(certificate->dwCertEncodingType, name, format, text.data(), size);
    text.resize(size - 1);
    return text;
}

// The signer is read from the state of the verification that just succeeded,
// so the names compared are those of the signature that was checked, not of
// some other signature the file may carry.
SignerNames verifiedSigner(HANDLE state) {
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(state);
    if (!provider) return {};
    CRYPT_PROVIDER_SGNR* signer = WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
    if (!signer) return {};
    CRYPT_PROVIDER_CERT* certificate = WTHelperGetProvCertFromChain(signer, 0);
    if (!certificate || !certificate->pCert) return {};
    return certificateNames(certificate->pCert);
}

}  // namespace

SignerNames certificateNames(const void* certificate) {
    const auto* context = static_cast<PCCERT_CONTEXT>(certificate);
    if (!context || !context->pCertInfo) return {};
    CERT_INFO* info = context->pCertInfo;
    return SignerNames{{fullName(context, &info->Subject), displayName(context, 0)},
                       {fullName(context, &info->Issuer), displayName(context, CERT_NAME_ISSUER_FLAG)}};
}

AuthenticodeVerdict verifyAuthenticode(const std::wstring& path, void* heldFile, const PublisherPin& pin) {
    AuthenticodeVerdict verdict;
    if (auto incomplete = incompletePin(pin)) {
        verdict.reason = *incomplete;
        return verdict;
    }
    if (!heldFile || heldFile == INVALID_HANDLE_VALUE) {
        verdict.reason = L"the installer is not open for checking";
        return verdict;
    }

    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof(file);
    file.pcwszFilePath = path.c_str();
    file.hFile = static_cast<HANDLE>(heldFile);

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

    if (status != ERROR_SUCCESS) {
        verdict.reason = untrustedReason(status);
    } else if (auto mismatch = publisherMismatch(verifiedSigner(data.hWVTStateData), pin)) {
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
