#pragma once

#include "services/http/rest_conventions.h"

#include <cstdint>

namespace korvanta {

// A refused account action. The text is the message alone so that the
// server's own words reach the user's dialog.
class AccountApiException : public std::runtime_error {
public:
    AccountApiException(std::string label, int status, std::string message)
        : std::runtime_error(message), label(std::move(label)), status(status), message(std::move(message)) {}

    std::string label;  // the operation's name followed by " failed"
    int status;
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
