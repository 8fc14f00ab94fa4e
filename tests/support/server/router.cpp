#include "router.h"

#include "test_server_json.h"

#include <QJsonDocument>

namespace korvanta::testing {

QByteArray HttpRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

QJsonObject HttpRequest::jsonBody() const {
    return QJsonDocument::fromJson(body).object();
}

HttpReply HttpReply::json(int status, const QCborValue& body) {
    return HttpReply{status, json::write(body).toUtf8(), "application/json", {}};
}

HttpReply HttpReply::raw(int status, const QByteArray& body, const QByteArray& contentType) {
    return HttpReply{status, body, contentType, {}};
}

HttpReply HttpReply::message(int status, const QString& text) {
    QCborMap body;
    body.insert(QStringLiteral("message"), text);
    return json(status, body);
}

namespace {

std::optional<QHash<QString, QString>> matchRoute(const QStringList& pattern, const QStringList& path) {
    QHash<QString, QString> params;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString& segment = pattern[i];
        if (segment.startsWith(u'*')) {
            if (i >= path.size()) return std::nullopt;
            params.insert(segment.mid(1), path.mid(i).join(u'/'));
            return params;
        }
        if (i >= path.size()) return std::nullopt;
        if (segment.startsWith(u':')) {
            params.insert(segment.mid(1), path[i]);
        } else if (segment != path[i]) {
            return std::nullopt;
        }
    }
    if (pattern.size() != path.size()) return std::nullopt;
    return params;
}

}  // namespace

void Router::route(const QString& method, const QString& pathPattern, HttpHandler handler) {
    routes_.push_back(
        Route{method.toUpper(), pathPattern.split(u'/', Qt::SkipEmptyParts), std::move(handler)});
}

std::optional<HttpReply> Router::answer(HttpRequest& request, const QStringList& segments) const {
    for (auto route = routes_.rbegin(); route != routes_.rend(); ++route) {
        if (route->method != request.method) continue;
        if (auto params = matchRoute(route->segments, segments)) {
            request.params = *params;
            // A copy: the handler may add routes, which moves the list.
            const HttpHandler handler = route->handler;
            return handler(request);
        }
    }
    return std::nullopt;
}

void Router::frame(const QString& type, FrameHandler handler) {
    frames_.insert(type, std::move(handler));
}

const Router::FrameHandler* Router::frameHandler(const QString& type) const {
    const auto it = frames_.constFind(type);
    return it == frames_.constEnd() ? nullptr : &*it;
}

}  // namespace korvanta::testing
