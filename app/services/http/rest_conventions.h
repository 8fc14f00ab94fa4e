#pragma once

// What every REST client shares: the base derived from the server URL, the
// one authentication header, request building and the reply checks.

#include "protocol/api_errors.h"
#include "services/http/http_transport.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <string>

namespace korvanta {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;
using QueryList = QList<QPair<QString, QString>>;

// Where and as whom a client talks. Clients copy it; a call in flight keeps
// the context it started with even when the provider builds a new client.
struct RestContext {
    HttpTransport* transport = nullptr;  // outlives every client (owned by the container)
    QString base;                        // "https://host[:port]"
    QString userId;
    std::optional<QString> bearerToken;  // absent after a developer sign-in
};

// A refusal seen by the success-range check: "<label> failed (<status>): <detail>".
// It is an ApiException with the reply's body, so the one humanizeError
// turns it into a sentence like any other refusal.
class RestCallException : public ApiException {
public:
    RestCallException(std::string label, int status, std::string detail, std::string body = {});
    const char* what() const noexcept override { return text_.c_str(); }

    std::string message;

private:
    std::string text_;
};

// "wss" gives "https", anything else "http"; host and an explicit port are
// kept, path, query, fragment and user information dropped.
QString wsUrlToHttpBase(const QString& wsUrl);

// "Authorization: Bearer <token>", or "X-Dev-User-Id" when no token exists
// at all (an empty token still selects the bearer form).
HeaderList authHeaders(const RestContext& context);
// Content type first, then the authentication header.
HeaderList jsonHeaders(const RestContext& context);

// One path segment made from an id: ids are inserted as they are, but
// encoded so that no id can step into another path or add a query.
QString pathSegment(const QString& id);

// The base followed by an already-encoded path, with the query items in
// order (each key and value encoded).
QUrl restUrl(const QString& base, const QString& path, const QueryList& query = {});

NetRequest authRequest(const RestContext& context, QByteArray method, const QUrl& url);
NetRequest jsonRequest(const RestContext& context, QByteArray method, const QUrl& url,
                       const std::string& json);

// Sends through the context's transport.
QCoro::Task<NetReply> sendRest(RestContext context, NetRequest request);

// Exactly `expected`, else ApiException(label, status, raw body).
void checkExactStatus(const std::string& label, const NetReply& reply, int expected = 200);
// 200–299, else RestCallException with the reply's "message" or raw body.
void checkSuccessRange(const std::string& label, const NetReply& reply);
bool isSuccess(int status);

// The "message" of a reply that is a JSON object whose "message" is text;
// anything else (not JSON, not an object, another type) gives nothing.
std::optional<std::string> textMessage(const QByteArray& body);

}  // namespace korvanta
