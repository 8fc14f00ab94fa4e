#pragma once
// The library's state keeps its texts as UTF-8 strings; its views and
// clients take QString.
#include <QString>

#include <optional>
#include <string>

namespace korvanta::library {

inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

inline std::optional<QString> qsOpt(const std::optional<std::string>& text) {
    return text ? std::optional<QString>(qs(*text)) : std::nullopt;
}

}  // namespace korvanta::library
