#include "protocol/json.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>

namespace korvanta::protocol {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

std::string_view typeName(element_type type) {
    switch (type) {
        case element_type::ARRAY:
            return "a list";
        case element_type::OBJECT:
            return "an object";
        case element_type::INT64:
        case element_type::UINT64:
            return "an integer";
        case element_type::DOUBLE:
            return "a real number";
        case element_type::STRING:
            return "a string";
        case element_type::BOOL:
            return "a boolean";
        case element_type::NULL_VALUE:
            return "null";
    }
    return "an unknown value";
}

[[noreturn]] void wrongType(std::string_view key, std::string_view expected, element value) {
    throw JsonTypeError("Expected " + std::string(expected) + " for \"" + std::string(key) + "\", got " +
                        std::string(typeName(value.type())));
}

std::string asString(element value, std::string_view key) {
    if (value.type() != element_type::STRING) wrongType(key, "a string", value);
    return std::string(value.get_string().value_unsafe());
}

std::int64_t asInt(element value, std::string_view key) {
    switch (value.type()) {
        case element_type::INT64:
            return value.get_int64().value_unsafe();
        case element_type::UINT64:
            throw JsonTypeError("Integer out of range for \"" + std::string(key) + "\"");
        default:
            wrongType(key, "an integer", value);
    }
}

double asReal(element value, std::string_view key) {
    switch (value.type()) {
        case element_type::INT64:
            return static_cast<double>(value.get_int64().value_unsafe());
        case element_type::UINT64:
            return static_cast<double>(value.get_uint64().value_unsafe());
        case element_type::DOUBLE:
            return value.get_double().value_unsafe();
        default:
            wrongType(key, "a number", value);
    }
}

bool asBool(element value, std::string_view key) {
    if (value.type() != element_type::BOOL) wrongType(key, "a boolean", value);
    return value.get_bool().value_unsafe();
}

simdjson::dom::array asArray(element value, std::string_view key) {
    if (value.type() != element_type::ARRAY) wrongType(key, "a list", value);
    return value.get_array().value_unsafe();
}

std::vector<std::string> asStringList(element value, std::string_view key) {
    std::vector<std::string> out;
    for (element item : asArray(value, key)) out.push_back(asString(item, key));
    return out;
}

}  // namespace

JsonObject JsonObject::from(element value, std::string_view what) {
    if (value.type() != element_type::OBJECT) wrongType(what, "an object", value);
    return JsonObject(value.get_object().value_unsafe());
}

std::optional<element> JsonObject::lookup(std::string_view key) const {
    element value;
    if (object_.at_key(key).get(value) != simdjson::SUCCESS) return std::nullopt;
    if (value.type() == element_type::NULL_VALUE) return std::nullopt;
    return value;
}

element JsonObject::required(std::string_view key) const {
    auto value = lookup(key);
    if (!value) throw JsonTypeError("Missing required key \"" + std::string(key) + "\"");
    return *value;
}

bool JsonObject::has(std::string_view key) const {
    return lookup(key).has_value();
}

std::string JsonObject::requireString(std::string_view key) const {
    return asString(required(key), key);
}

std::optional<std::string> JsonObject::optString(std::string_view key) const {
    auto value = lookup(key);
    if (!value) return std::nullopt;
    return asString(*value, key);
}

std::int64_t JsonObject::requireInt(std::string_view key) const {
    return asInt(required(key), key);
}

std::optional<std::int64_t> JsonObject::optInt(std::string_view key) const {
    auto value = lookup(key);
    if (!value) return std::nullopt;
    return asInt(*value, key);
}

double JsonObject::requireReal(std::string_view key) const {
    return asReal(required(key), key);
}

std::optional<double> JsonObject::optReal(std::string_view key) const {
    auto value = lookup(key);
    if (!value) return std::nullopt;
    return asReal(*value, key);
}

bool JsonObject::requireBool(std::string_view key) const {
    return asBool(required(key), key);
}

std::optional<bool> JsonObject::optBool(std::string_view key) const {
    auto value = lookup(key);
    if (!value) return std::nullopt;
    return asBool(*value, key);
}

JsonObject JsonObject::requireObject(std::string_view key) const {
    return from(required(key), key);
}

std::optional<JsonObject> JsonObject::optObject(std::string_view key) const {
    auto value = lookup(key);
    if (!value) return std::nullopt;
    return from(*value, key);
}

simdjson::dom::array JsonObject::requireArray(std::string_view key) const {
    return asArray(required(key), key);
}

std::optional<simdjson::dom::array> JsonObject::optArray(std::string_view key) const {
    auto value = lookup(key);
    if (!value) return std::nullopt;
    return asArray(*value, key);
}

std::vector<std::string> JsonObject::requireStringList(std::string_view key) const {
    return asStringList(required(key), key);
}

std::optional<std::vector<std::string>> JsonObject::optStringList(std::string_view key) const {
    auto value = lookup(key);
    if (!value) return std::nullopt;
    return asStringList(*value, key);
}

std::string JsonObject::requireRawObject(std::string_view key) const {
    const element value = required(key);
    from(value, key);
    return toJsonText(value);
}

std::optional<std::string> JsonObject::optRawObject(std::string_view key) const {
    auto value = lookup(key);
    if (!value) return std::nullopt;
    from(*value, key);
    return toJsonText(*value);
}

std::string toJsonText(element value) {
    return simdjson::minify(value);
}

namespace detail {
namespace {
thread_local simdjson::dom::parser* tlsParser = nullptr;
thread_local int tlsDepth = 0;
}  // namespace

ParserLease::ParserLease() {
    if (tlsDepth++ == 0) {
        static thread_local simdjson::dom::parser shared;
        tlsParser = &shared;
        parser_ = tlsParser;
    } else {
        own_ = std::make_unique<simdjson::dom::parser>();
        parser_ = own_.get();
    }
}

ParserLease::~ParserLease() {
    --tlsDepth;
}

element ParserLease::parse(std::string_view text) {
    element root;
    // parse() copies into its own padded buffer; the caller's text can go.
    auto error = parser_->parse(text.data(), text.size()).get(root);
    if (error != simdjson::SUCCESS) {
        throw FormatError(std::string("Invalid JSON: ") + simdjson::error_message(error));
    }
    return root;
}
}  // namespace detail

struct JsonWriter::Impl {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer{buffer};
    std::string_view lastKey;
};

JsonWriter::JsonWriter() : d_(std::make_unique<Impl>()) {}
JsonWriter::~JsonWriter() = default;

void JsonWriter::beginObject() {
    d_->writer.StartObject();
}
void JsonWriter::endObject() {
    d_->writer.EndObject();
}
void JsonWriter::beginArray() {
    d_->writer.StartArray();
}
void JsonWriter::endArray() {
    d_->writer.EndArray();
}

void JsonWriter::key(std::string_view name) {
    d_->lastKey = name;
    d_->writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
}

void JsonWriter::stringValue(std::string_view value) {
    d_->writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

void JsonWriter::intValue(std::int64_t value) {
    d_->writer.Int64(value);
}

void JsonWriter::realValue(double value) {
    // JSON has no NaN or infinity; sending null or 0 would silently change
    // what the user set, so refuse.
    if (!std::isfinite(value)) {
        throw std::invalid_argument("Cannot encode a non-finite number for \"" + std::string(d_->lastKey) +
                                    "\"");
    }
    d_->writer.Double(value);
}

void JsonWriter::boolValue(bool value) {
    d_->writer.Bool(value);
}

void JsonWriter::rawValue(std::string_view json) {
    d_->writer.RawValue(json.data(), json.size(), rapidjson::kObjectType);
}

void JsonWriter::str(std::string_view name, std::string_view value) {
    key(name);
    stringValue(value);
}

void JsonWriter::optStr(std::string_view name, const std::optional<std::string>& value) {
    if (value) str(name, *value);
}

void JsonWriter::integer(std::string_view name, std::int64_t value) {
    key(name);
    intValue(value);
}

void JsonWriter::optInteger(std::string_view name, const std::optional<std::int64_t>& value) {
    if (value) integer(name, *value);
}

void JsonWriter::real(std::string_view name, double value) {
    key(name);
    realValue(value);
}

void JsonWriter::optReal(std::string_view name, const std::optional<double>& value) {
    if (value) real(name, *value);
}

void JsonWriter::flag(std::string_view name, bool value) {
    key(name);
    boolValue(value);
}

void JsonWriter::optFlag(std::string_view name, const std::optional<bool>& value) {
    if (value) flag(name, *value);
}

void JsonWriter::trueFlag(std::string_view name, bool value) {
    if (value) flag(name, true);
}

void JsonWriter::raw(std::string_view name, std::string_view json) {
    key(name);
    rawValue(json);
}

void JsonWriter::optRaw(std::string_view name, const std::optional<std::string>& json) {
    if (json) raw(name, *json);
}

void JsonWriter::stringList(std::string_view name, const std::vector<std::string>& values) {
    key(name);
    beginArray();
    for (const auto& value : values) stringValue(value);
    endArray();
}

void JsonWriter::optStringList(std::string_view name, const std::optional<std::vector<std::string>>& values) {
    if (values) stringList(name, *values);
}

std::string JsonWriter::take() {
    return std::string(d_->buffer.GetString(), d_->buffer.GetSize());
}

}  // namespace korvanta::protocol
