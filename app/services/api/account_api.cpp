#include "services/api/account_api.h"

#include "protocol/json.h"

#include <QDebug>

namespace korvanta {

namespace {

void check(const std::string& label, const NetReply& reply) {
    if (isSuccess(reply.status)) return;
    // Without a message from the server the sentence still says what failed:
    // a bare "HTTP 500" in the profile sheet's dialog tells a person nothing.
    const std::string failed = label + " failed";
    const std::string message =
        textMessage(reply.body).value_or(failed + " (" + std::to_string(reply.status) + ")");
    throw AccountApiException(failed, reply.status, message);
}

}  // namespace

QCoro::Task<QString> AccountApi::exportData() const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, authRequest(context, "GET", restUrl(context.base, QStringLiteral("/api/account/export"))));
    check("Data export", reply);
    co_return QString::fromUtf8(reply.body);
}

QCoro::Task<> AccountApi::deleteAccount() const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, authRequest(context, "DELETE", restUrl(context.base, QStringLiteral("/api/account"))));
    check("Account deletion", reply);
}

QCoro::Task<> AccountApi::signOutEverywhere() const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context,
        authRequest(context, "POST", restUrl(context.base, QStringLiteral("/api/auth/sign-out-all"))));
    check("Sign out everywhere", reply);
}

QCoro::Task<> AccountApi::setThemeColor(std::int64_t color) const {
    const RestContext context = context_;
    protocol::JsonWriter body;
    body.beginObject();
    body.integer("color", color);
    body.endObject();
    try {
        const auto reply = co_await sendRest(
            context, jsonRequest(context, "PATCH", restUrl(context.base, QStringLiteral("/api/profile/color")),
                                 body.take()));
        if (!isSuccess(reply.status)) {
            qDebug().noquote() << "[session] the server did not take the theme colour:" << reply.status;
        }
    } catch (const std::exception& error) {
        qDebug().noquote() << "[session] could not send the theme colour:" << error.what();
    }
}

}  // namespace korvanta
