// Checks the app's Windows-only files where they run: the quoting of an
// installer's arguments (against the table and against Windows' own parser),
// the refusal texts of the signature check, the names read from a
// certificate, the text scale, that the signature check and the shell start
// refuse what they must, the installer's private folder and the hold that
// keeps a verified installer unchanged until it has started.
// A plain table runner: GoogleTest is not built for MinGW-w64 here.

#include "platform/win/authenticode.h"
#include "platform/win/authenticode_reasons.h"
#include "platform/win/command_line.h"
#include "platform/win/held_file.h"
#include "platform/win/private_folder.h"
#include "platform/win/shell_start.h"
#include "platform/win/text_scale_setting.h"

// clang-format off
#include <windows.h>
#include <aclapi.h>
#include <shellapi.h>
#include <wincrypt.h>
// clang-format on

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace korvanta::win;

int passed = 0;
int failed = 0;

// The log is plain ASCII: anything else is written as \uXXXX.
std::string printable(const std::wstring& text) {
    std::string out = "\"";
    for (const wchar_t c : text) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        }
    }
    return out + "\"";
}

std::string printable(const std::vector<std::wstring>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + printable(list[i]);
    return out + "]";
}

void expect(bool ok, const std::string& name, const std::string& detail = {}) {
    if (ok) {
        ++passed;
        return;
    }
    ++failed;
    std::printf("FAIL %s%s%s\n", name.c_str(), detail.empty() ? "" : ": ", detail.c_str());
}

// How the started program splits its parameter text, by Windows' own rules.
std::vector<std::wstring> splitLikeWindows(const std::wstring& parameters) {
    const std::wstring line = L"installer.exe " + parameters;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
    if (!argv) return {L"<CommandLineToArgvW failed>"};
    std::vector<std::wstring> arguments(argv + 1, argv + count);
    LocalFree(argv);
    return arguments;
}

void argumentQuoting() {
    struct Case {
        const char* name;
        std::vector<std::wstring> arguments;
        std::wstring expected;
    };
    const std::vector<Case> cases = {
        {"no arguments", {}, L""},
        {"plain switch", {L"/SILENT"}, L"/SILENT"},
        {"several plain", {L"/SILENT", L"/NORESTART"}, L"/SILENT /NORESTART"},
        {"empty argument keeps its place", {L"a", L"", L"b"}, LR"(a "" b)"},
        {"space", {LR"(C:\Program Files\Korvanta)"}, LR"("C:\Program Files\Korvanta")"},
        {"tab", {L"a\tb"}, L"\"a\tb\""},
        {"newline", {L"a\nb"}, L"\"a\nb\""},
        {"backslashes elsewhere stay single", {LR"(C:\dir\setup.exe)"}, LR"(C:\dir\setup.exe)"},
        {"embedded quotes", {LR"(say "hi")"}, LR"("say \"hi\"")"},
        {"lone quote", {LR"(")"}, LR"("\"")"},
        {"backslashes before a quote", {LR"(a\\"b)"}, LR"("a\\\\\"b")"},
        {"trailing backslash inside quotes", {LR"(C:\Program Files\)"}, LR"("C:\Program Files\\")"},
        {"trailing backslash without quotes", {LR"(C:\dir\)"}, LR"(C:\dir\)"},
        {"backslashes in the middle of a quoted one", {LR"(a\\b c)"}, LR"("a\\b c")"},
        {"non-ASCII",
         {L"M\u00fcller Stra\u00dfe", L"\u97f3\u697d"},
         L"\"M\u00fcller Stra\u00dfe\" \u97f3\u697d"},
        {"shell characters are plain text", {L"a&b|c>d", L"%PATH%"}, L"a&b|c>d %PATH%"},
    };
    for (const Case& c : cases) {
        const std::optional<std::wstring> line = windowsCommandLine(c.arguments);
        const std::string name = std::string("quoting: ") + c.name;
        if (!line) {
            expect(false, name, "refused");
            continue;
        }
        expect(*line == c.expected, name, "got " + printable(*line) + ", want " + printable(c.expected));
        const std::vector<std::wstring> back = splitLikeWindows(*line);
        expect(back == c.arguments, name + " (CommandLineToArgvW round trip)",
               "got " + printable(back) + ", want " + printable(c.arguments));
    }
    expect(!windowsCommandLine({L"/SILENT", std::wstring(L"a\0b", 3)}),
           "quoting: an argument holding NUL is refused, not cut short");
}

void refusalTexts() {
    struct Case {
        const char* name;
        long status;
        std::wstring expected;
    };
    const std::vector<Case> cases = {
        {"no signature", static_cast<long>(0x800B0100L), L"no valid signature (0x800b0100)"},
        {"untrusted root", static_cast<long>(0x800B0109L), L"no valid signature (0x800b0109)"},
        {"small status is zero-padded", 5, L"no valid signature (0x00000005)"},
    };
    for (const Case& c : cases) {
        const std::wstring reason = untrustedReason(c.status);
        expect(reason == c.expected, std::string("trust refusal: ") + c.name,
               "got " + printable(reason) + ", want " + printable(c.expected));
    }
}

// The names of a real certificate as Windows reads them, and the pin
// compared with them (the comparison's table runs on every platform).
void certificateNamesRead() {
    // Encoded country first, as certificate authorities encode names;
    // printed most specific first.
    const std::wstring encodedOrder = L"C=DE, O=Korvanta Test, CN=Korvanta";
    const std::wstring x500 = L"CN=Korvanta, O=Korvanta Test, C=DE";
    DWORD size = 0;
    CertStrToNameW(X509_ASN_ENCODING, encodedOrder.c_str(), CERT_X500_NAME_STR, nullptr, nullptr, &size,
                   nullptr);
    std::vector<BYTE> encoded(size);
    const bool nameEncoded =
        size > 0 && CertStrToNameW(X509_ASN_ENCODING, encodedOrder.c_str(), CERT_X500_NAME_STR, nullptr,
                                   encoded.data(), &size, nullptr);
    expect(nameEncoded, "certificate names: the test's name encodes");
    if (!nameEncoded) return;
    CERT_NAME_BLOB name{size, encoded.data()};
    PCCERT_CONTEXT certificate =
        CertCreateSelfSignCertificate(0, &name, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
    expect(certificate != nullptr, "certificate names: a self-signed certificate is made",
           "error " + std::to_string(GetLastError()));
    if (!certificate) return;

    const SignerNames names = certificateNames(certificate);
    expect(names.subject.full == x500, "certificate names: full subject, most specific first",
           printable(names.subject.full));
    expect(names.subject.display == L"Korvanta", "certificate names: subject's display name",
           printable(names.subject.display));
    expect(names.issuer.full == x500 && names.issuer.display == L"Korvanta",
           "certificate names: a self-signed certificate's issuer is itself",
           printable(names.issuer.full) + " " + printable(names.issuer.display));
    expect(!publisherMismatch(names, {L"Korvanta", L"Korvanta"}),
           "certificate names: pinned by display names");
    expect(!publisherMismatch(names, {x500, x500}), "certificate names: pinned by full names");
    expect(publisherMismatch(names, {L"Korvanta", L"Trusted Code Signing CA"}).has_value(),
           "certificate names: another issuer is refused");
    CertFreeCertificateContext(certificate);
    expect(certificateNames(nullptr).subject.full.empty(), "certificate names: no certificate, no names");
}

void textScale() {
    struct Case {
        std::optional<unsigned long> percent;
        double factor;
    };
    const std::vector<Case> cases = {{std::nullopt, 1.0}, {0, 1.0}, {100, 1.0}, {150, 1.5}, {225, 2.25}};
    for (const Case& c : cases) {
        const double factor = textScaleFromPercent(c.percent);
        expect(factor == c.factor,
               "text scale of " + (c.percent ? std::to_string(*c.percent) + "%" : std::string("no setting")),
               "got " + std::to_string(factor));
    }
    // Whatever this machine has set, the factor is usable.
    expect(textScaleFromPercent(readTextScalePercent()) >= 1.0, "text scale of this machine");
}

std::wstring ownPath() {
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return path;
}

void refusals() {
    const PublisherPin pin{L"Korvanta", L"Trusted Code Signing CA"};
    // This program is not signed, so it must never pass as an installer.
    const std::unique_ptr<HeldFile> self = HeldFile::open(ownPath());
    expect(self != nullptr, "held file: this program can be held");
    if (self) {
        const AuthenticodeVerdict unsigned_ = verifyAuthenticode(ownPath(), self->handle(), pin);
        expect(!unsigned_.accepted && unsigned_.reason.rfind(L"no valid signature (0x", 0) == 0,
               "signature: an unsigned file is refused", printable(unsigned_.reason));
        const AuthenticodeVerdict unpinned =
            verifyAuthenticode(ownPath(), self->handle(), {L"Korvanta", L""});
        expect(!unpinned.accepted && unpinned.reason.rfind(L"this build names no trusted publisher", 0) == 0,
               "signature: a build that names no issuer refuses", printable(unpinned.reason));
    }
    const AuthenticodeVerdict notHeld = verifyAuthenticode(ownPath(), nullptr, pin);
    expect(!notHeld.accepted && !notHeld.reason.empty(), "signature: a file that is not held is refused",
           printable(notHeld.reason));
    expect(!HeldFile::open(L"C:\\no-such-folder\\Korvanta-Setup.exe"),
           "held file: a missing file is not held");

    expect(!shellStart(ownPath(), {std::wstring(L"a\0b", 3)}),
           "shell start: an argument that no command line can carry starts nothing");
    expect(!shellStart(L"", {}), "shell start: no file starts nothing");
    expect(!shellStart(L"C:\\no-such-folder\\Korvanta-Setup.exe", {L"/SILENT"}),
           "shell start: a missing file is reported as not started");
}

std::wstring tempFolder() {
    std::wstring path(MAX_PATH + 1, L'\0');
    const DWORD length = GetTempPathW(static_cast<DWORD>(path.size()), path.data());
    path.resize(length);
    return path;
}

bool writeFile(const std::wstring& path, const std::string& content) {
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                    written == content.size();
    CloseHandle(file);
    return ok;
}

// Whom a file's access list lets in: this user, the system account, and
// how many others (groups, other users, everyone).
struct AccessList {
    bool read = false;
    int forCurrentUser = 0;
    int forSystem = 0;
    int forOthers = 0;
};

AccessList accessListOf(const std::wstring& path) {
    AccessList list;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
        return list;
    }
    HANDLE token = nullptr;
    std::vector<BYTE> user;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        user.resize(size);
        if (!GetTokenInformation(token, TokenUser, user.data(), size, &size)) user.clear();
        CloseHandle(token);
    }
    const PSID userSid = user.empty() ? nullptr : reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
    BYTE systemSid[SECURITY_MAX_SID_SIZE];
    DWORD systemSize = sizeof(systemSid);
    const bool haveSystem = CreateWellKnownSid(WinLocalSystemSid, nullptr, systemSid, &systemSize) != FALSE;
    // No list at all would let everyone in.
    if (!dacl) ++list.forOthers;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace)) continue;
        const auto* header = static_cast<ACE_HEADER*>(ace);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        const PSID sid = &static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
        if (userSid && EqualSid(sid, userSid)) {
            ++list.forCurrentUser;
        } else if (haveSystem && EqualSid(sid, systemSid)) {
            ++list.forSystem;
        } else {
            ++list.forOthers;
        }
    }
    LocalFree(descriptor);
    list.read = true;
    return list;
}

std::string describe(const AccessList& list) {
    return std::to_string(list.forCurrentUser) + " for this user, " + std::to_string(list.forSystem) +
           " for the system, " + std::to_string(list.forOthers) + " for others";
}

bool runsUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// A folder for an installer: new each time, this user's alone, and what is
// made in it is this user's alone too.
void privateFolders() {
    const std::wstring temp = tempFolder();
    const std::optional<std::wstring> first = createPrivateFolder(temp);
    const std::optional<std::wstring> second = createPrivateFolder(temp);
    expect(first && second && *first != *second, "private folder: a new folder each time",
           (first ? printable(*first) : "none") + " " + (second ? printable(*second) : "none"));
    if (!first || !second) return;
    expect(first->rfind(temp, 0) == 0 && first->find(L'\\', temp.size()) == std::wstring::npos,
           "private folder: directly under the parent", printable(*first));

    // Windows keeps exactly the one entry made; Wine, which keeps no access
    // lists on a plain Linux filesystem, shows this user and the system.
    const AccessList folder = accessListOf(*first);
    expect(folder.read && folder.forCurrentUser > 0 && folder.forOthers == 0,
           "private folder: this user's alone, nothing taken from its parent", describe(folder));
    const std::wstring installer = *first + L"\\Korvanta-Setup.exe";
    expect(writeFile(installer, "installer"), "private folder: this user can write in it");
    // Wine gives a new file an access list from its Unix mode instead of
    // the folder's, so this holds where Windows runs it.
    if (!runsUnderWine()) {
        const AccessList file = accessListOf(installer);
        expect(file.read && file.forCurrentUser > 0 && file.forOthers == 0,
               "private folder: a file made in it is this user's alone", describe(file));
    }

    expect(!createPrivateFolder(temp + L"no-such-folder\\deeper"), "private folder: no parent, no folder");
    expect(!createPrivateFolder(L""), "private folder: no parent named, no folder");

    DeleteFileW(installer.c_str());
    RemoveDirectoryW(first->c_str());
    RemoveDirectoryW(second->c_str());
}

// While an installer is held it cannot be changed, renamed or deleted, yet
// it can be read and started; once let go, it can be removed.
void heldFiles() {
    const std::optional<std::wstring> folder = createPrivateFolder(tempFolder());
    expect(folder.has_value(), "held file: a folder to work in");
    if (!folder) return;
    const std::wstring program = *folder + L"\\Korvanta-Setup.exe";
    const std::wstring moved = *folder + L"\\moved.exe";
    expect(CopyFileW(ownPath().c_str(), program.c_str(), TRUE) != FALSE, "held file: a program to hold");

    {
        const std::unique_ptr<HeldFile> held = HeldFile::open(program);
        expect(held != nullptr, "held file: opened");
        if (held) {
            const HANDLE writer = CreateFileW(program.c_str(), GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, 0, nullptr);
            expect(writer == INVALID_HANDLE_VALUE, "held file: cannot be opened for writing");
            if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
            expect(!MoveFileExW(program.c_str(), moved.c_str(), 0), "held file: cannot be renamed");
            expect(!DeleteFileW(program.c_str()), "held file: cannot be deleted");
            expect(!writeFile(program, "evil"), "held file: cannot be replaced");
            const HANDLE reader = CreateFileW(program.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, 0, nullptr);
            expect(reader != INVALID_HANDLE_VALUE, "held file: can still be read");
            if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);

            std::wstring line = L"\"" + program + L"\" --exit-at-once";
            STARTUPINFOW startup{};
            startup.cb = sizeof(startup);
            PROCESS_INFORMATION process{};
            const bool started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                                                nullptr, nullptr, &startup, &process) != FALSE;
            expect(started, "held file: can be started", "error " + std::to_string(GetLastError()));
            if (started) {
                WaitForSingleObject(process.hProcess, 60'000);
                DWORD code = 1;
                GetExitCodeProcess(process.hProcess, &code);
                expect(code == 0, "held file: the started program ran");
                CloseHandle(process.hThread);
                CloseHandle(process.hProcess);
            }
        }
    }
    expect(DeleteFileW(program.c_str()) != FALSE, "held file: can be removed once let go");
    RemoveDirectoryW(folder->c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // The held-file case starts a copy of this program to see it run.
    if (argc > 1 && std::string(argv[1]) == "--exit-at-once") return 0;
    argumentQuoting();
    refusalTexts();
    certificateNamesRead();
    textScale();
    refusals();
    privateFolders();
    heldFiles();
    std::printf("windows-files: %d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
