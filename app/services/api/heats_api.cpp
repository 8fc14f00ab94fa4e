#include "services/api/heats_api.h"

#include "core/embedded_name.h"
#include "protocol/json_decode.h"
#include "services/http/rest_json.h"
#include "ws/room_numbers.h"

namespace korvanta {

namespace {

using protocol::HeatTemplate;
using protocol::JsonObject;

using rest_json::s;

HeatSlotWarning decodeHeatWarning(const JsonObject& o) {
    o.requireString("refId");
    return {o.requireString("roundName"),
            checkReplyNumber(ReplyNumber::slotIndex, o.requireReal("slotIndex")),
            o.requireString("slotLabel"), o.requireString("reason")};
}

std::vector<HeatSlotWarning> decodeHeatWarnings(const JsonObject& o) {
    std::vector<HeatSlotWarning> out;
    if (auto list = o.optArray("warnings")) {
        for (simdjson::dom::element element : *list)
            out.push_back(decodeHeatWarning(JsonObject::from(element, "warnings")));
    }
    return out;
}

// Only "nothing_to_play" is the heat's own refusal; an unreadable warning
// list falls through to the generic failure.
void heatConflicts(const NetReply& reply) {
    if (reply.status != 409 || conflictCode(reply.body) != std::optional<std::string>("nothing_to_play"))
        return;
    std::optional<std::vector<HeatSlotWarning>> warnings;
    try {
        warnings = protocol::parseJsonObject(reply.text(), decodeHeatWarnings);
    } catch (const std::exception&) {
        return;
    }
    throw HeatEmptyException(std::move(*warnings));
}

HeatMaterializeResult decodeHeatStart(const NetReply& reply) {
    return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
        if (json.has("heatInstanceId")) {
            json.requireString("heatInstanceId");
        } else {
            json.requireString("roundInstanceId");
        }
        return HeatMaterializeResult{checkReplyNumber(ReplyNumber::count, json.requireReal("appended")),
                                     decodeHeatWarnings(json)};
    });
}

}  // namespace

HeatTemplate HeatKind::decode(const NetReply& reply) {
    HeatTemplate decoded = protocol::parseJsonObject(reply.text(), HeatTemplate::fromJson);
    checkServerNumbers(decoded);
    return decoded;
}

std::string HeatSlotWarning::describe() const {
    const std::string subject =
        embeddedName(roundName).toStdString() + " · " +
        (slotLabel.empty() ? "Slot " + std::to_string(slotIndex + 1) : embeddedName(slotLabel).toStdString());
    if (reason == "empty_folder") return "No tracks in folder for " + subject;
    if (reason == "empty_playlist") return "No tracks in playlist for " + subject;
    if (reason == "missing_track") return "Track missing for " + subject;
    return "Couldn't resolve " + subject;
}

QCoro::Task<HeatTemplate> HeatsApi::createHeat(QString name) const {
    return createTemplate(std::move(name));
}

QCoro::Task<HeatTemplate> HeatsApi::renameHeat(QString heatId, QString name) const {
    return patchTemplate(std::move(heatId), oneTextBody("name", name));
}

QCoro::Task<> HeatsApi::deleteHeat(QString heatId) const {
    return deleteTemplate(std::move(heatId));
}

QCoro::Task<HeatTemplate> HeatsApi::addRound(QString heatId, QString roundTemplateId) const {
    return addChild(std::move(heatId), oneTextBody("roundTemplateId", roundTemplateId));
}

QCoro::Task<HeatTemplate> HeatsApi::reorderRound(QString heatId, QString refId, double position) const {
    return patchChild(std::move(heatId), std::move(refId), positionBody(position), "PATCH heat round ref");
}

QCoro::Task<HeatTemplate> HeatsApi::removeRound(QString heatId, QString refId) const {
    return removeChild(std::move(heatId), std::move(refId));
}

// A coroutine, so that an empty patch fails through the task like any other
// failure instead of throwing at the caller.
QCoro::Task<HeatTemplate> HeatsApi::updateRefSettings(QString heatId, QString refId,
                                                      BreakSettingsPatch patch) const {
    protocol::JsonWriter w;
    w.beginObject();
    patch.write(w);
    w.endObject();
    std::string body = w.take();
    if (body == "{}") {
        throw std::invalid_argument(
            "updateRefSettings called with nothing to patch — pass at least one field.");
    }
    // Started before the first suspension: the context is copied while this
    // client is certainly alive.
    co_return co_await patchChild(std::move(heatId), std::move(refId), std::move(body),
                                  "PATCH heat ref settings");
}

QCoro::Task<HeatMaterializeResult> HeatsApi::playInRoom(QString heatId, QString roomId) const {
    return startInRoom(std::move(heatId), std::move(roomId), heatConflicts, decodeHeatStart);
}

}  // namespace korvanta
