#include "services/api/voice_api.h"

#include "protocol/json.h"
#include "protocol/json_decode.h"
#include "services/http/rest_call.h"
#include "services/http/rest_json.h"
#include "ws/room_numbers.h"

#include <QFileInfo>

namespace korvanta {

namespace {

using protocol::JsonObject;

using rest_json::literalTrue;

// The value as an object when it is one; anything else counts as absent.
std::optional<JsonObject> asJsonMap(const JsonObject& parent, const char* key) {
    auto value = parent.raw()[key];
    if (value.error() || !value.value().is_object()) return std::nullopt;
    return JsonObject(value.value().get_object().value());
}

VoicePlan decodePlan(const std::optional<JsonObject>& object) {
    VoicePlan plan;
    if (!object) return plan;
    plan.actionType = object->optString("actionType").value_or(plan.actionType);
    plan.interpretedGoal = object->optString("interpretedGoal").value_or("");
    plan.suggestedActionName = object->optString("suggestedActionName");
    plan.suggestedParameters = object->optRawObject("suggestedParameters").value_or("{}");
    plan.confidence = checkReplyReal(ReplyNumber::confidence, object->optReal("confidence").value_or(0));
    plan.userFacingReply = object->optString("userFacingReply").value_or("");
    return plan;
}

VoiceInterpretResponse decodeInterpret(const JsonObject& json) {
    VoiceInterpretResponse out;
    out.configured = literalTrue(json, "configured");
    out.plan = decodePlan(asJsonMap(json, "plan"));
    if (auto list = json.optArray("toolResults")) {
        for (simdjson::dom::element element : *list) {
            if (!element.is_object()) continue;
            const JsonObject item(element.get_object().value());
            VoiceToolResult result;
            result.toolName = item.optString("toolName").value_or("unknown");
            result.ok = literalTrue(item, "ok");
            result.error = item.optString("error");
            out.toolResults.push_back(std::move(result));
        }
    }
    if (auto review = asJsonMap(json, "reviewRequest")) {
        out.reviewRequest = VoiceIntentReviewRequest{review->optString("status").value_or("new")};
    }
    return out;
}

ReplyCheck voiceCheck(std::string label) {
    return [label = std::move(label)](const NetReply& reply) {
        if (!isSuccess(reply.status)) {
            throw VoiceApiException(label, reply.status, reply.text());
        }
    };
}

QCoro::Task<std::optional<QString>> resolve(HttpTransport& transport, QString path, const char* refKey,
                                            QString ref, QString title, std::optional<QString> artist,
                                            QString httpBase, HeaderList authHeaders) {
    try {
        protocol::JsonWriter writer;
        writer.beginObject();
        writer.str(refKey, ref.toStdString());
        writer.str("title", title.toStdString());
        if (artist) writer.str("artist", artist->toStdString());
        writer.endObject();
        NetRequest request;
        request.method = "POST";
        request.url = restUrl(httpBase, path);
        request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
        request.headers += authHeaders;
        request.body = QByteArray::fromStdString(writer.take());
        const NetReply reply = co_await transport.send(std::move(request));
        if (reply.status != 200) co_return std::nullopt;
        const auto id = protocol::parseJsonObject(
            reply.text(), [](const JsonObject& json) { return json.optString("youtubeVideoId"); });
        if (!id) co_return std::nullopt;
        co_return QString::fromStdString(*id);
    } catch (...) {
        co_return std::nullopt;
    }
}

}  // namespace

QCoro::Task<VoiceTranscriptionResponse> VoiceApi::transcribeAudio(QString recordingPath) const {
    RestCall call = authCall("POST", QStringLiteral("/api/voice/transcribe"));
    NetMultipart form;
    form.file.fileName = QFileInfo(recordingPath).fileName();
    form.file.path = recordingPath;
    call.form = std::move(form);
    return sendRestCall(context_, std::move(call), voiceCheck("POST /api/voice/transcribe"),
                        [](const NetReply& reply) {
                            return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
                                return VoiceTranscriptionResponse{literalTrue(json, "configured"),
                                                                  json.optString("transcript").value_or("")};
                            });
                        });
}

QCoro::Task<VoiceInterpretResponse> VoiceApi::interpret(QString transcript, std::optional<QString> roomId,
                                                        QString currentScreen,
                                                        std::string appStateSummary) const {
    protocol::JsonWriter writer;
    writer.beginObject();
    writer.str("transcript", transcript.toStdString());
    writer.key("roomId");
    if (roomId) {
        writer.stringValue(roomId->toStdString());
    } else {
        writer.rawValue("null");
    }
    writer.str("currentScreen", currentScreen.toStdString());
    writer.raw("appStateSummary", appStateSummary);
    writer.endObject();
    return sendRestCall(context_, jsonCall("POST", QStringLiteral("/api/voice/interpret"), writer.take()),
                        voiceCheck("POST /api/voice/interpret"), [](const NetReply& reply) {
                            return protocol::parseJsonObject(reply.text(), decodeInterpret);
                        });
}

QCoro::Task<std::optional<QString>> resolveSpotifyVideoId(HttpTransport& transport, QString spotifyRef,
                                                          QString title, std::optional<QString> artist,
                                                          QString httpBase, HeaderList authHeaders) {
    return resolve(transport, QStringLiteral("/api/resolve/spotify-youtube"), "spotifyRef",
                   std::move(spotifyRef), std::move(title), std::move(artist), std::move(httpBase),
                   std::move(authHeaders));
}

QCoro::Task<std::optional<QString>> resolveAppleVideoId(HttpTransport& transport, QString appleRef,
                                                        QString title, std::optional<QString> artist,
                                                        QString httpBase, HeaderList authHeaders) {
    return resolve(transport, QStringLiteral("/api/resolve/apple-youtube"), "appleRef", std::move(appleRef),
                   std::move(title), std::move(artist), std::move(httpBase), std::move(authHeaders));
}

}  // namespace korvanta
