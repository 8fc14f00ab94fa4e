#pragma once

// What the AI command dialog decides about a plan: whether it may run, the
// parameters it carries, the card that shows it, and the state summary
// sent with a command.

#include "protocol/room.h"
#include "services/api/voice_api.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace korvanta::account {

bool voicePlanExecutable(const VoicePlan& plan);

// A non-empty string parameter, trimmed; numbers are not taken.
std::optional<std::string> voiceStringParam(const VoicePlan& plan, const std::string& key);

// The speed a plan asks for, before clamping: a number or a text. A value
// written with "%" or of 10 and above is a percentage, anything else a
// multiplier (so "faster" as 2.5 means 2.5×, not 2.5 %).
std::optional<double> voiceSpeedParam(const VoicePlan& plan);
// The speed to set: the parameter clamped to 0.7–1.3.
std::optional<double> voiceSpeed(const VoicePlan& plan);

// The summary object as JSON text, keys in a fixed order, absent values as
// null.
std::string voiceAppStateSummary(const protocol::Room* room);

struct PlanCard {
    QStringList chips;
    QString goal;
    QString reply;
    QString action;      // "-" without one
    QString parameters;  // indented by two; empty for "{}"
    QString tools;       // one line per result; empty without
};
PlanCard planCard(const VoiceInterpretResponse& response);

// The recording's file name for a time in microseconds since the epoch.
QString voiceRecordingFileName(std::int64_t epochMicros);

inline constexpr std::int64_t kVoiceAutoStopMs = 12'000;

// The dialog is 560 wide, less where the window is narrower.
double aiCommandDialogWidth(double windowWidth);

}  // namespace korvanta::account
