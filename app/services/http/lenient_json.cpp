#include "services/http/lenient_json.h"

#include "protocol/json_decode.h"

namespace korvanta {

namespace {

template <class F>
std::optional<std::string> lookup(const QByteArray& body, const char* key, F&& convert) {
    try {
        return protocol::parseJsonObject(
            std::string_view(body.constData(), body.size()),
            [&](const protocol::JsonObject& object) -> std::optional<std::string> {
                auto value = object.raw()[key];
                if (value.error() || value.is_null()) return std::nullopt;
                return convert(value.value());
            });
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

LenientObject readLenient(const QByteArray& body) {
    LenientObject out;
    out.body = body;
    try {
        protocol::parseJsonObject(std::string_view(body.constData(), body.size()),
                                  [](const protocol::JsonObject&) { return 0; });
        out.isObject = true;
    } catch (const std::exception&) {
        out.isObject = false;
    }
    return out;
}

std::optional<std::string> LenientObject::text(const char* key) const {
    if (!isObject) return std::nullopt;
    return lookup(body, key, [](simdjson::dom::element value) -> std::optional<std::string> {
        if (value.is_string()) return std::string(value.get_string().value());
        return protocol::toJsonText(value);
    });
}

std::optional<std::string> LenientObject::string(const char* key) const {
    if (!isObject) return std::nullopt;
    return lookup(body, key, [](simdjson::dom::element value) -> std::optional<std::string> {
        if (value.is_string()) return std::string(value.get_string().value());
        return std::nullopt;
    });
}

}  // namespace korvanta
