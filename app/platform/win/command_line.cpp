#include "platform/win/command_line.h"

namespace korvanta::win {

namespace {

bool needsQuotes(const std::wstring& argument) {
    return argument.empty() || argument.find_first_of(L" \t\n\v\"") != std::wstring::npos;
}

void appendQuoted(std::wstring& out, const std::wstring& argument) {
    if (!needsQuotes(argument)) {
        out += argument;
        return;
    }
    out += L'"';
    auto it = argument.begin();
    while (true) {
        std::size_t backslashes = 0;
        while (it != argument.end() && *it == L'\\') {
            ++it;
            ++backslashes;
        }
        if (it == argument.end()) {
            // The closing quote must not be escaped by the argument's own
            // trailing backslashes.
            out.append(backslashes * 2, L'\\');
            break;
        }
        if (*it == L'"') {
            out.append(backslashes * 2 + 1, L'\\');
        } else {
            out.append(backslashes, L'\\');
        }
        out += *it;
        ++it;
    }
    out += L'"';
}

}  // namespace

std::optional<std::wstring> windowsCommandLine(const std::vector<std::wstring>& arguments) {
    std::wstring line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i].find(L'\0') != std::wstring::npos) return std::nullopt;
        if (i > 0) line += L' ';
        appendQuoted(line, arguments[i]);
    }
    return line;
}

}  // namespace korvanta::win
