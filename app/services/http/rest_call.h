#pragma once

// The one shape of a REST call: build the request from the client's context,
// send it, check the reply, decode it. Everything is taken by value, so a
// call in flight keeps the base and credentials it started with even when
// the client that began it is replaced or gone.

#include "services/http/rest_conventions.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace korvanta {

// What one call sends. A body makes it a JSON request (content type, then the
// authentication header); a form makes it multipart; with neither only the
// authentication header travels.
struct RestCall {
    QByteArray method;
    QString path;  // already encoded: ids go in through pathSegment
    QueryList query{};
    std::optional<QByteArray> body{};
    std::optional<NetMultipart> form{};
};

inline RestCall authCall(QByteArray method, QString path, QueryList query = {}) {
    return {std::move(method), std::move(path), std::move(query)};
}

inline RestCall jsonCall(QByteArray method, QString path, const std::string& json, QueryList query = {}) {
    return {std::move(method), std::move(path), std::move(query), QByteArray::fromStdString(json)};
}

NetRequest restRequest(const RestContext& context, const RestCall& call);

// Looks at a reply before it is decoded: throws to refuse it, returns to let
// it through. Typed refusals (a 409 with a known code) go first, then the
// client's general check.
using ReplyCheck = std::function<void(const NetReply&)>;

// 200–299, else "<label> failed (<status>): <message or body>".
ReplyCheck successRange(std::string label);
// Exactly `expected`, else ApiException(label, status, body).
ReplyCheck exactStatus(std::string label, int expected = 200);
// `first` (the typed refusals), then `then`.
ReplyCheck checkBoth(ReplyCheck first, ReplyCheck then);

namespace detail {
struct IgnoreBody {
    void operator()(const NetReply&) const {}
};
}  // namespace detail

// Sends `call` with `context`'s credentials, lets `check` refuse the reply,
// and completes with `decode(reply)`. Without a decoder the body is not read.
// Decoders run after the await: they must hold no reference to the caller.
template <class Decode = detail::IgnoreBody>
QCoro::Task<std::invoke_result_t<Decode&, const NetReply&>> sendRestCall(RestContext context, RestCall call,
                                                                         ReplyCheck check,
                                                                         Decode decode = {}) {
    NetRequest request = restRequest(context, call);
    const NetReply reply = co_await sendRest(context, std::move(request));
    check(reply);
    if constexpr (std::is_void_v<std::invoke_result_t<Decode&, const NetReply&>>) {
        decode(reply);
    } else {
        co_return decode(reply);
    }
}

}  // namespace korvanta
