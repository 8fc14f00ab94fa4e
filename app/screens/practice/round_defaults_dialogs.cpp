#include "round_defaults_dialogs.h"

#include <QCoroTask>

namespace korvanta::practice {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

RoundDefaultsDialog::RoundDefaultsDialog(QString roundId, PracticeCommands& commands, QObject* parent)
    : EditorDialog(commands, parent), roundId_(std::move(roundId)), commands_(commands) {}

std::optional<QCoro::Task<>> RoundDefaultsDialog::request() {
    if (!commands_.signedIn()) return std::nullopt;
    return commands_.updateRound(roundId_, patch());
}

RoundFadeDialogModel::RoundFadeDialogModel(const protocol::RoundTemplate& round, PracticeCommands& commands,
                                           QObject* parent)
    : RoundDefaultsDialog(text(round.id), commands, parent),
      state_(round),
      playTime_({[] { return RoundFadeState::kPlayTimeRange; },
                 [this] { return static_cast<double>(state_.playTimeMs()) / 1000.0; },
                 [] { return QStringLiteral("Play time (music length before fade)"); },
                 [this] { return text(state_.playTimeValueText()); },
                 [this](double v) {
                     state_.movePlayTime(v);
                     playTime_.refresh();
                 },
                 {}},
                this),
      fade_({[] { return RoundFadeState::kFadeRange; },
             [this] { return static_cast<double>(state_.fadeMs()) / 1000.0; },
             [] { return QStringLiteral("Fade duration"); },
             [this] { return text(state_.fadeValueText()); },
             [this](double v) {
                 state_.moveFade(v);
                 fade_.refresh();
             },
             {}},
            this) {}

void RoundFadeDialogModel::setCustom(bool on) {
    state_.setCustom(on);
    Q_EMIT changed();
}

RoundBreakDialogModel::RoundBreakDialogModel(const protocol::RoundTemplate& round, FillerPick filler,
                                             PracticeCommands& commands, QObject* parent)
    : RoundDefaultsDialog(text(round.id), commands, parent),
      state_(round, std::move(filler)),
      length_({[this] { return state_.lengthRange(); },
               [this] { return static_cast<double>(state_.spacer().lengthMs()) / 1000.0; },
               [this] { return text(state_.lengthLabel()); },
               [this] { return text(state_.lengthValueText()); },
               [this](double v) {
                   state_.spacer().moveLength(v);
                   length_.refresh();
               },
               {}},
              this),
      spacer_(
          state_.spacer(), [this] { refresh(); }, this) {}

QString RoundBreakDialogModel::modeLine() const {
    return text(state_.modeLine());
}

void RoundBreakDialogModel::refresh() {
    length_.refresh();
    spacer_.refresh();
    Q_EMIT changed();
}

void RoundBreakDialogModel::setOn(bool on) {
    state_.setOn(on);
    refresh();
}

}  // namespace korvanta::practice
