#pragma once

// The small conversions the REST clients share when they write request
// bodies and read replies.

#include "protocol/json.h"

#include <QString>

#include <cstdint>
#include <string>

namespace korvanta {

namespace rest_json {

inline std::string s(const QString& text) {
    return text.toStdString();
}

// Only the JSON literal true counts; any other value or none is false.
// A template over protocol::JsonObject so this header needs no JSON parser:
// only the sources that decode replies (and include it) instantiate it.
template <class Object>
bool literalTrue(const Object& object, const char* key) {
    auto value = object.raw()[key];
    return !value.error() && value.value().is_bool() && value.value().get_bool().value();
}

}  // namespace rest_json

// {"<key>": "<value>"}
inline std::string oneTextBody(const char* key, const QString& value) {
    protocol::JsonWriter w;
    w.beginObject();
    w.str(key, value.toStdString());
    w.endObject();
    return w.take();
}

// {"position": <position>}
inline std::string positionBody(double position) {
    protocol::JsonWriter w;
    w.beginObject();
    w.real("position", position);
    w.endObject();
    return w.take();
}

}  // namespace korvanta
