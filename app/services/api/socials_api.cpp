#include "services/api/socials_api.h"

#include "core/embedded_name.h"
#include "protocol/json_decode.h"
#include "services/http/lenient_json.h"
#include "services/http/rest_json.h"
#include "ws/room_numbers.h"

namespace korvanta {

namespace {

using protocol::JsonObject;
using protocol::SocialTemplate;

using rest_json::s;

std::vector<SocialSlotWarning> decodeSocialWarnings(const JsonObject& o) {
    std::vector<SocialSlotWarning> out;
    if (auto list = o.optArray("warnings")) {
        for (simdjson::dom::element element : *list) {
            const auto warning = JsonObject::from(element, "warnings");
            warning.requireString("slotId");
            out.push_back({warning.requireString("label"), warning.requireString("reason")});
        }
    }
    return out;
}

void socialConflicts(const NetReply& reply) {
    if (reply.status != 409) return;
    const auto code = conflictCode(reply.body);
    if (code == std::optional<std::string>("social_not_configured")) {
        // Here an unreadable warning fails the call with its own error.
        throw SocialNotConfiguredException(protocol::parseJsonObject(reply.text(), decodeSocialWarnings));
    }
    if (code == std::optional<std::string>("social_already_active")) {
        throw SocialAlreadyActiveException(
            readLenient(reply.body).string("message").value_or("A social is already running in this room."));
    }
}

SocialStartResult decodeSocialStart(const NetReply& reply) {
    return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
        json.requireString("socialInstanceId");
        json.requireReal("appended");
        return SocialStartResult{};
    });
}

}  // namespace

SocialTemplate SocialKind::decode(const NetReply& reply) {
    SocialTemplate decoded = protocol::parseJsonObject(reply.text(), SocialTemplate::fromJson);
    checkServerNumbers(decoded);
    return decoded;
}

std::string SocialSlotWarning::describe() const {
    const std::string quoted = "\"" + embeddedName(label).toStdString() + "\"";
    if (reason == "empty_folder") return "No tracks in the folder for " + quoted;
    if (reason == "empty_playlist") return "No tracks in the playlist for " + quoted;
    return "Couldn't resolve " + quoted;
}

SocialNotConfiguredException::SocialNotConfiguredException(std::vector<SocialSlotWarning> warnings_)
    : std::runtime_error("Social is not configured properly — " + std::to_string(warnings_.size()) +
                         " dance(s) unresolved."),
      warnings(std::move(warnings_)) {}

QCoro::Task<SocialTemplate> SocialsApi::createSocial(QString name) const {
    return createTemplate(std::move(name));
}

QCoro::Task<SocialTemplate> SocialsApi::updateSocial(QString socialId, SocialPatch patch) const {
    protocol::JsonWriter w;
    w.beginObject();
    patchText(w, "name", patch.name);
    patchInt(w, "defaultDurationMs", patch.defaultDurationMs, patch.clearDefaultDuration);
    patchInt(w, "fadeDurationMs", patch.fadeDurationMs, patch.clearFadeDuration);
    w.endObject();
    return patchTemplate(std::move(socialId), w.take());
}

QCoro::Task<> SocialsApi::deleteSocial(QString socialId) const {
    return deleteTemplate(std::move(socialId));
}

QCoro::Task<SocialTemplate> SocialsApi::addSlot(QString socialId, QString label,
                                                protocol::RoundSlotSource source) const {
    protocol::JsonWriter w;
    w.beginObject();
    w.str("label", s(label));
    w.object("source", source);
    w.endObject();
    return addChild(std::move(socialId), w.take());
}

QCoro::Task<SocialTemplate> SocialsApi::updateSlot(QString socialId, QString slotId,
                                                   SocialSlotPatch patch) const {
    protocol::JsonWriter w;
    w.beginObject();
    patchText(w, "label", patch.label);
    w.optInteger("weight", patch.weight);
    patchInt(w, "durationMs", patch.durationMs, patch.clearDuration);
    patchInt(w, "fadeDurationMs", patch.fadeDurationMs, patch.clearFadeDuration);
    patchReal(w, "targetBpm", patch.targetBpm, patch.clearTargetBpm);
    w.optObject("source", patch.source);
    w.endObject();
    return patchChild(std::move(socialId), std::move(slotId), w.take(), "PATCH social slot");
}

QCoro::Task<SocialTemplate> SocialsApi::removeSlot(QString socialId, QString slotId) const {
    return removeChild(std::move(socialId), std::move(slotId));
}

QCoro::Task<SocialStartResult> SocialsApi::playInRoom(QString socialId, QString roomId) const {
    return startInRoom(std::move(socialId), std::move(roomId), socialConflicts, decodeSocialStart);
}

}  // namespace korvanta
