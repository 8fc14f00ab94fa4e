#pragma once

#include <QByteArray>
#include <QCborMap>
#include <QCborValue>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <functional>
#include <optional>
#include <vector>

namespace korvanta::testing {

struct HttpRequest {
    QString method;  // upper case: "GET", "POST", …
    QString path;    // decoded path, without the query
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QHash<QString, QString> params;  // path parameters of the matched route

    // Header value by case-insensitive name; empty when absent.
    QByteArray header(const QByteArray& name) const;
    // The body as a JSON object; empty when it is not one.
    QJsonObject jsonBody() const;
};

struct HttpReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;

    // Body written by the server's own writer (integers stay integers,
    // reals keep their fraction).
    static HttpReply json(int status, const QCborValue& body);
    static HttpReply raw(int status, const QByteArray& body, const QByteArray& contentType);
    // {"message": text}, the server's usual error body.
    static HttpReply message(int status, const QString& text);
};

// Where requests go: REST routes by method and path pattern, room-socket
// requests by their "type". Knows nothing of what the routes do, so a new
// group of endpoints only adds routes here.
class Router {
public:
    using HttpHandler = std::function<HttpReply(const HttpRequest&)>;
    // `connection` is the socket's index, in the order clients connected.
    using FrameHandler = std::function<void(int connection, const QCborMap& request)>;

    // Pattern segments ":name" bind one segment, a final "*name" the rest.
    // Later routes win over earlier ones for the same request.
    void route(const QString& method, const QString& pathPattern, HttpHandler handler);
    // The reply of the route matching `request` (its method and decoded path
    // `segments`), with the route's parameters bound into the request; nothing
    // when no route matches.
    std::optional<HttpReply> answer(HttpRequest& request, const QStringList& segments) const;

    // One handler per request type; a later one replaces an earlier one.
    void frame(const QString& type, FrameHandler handler);
    // Null when no route takes this type.
    const FrameHandler* frameHandler(const QString& type) const;

private:
    struct Route {
        QString method;
        QStringList segments;
        HttpHandler handler;
    };

    std::vector<Route> routes_;
    QHash<QString, FrameHandler> frames_;
};

}  // namespace korvanta::testing
