#include "services/api/socials_api.h"

#include "protocol/json_decode.h"
#include "services/http/lenient_json.h"
#include "services/http/rest_json.h"

namespace korvanta {

namespace {

using protocol::JsonObject;
using protocol::SocialTemplate;

using rest_json::s;

QString socialPath(const QString& id, const QString& rest = {}) {
    return QStringLiteral("/api/socials/") + pathSegment(id) + rest;
}

std::vector<SocialSlotWarning> decodeWarnings(const JsonObject& o) {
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

SocialTemplate decodeSocial(const NetReply& reply) {
    return protocol::parseJsonObject(reply.text(), SocialTemplate::fromJson);
}

}  // namespace

std::string SocialSlotWarning::describe() const {
    const std::string quoted = "\"" + label + "\"";
    if (reason == "empty_folder") return "No tracks in the folder for " + quoted;
    if (reason == "empty_playlist") return "No tracks in the playlist for " + quoted;
    return "Couldn't resolve " + quoted;
}

SocialNotConfiguredException::SocialNotConfiguredException(std::vector<SocialSlotWarning> warnings_)
    : std::runtime_error("Social is not configured properly — " + std::to_string(warnings_.size()) +
                         " dance(s) unresolved."),
      warnings(std::move(warnings_)) {}

QCoro::Task<SocialTemplate> SocialsApi::createSocial(QString name) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, jsonRequest(context, "POST", restUrl(context.base, QStringLiteral("/api/socials")),
                             oneTextBody("name", name)));
    checkSuccessRange("POST /api/socials", reply);
    co_return decodeSocial(reply);
}

QCoro::Task<SocialTemplate> SocialsApi::updateSocial(QString socialId, SocialPatch patch) const {
    protocol::JsonWriter w;
    w.beginObject();
    patchText(w, "name", patch.name);
    patchInt(w, "defaultDurationMs", patch.defaultDurationMs, patch.clearDefaultDuration);
    patchInt(w, "fadeDurationMs", patch.fadeDurationMs, patch.clearFadeDuration);
    w.endObject();
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, jsonRequest(context, "PATCH", restUrl(context.base, socialPath(socialId)), w.take()));
    checkSuccessRange("PATCH /api/socials/" + s(socialId), reply);
    co_return decodeSocial(reply);
}

QCoro::Task<> SocialsApi::deleteSocial(QString socialId) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, authRequest(context, "DELETE", restUrl(context.base, socialPath(socialId))));
    checkSuccessRange("DELETE /api/socials/" + s(socialId), reply);
}

QCoro::Task<SocialTemplate> SocialsApi::addSlot(QString socialId, QString label,
                                                protocol::RoundSlotSource source) const {
    protocol::JsonWriter w;
    w.beginObject();
    w.str("label", s(label));
    w.object("source", source);
    w.endObject();
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context,
        jsonRequest(context, "POST", restUrl(context.base, socialPath(socialId, QStringLiteral("/slots"))),
                    w.take()));
    checkSuccessRange("POST /api/socials/" + s(socialId) + "/slots", reply);
    co_return decodeSocial(reply);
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
    const RestContext context = context_;
    const QUrl url =
        restUrl(context.base, socialPath(socialId, QStringLiteral("/slots/") + pathSegment(slotId)));
    const auto reply = co_await sendRest(context, jsonRequest(context, "PATCH", url, w.take()));
    checkSuccessRange("PATCH social slot", reply);
    co_return decodeSocial(reply);
}

QCoro::Task<SocialTemplate> SocialsApi::removeSlot(QString socialId, QString slotId) const {
    const RestContext context = context_;
    const QUrl url =
        restUrl(context.base, socialPath(socialId, QStringLiteral("/slots/") + pathSegment(slotId)));
    const auto reply = co_await sendRest(context, authRequest(context, "DELETE", url));
    checkSuccessRange("DELETE social slot", reply);
    co_return decodeSocial(reply);
}

QCoro::Task<SocialStartResult> SocialsApi::playInRoom(QString socialId, QString roomId) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context,
        jsonRequest(context, "POST", restUrl(context.base, socialPath(socialId, QStringLiteral("/play"))),
                    oneTextBody("roomId", roomId)));
    if (reply.status == 409) {
        const auto code = conflictCode(reply.body);
        if (code == std::optional<std::string>("social_not_configured")) {
            // Here an unreadable warning fails the call with its own error.
            throw SocialNotConfiguredException(protocol::parseJsonObject(reply.text(), decodeWarnings));
        }
        if (code == std::optional<std::string>("social_already_active")) {
            throw SocialAlreadyActiveException(readLenient(reply.body)
                                                   .string("message")
                                                   .value_or("A social is already running in this room."));
        }
    }
    checkSuccessRange("POST /api/socials/" + s(socialId) + "/play", reply);
    co_return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
        json.requireString("socialInstanceId");
        json.requireReal("appended");
        return SocialStartResult{};
    });
}

}  // namespace korvanta
