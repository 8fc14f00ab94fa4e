#pragma once

// Failures of REST calls that the error wording recognises by type. They live
// beside the protocol so the wording can read their fields without the
// protocol library depending on the network layer.

#include <stdexcept>
#include <string>

namespace korvanta {

// A REST reply with an unexpected status. The body is the raw reply text.
class ApiException : public std::runtime_error {
public:
    ApiException(std::string label, int status, std::string body)
        : std::runtime_error(label + " failed: " + std::to_string(status) + " — " + body),
          label(std::move(label)),
          status(status),
          body(std::move(body)) {}

    std::string label;
    int status;
    std::string body;
};

class SharedLibraryNoAccessException : public std::runtime_error {
public:
    SharedLibraryNoAccessException()
        : std::runtime_error("SharedLibraryNoAccessException: owner has not shared their library here.") {}
};

class ImportRejectedException : public std::runtime_error {
public:
    explicit ImportRejectedException(std::string message = "Import rejected.")
        : std::runtime_error(message), message(std::move(message)) {}

    std::string message;
};

class PlatformNotConfiguredException : public std::runtime_error {
public:
    PlatformNotConfiguredException(std::string platform, std::string message)
        : std::runtime_error(platform + " not configured: " + message),
          platform(std::move(platform)),
          message(std::move(message)) {}

    std::string platform;
    std::string message;
};

class UnlinkedPlatformException : public std::runtime_error {
public:
    UnlinkedPlatformException(std::string platform, std::string message)
        : std::runtime_error(platform + " not linked: " + message),
          platform(std::move(platform)),
          message(std::move(message)) {}

    std::string platform;
    std::string message;
};

}  // namespace korvanta
