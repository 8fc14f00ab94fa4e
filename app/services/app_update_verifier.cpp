#include "services/app_update_verifier.h"

#include <QSettings>

#ifdef Q_OS_WIN
#include <windows.h>
// clang-format off
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>
// clang-format on
#endif

namespace korvanta {

QString SignatureVerifier::configuredPublisher() {
    const QString value = QSettings().value(kPublisherSetting).toString().trimmed();
    return value.isEmpty() ? kDefaultPublisher : value;
}

#ifdef Q_OS_WIN

namespace {

// The simple display name of the certificate that signed the file.
QString signerName(const std::wstring& path) {
    HCERTSTORE store = nullptr;
    HCRYPTMSG message = nullptr;
    if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                          CERT_QUERY_FORMAT_FLAG_BINARY, 0, nullptr, nullptr, nullptr, &store, &message,
                          nullptr)) {
        return {};
    }
    QString name;
    DWORD size = 0;
    if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size) && size > 0) {
        std::vector<BYTE> buffer(size);
        if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, buffer.data(), &size)) {
            const auto* signer = reinterpret_cast<const CMSG_SIGNER_INFO*>(buffer.data());
            CERT_INFO wanted{};
            wanted.Issuer = signer->Issuer;
            wanted.SerialNumber = signer->SerialNumber;
            PCCERT_CONTEXT cert = CertFindCertificateInStore(store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING,
                                                             0, CERT_FIND_SUBJECT_CERT, &wanted, nullptr);
            if (cert) {
                wchar_t text[512] = {};
                CertGetNameStringW(cert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, text, 512);
                name = QString::fromWCharArray(text);
                CertFreeCertificateContext(cert);
            }
        }
    }
    CryptMsgClose(message);
    CertCloseStore(store, 0);
    return name;
}

}  // namespace

bool SignatureVerifier::verify(const QString& path, QString* reason) {
    const std::wstring file = path.toStdWString();
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof(fileInfo);
    fileInfo.pcwszFilePath = file.c_str();
    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    if (status != ERROR_SUCCESS) {
        if (reason)
            *reason =
                QStringLiteral("no valid signature (0x%1)").arg(quint32(status), 8, 16, QLatin1Char('0'));
        return false;
    }
    const QString signer = signerName(file);
    if (signer != expectedPublisher_) {
        if (reason) *reason = QStringLiteral("signed by \"%1\", not the expected publisher").arg(signer);
        return false;
    }
    return true;
}

#else

bool SignatureVerifier::verify(const QString&, QString* reason) {
    if (reason) *reason = QStringLiteral("installer signatures can be checked on Windows only");
    return false;
}

#endif

}  // namespace korvanta
