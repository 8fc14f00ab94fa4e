// Checks the app's Windows-only files where they run: the quoting of an
// installer's arguments (against the table and against Windows' own parser),
// the refusal texts of the signature check, the text scale, and that the
// signature check and the shell start refuse what they must.
// A plain table runner: GoogleTest is not built for MinGW-w64 here.

#include "platform/win/authenticode.h"
#include "platform/win/authenticode_reasons.h"
#include "platform/win/command_line.h"
#include "platform/win/shell_start.h"
#include "platform/win/text_scale_setting.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>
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

    struct Signer {
        const char* name;
        std::wstring signer;
        std::wstring expected;
        std::optional<std::wstring> refusal;
    };
    const std::vector<Signer> signers = {
        {"the expected publisher", L"Korvanta", L"Korvanta", std::nullopt},
        {"another publisher", L"Other Ltd", L"Korvanta",
         LR"(signed by "Other Ltd", not the expected publisher)"},
        {"case differs", L"korvanta", L"Korvanta", LR"(signed by "korvanta", not the expected publisher)"},
        {"unreadable signer", L"", L"Korvanta", LR"(signed by "", not the expected publisher)"},
        {"unreadable signer, nothing expected", L"", L"", LR"(signed by "", not the expected publisher)"},
    };
    for (const Signer& s : signers) {
        const std::optional<std::wstring> refusal = publisherMismatch(s.signer, s.expected);
        expect(refusal == s.refusal, std::string("publisher: ") + s.name,
               "got " + (refusal ? printable(*refusal) : "accepted") + ", want " +
                   (s.refusal ? printable(*s.refusal) : "accepted"));
    }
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
    // This program is not signed, so it must never pass as an installer.
    const AuthenticodeVerdict unsigned_ = verifyAuthenticode(ownPath(), L"Korvanta");
    expect(!unsigned_.accepted && unsigned_.reason.rfind(L"no valid signature (0x", 0) == 0,
           "signature: an unsigned file is refused", printable(unsigned_.reason));
    const AuthenticodeVerdict missing =
        verifyAuthenticode(L"C:\\no-such-folder\\Korvanta-Setup.exe", L"Korvanta");
    expect(!missing.accepted && !missing.reason.empty(), "signature: a missing file is refused",
           printable(missing.reason));

    expect(!shellStart(ownPath(), {std::wstring(L"a\0b", 3)}),
           "shell start: an argument that no command line can carry starts nothing");
    expect(!shellStart(L"", {}), "shell start: no file starts nothing");
    expect(!shellStart(L"C:\\no-such-folder\\Korvanta-Setup.exe", {L"/SILENT"}),
           "shell start: a missing file is reported as not started");
}

}  // namespace

int main() {
    argumentQuoting();
    refusalTexts();
    textScale();
    refusals();
    std::printf("windows-files: %d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
