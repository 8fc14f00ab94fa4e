#pragma once

#include <exception>
#include <string>
#include <string_view>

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

// The words for a failure to reach the server. A reason that names one of
// the connection failures (a failed host lookup, a refused, failed or timed
// out connection, an unreachable network) becomes "Could not reach
// Korvanta. Check your connection and try again."; any other reason is
// given back unchanged.
std::string userFacingConnectionError(std::string_view reason);

namespace detail {
// Whether the text carries one of the markers of a program error.
bool looksTechnical(std::string_view text);
}  // namespace detail

}  // namespace korvanta::protocol
