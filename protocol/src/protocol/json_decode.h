#pragma once

// Strict reading of decoded JSON into models. It brings in the parser, so
// only source files that decode include it (the model codecs, the REST reply
// decoders), never a header: nothing built on the models should have to
// compile the parser. Everything else decodes through decodeJson (json.h).

#include "protocol/enum_names.h"
#include "protocol/errors.h"
#include "protocol/json.h"

#include <simdjson.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvanta::protocol {

namespace detail {
// The error texts of the accessors, kept out of line so the hot paths stay small.
[[noreturn]] void throwWrongType(std::string_view key, std::string_view expected,
                                 simdjson::dom::element value);
[[noreturn]] void throwMissingKey(std::string_view key);
[[noreturn]] void throwIntegerOutOfRange(std::string_view key);

inline std::string_view asStringView(simdjson::dom::element value, std::string_view key) {
    if (value.type() != simdjson::dom::element_type::STRING) throwWrongType(key, "a string", value);
    return value.get_string().value_unsafe();
}

inline std::int64_t asInt(simdjson::dom::element value, std::string_view key) {
    switch (value.type()) {
        case simdjson::dom::element_type::INT64:
            return value.get_int64().value_unsafe();
        case simdjson::dom::element_type::UINT64:
            throwIntegerOutOfRange(key);
        default:
            throwWrongType(key, "an integer", value);
    }
}

inline double asReal(simdjson::dom::element value, std::string_view key) {
    switch (value.type()) {
        case simdjson::dom::element_type::INT64:
            return static_cast<double>(value.get_int64().value_unsafe());
        case simdjson::dom::element_type::UINT64:
            return static_cast<double>(value.get_uint64().value_unsafe());
        case simdjson::dom::element_type::DOUBLE:
            return value.get_double().value_unsafe();
        default:
            throwWrongType(key, "a number", value);
    }
}

inline bool asBool(simdjson::dom::element value, std::string_view key) {
    if (value.type() != simdjson::dom::element_type::BOOL) throwWrongType(key, "a boolean", value);
    return value.get_bool().value_unsafe();
}
}  // namespace detail

// A view of one decoded JSON object. It refers into the parsed document and
// is only valid inside the callback of parseJsonObject (or while the
// document it came from lives).
//
// Keys are found through a small index of the object, built on the first
// lookup. Decoders read keys in wire order, so each search first tries the
// field after the previous match and almost always hits there; a key the
// object lacks is mostly turned away by a 64-bit summary of its keys without
// any comparison. Of duplicated keys the first one counts.
class JsonObject {
public:
    explicit JsonObject(simdjson::dom::object object) : object_(object) {}
    // A copy builds its own index when first used.
    JsonObject(const JsonObject& other) : object_(other.object_) {}
    JsonObject& operator=(const JsonObject& other) {
        if (this != &other) {
            object_ = other.object_;
            fields_ = nullptr;
            count_ = cursor_ = 0;
            summary_ = 0;
            spill_.reset();
        }
        return *this;
    }
    ~JsonObject() = default;

    // The element must be an object; `what` names it in the error.
    static JsonObject from(simdjson::dom::element element, std::string_view what) {
        if (element.type() != simdjson::dom::element_type::OBJECT) {
            detail::throwWrongType(what, "an object", element);
        }
        return JsonObject(element.get_object().value_unsafe());
    }

    // Present and not null.
    bool has(std::string_view key) const { return lookup(key) != nullptr; }
    // The value when present and not null, of any type.
    std::optional<simdjson::dom::element> find(std::string_view key) const {
        const Field* field = lookup(key);
        if (!field) return std::nullopt;
        return field->value;
    }

    std::string requireString(std::string_view key) const {
        return std::string(detail::asStringView(required(key), key));
    }
    std::optional<std::string> optString(std::string_view key) const {
        const Field* field = lookup(key);
        if (!field) return std::nullopt;
        return std::optional<std::string>(std::in_place, detail::asStringView(field->value, key));
    }
    // The same, written straight into a model's field (no temporary).
    void requireString(std::string_view key, std::string& out) const {
        out.assign(detail::asStringView(required(key), key));
    }
    void optString(std::string_view key, std::optional<std::string>& out) const {
        const Field* field = lookup(key);
        if (field) {
            out.emplace(detail::asStringView(field->value, key));
        } else {
            out.reset();
        }
    }

    // A JSON integer; 1.0 and 1e3 are type errors.
    std::int64_t requireInt(std::string_view key) const { return detail::asInt(required(key), key); }
    std::optional<std::int64_t> optInt(std::string_view key) const {
        const Field* field = lookup(key);
        if (!field) return std::nullopt;
        return detail::asInt(field->value, key);
    }

    // Any JSON number.
    double requireReal(std::string_view key) const { return detail::asReal(required(key), key); }
    std::optional<double> optReal(std::string_view key) const {
        const Field* field = lookup(key);
        if (!field) return std::nullopt;
        return detail::asReal(field->value, key);
    }

    bool requireBool(std::string_view key) const { return detail::asBool(required(key), key); }
    std::optional<bool> optBool(std::string_view key) const {
        const Field* field = lookup(key);
        if (!field) return std::nullopt;
        return detail::asBool(field->value, key);
    }

    template <class E>
    E requireEnum(std::string_view key) const {
        return enumFromName<E>(detail::asStringView(required(key), key));
    }
    template <class E>
    std::optional<E> optEnum(std::string_view key) const {
        const Field* field = lookup(key);
        if (!field) return std::nullopt;
        return enumFromName<E>(detail::asStringView(field->value, key));
    }

    JsonObject requireObject(std::string_view key) const { return from(required(key), key); }
    std::optional<JsonObject> optObject(std::string_view key) const {
        const Field* field = lookup(key);
        if (!field) return std::nullopt;
        return from(field->value, key);
    }

    // Nested record or model with `static T fromJson(const JsonObject&)`.
    template <class T>
    T require(std::string_view key) const {
        return T::fromJson(from(required(key), key));
    }
    template <class T>
    std::optional<T> opt(std::string_view key) const {
        const Field* field = lookup(key);
        if (!field) return std::nullopt;
        return std::optional<T>(std::in_place, Decoded<T>{field->value, key});
    }
    // The same, built straight into a model's field.
    template <class T>
    void opt(std::string_view key, std::optional<T>& out) const {
        const Field* field = lookup(key);
        if (field) {
            out.emplace(Decoded<T>{field->value, key});
        } else {
            out.reset();
        }
    }

    simdjson::dom::array requireArray(std::string_view key) const { return asArray(required(key), key); }
    std::optional<simdjson::dom::array> optArray(std::string_view key) const {
        const Field* field = lookup(key);
        if (!field) return std::nullopt;
        return asArray(field->value, key);
    }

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
    struct Field {
        const char* key;
        std::uint32_t length;
        std::uint32_t hash;
        simdjson::dom::element value;
    };
    // Enough for every object of the protocol; larger ones spill to the heap.
    static constexpr std::uint32_t kInlineFields = 32;
    // The cursor of an object with a duplicated key: every search starts
    // from the front so that the first of them answers.
    static constexpr std::uint32_t kNoCursor = ~std::uint32_t{0};

    // Decodes one element when converted to T, so that a container can
    // build the T in place (emplace) instead of moving a finished one in.
    template <class T>
    struct Decoded {
        simdjson::dom::element value;
        std::string_view key;
        operator T() const { return T::fromJson(from(value, key)); }
    };

    // Folds to a constant for a literal key once inlined.
    static constexpr std::uint32_t keyHash(std::string_view key) {
        std::uint32_t hash = static_cast<std::uint32_t>(key.size()) * 0x9E3779B1u;
        if (!key.empty()) {
            hash ^= static_cast<unsigned char>(key.front()) * 0x85EBCA6Bu;
            hash ^= static_cast<unsigned char>(key[key.size() / 2]) * 0x27D4EB2Fu;
            hash ^= static_cast<unsigned char>(key.back()) * 0xC2B2AE35u;
        }
        return hash;
    }
    static constexpr std::uint64_t summaryBit(std::uint32_t hash) { return std::uint64_t{1} << (hash >> 26); }

    // The first field named `key` when it is present and not null.
    const Field* lookup(std::string_view key) const {
        if (!fields_) buildIndex();
        const std::uint32_t hash = keyHash(key);
        if ((summary_ & summaryBit(hash)) == 0) return nullptr;
        if (cursor_ < count_) {
            const Field& next = fields_[cursor_];
            if (next.hash == hash && next.length == key.size() &&
                std::memcmp(next.key, key.data(), key.size()) == 0) {
                ++cursor_;
                return next.value.is_null() ? nullptr : &next;
            }
        }
        return search(key, hash);
    }
    const Field* search(std::string_view key, std::uint32_t hash) const;
    simdjson::dom::element required(std::string_view key) const {
        const Field* field = lookup(key);
        if (!field) detail::throwMissingKey(key);
        return field->value;
    }
    void buildIndex() const;

    static simdjson::dom::array asArray(simdjson::dom::element value, std::string_view key) {
        if (value.type() != simdjson::dom::element_type::ARRAY) detail::throwWrongType(key, "a list", value);
        return value.get_array().value_unsafe();
    }

    template <class T>
    static std::vector<T> decodeList(simdjson::dom::array array, std::string_view key) {
        std::vector<T> out;
        out.reserve(array.size());
        for (simdjson::dom::element element : array) out.emplace_back(Decoded<T>{element, key});
        return out;
    }

    simdjson::dom::object object_;
    // The index, filled on first use; lookups on a const view still fill it.
    mutable const Field* fields_ = nullptr;
    mutable std::uint32_t count_ = 0;
    mutable std::uint32_t cursor_ = 0;
    mutable std::uint64_t summary_ = 0;
    mutable std::unique_ptr<Field[]> spill_;
    alignas(Field) mutable unsigned char inline_[kInlineFields * sizeof(Field)];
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

// A discriminator key ("type", "kind", "source") as an error shows it: a
// string as its text, anything else as JSON, a missing or null key as null.
std::string tagText(const JsonObject& o, std::string_view key);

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
