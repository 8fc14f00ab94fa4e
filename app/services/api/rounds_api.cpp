#include "services/api/rounds_api.h"

#include "core/embedded_name.h"
#include "protocol/json_decode.h"
#include "services/http/rest_json.h"
#include "ws/room_numbers.h"

namespace korvanta {

namespace {

using protocol::JsonObject;
using protocol::RoundTemplate;

using rest_json::s;

RoundSlotWarning decodeRoundWarning(const JsonObject& o) {
    o.requireString("slotId");
    return {o.requireString("label"), o.requireString("reason")};
}

std::vector<RoundSlotWarning> decodeRoundWarnings(const JsonObject& o) {
    std::vector<RoundSlotWarning> out;
    if (auto list = o.optArray("warnings")) {
        for (simdjson::dom::element element : *list)
            out.push_back(decodeRoundWarning(JsonObject::from(element, "warnings")));
    }
    return out;
}

// A 409 whose code says the round cannot be resolved carries the slots that
// failed; an unreadable warning list falls through to the generic failure.
void roundConflicts(const NetReply& reply) {
    if (reply.status != 409) return;
    const auto code = conflictCode(reply.body);
    if (code != std::optional<std::string>("round_not_configured") &&
        code != std::optional<std::string>("nothing_to_play")) {
        return;
    }
    std::optional<std::vector<RoundSlotWarning>> warnings;
    try {
        warnings = protocol::parseJsonObject(reply.text(), decodeRoundWarnings);
    } catch (const std::exception&) {
        return;
    }
    throw RoundNotConfiguredException(std::move(*warnings));
}

RoundMaterializeResult decodeRoundStart(const NetReply& reply) {
    return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
        json.requireString("roundInstanceId");
        decodeRoundWarnings(json);
        return RoundMaterializeResult{checkReplyNumber(ReplyNumber::count, json.requireReal("appended"))};
    });
}

}  // namespace

RoundTemplate RoundKind::decode(const NetReply& reply) {
    RoundTemplate decoded = protocol::parseJsonObject(reply.text(), RoundTemplate::fromJson);
    checkServerNumbers(decoded);
    return decoded;
}

std::string RoundSlotWarning::describe() const {
    const std::string quoted = "\"" + embeddedName(label).toStdString() + "\"";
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
    return createTemplate(std::move(name));
}

QCoro::Task<RoundTemplate> RoundsApi::updateRound(QString roundId, RoundPatch patch) const {
    protocol::JsonWriter w;
    w.beginObject();
    patchText(w, "name", patch.name);
    patchInt(w, "fadeStartAtMs", patch.fadeStartAtMs, patch.clearFadeStart);
    patch.BreakSettingsPatch::write(w);
    w.endObject();
    return patchTemplate(std::move(roundId), w.take());
}

QCoro::Task<> RoundsApi::deleteRound(QString roundId) const {
    return deleteTemplate(std::move(roundId));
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
    return addChild(std::move(roundId), w.take());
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
    return patchChild(std::move(roundId), std::move(slotId), w.take(), "PATCH slot");
}

QCoro::Task<RoundTemplate> RoundsApi::removeSlot(QString roundId, QString slotId) const {
    return removeChild(std::move(roundId), std::move(slotId));
}

QCoro::Task<RoundMaterializeResult> RoundsApi::playInRoom(QString roundId, QString roomId) const {
    return startInRoom(std::move(roundId), std::move(roomId), roundConflicts, decodeRoundStart);
}

}  // namespace korvanta
