#include "protocol/input_utils.h"

#include "protocol/trim.h"

#include <charconv>
#include <vector>

namespace korvanta::protocol {
namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding that keeps a malformed escape as the literal text.
std::string percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

struct ParsedUri {
    std::string_view path;
    std::optional<std::string_view> query;
};

// The parts of a URI reference (absolute or relative) that a room link can
// carry. Nullopt when the text is not a URI (a bad scheme or port).
std::optional<ParsedUri> parseUri(std::string_view text) {
    std::string_view rest = text;
    const std::size_t schemeEnd = rest.find_first_of(":/?#");
    if (schemeEnd != std::string_view::npos && schemeEnd > 0 && rest[schemeEnd] == ':') {
        if (!isAlpha(rest[0])) return std::nullopt;
        for (char c : rest.substr(0, schemeEnd)) {
            if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
        }
        rest.remove_prefix(schemeEnd + 1);
    }
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const std::size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
        std::string_view hostPort = rest.substr(0, authorityEnd);
        if (const std::size_t at = hostPort.rfind('@'); at != std::string_view::npos) {
            hostPort.remove_prefix(at + 1);
        }
        std::size_t portStart = std::string_view::npos;
        if (!hostPort.empty() && hostPort.front() == '[') {
            const std::size_t close = hostPort.find(']');
            if (close == std::string_view::npos) return std::nullopt;
            if (close + 1 < hostPort.size()) {
                if (hostPort[close + 1] != ':') return std::nullopt;
                portStart = close + 2;
            }
        } else if (const std::size_t colon = hostPort.rfind(':'); colon != std::string_view::npos) {
            portStart = colon + 1;
        }
        if (portStart != std::string_view::npos) {
            for (char c : hostPort.substr(portStart)) {
                if (!isDigit(c)) return std::nullopt;
            }
        }
        rest.remove_prefix(authorityEnd);
    }
    rest = rest.substr(0, rest.find('#'));
    ParsedUri uri;
    const std::size_t question = rest.find('?');
    uri.path = rest.substr(0, question);
    if (question != std::string_view::npos) uri.query = rest.substr(question + 1);
    return uri;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// The value of `name` in a query; a name given twice takes its last value.
std::optional<std::string> queryValue(std::string_view query, std::string_view name) {
    std::optional<std::string> value;
    for (std::string_view pair : split(query, '&')) {
        const std::size_t equals = pair.find('=');
        if (equals == 0) continue;
        const std::string_view key = pair.substr(0, equals);
        if (percentDecode(key, true) != name) continue;
        value =
            equals == std::string_view::npos ? std::string() : percentDecode(pair.substr(equals + 1), true);
    }
    return value;
}

std::optional<std::string> nonEmptyTrimmed(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string_view trimmed = trimWhitespace(*text);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

bool isLineTerminator(std::string_view text) {
    return text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos ||
           text.find("\u2028") != std::string_view::npos || text.find("\u2029") != std::string_view::npos;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::optional<std::string> roomIdFromInput(std::string_view input) {
    const std::string_view trimmed = trimWhitespace(input);
    if (trimmed.empty()) return std::nullopt;
    const auto uri = parseUri(trimmed);
    if (!uri) return std::string(trimmed);
    if (uri->query) {
        if (auto room = nonEmptyTrimmed(queryValue(*uri->query, "room"))) return room;
        if (auto join = nonEmptyTrimmed(queryValue(*uri->query, "join"))) return join;
    }
    std::string_view path = uri->path;
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (!path.empty()) {
        const auto segments = split(path, '/');
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (percentDecode(segments[i], false) != "join") continue;
            if (i + 1 < segments.size()) {
                if (auto id = nonEmptyTrimmed(percentDecode(segments[i + 1], false))) return id;
            }
            break;
        }
    }
    return std::string(trimmed);
}

ParsedTrackName parseOrderedFilename(std::string_view fileName) {
    ParsedTrackName unchanged{std::string(fileName), std::nullopt};
    const std::size_t dot = fileName.rfind('.');
    const std::string_view base = fileName.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : fileName.substr(dot);

    // ^(\d+)\s*-\s*(.+)$
    std::size_t pos = 0;
    while (pos < base.size() && isDigit(base[pos])) ++pos;
    if (pos == 0) return unchanged;
    const std::string_view digits = base.substr(0, pos);
    while (pos < base.size() && isBlank(base[pos])) ++pos;
    if (pos >= base.size() || base[pos] != '-') return unchanged;
    const std::string_view rest = base.substr(pos + 1);
    if (rest.empty() || isLineTerminator(rest)) return unchanged;
    const std::string_view title = trimWhitespace(rest);
    if (title.empty()) return unchanged;

    std::int64_t order = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), order);
    if (error != std::errc() || end != digits.data() + digits.size()) return unchanged;
    return {std::string(title) + std::string(extension), order};
}

}  // namespace korvanta::protocol
