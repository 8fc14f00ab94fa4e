#include "protocol/json_decode.h"

#include <algorithm>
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

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit that the escape at `at` (a backslash, "u", four hex digits)
// stands for, or -1.
int escapedUnit(std::string_view text, std::size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
    int unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const int digit = hexValue(text[i]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// Length of the well-formed UTF-8 sequence starting at `at`, or 0.
std::size_t utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = at + 2; i < at + length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
    }
    return length;
}

// The text with every piece the parser refuses inside a string (half of a
// surrogate pair escaped on its own, bytes that are not UTF-8) read as the
// replacement character. Servers pass on what their users typed, and one such
// name must not hide the whole room or library it stands in.
std::string withBrokenTextReplaced(std::string_view text) {
    static constexpr std::string_view kEscapedReplacement = "\\ufffd";
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\\') {
            const int unit = escapedUnit(text, i);
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                const int next = escapedUnit(text, i + 6);
                if (next >= 0xDC00 && next <= 0xDFFF) {
                    out.append(text.substr(i, 12));
                    i += 12;
                } else {
                    out.append(kEscapedReplacement);
                    i += 6;
                }
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                out.append(kEscapedReplacement);
                i += 6;
            } else {
                const std::size_t length = std::min<std::size_t>(2, text.size() - i);
                out.append(text.substr(i, length));
                i += length;
            }
        } else if (byte < 0x80) {
            out.push_back(text[i++]);
        } else if (const std::size_t length = utf8Length(text, i)) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out.append(kReplacement);
            ++i;
        }
    }
    return out;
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
    if (error == simdjson::STRING_ERROR || error == simdjson::UTF8_ERROR) {
        const std::string mended = withBrokenTextReplaced(text);
        if (parser_->parse(mended.data(), mended.size()).get(root) == simdjson::SUCCESS) return root;
    }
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
