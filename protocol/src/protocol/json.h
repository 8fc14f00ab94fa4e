#pragma once

// The two halves of the wire format: strict reading of decoded JSON into
// models, and writing in table order with reals that keep their fraction.

#include "protocol/enum_names.h"
#include "protocol/errors.h"

#include <simdjson.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvanta::protocol {

// A view of one decoded JSON object. It refers into the parsed document and
// is only valid inside the callback of parseJsonObject (or while the
// document it came from lives).
class JsonObject {
public:
    explicit JsonObject(simdjson::dom::object object) : object_(object) {}

    // The element must be an object; `what` names it in the error.
    static JsonObject from(simdjson::dom::element element, std::string_view what);

    // Present and not null.
    bool has(std::string_view key) const;

    std::string requireString(std::string_view key) const;
    std::optional<std::string> optString(std::string_view key) const;

    // A JSON integer; 1.0 and 1e3 are type errors.
    std::int64_t requireInt(std::string_view key) const;
    std::optional<std::int64_t> optInt(std::string_view key) const;

    // Any JSON number.
    double requireReal(std::string_view key) const;
    std::optional<double> optReal(std::string_view key) const;

    bool requireBool(std::string_view key) const;
    std::optional<bool> optBool(std::string_view key) const;

    template <class E>
    E requireEnum(std::string_view key) const {
        return enumFromName<E>(requireString(key));
    }
    template <class E>
    std::optional<E> optEnum(std::string_view key) const {
        auto text = optString(key);
        if (!text) return std::nullopt;
        return enumFromName<E>(*text);
    }

    JsonObject requireObject(std::string_view key) const;
    std::optional<JsonObject> optObject(std::string_view key) const;

    // Nested record or model with `static T fromJson(const JsonObject&)`.
    template <class T>
    T require(std::string_view key) const {
        return T::fromJson(requireObject(key));
    }
    template <class T>
    std::optional<T> opt(std::string_view key) const {
        auto object = optObject(key);
        if (!object) return std::nullopt;
        return T::fromJson(*object);
    }

    simdjson::dom::array requireArray(std::string_view key) const;
    std::optional<simdjson::dom::array> optArray(std::string_view key) const;

    // A list of records: every element must be an object.
    template <class T>
    std::vector<T> requireList(std::string_view key) const {
        return decodeList<T>(requireArray(key), key);
    }
    template <class T>
    std::optional<std::vector<T>> optList(std::string_view key) const {
        auto array = optArray(key);
        if (!array) return std::nullopt;
        return decodeList<T>(*array, key);
    }

    // A list of strings (ids): every element must be a string.
    std::vector<std::string> requireStringList(std::string_view key) const;
    std::optional<std::vector<std::string>> optStringList(std::string_view key) const;

    // A free-form object kept undecoded, as compact JSON text.
    std::string requireRawObject(std::string_view key) const;
    std::optional<std::string> optRawObject(std::string_view key) const;

    simdjson::dom::object raw() const { return object_; }

private:
    std::optional<simdjson::dom::element> lookup(std::string_view key) const;
    simdjson::dom::element required(std::string_view key) const;

    template <class T>
    static std::vector<T> decodeList(simdjson::dom::array array, std::string_view key) {
        std::vector<T> out;
        out.reserve(array.size());
        for (simdjson::dom::element element : array) {
            out.push_back(T::fromJson(JsonObject::from(element, key)));
        }
        return out;
    }

    simdjson::dom::object object_;
};

// Parses `text` and hands its top-level object to `decode`; the result of
// `decode` is returned. Text that is not JSON is a FormatError, a value that
// is not an object a JsonTypeError. The parsed document lives only for the
// call, so `decode` must copy out what it keeps.
template <class F>
auto parseJsonObject(std::string_view text, F&& decode)
    -> decltype(decode(std::declval<const JsonObject&>()));

// Compact JSON text of any element (used for free-form objects).
std::string toJsonText(simdjson::dom::element element);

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
// A parser per thread, reused so large frames don't reallocate; nested
// parses (a decoder that parses again) get a parser of their own.
class ParserLease {
public:
    ParserLease();
    ~ParserLease();
    ParserLease(const ParserLease&) = delete;
    ParserLease& operator=(const ParserLease&) = delete;
    simdjson::dom::element parse(std::string_view text);

private:
    simdjson::dom::parser* parser_;
    std::unique_ptr<simdjson::dom::parser> own_;
};
}  // namespace detail

template <class F>
auto parseJsonObject(std::string_view text, F&& decode)
    -> decltype(decode(std::declval<const JsonObject&>())) {
    detail::ParserLease lease;
    const JsonObject root = JsonObject::from(lease.parse(text), "message");
    return decode(root);
}

}  // namespace korvanta::protocol
