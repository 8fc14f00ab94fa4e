#pragma once

#include <exception>
#include <string>

namespace korvanta::protocol {

// One short sentence for the user about any caught error, for a snack
// message or an error line. REST failures are worded by status (letting a
// short plain server message through where it is more precise); errors
// written for the user (korvanta::UserFacingError) keep their own message;
// anything that looks like a stack trace, a request line or a program error
// becomes a generic sentence. Never throws and never returns empty text.
std::string humanizeError(const std::exception& error) noexcept;

// Same for an error caught as `catch (...)`; errors that are not
// std::exception (and a null pointer) get the generic sentence.
std::string humanizeError(const std::exception_ptr& error) noexcept;

namespace detail {
// Whether the text carries one of the markers of a program error.
bool looksTechnical(std::string_view text);
}  // namespace detail

}  // namespace korvanta::protocol
