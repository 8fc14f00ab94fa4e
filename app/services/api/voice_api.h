#pragma once

#include "services/http/rest_conventions.h"

#include <vector>

namespace korvanta {

struct VoiceTranscriptionResponse {
    bool configured = false;
    std::string transcript;
};

struct VoicePlan {
    std::string actionType = "unsupported_intent";
    std::string interpretedGoal;
    std::optional<std::string> suggestedActionName;
    std::string suggestedParameters = "{}";  // the object as compact JSON text
    double confidence = 0;
    std::string userFacingReply;
};

struct VoiceToolResult {
    std::string toolName = "unknown";
    bool ok = false;
    std::optional<std::string> error;
};

struct VoiceIntentReviewRequest {
    std::string status = "new";
};

struct VoiceInterpretResponse {
    bool configured = false;
    VoicePlan plan;
    std::vector<VoiceToolResult> toolResults;
    std::optional<VoiceIntentReviewRequest> reviewRequest;
};

// A refused voice call. Its text ("<request> failed: <status> <reply>") is
// for the log; the dialog words it by its status like any other refusal.
class VoiceApiException : public ApiException {
public:
    VoiceApiException(std::string label, int status, std::string body)
        : ApiException(label, status, body), message(label + " failed: " + std::to_string(status) + " " + body) {}
    const char* what() const noexcept override { return message.c_str(); }
    std::string message;
};

// Transports voice commands; transcription and interpretation run on the server.
class VoiceApi {
public:
    explicit VoiceApi(RestContext context) : context_(std::move(context)) {}
    const RestContext& context() const { return context_; }

    // Streams the recording from its file.
    QCoro::Task<VoiceTranscriptionResponse> transcribeAudio(QString recordingPath) const;
    // `appStateSummary` is the summary object as JSON text.
    QCoro::Task<VoiceInterpretResponse> interpret(QString transcript, std::optional<QString> roomId,
                                                  QString currentScreen, std::string appStateSummary) const;

private:
    RestContext context_;
};

// A video on the video site matching a streaming track, or nothing. They
// never throw: any failure gives nothing.
QCoro::Task<std::optional<QString>> resolveSpotifyVideoId(HttpTransport& transport, QString spotifyRef,
                                                          QString title, std::optional<QString> artist,
                                                          QString httpBase, HeaderList authHeaders);
QCoro::Task<std::optional<QString>> resolveAppleVideoId(HttpTransport& transport, QString appleRef,
                                                        QString title, std::optional<QString> artist,
                                                        QString httpBase, HeaderList authHeaders);

}  // namespace korvanta
