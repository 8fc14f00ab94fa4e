#include "heat_ref_settings_model.h"

#include "editor_requests.h"
#include "practice_icons.h"
#include "protocol/enum_names.h"

#include <QCoroTask>

namespace korvanta::practice {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

HeatRefSettingsModel::HeatRefSettingsModel(QString heatId, const protocol::HeatRoundRef& ref,
                                           const protocol::RoundTemplate& round, FillerPick filler,
                                           PracticeCommands& commands, QObject* parent)
    : QObject(parent),
      heatId_(std::move(heatId)),
      refId_(text(ref.id)),
      roundName_(text(round.name)),
      playTimeValue_(text(heatRefPlayTimeValue(round))),
      playTimeDetail_(text(heatRefPlayTimeDetail(round))),
      commands_(commands),
      state_(ref, round, std::move(filler)),
      storedCustomFade_(state_.customFade()),
      storedFadeMs_(state_.fadeMs()),
      fade_(
          {[] { return HeatRefSettingsState::kFadeRange; },
           [this] { return static_cast<double>(state_.fadeMs()) / 1000.0; },
           [] { return QStringLiteral("Fade ramp length"); }, [this] { return text(state_.fadeValueText()); },
           [this](double v) {
               state_.dragFade(v);
               fade_.refresh();
           },
           [this](double v) { commitFade(state_.endFade(v)); }},
          this),
      length_({[] { return HeatRefSettingsState::kLengthRange; },
               [this] { return static_cast<double>(state_.spacer().lengthMs()) / 1000.0; },
               [this] { return text(state_.lengthLabel()); },
               [this] { return text(state_.lengthValueText()); },
               [this](double v) {
                   state_.spacer().moveLength(v);
                   refresh();
               },
               {}},
              this),
      spacer_(
          state_.spacer(), [this] { refresh(); }, this) {}

QString HeatRefSettingsModel::fadeNote() const {
    return text(state_.fadeNote());
}

QString HeatRefSettingsModel::lengthIcon() const {
    return state_.spacer().mode() == protocol::SpacerMode::clap ? icons::kTimer : icons::kPauseCircle;
}

QString HeatRefSettingsModel::spacerNote() const {
    return text(state_.spacerNote());
}

void HeatRefSettingsModel::refresh() {
    fade_.refresh();
    length_.refresh();
    spacer_.refresh();
    Q_EMIT changed();
}

void HeatRefSettingsModel::setError(QString error) {
    error_ = std::move(error);
    Q_EMIT savingChanged();
}

void HeatRefSettingsModel::setCustomFade(bool on) {
    commitFade(state_.setCustomFade(on));
}

void HeatRefSettingsModel::commitFade(BreakSettingsPatch patch) {
    refresh();
    if (!commands_.signedIn()) return;
    runFade(QPointer<HeatRefSettingsModel>(this),
            commands_.updateHeatRound(heatId_, refId_, std::move(patch)), state_.customFade(),
            state_.fadeMs());
}

QCoro::Task<> HeatRefSettingsModel::runFade(QPointer<HeatRefSettingsModel> self, QCoro::Task<> call,
                                            bool customFade, std::int64_t fadeMs) {
    const Outliving<PracticeCommands> commands(self->commands_);
    std::exception_ptr failure;
    try {
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        // The dialog has gone, but the change was the user's: say it did not stick.
        if (failure && commands)
            commands->showSnack(requestFailureText(failure, QStringLiteral("Update failed: ")), AppToast::error);
        co_return;
    }
    if (!failure) {
        self->storedCustomFade_ = customFade;
        self->storedFadeMs_ = fadeMs;
        co_return;
    }
    self->state_.restoreFade(self->storedCustomFade_, self->storedFadeMs_);
    self->refresh();
    self->setError(requestFailureText(failure, QStringLiteral("Update failed: ")));
}

void HeatRefSettingsModel::setCustomSpacer(bool on) {
    state_.setCustomSpacer(on);
    refresh();
}

void HeatRefSettingsModel::save() {
    if (saving_) return;
    auto patch = state_.spacerPatch();
    if (!patch || !commands_.signedIn()) {
        Q_EMIT closeRequested();
        return;
    }
    runSave(QPointer<HeatRefSettingsModel>(this),
            commands_.updateHeatRound(heatId_, refId_, std::move(*patch)));
}

QCoro::Task<> HeatRefSettingsModel::runSave(QPointer<HeatRefSettingsModel> self, QCoro::Task<> call) {
    self->saving_ = true;
    self->error_.clear();
    Q_EMIT self->savingChanged();
    const Outliving<PracticeCommands> commands(self->commands_);
    std::exception_ptr failure;
    try {
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    const QString failed = failure ? requestFailureText(failure, QStringLiteral("Update failed: ")) : QString();
    if (!self) {
        // Closed with the room while saving: the refusal is still the user's to hear.
        if (failure && commands) commands->showSnack(failed, AppToast::error);
        co_return;
    }
    self->saving_ = false;
    if (failure) {
        self->setError(failed);
        co_return;
    }
    Q_EMIT self->savingChanged();
    Q_EMIT self->closeRequested();
}

}  // namespace korvanta::practice
