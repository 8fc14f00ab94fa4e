#include "protocol/json_decode.h"

#include <cstring>
#include <new>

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

simdjson::dom::array asArray(element value, std::string_view key) {
    if (value.type() != element_type::ARRAY) detail::throwWrongType(key, "a list", value);
    return value.get_array().value_unsafe();
}

std::vector<std::string> asStringList(element value, std::string_view key) {
    const simdjson::dom::array array = asArray(value, key);
    std::vector<std::string> out;
    out.reserve(array.size());
    for (element item : array) out.emplace_back(detail::asStringView(item, key));
    return out;
}

bool sameKey(const char* a, std::uint32_t length, std::string_view b) {
    return length == b.size() && std::memcmp(a, b.data(), length) == 0;
}

}  // namespace

namespace detail {

void throwWrongType(std::string_view key, std::string_view expected, element value) {
    throw JsonTypeError("Expected " + std::string(expected) + " for \"" + std::string(key) + "\", got " +
                        std::string(typeName(value.type())));
}

void throwMissingKey(std::string_view key) {
    throw JsonTypeError("Missing required key \"" + std::string(key) + "\"");
}

void throwIntegerOutOfRange(std::string_view key) {
    throw JsonTypeError("Integer out of range for \"" + std::string(key) + "\"");
}

}  // namespace detail

void JsonObject::buildIndex() const {
    const std::size_t size = object_.size();
    Field* out;
    if (size <= kInlineFields) {
        out = reinterpret_cast<Field*>(inline_);
    } else {
        spill_ = std::make_unique<Field[]>(size);
        out = spill_.get();
    }
    std::uint32_t count = 0;
    std::uint64_t summary = 0;
    bool duplicates = false;
    for (auto it = object_.begin(), end = object_.end(); it != end; ++it) {
        const char* key = it.key_c_str();
        const std::uint32_t length = static_cast<std::uint32_t>(it.key_length());
        const std::uint32_t hash = keyHash({key, length});
        const std::uint64_t bit = summaryBit(hash);
        if ((summary & bit) != 0 && !duplicates) {
            for (std::uint32_t i = 0; i < count; ++i) {
                if (out[i].hash == hash && sameKey(out[i].key, out[i].length, {key, length})) {
                    duplicates = true;
                    break;
                }
            }
        }
        summary |= bit;
        new (&out[count]) Field{key, length, hash, it.value()};
        ++count;
    }
    fields_ = std::launder(out);
    count_ = count;
    cursor_ = duplicates ? kNoCursor : 0;
    summary_ = summary;
}

const JsonObject::Field* JsonObject::search(std::string_view key, std::uint32_t hash) const {
    const auto matches = [&](const Field& field) {
        return field.hash == hash && sameKey(field.key, field.length, key);
    };
    const Field* found = nullptr;
    if (cursor_ == kNoCursor) {
        for (std::uint32_t i = 0; i < count_ && !found; ++i) {
            if (matches(fields_[i])) found = &fields_[i];
        }
    } else {
        // Keys come in wire order, so look ahead first, then wrap around.
        for (std::uint32_t i = cursor_; i < count_ && !found; ++i) {
            if (matches(fields_[i])) found = &fields_[i];
        }
        for (std::uint32_t i = 0; i < cursor_ && !found; ++i) {
            if (matches(fields_[i])) found = &fields_[i];
        }
        if (found) cursor_ = static_cast<std::uint32_t>(found - fields_) + 1;
    }
    if (!found || found->value.is_null()) return nullptr;
    return found;
}

std::vector<std::string> JsonObject::requireStringList(std::string_view key) const {
    return asStringList(required(key), key);
}

std::optional<std::vector<std::string>> JsonObject::optStringList(std::string_view key) const {
    const Field* field = lookup(key);
    if (!field) return std::nullopt;
    return asStringList(field->value, key);
}

std::string JsonObject::requireRawObject(std::string_view key) const {
    const element value = required(key);
    from(value, key);
    return toJsonText(value);
}

std::optional<std::string> JsonObject::optRawObject(std::string_view key) const {
    const Field* field = lookup(key);
    if (!field) return std::nullopt;
    from(field->value, key);
    return toJsonText(field->value);
}

std::string toJsonText(element value) {
    return simdjson::minify(value);
}

std::string tagText(const JsonObject& o, std::string_view key) {
    const auto value = o.find(key);
    if (!value) return "null";
    if (value->is_string()) return std::string(value->get_string().value_unsafe());
    return toJsonText(*value);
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

void visitJsonObject(std::string_view text, void (*visit)(const JsonObject&, void*), void* context) {
    ParserLease lease;
    const JsonObject root = JsonObject::from(lease.parse(text), "message");
    visit(root, context);
}
}  // namespace detail

}  // namespace korvanta::protocol
