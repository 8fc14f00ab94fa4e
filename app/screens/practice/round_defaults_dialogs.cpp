#include "round_defaults_dialogs.h"

#include "protocol/enum_names.h"

#include <QCoroTask>

namespace korvanta::practice {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

RoundDefaultsDialog::RoundDefaultsDialog(QString roundId, PracticeCommands& commands, QObject* parent)
    : QObject(parent), roundId_(std::move(roundId)), commands_(commands) {}

void RoundDefaultsDialog::save() {
    if (saving_) return;
    auto api = commands_.roundsApi();
    if (!api) return;
    run(QPointer<RoundDefaultsDialog>(this), *api, roundId_, patch());
}

QCoro::Task<> RoundDefaultsDialog::run(QPointer<RoundDefaultsDialog> self, RoundsApi api, QString roundId,
                                       RoundPatch patch) {
    self->saving_ = true;
    self->error_.clear();
    Q_EMIT self->savingChanged();
    std::exception_ptr failure;
    try {
        co_await api.updateRound(roundId, patch);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    self->saving_ = false;
    if (failure) self->error_ = QStringLiteral("Update failed: ") + failureText(failure);
    Q_EMIT self->savingChanged();
    if (!failure) Q_EMIT self->closeRequested();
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
               [this] { return static_cast<double>(state_.lengthMs()) / 1000.0; },
               [this] { return text(state_.lengthLabel()); },
               [this] { return text(state_.lengthValueText()); },
               [this](double v) {
                   state_.moveLength(v);
                   length_.refresh();
               },
               {}},
              this),
      volume_({[] { return RoundBreakState::kVolumeRange; },
               [this] { return static_cast<double>(state_.volume()); },
               [] { return QStringLiteral("Filler volume"); },
               [this] { return text(state_.volumeValueText()); },
               [this](double v) {
                   state_.moveVolume(v);
                   volume_.refresh();
               },
               {}},
              this) {}

QString RoundBreakDialogModel::mode() const {
    const auto name = protocol::enumName(state_.mode());
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString RoundBreakDialogModel::modeLine() const {
    return text(state_.modeLine());
}

QString RoundBreakDialogModel::pickFillerLabel() const {
    return text(state_.pickFillerLabel());
}

QString RoundBreakDialogModel::beepsLine() const {
    return text(state_.beepsLine());
}

void RoundBreakDialogModel::refresh() {
    length_.refresh();
    volume_.refresh();
    Q_EMIT changed();
}

void RoundBreakDialogModel::setOn(bool on) {
    state_.setOn(on);
    refresh();
}

void RoundBreakDialogModel::chooseMode(const QString& mode) {
    for (const auto m :
         {protocol::SpacerMode::silent, protocol::SpacerMode::filler, protocol::SpacerMode::clap}) {
        if (mode.toStdString() == protocol::enumName(m)) {
            state_.chooseMode(m);
            refresh();
            return;
        }
    }
}

void RoundBreakDialogModel::setSameSong(bool sameSong) {
    state_.setSameSong(sameSong);
    refresh();
}

void RoundBreakDialogModel::clearFiller() {
    state_.clearFiller();
    refresh();
}

void RoundBreakDialogModel::fewer() {
    state_.fewer();
    refresh();
}

void RoundBreakDialogModel::more() {
    state_.more();
    refresh();
}

void RoundBreakDialogModel::setFiller(FillerPick filler) {
    state_.setFiller(std::move(filler));
    refresh();
}

void RoundBreakDialogModel::pickFiller(const std::optional<LibrarySourcePick>& picked) {
    if (auto next = fillerFromPick(picked, state_.filler())) {
        state_.setFiller(std::move(*next));
        refresh();
    }
}

}  // namespace korvanta::practice
