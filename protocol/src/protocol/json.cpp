#include "protocol/json.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <stdexcept>

namespace korvanta::protocol {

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
