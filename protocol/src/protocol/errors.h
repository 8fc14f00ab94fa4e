#pragma once

#include <stdexcept>
#include <string>

namespace korvanta {

// An error whose text was written for the user and can be shown unchanged.
// Layers above the protocol (sign-in, for one) derive from it so the error
// wording can pass their message through instead of a generic sentence.
class UserFacingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace protocol {

// Every decoding failure of a frame or a reply. The whole message is
// rejected; nothing is half-built.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A required key missing or null, or any key of the wrong JSON type
// (including a whole number written with a fraction or an exponent).
class JsonTypeError : public DecodeError {
public:
    using DecodeError::DecodeError;
};

// Text that is not JSON, or a "type", "source" or "kind" outside the known set.
class FormatError : public DecodeError {
public:
    using DecodeError::DecodeError;
};

// An enumeration member name outside the known set ("No element").
class StateError : public DecodeError {
public:
    using DecodeError::DecodeError;
};

}  // namespace protocol
}  // namespace korvanta
