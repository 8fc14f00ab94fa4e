#include "services/api/account_api.h"

#include "core/logging.h"
#include "protocol/json.h"
#include "services/http/rest_call.h"

#include <QDebug>

namespace korvanta {

namespace {

ReplyCheck check(std::string label) {
    return [label = std::move(label)](const NetReply& reply) {
        if (isSuccess(reply.status)) return;
        const std::string message = textMessage(reply.body).value_or("HTTP " + std::to_string(reply.status));
        throw AccountApiException(label + " failed", reply.status, message, reply.text());
    };
}

// Nobody waits on the colour: a refusal is only logged.
void logColourRefusal(const NetReply& reply) {
    if (!isSuccess(reply.status)) {
        qCDebug(lcSession).noquote() << "[session] the server did not take the theme colour:" << reply.status;
    }
}

}  // namespace

QCoro::Task<QString> AccountApi::exportData() const {
    return sendRestCall(context_, authCall("GET", QStringLiteral("/api/account/export")),
                        check("Data export"),
                        [](const NetReply& reply) { return QString::fromUtf8(reply.body); });
}

QCoro::Task<> AccountApi::deleteAccount() const {
    return sendRestCall(context_, authCall("DELETE", QStringLiteral("/api/account")),
                        check("Account deletion"));
}

QCoro::Task<> AccountApi::signOutEverywhere() const {
    return sendRestCall(context_, authCall("POST", QStringLiteral("/api/auth/sign-out-all")),
                        check("Sign out everywhere"));
}

QCoro::Task<> AccountApi::setThemeColor(std::int64_t color) const {
    protocol::JsonWriter body;
    body.beginObject();
    body.integer("color", color);
    body.endObject();
    try {
        // The context is copied before the first suspension, while this
        // client is certainly alive.
        co_await sendRestCall(context_, jsonCall("PATCH", QStringLiteral("/api/profile/color"), body.take()),
                              logColourRefusal);
    } catch (const std::exception& error) {
        qCDebug(lcSession).noquote() << "[session] could not send the theme colour:" << error.what();
    }
}

}  // namespace korvanta
