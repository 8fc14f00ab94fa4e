#include "services/api/voice_api.h"

#include "protocol/json_decode.h"
#include "services/http/rest_json.h"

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
    plan.confidence = object->optReal("confidence").value_or(0);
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
    const RestContext context = context_;
    NetRequest request =
        authRequest(context, "POST", restUrl(context.base, QStringLiteral("/api/voice/transcribe")));
    NetMultipart form;
    form.file.fileName = QFileInfo(recordingPath).fileName();
    form.file.path = recordingPath;
    request.multipart = std::move(form);
    const auto reply = co_await sendRest(context, std::move(request));
    if (!isSuccess(reply.status)) {
        throw VoiceApiException("POST /api/voice/transcribe failed: " + std::to_string(reply.status) + " " +
                                reply.text());
    }
    co_return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
        return VoiceTranscriptionResponse{literalTrue(json, "configured"),
                                          json.optString("transcript").value_or("")};
    });
}

QCoro::Task<VoiceInterpretResponse> VoiceApi::interpret(QString transcript, std::optional<QString> roomId,
                                                        QString currentScreen,
                                                        std::string appStateSummary) const {
    const RestContext context = context_;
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
    const auto reply = co_await sendRest(
        context, jsonRequest(context, "POST", restUrl(context.base, QStringLiteral("/api/voice/interpret")),
                             writer.take()));
    if (!isSuccess(reply.status)) {
        throw VoiceApiException("POST /api/voice/interpret failed: " + std::to_string(reply.status) + " " +
                                reply.text());
    }
    co_return protocol::parseJsonObject(reply.text(), decodeInterpret);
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
