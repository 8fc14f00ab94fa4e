#include "services/api/heats_api.h"

#include "protocol/json_decode.h"
#include "services/http/rest_json.h"

namespace korvanta {

namespace {

using protocol::HeatTemplate;
using protocol::JsonObject;

using rest_json::s;
using rest_json::truncated;

QString heatPath(const QString& id, const QString& rest = {}) {
    return QStringLiteral("/api/heats/") + pathSegment(id) + rest;
}

QString refPath(const QString& heatId, const QString& refId) {
    return heatPath(heatId, QStringLiteral("/rounds/") + pathSegment(refId));
}

HeatSlotWarning decodeWarning(const JsonObject& o) {
    o.requireString("refId");
    return {o.requireString("roundName"), truncated(o.requireReal("slotIndex")), o.requireString("slotLabel"),
            o.requireString("reason")};
}

std::vector<HeatSlotWarning> decodeWarnings(const JsonObject& o) {
    std::vector<HeatSlotWarning> out;
    if (auto list = o.optArray("warnings")) {
        for (simdjson::dom::element element : *list)
            out.push_back(decodeWarning(JsonObject::from(element, "warnings")));
    }
    return out;
}

HeatTemplate decodeHeat(const NetReply& reply) {
    return protocol::parseJsonObject(reply.text(), HeatTemplate::fromJson);
}

}  // namespace

std::string HeatSlotWarning::describe() const {
    const std::string subject =
        roundName + " · " + (slotLabel.empty() ? "Slot " + std::to_string(slotIndex + 1) : slotLabel);
    if (reason == "empty_folder") return "No tracks in folder for " + subject;
    if (reason == "empty_playlist") return "No tracks in playlist for " + subject;
    if (reason == "missing_track") return "Track missing for " + subject;
    return "Couldn't resolve " + subject;
}

QCoro::Task<HeatTemplate> HeatsApi::createHeat(QString name) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, jsonRequest(context, "POST", restUrl(context.base, QStringLiteral("/api/heats")),
                             oneTextBody("name", name)));
    checkSuccessRange("POST /api/heats", reply);
    co_return decodeHeat(reply);
}

QCoro::Task<HeatTemplate> HeatsApi::renameHeat(QString heatId, QString name) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context,
        jsonRequest(context, "PATCH", restUrl(context.base, heatPath(heatId)), oneTextBody("name", name)));
    checkSuccessRange("PATCH /api/heats/" + s(heatId), reply);
    co_return decodeHeat(reply);
}

QCoro::Task<> HeatsApi::deleteHeat(QString heatId) const {
    const RestContext context = context_;
    const auto reply =
        co_await sendRest(context, authRequest(context, "DELETE", restUrl(context.base, heatPath(heatId))));
    checkSuccessRange("DELETE /api/heats/" + s(heatId), reply);
}

QCoro::Task<HeatTemplate> HeatsApi::addRound(QString heatId, QString roundTemplateId) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context,
        jsonRequest(context, "POST", restUrl(context.base, heatPath(heatId, QStringLiteral("/rounds"))),
                    oneTextBody("roundTemplateId", roundTemplateId)));
    checkSuccessRange("POST /api/heats/" + s(heatId) + "/rounds", reply);
    co_return decodeHeat(reply);
}

QCoro::Task<HeatTemplate> HeatsApi::reorderRound(QString heatId, QString refId, double position) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context,
        jsonRequest(context, "PATCH", restUrl(context.base, refPath(heatId, refId)), positionBody(position)));
    checkSuccessRange("PATCH heat round ref", reply);
    co_return decodeHeat(reply);
}

QCoro::Task<HeatTemplate> HeatsApi::removeRound(QString heatId, QString refId) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, authRequest(context, "DELETE", restUrl(context.base, refPath(heatId, refId))));
    checkSuccessRange("DELETE heat round ref", reply);
    co_return decodeHeat(reply);
}

QCoro::Task<HeatTemplate> HeatsApi::updateRefSettings(QString heatId, QString refId,
                                                      BreakSettingsPatch patch) const {
    protocol::JsonWriter w;
    w.beginObject();
    patch.write(w);
    w.endObject();
    const std::string body = w.take();
    if (body == "{}") {
        throw std::invalid_argument(
            "updateRefSettings called with nothing to patch — pass at least one field.");
    }
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, jsonRequest(context, "PATCH", restUrl(context.base, refPath(heatId, refId)), body));
    checkSuccessRange("PATCH heat ref settings", reply);
    co_return decodeHeat(reply);
}

QCoro::Task<HeatMaterializeResult> HeatsApi::playInRoom(QString heatId, QString roomId) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context,
        jsonRequest(context, "POST", restUrl(context.base, heatPath(heatId, QStringLiteral("/play"))),
                    oneTextBody("roomId", roomId)));
    if (reply.status == 409 && conflictCode(reply.body) == std::optional<std::string>("nothing_to_play")) {
        std::optional<std::vector<HeatSlotWarning>> warnings;
        try {
            warnings = protocol::parseJsonObject(reply.text(), decodeWarnings);
        } catch (const std::exception&) {
            // An unreadable warning list falls through to the generic failure.
        }
        if (warnings) throw HeatEmptyException(std::move(*warnings));
    }
    checkSuccessRange("POST /api/heats/" + s(heatId) + "/play", reply);
    co_return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
        if (json.has("heatInstanceId")) {
            json.requireString("heatInstanceId");
        } else {
            json.requireString("roundInstanceId");
        }
        return HeatMaterializeResult{truncated(json.requireReal("appended")), decodeWarnings(json)};
    });
}

}  // namespace korvanta
