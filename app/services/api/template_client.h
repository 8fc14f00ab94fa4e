#pragma once

// The one shape of the round, heat and social clients: templates under one
// collection path, each with child entries (slots, round references), changed
// by patch bodies and started in a room. Every changing call answers with the
// whole template. RoundsApi, HeatsApi and SocialsApi give it their own names.
//
// A kind says where its templates live and how one is decoded:
//   Template           the model type a changing call answers with
//   collection         "/api/rounds"
//   children           "slots"
//   removeChildLabel   the label of a failed child removal
//   decode(reply)      the template in a reply (kept out of the header)

#include "services/api/template_models.h"
#include "services/http/rest_call.h"
#include "services/http/rest_json.h"

#include <string>
#include <utility>

namespace korvanta {

template <class Kind>
class TemplateClient {
public:
    using Template = typename Kind::Template;

    explicit TemplateClient(RestContext context) : context_(std::move(context)) {}
    const RestContext& context() const { return context_; }

protected:
    // POST <collection> {"name"}
    QCoro::Task<Template> createTemplate(QString name) const {
        return answer(jsonCall("POST", collection(), oneTextBody("name", name)),
                      "POST " + collection().toStdString());
    }

    // PATCH <collection>/<id> with `body`
    QCoro::Task<Template> patchTemplate(QString id, std::string body) const {
        return answer(jsonCall("PATCH", itemPath(id), body), label("PATCH", id));
    }

    // DELETE <collection>/<id>; the reply body is not read.
    QCoro::Task<> deleteTemplate(QString id) const {
        return sendRestCall(context_, authCall("DELETE", itemPath(id)), successRange(label("DELETE", id)));
    }

    // POST <collection>/<id>/<children> with `body`
    QCoro::Task<Template> addChild(QString id, std::string body) const {
        const QString rest = QLatin1Char('/') + QLatin1String(Kind::children);
        return answer(jsonCall("POST", itemPath(id, rest), body), label("POST", id, rest));
    }

    // PATCH <collection>/<id>/<children>/<childId> with `body`
    QCoro::Task<Template> patchChild(QString id, QString childId, std::string body,
                                     std::string failureLabel) const {
        return answer(jsonCall("PATCH", childPath(id, childId), body), std::move(failureLabel));
    }

    // DELETE <collection>/<id>/<children>/<childId>
    QCoro::Task<Template> removeChild(QString id, QString childId) const {
        return answer(authCall("DELETE", childPath(id, childId)), Kind::removeChildLabel);
    }

    // POST <collection>/<id>/play {"roomId"}. `conflicts` turns the refusals
    // the kind knows into its own exceptions before the general check.
    template <class Decode>
    auto startInRoom(QString id, QString roomId, ReplyCheck conflicts, Decode decode) const {
        const QString rest = QStringLiteral("/play");
        return sendRestCall(context_, jsonCall("POST", itemPath(id, rest), oneTextBody("roomId", roomId)),
                            checkBoth(std::move(conflicts), successRange(label("POST", id, rest))),
                            std::move(decode));
    }

private:
    static QString collection() { return QString::fromLatin1(Kind::collection); }

    static QString itemPath(const QString& id, const QString& rest = {}) {
        return collection() + QLatin1Char('/') + pathSegment(id) + rest;
    }

    static QString childPath(const QString& id, const QString& childId) {
        return itemPath(
            id, QLatin1Char('/') + QLatin1String(Kind::children) + QLatin1Char('/') + pathSegment(childId));
    }

    // "<method> <collection>/<id><rest>", the id as given (not encoded).
    static std::string label(const char* method, const QString& id, const QString& rest = {}) {
        return std::string(method) + ' ' + Kind::collection + '/' + rest_json::s(id) + rest_json::s(rest);
    }

    QCoro::Task<Template> answer(RestCall call, std::string failureLabel) const {
        return sendRestCall(context_, std::move(call), successRange(std::move(failureLabel)), &Kind::decode);
    }

    RestContext context_;
};

}  // namespace korvanta
