#pragma once

#include <QByteArray>

#include <optional>
#include <string>

namespace korvanta {

// A reply body read without failing: whether it is a JSON object, and the
// text form of one of its keys (a string as it is, any other non-null value
// as its JSON text). Used where an error reply may or may not be JSON.
struct LenientObject {
    bool isObject = false;
    std::optional<std::string> text(const char* key) const;
    // Only a JSON string; other types count as absent.
    std::optional<std::string> string(const char* key) const;

    QByteArray body;
};

LenientObject readLenient(const QByteArray& body);

}  // namespace korvanta
