#pragma once

#include "services/http/rest_conventions.h"

#include <cstdint>

namespace korvanta {

// A refused account action. It is a refusal like any other REST call's, so
// the user's dialog words it by its status (the server's own words where
// they are plain); the message ("HTTP <status>" without one) is for the log.
class AccountApiException : public ApiException {
public:
    AccountApiException(std::string label, int status, std::string message, std::string body)
        : ApiException(std::move(label), status, std::move(body)), message(std::move(message)) {}
    const char* what() const noexcept override { return message.c_str(); }

    // ApiException's label is the operation's name followed by " failed".
    std::string message;
};

// Account actions of the profile sheet.
class AccountApi {
public:
    explicit AccountApi(RestContext context) : context_(std::move(context)) {}
    const RestContext& context() const { return context_; }

    // The user's data as one JSON document, unchanged.
    QCoro::Task<QString> exportData() const;
    QCoro::Task<> deleteAccount() const;
    QCoro::Task<> signOutEverywhere() const;
    // PATCH /api/profile/color with {"color": ARGB}. The answer is not
    // checked: the pick is cosmetic and the next welcome carries the
    // server's view; a failure is only logged.
    QCoro::Task<> setThemeColor(std::int64_t color) const;

private:
    RestContext context_;
};

}  // namespace korvanta
