#include "protocol/member_labels.h"

#include "protocol/trim.h"

#include <cctype>

namespace korvanta::protocol {
namespace {

bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Begins with 8-4-4-4-12 hex digits, in either case.
bool startsLikeUuid(std::string_view text) {
    static constexpr std::size_t kGroups[] = {8, 4, 4, 4, 12};
    std::size_t pos = 0;
    for (std::size_t group = 0; group < 5; ++group) {
        if (group > 0) {
            if (pos >= text.size() || text[pos] != '-') return false;
            ++pos;
        }
        for (std::size_t i = 0; i < kGroups[group]; ++i, ++pos) {
            if (pos >= text.size() || !isHex(text[pos])) return false;
        }
    }
    return true;
}

std::string kindWord(DeviceKind kind) {
    return std::string(enumName(kind));
}

std::string sentenceCase(std::string word) {
    if (!word.empty()) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    return word;
}

}  // namespace

std::optional<std::string> cleanMemberDisplayName(std::optional<std::string_view> name) {
    if (!name) return std::nullopt;
    const std::string_view trimmed = trimWhitespace(*name);
    if (trimmed.empty() || startsLikeUuid(trimmed)) return std::nullopt;
    return std::string(trimmed);
}

std::string memberTitle(const Member& member, bool isSelf) {
    if (isSelf) return "You";
    if (auto name = cleanMemberDisplayName(member.displayName)) return *name;
    return sentenceCase(kindWord(member.deviceKind)) + " device";
}

std::string memberSubtitle(const Member& member, bool isSelf) {
    if (isSelf) {
        std::string text = "This " + kindWord(member.deviceKind);
        if (auto name = cleanMemberDisplayName(member.displayName)) text += " - " + *name;
        return text;
    }
    return sentenceCase(kindWord(member.deviceKind)) + " - device " + shortDeviceId(member.deviceId);
}

std::string shortDeviceId(std::string_view deviceId) {
    // Cut on a character boundary so a non-ASCII id never ends in half a
    // character.
    std::size_t pos = 0;
    for (int count = 0; pos < deviceId.size(); ++count) {
        if (count == 8) return std::string(deviceId.substr(0, pos)) + "...";
        ++pos;
        while (pos < deviceId.size() && (static_cast<unsigned char>(deviceId[pos]) & 0xC0) == 0x80) ++pos;
    }
    return std::string(deviceId);
}

std::string memberDebugDetails(const Member& member) {
    std::string text;
    if (auto name = cleanMemberDisplayName(member.displayName)) text += "Name: " + *name + "\n";
    text += "User ID: " + member.userId + "\n";
    text += "Device: " + kindWord(member.deviceKind) + "\n";
    text += "Device ID: " + member.deviceId + "\n";
    text += "Connection ID: " + member.connId;
    return text;
}

}  // namespace korvanta::protocol
