#include "voice_logic.h"

#include "protocol/enums.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>

namespace korvanta::account {

namespace {

rapidjson::Document parseParameters(const VoicePlan& plan) {
    rapidjson::Document doc;
    doc.Parse(plan.suggestedParameters.c_str());
    if (doc.HasParseError() || !doc.IsObject()) doc.SetObject();
    return doc;
}

}  // namespace

bool voicePlanExecutable(const VoicePlan& plan) {
    static constexpr std::array<std::string_view, 8> kActions{
        "play",           "pause",       "play_pause",           "next_track",
        "previous_track", "queue_track", "queue_and_play_track", "set_speed"};
    return plan.actionType == "direct_command" && !(plan.confidence < 0.55) && plan.suggestedActionName &&
           std::find(kActions.begin(), kActions.end(), *plan.suggestedActionName) != kActions.end();
}

std::optional<std::string> voiceStringParam(const VoicePlan& plan, const std::string& key) {
    const auto doc = parseParameters(plan);
    const auto it = doc.FindMember(key.c_str());
    if (it == doc.MemberEnd() || !it->value.IsString()) return std::nullopt;
    const QString value =
        QString::fromUtf8(it->value.GetString(), static_cast<int>(it->value.GetStringLength())).trimmed();
    if (value.isEmpty()) return std::nullopt;
    return value.toStdString();
}

std::optional<double> voiceSpeedParam(const VoicePlan& plan) {
    const auto doc = parseParameters(plan);
    const rapidjson::Value* v = nullptr;
    for (const char* key : {"speed", "multiplier", "value", "percent"}) {
        const auto it = doc.FindMember(key);
        if (it != doc.MemberEnd()) {
            v = &it->value;
            break;
        }
    }
    if (!v) return std::nullopt;
    double r = 0;
    bool percentSign = false;
    if (v->IsNumber()) {
        r = v->GetDouble();
    } else if (v->IsString()) {
        QString text = QString::fromUtf8(v->GetString(), static_cast<int>(v->GetStringLength()));
        percentSign = text.contains(QLatin1Char('%'));
        text.remove(QLatin1Char('%'));
        bool ok = false;
        r = QLocale::c().toDouble(text.trimmed(), &ok);
        if (!ok) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(r)) return std::nullopt;
    if (percentSign || r >= 10.0) r /= 100.0;
    return r;
}

std::optional<double> voiceSpeed(const VoicePlan& plan) {
    const auto r = voiceSpeedParam(plan);
    if (!r) return std::nullopt;
    return std::clamp(*r, 0.7, 1.3);
}

std::string voiceAppStateSummary(const protocol::Room* room) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    auto optString = [&w](const std::optional<std::string>& value) {
        if (value) {
            w.String(value->c_str(), static_cast<rapidjson::SizeType>(value->size()));
        } else {
            w.Null();
        }
    };
    w.StartObject();
    w.Key("inRoom");
    w.Bool(room != nullptr);
    if (room) {
        w.Key("roomId");
        optString(room->id);
        w.Key("roomName");
        optString(room->name);
        w.Key("memberCount");
        w.Int64(static_cast<std::int64_t>(room->members.size()));
        w.Key("queueLength");
        w.Int64(static_cast<std::int64_t>(room->queue.size()));
        w.Key("activeItemId");
        optString(room->activeItemId);
        std::optional<std::string> title;
        std::optional<std::string> artist;
        if (room->activeItemId) {
            const auto it =
                std::find_if(room->queue.begin(), room->queue.end(),
                             [&](const protocol::QueueItem& item) { return item.id == *room->activeItemId; });
            if (it != room->queue.end() && it->track) {
                title = (*it->track)->title;
                artist = (*it->track)->artist;
            }
        }
        w.Key("activeTrackTitle");
        optString(title);
        w.Key("activeTrackArtist");
        optString(artist);
        w.Key("playing");
        w.Bool(room->playing);
        w.Key("playbackMode");
        optString(std::string(protocol::enumName(room->playbackMode)));
    }
    w.EndObject();
    return buffer.GetString();
}

PlanCard planCard(const VoiceInterpretResponse& response) {
    PlanCard card;
    const VoicePlan& plan = response.plan;
    card.chips << QString::fromStdString(plan.actionType)
               << QStringLiteral("%1% confidence").arg(std::lround(plan.confidence * 100.0));
    if (!response.configured) card.chips << QStringLiteral("OpenAI not configured");
    if (response.reviewRequest)
        card.chips << QStringLiteral("saved ") + QString::fromStdString(response.reviewRequest->status);
    card.goal = QString::fromStdString(plan.interpretedGoal);
    card.reply = QString::fromStdString(plan.userFacingReply);
    card.action =
        plan.suggestedActionName ? QString::fromStdString(*plan.suggestedActionName) : QStringLiteral("-");
    const auto doc = parseParameters(plan);
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> pretty(buffer);
    pretty.SetIndent(' ', 2);
    doc.Accept(pretty);
    const QString parameters = QString::fromUtf8(buffer.GetString());
    if (parameters != QLatin1String("{}")) card.parameters = parameters;
    QStringList tools;
    for (const VoiceToolResult& result : response.toolResults) {
        const QString outcome =
            result.ok ? QStringLiteral("ok")
                      : (result.error ? QString::fromStdString(*result.error) : QStringLiteral("failed"));
        tools << QString::fromStdString(result.toolName) + QStringLiteral(": ") + outcome;
    }
    card.tools = tools.join(QLatin1Char('\n'));
    return card;
}

QString voiceRecordingFileName(std::int64_t epochMicros) {
    return QStringLiteral("korvanta-voice-%1.m4a").arg(epochMicros);
}

double aiCommandDialogWidth(double windowWidth) {
    return std::min(560.0, windowWidth - 32.0);
}

}  // namespace korvanta::account
