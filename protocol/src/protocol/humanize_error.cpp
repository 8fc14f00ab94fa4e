#include "protocol/humanize_error.h"

#include "protocol/api_errors.h"
#include "protocol/errors.h"
#include "protocol/json_decode.h"
#include "protocol/trim.h"

#include <array>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <typeinfo>
#include <variant>

namespace korvanta::protocol {
namespace {

constexpr std::string_view kGeneric = "Something went wrong. Please try again.";

bool startsWithSpace(std::string_view text) {
    return !text.empty() && trimWhitespace(text).data() != text.data();
}

// The C++ counterparts of program errors: their what() is written for the
// developer ("vector::_M_range_check: __n ...", "Missing required key ..."),
// never for the user.
bool isProgramError(const std::exception& error) {
    return dynamic_cast<const std::logic_error*>(&error) || dynamic_cast<const std::bad_alloc*>(&error) ||
           dynamic_cast<const std::bad_cast*>(&error) || dynamic_cast<const std::bad_typeid*>(&error) ||
           dynamic_cast<const std::bad_exception*>(&error) ||
           dynamic_cast<const std::bad_function_call*>(&error) ||
           dynamic_cast<const std::bad_variant_access*>(&error) ||
           dynamic_cast<const std::bad_optional_access*>(&error) ||
           dynamic_cast<const std::bad_weak_ptr*>(&error) || dynamic_cast<const DecodeError*>(&error);
}

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// An HTTP method as a whole word followed by white space, as in a request line.
bool hasRequestLine(std::string_view text) {
    static constexpr std::array<std::string_view, 5> kMethods{"POST", "GET", "PUT", "PATCH", "DELETE"};
    for (std::string_view method : kMethods) {
        for (std::size_t pos = text.find(method); pos != std::string_view::npos;
             pos = text.find(method, pos + 1)) {
            if (pos > 0 && isWordChar(text[pos - 1])) continue;
            if (startsWithSpace(text.substr(pos + method.size()))) return true;
        }
    }
    return false;
}

// "#12 " as in a numbered stack frame.
bool hasStackFrameNumber(std::string_view text) {
    for (std::size_t pos = text.find('#'); pos != std::string_view::npos; pos = text.find('#', pos + 1)) {
        std::size_t end = pos + 1;
        while (end < text.size() && isDigit(text[end])) ++end;
        if (end > pos + 1 && startsWithSpace(text.substr(end))) return true;
    }
    return false;
}

std::optional<std::string> serverMessage(const std::string& body) {
    try {
        auto message = parseJsonObject(body, [](const JsonObject& reply) -> std::optional<std::string> {
            simdjson::dom::element value;
            if (reply.raw().at_key("message").get(value) != simdjson::SUCCESS) return std::nullopt;
            if (value.type() != simdjson::dom::element_type::STRING) return std::nullopt;
            return std::string(value.get_string().value_unsafe());
        });
        if (!message) return std::nullopt;
        const std::string_view trimmed = trimWhitespace(*message);
        const std::size_t length = codePointCount(trimmed);
        if (length < 1 || length > 200 || detail::looksTechnical(trimmed)) return std::nullopt;
        return std::string(trimmed);
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

std::string humanizeApi(const ApiException& error) {
    const auto orElse = [&](std::string_view fallback) {
        auto message = serverMessage(error.body);
        return message ? *message : std::string(fallback);
    };
    switch (error.status) {
        case 400:
            return orElse("That request couldn't be processed.");
        case 401:
            return "Your session expired — please sign in again.";
        case 403:
            return orElse("You don't have access to that.");
        case 404:
            return orElse("That couldn't be found.");
        case 409:
            return orElse("That conflicts with the current state.");
        case 413:
            return "That file is too large to upload.";
        case 422:
            return orElse("That can't be played here.");
        case 429:
            return "Too many requests — please wait a moment and try again.";
        default:
            if (error.status >= 500) return "Something went wrong on the server. Please try again.";
            return orElse(kGeneric);
    }
}

std::string humanize(const std::exception& error) {
    if (const auto* api = dynamic_cast<const ApiException*>(&error)) return humanizeApi(*api);
    if (dynamic_cast<const SharedLibraryNoAccessException*>(&error)) {
        return "The owner hasn't shared their library here.";
    }
    if (const auto* rejected = dynamic_cast<const ImportRejectedException*>(&error)) {
        if (!trimWhitespace(rejected->message).empty()) return rejected->message;
        return std::string(kGeneric);
    }
    if (const auto* missing = dynamic_cast<const PlatformNotConfiguredException*>(&error)) {
        return missing->platform + " isn't available on this server.";
    }
    if (const auto* unlinked = dynamic_cast<const UnlinkedPlatformException*>(&error)) {
        return unlinked->platform + " isn't linked yet — link it and try again.";
    }

    std::string_view text = error.what() ? std::string_view(error.what()) : std::string_view();
    // Texts written for the user are shown as they are, whatever words they use.
    if (dynamic_cast<const UserFacingError*>(&error)) {
        const std::string_view own = trimWhitespace(text);
        if (!own.empty()) return std::string(own);
    }
    if (isProgramError(error)) return std::string(kGeneric);
    constexpr std::string_view kPrefix = "Exception:";
    if (text.substr(0, kPrefix.size()) == kPrefix) {
        text.remove_prefix(kPrefix.size());
    }
    text = trimWhitespace(text);
    if (!text.empty() && !detail::looksTechnical(text)) return std::string(text);
    return std::string(kGeneric);
}

}  // namespace

namespace detail {
bool looksTechnical(std::string_view text) {
    static constexpr std::array<std::string_view, 5> kWords{"failed:", "statusCode", "Exception",
                                                            "null check", "<asynchronous"};
    if (hasRequestLine(text)) return true;
    for (std::string_view word : kWords) {
        if (text.find(word) != std::string_view::npos) return true;
    }
    return hasStackFrameNumber(text);
}
}  // namespace detail

std::string userFacingConnectionError(std::string_view reason) {
    static constexpr std::array<std::string_view, 6> kPhrases{
        "failed host lookup", "socketexception",    "network is unreachable",
        "connection failed",  "connection refused", "connection timed out"};
    std::string lower(reason);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (std::string_view phrase : kPhrases) {
        if (lower.find(phrase) != std::string::npos) {
            return "Could not reach Korvanta. Check your connection and try again.";
        }
    }
    return std::string(reason);
}

std::string humanizeError(const std::exception& error) noexcept {
    try {
        return humanize(error);
    } catch (...) {
        // Only an allocation failure gets here; the sentence is a literal.
        return std::string(kGeneric);
    }
}

std::string humanizeError(const std::exception_ptr& error) noexcept {
    if (!error) return std::string(kGeneric);
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return humanizeError(e);
    } catch (...) {
        return std::string(kGeneric);
    }
}

}  // namespace korvanta::protocol
