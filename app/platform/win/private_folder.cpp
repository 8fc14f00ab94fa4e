#include "platform/win/private_folder.h"

// clang-format off
#include <windows.h>
#include <objbase.h>
// clang-format on

#include <vector>

namespace korvanta::win {

namespace {

// The user this process runs as, as the SID bytes of its token.
std::vector<unsigned char> currentUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    std::vector<unsigned char> sid;
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
        const DWORD length = GetLengthSid(user->User.Sid);
        const auto* bytes = static_cast<const unsigned char*>(user->User.Sid);
        sid.assign(bytes, bytes + length);
    }
    CloseHandle(token);
    return sid;
}

// 128 random bits from the system's generator, as 32 hex digits.
std::optional<std::wstring> randomFolderName() {
    GUID guid{};
    if (FAILED(CoCreateGuid(&guid))) return std::nullopt;
    static constexpr wchar_t kDigits[] = L"0123456789abcdef";
    const auto* bytes = reinterpret_cast<const unsigned char*>(&guid);
    std::wstring name = L"korvanta-update-";
    for (std::size_t i = 0; i < sizeof(guid); ++i) {
        name += kDigits[bytes[i] >> 4];
        name += kDigits[bytes[i] & 0xF];
    }
    return name;
}

}  // namespace

std::optional<std::wstring> createPrivateFolder(const std::wstring& parent) {
    if (parent.empty() || parent.find(L'\0') != std::wstring::npos) return std::nullopt;
    std::vector<unsigned char> sid = currentUserSid();
    if (sid.empty()) return std::nullopt;

    // One entry: this user, full access, passed on to every file and folder
    // made inside. Protected, so nothing of the parent's list applies.
    const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + static_cast<DWORD>(sid.size());
    std::vector<unsigned char> aclBuffer(aclSize);
    auto* acl = reinterpret_cast<ACL*>(aclBuffer.data());
    SECURITY_DESCRIPTOR descriptor{};
    if (!InitializeAcl(acl, aclSize, ACL_REVISION) ||
        !AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, FILE_ALL_ACCESS,
                               sid.data()) ||
        !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) ||
        !SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
        return std::nullopt;
    }
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof(attributes);
    attributes.lpSecurityDescriptor = &descriptor;
    attributes.bInheritHandle = FALSE;

    std::wstring base = parent;
    while (base.size() > 1 && (base.back() == L'\\' || base.back() == L'/')) base.pop_back();
    // A taken name is a collision or someone's trap; either way a new name.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::optional<std::wstring> name = randomFolderName();
        if (!name) return std::nullopt;
        const std::wstring folder = base + L"\\" + *name;
        if (CreateDirectoryW(folder.c_str(), &attributes)) return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace korvanta::win
