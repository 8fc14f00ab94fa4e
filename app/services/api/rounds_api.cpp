#include "services/api/rounds_api.h"

#include "protocol/json_decode.h"
#include "services/http/rest_json.h"

namespace korvanta {

namespace {

using protocol::JsonObject;
using protocol::RoundTemplate;

using rest_json::s;
using rest_json::truncated;

QString roundPath(const QString& id, const QString& rest = {}) {
    return QStringLiteral("/api/rounds/") + pathSegment(id) + rest;
}

RoundSlotWarning decodeWarning(const JsonObject& o) {
    o.requireString("slotId");
    return {o.requireString("label"), o.requireString("reason")};
}

std::vector<RoundSlotWarning> decodeWarnings(const JsonObject& o) {
    std::vector<RoundSlotWarning> out;
    if (auto list = o.optArray("warnings")) {
        for (simdjson::dom::element element : *list)
            out.push_back(decodeWarning(JsonObject::from(element, "warnings")));
    }
    return out;
}

RoundTemplate decodeRound(const NetReply& reply) {
    return protocol::parseJsonObject(reply.text(), RoundTemplate::fromJson);
}

}  // namespace

std::string RoundSlotWarning::describe() const {
    const std::string quoted = "\"" + label + "\"";
    if (reason == "empty_folder") return "No tracks in the folder for " + quoted;
    if (reason == "empty_playlist") return "No tracks in the playlist for " + quoted;
    if (reason == "missing_track") return "Track for " + quoted + " is missing";
    return "Couldn't resolve " + quoted;
}

RoundNotConfiguredException::RoundNotConfiguredException(std::vector<RoundSlotWarning> warnings_)
    : std::runtime_error("Round is not configured properly — " + std::to_string(warnings_.size()) +
                         " slot(s) unresolved."),
      warnings(std::move(warnings_)) {}

QCoro::Task<RoundTemplate> RoundsApi::createRound(QString name) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, jsonRequest(context, "POST", restUrl(context.base, QStringLiteral("/api/rounds")),
                             oneTextBody("name", name)));
    checkSuccessRange("POST /api/rounds", reply);
    co_return decodeRound(reply);
}

QCoro::Task<RoundTemplate> RoundsApi::updateRound(QString roundId, RoundPatch patch) const {
    protocol::JsonWriter w;
    w.beginObject();
    patchText(w, "name", patch.name);
    patchInt(w, "fadeStartAtMs", patch.fadeStartAtMs, patch.clearFadeStart);
    patch.BreakSettingsPatch::write(w);
    w.endObject();
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, jsonRequest(context, "PATCH", restUrl(context.base, roundPath(roundId)), w.take()));
    checkSuccessRange("PATCH /api/rounds/" + s(roundId), reply);
    co_return decodeRound(reply);
}

QCoro::Task<> RoundsApi::deleteRound(QString roundId) const {
    const RestContext context = context_;
    const auto reply =
        co_await sendRest(context, authRequest(context, "DELETE", restUrl(context.base, roundPath(roundId))));
    checkSuccessRange("DELETE /api/rounds/" + s(roundId), reply);
}

QCoro::Task<RoundTemplate> RoundsApi::addSlot(QString roundId, QString label,
                                              protocol::RoundSlotSource source,
                                              std::optional<double> targetBpm) const {
    protocol::JsonWriter w;
    w.beginObject();
    w.str("label", s(label));
    w.integer("breakAfterMs", 0);
    w.object("source", source);
    w.optReal("targetBpm", targetBpm);
    w.endObject();
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, jsonRequest(context, "POST",
                             restUrl(context.base, roundPath(roundId, QStringLiteral("/slots"))), w.take()));
    checkSuccessRange("POST /api/rounds/" + s(roundId) + "/slots", reply);
    co_return decodeRound(reply);
}

QCoro::Task<RoundTemplate> RoundsApi::updateSlot(QString roundId, QString slotId,
                                                 RoundSlotPatch patch) const {
    protocol::JsonWriter w;
    w.beginObject();
    patchText(w, "label", patch.label);
    patchInt(w, "durationMs", patch.durationMs, patch.clearDuration);
    w.optInteger("breakAfterMs", patch.breakAfterMs);
    w.optObject("source", patch.source);
    patchInt(w, "fadeDurationMs", patch.fadeDurationMs, patch.clearFadeDuration);
    patchReal(w, "targetBpm", patch.targetBpm, patch.clearTargetBpm);
    w.endObject();
    const RestContext context = context_;
    const QUrl url =
        restUrl(context.base, roundPath(roundId, QStringLiteral("/slots/") + pathSegment(slotId)));
    const auto reply = co_await sendRest(context, jsonRequest(context, "PATCH", url, w.take()));
    checkSuccessRange("PATCH slot", reply);
    co_return decodeRound(reply);
}

QCoro::Task<RoundTemplate> RoundsApi::removeSlot(QString roundId, QString slotId) const {
    const RestContext context = context_;
    const QUrl url =
        restUrl(context.base, roundPath(roundId, QStringLiteral("/slots/") + pathSegment(slotId)));
    const auto reply = co_await sendRest(context, authRequest(context, "DELETE", url));
    checkSuccessRange("DELETE slot", reply);
    co_return decodeRound(reply);
}

QCoro::Task<RoundMaterializeResult> RoundsApi::playInRoom(QString roundId, QString roomId) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context,
        jsonRequest(context, "POST", restUrl(context.base, roundPath(roundId, QStringLiteral("/play"))),
                    oneTextBody("roomId", roomId)));
    if (reply.status == 409) {
        const auto code = conflictCode(reply.body);
        if (code == std::optional<std::string>("round_not_configured") ||
            code == std::optional<std::string>("nothing_to_play")) {
            std::optional<std::vector<RoundSlotWarning>> warnings;
            try {
                warnings = protocol::parseJsonObject(reply.text(), decodeWarnings);
            } catch (const std::exception&) {
                // An unreadable warning list falls through to the generic failure.
            }
            if (warnings) throw RoundNotConfiguredException(std::move(*warnings));
        }
    }
    checkSuccessRange("POST /api/rounds/" + s(roundId) + "/play", reply);
    co_return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
        json.requireString("roundInstanceId");
        decodeWarnings(json);
        return RoundMaterializeResult{truncated(json.requireReal("appended"))};
    });
}

}  // namespace korvanta
