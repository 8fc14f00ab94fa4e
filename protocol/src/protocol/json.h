#pragma once

// The wire format as the models see it: writing in table order with reals
// that keep their fraction, and decoding a model from text. The strict
// reading itself (JsonObject and its accessors) lives in json_decode.h,
// which only source files that decode include; keeping the parser out of
// this header keeps it out of everything built on the models.

#include "protocol/enum_names.h"
#include "protocol/errors.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvanta::protocol {

// One decoded JSON object, read through strict accessors (json_decode.h).
// The models only name it in their `static T fromJson(const JsonObject&)`.
class JsonObject;

// Writes one JSON document. Keys come out in the order they are written, so
// each encoder writes its table's order; optional values that are absent are
// left out, never written as null.
class JsonWriter {
public:
    JsonWriter();
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);

    // Bare values (inside arrays or after key()).
    void stringValue(std::string_view value);
    void intValue(std::int64_t value);
    // Always written with a fraction: 1.0, never 1.
    void realValue(double value);
    void boolValue(bool value);
    // Already-encoded JSON text (a kept free-form object).
    void rawValue(std::string_view json);

    void str(std::string_view name, std::string_view value);
    void optStr(std::string_view name, const std::optional<std::string>& value);
    void integer(std::string_view name, std::int64_t value);
    void optInteger(std::string_view name, const std::optional<std::int64_t>& value);
    void real(std::string_view name, double value);
    void optReal(std::string_view name, const std::optional<double>& value);
    void flag(std::string_view name, bool value);
    void optFlag(std::string_view name, const std::optional<bool>& value);
    // Command flags travel only as true and are otherwise left out.
    void trueFlag(std::string_view name, bool value);
    void raw(std::string_view name, std::string_view json);
    void optRaw(std::string_view name, const std::optional<std::string>& json);

    template <class E>
    void enumeration(std::string_view name, E value) {
        str(name, enumName(value));
    }
    template <class E>
    void optEnumeration(std::string_view name, const std::optional<E>& value) {
        if (value) enumeration(name, *value);
    }

    // Nested record with `void writeJson(JsonWriter&) const` (writes the braces).
    template <class T>
    void object(std::string_view name, const T& value) {
        key(name);
        value.writeJson(*this);
    }
    template <class T>
    void optObject(std::string_view name, const std::optional<T>& value) {
        if (value) object(name, *value);
    }
    template <class T>
    void list(std::string_view name, const std::vector<T>& values) {
        key(name);
        beginArray();
        for (const auto& value : values) value.writeJson(*this);
        endArray();
    }
    template <class T>
    void optList(std::string_view name, const std::optional<std::vector<T>>& values) {
        if (values) list(name, *values);
    }
    void stringList(std::string_view name, const std::vector<std::string>& values);
    void optStringList(std::string_view name, const std::optional<std::vector<std::string>>& values);

    // The finished text; the writer is spent afterwards.
    std::string take();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Encodes one value that has `writeJson(JsonWriter&) const`.
template <class T>
std::string encodeJson(const T& value) {
    JsonWriter writer;
    value.writeJson(writer);
    return writer.take();
}

namespace detail {
// Parses `text` and hands its top-level object to `visit` together with
// `context`. Kept out of line so that decoding from text needs no parser
// in the caller's headers.
void visitJsonObject(std::string_view text, void (*visit)(const JsonObject&, void*), void* context);
}  // namespace detail

// Decodes one value that has `static T fromJson(const JsonObject&)` from
// JSON text. Text that is not JSON is a FormatError, a value that is not an
// object a JsonTypeError, and a bad key whatever its decoder raises.
template <class T>
T decodeJson(std::string_view text) {
    std::optional<T> out;
    detail::visitJsonObject(
        text,
        [](const JsonObject& object, void* context) {
            static_cast<std::optional<T>*>(context)->emplace(T::fromJson(object));
        },
        &out);
    return std::move(*out);
}

}  // namespace korvanta::protocol
