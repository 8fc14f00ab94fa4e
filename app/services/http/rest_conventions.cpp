#include "services/http/rest_conventions.h"

#include "services/http/lenient_json.h"

namespace korvanta {

RestCallException::RestCallException(std::string label_, int status_, std::string detail, std::string body_)
    : ApiException(label_, status_, std::move(body_)),
      message(label_ + " failed (" + std::to_string(status_) + "): " + detail),
      text_("Exception: " + message) {}

QString wsUrlToHttpBase(const QString& wsUrl) {
    const QUrl url(wsUrl);
    QString base = url.scheme() == QLatin1String("wss") ? QStringLiteral("https") : QStringLiteral("http");
    QString host = url.host(QUrl::FullyEncoded);
    // An IPv6 literal keeps its brackets, or the port could not be told apart.
    if (host.contains(QLatin1Char(':'))) host = QLatin1Char('[') + host + QLatin1Char(']');
    base += QStringLiteral("://") + host;
    if (url.port() != -1) base += QLatin1Char(':') + QString::number(url.port());
    return base;
}

HeaderList authHeaders(const RestContext& context) {
    if (!context.bearerToken) return {{"X-Dev-User-Id", context.userId.toUtf8()}};
    return {{"Authorization", "Bearer " + context.bearerToken->toUtf8()}};
}

HeaderList jsonHeaders(const RestContext& context) {
    HeaderList headers{{"Content-Type", "application/json; charset=utf-8"}};
    headers += authHeaders(context);
    return headers;
}

QString pathSegment(const QString& id) {
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QUrl restUrl(const QString& base, const QString& path, const QueryList& query) {
    QByteArray encoded = base.toUtf8() + path.toUtf8();
    for (qsizetype i = 0; i < query.size(); ++i) {
        encoded += (i == 0 ? '?' : '&');
        encoded += QUrl::toPercentEncoding(query[i].first) + '=' + QUrl::toPercentEncoding(query[i].second);
    }
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

NetRequest authRequest(const RestContext& context, QByteArray method, const QUrl& url) {
    NetRequest request;
    request.method = std::move(method);
    request.url = url;
    request.headers = authHeaders(context);
    return request;
}

NetRequest jsonRequest(const RestContext& context, QByteArray method, const QUrl& url,
                       const std::string& json) {
    NetRequest request;
    request.method = std::move(method);
    request.url = url;
    request.headers = jsonHeaders(context);
    request.body = QByteArray::fromStdString(json);
    return request;
}

QCoro::Task<NetReply> sendRest(RestContext context, NetRequest request) {
    if (!context.transport) throw NetworkError("No connection to the server.");
    co_return co_await context.transport->send(std::move(request));
}

bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

void checkExactStatus(const std::string& label, const NetReply& reply, int expected) {
    if (reply.status != expected) throw ApiException(label, reply.status, reply.text());
}

void checkSuccessRange(const std::string& label, const NetReply& reply) {
    if (isSuccess(reply.status)) return;
    throw RestCallException(label, reply.status, textMessage(reply.body).value_or(reply.text()),
                            reply.text());
}

std::optional<std::string> textMessage(const QByteArray& body) {
    return readLenient(body).string("message");
}

}  // namespace korvanta
