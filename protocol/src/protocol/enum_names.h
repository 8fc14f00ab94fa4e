#pragma once

#include "protocol/errors.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace korvanta::protocol {

// Each protocol enumeration specialises this with its members' wire names in
// declaration order and its type name:
//   template <> struct EnumNames<PlaybackMode> {
//       static constexpr std::string_view type = "PlaybackMode";
//       static constexpr std::array<std::string_view, 7> names{"play_one", ...};
//   };
template <class E>
struct EnumNames;

template <class E>
std::string_view enumName(E value) {
    return EnumNames<E>::names.at(static_cast<std::size_t>(value));
}

// "PlaybackMode.play_one": the diagnostic text form of a member.
template <class E>
std::string enumDebugName(E value) {
    return std::string(EnumNames<E>::type) + "." + std::string(enumName(value));
}

// Exact, case-sensitive match; no fallback member.
template <class E>
E enumFromName(std::string_view name) {
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<E>(i);
    }
    throw StateError("No element");
}

}  // namespace korvanta::protocol
