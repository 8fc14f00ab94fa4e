#include "slot_settings_model.h"

#include <QCoroTask>

#include <utility>

namespace korvanta::practice {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

SlotSettingsSection SlotSettingsModel::sectionNamed(const QString& name) {
    if (name == QLatin1String("breakAfter")) return SlotSettingsSection::breakAfter;
    if (name == QLatin1String("fade")) return SlotSettingsSection::fade;
    if (name == QLatin1String("targetBpm")) return SlotSettingsSection::targetBpm;
    return SlotSettingsSection::all;
}

SlotSettingsModel::SlotSettingsModel(SlotCardController& card, SlotSettingsSection section, QObject* parent)
    : QObject(parent),
      card_(&card),
      commands_(card.commands()),
      roundId_(text(card.round().id)),
      slotId_(text(card.slot().id)),
      title_(text(card.slot().label)),
      state_(card.round(), card.slot(), card.localDurationMs(), card.localBreakMs(), section),
      break_({[] { return SlotSettingsState::kBreakRange; },
              [this] { return static_cast<double>(state_.breakMs()) / 1000.0; },
              [this] { return text(state_.breakLabel()); }, [this] { return text(state_.breakValueText()); },
              [this](double v) {
                  state_.moveBreak(v);
                  apply(std::nullopt);
              },
              [this](double v) { apply(state_.releaseBreak(v)); }},
             this),
      playTime_({[] { return SlotSettingsState::kPlayTimeRange; },
                 [this] { return static_cast<double>(state_.playTimeMs()) / 1000.0; },
                 [] { return QStringLiteral("Play time (music length before fade)"); },
                 [this] { return text(state_.playTimeValueText()); },
                 [this](double v) {
                     state_.movePlayTime(v);
                     apply(std::nullopt);
                 },
                 [this](double v) { apply(state_.releasePlayTime(v)); }},
                this),
      fade_({[] { return SlotSettingsState::kFadeRange; },
             [this] { return static_cast<double>(state_.fadeMs()) / 1000.0; },
             [] { return QStringLiteral("Fade duration"); }, [this] { return text(state_.fadeValueText()); },
             // The card shows no fade, so a moving fade is the dialog's alone.
             [this](double v) {
                 state_.moveFade(v);
                 fade_.refresh();
             },
             [this](double v) { apply(state_.releaseFade(v)); }},
            this),
      tempo_({[] { return SlotSettingsState::kTempoRange; }, [this] { return state_.tempo(); },
              [] { return QStringLiteral("Target BPM"); }, [this] { return text(state_.tempoValueText()); },
              [this](double v) {
                  state_.moveTempo(v);
                  tempo_.refresh();
              },
              [this](double v) { apply(state_.releaseTempo(v)); }},
             this),
      confirmed_(state_) {
    connect(&card, &SlotCardController::settingSettled, this, &SlotSettingsModel::settled);
}

QString SlotSettingsModel::subtitle() const {
    return text(state_.subtitle());
}

QString SlotSettingsModel::breakHelp() const {
    return text(state_.breakHelp());
}

QString SlotSettingsModel::fadeFootnote() const {
    return text(state_.fadeFootnote());
}

QString SlotSettingsModel::tempoHelp() const {
    return text(state_.tempoHelp());
}

void SlotSettingsModel::useRoundDefault() {
    apply(state_.useRoundDefault());
}

void SlotSettingsModel::setCustomTiming(bool on) {
    if (on == state_.customTiming()) return;
    apply(state_.setCustomTiming(on));
}

void SlotSettingsModel::chooseFullSong(bool fullSong) {
    apply(state_.chooseFadeMode(fullSong ? SlotFadeMode::fullSong : SlotFadeMode::timed));
}

void SlotSettingsModel::setTempoOn(bool on) {
    if (on == state_.tempoOn()) return;
    apply(state_.setTempoOn(on));
}

void SlotSettingsModel::apply(std::optional<RoundSlotPatch> patch) {
    if (card_) {
        card_->setLocal(state_.cardDurationMs(), state_.breakMs());
        if (patch) {
            // A request can be answered before it is even counted as sent.
            sending_ = true;
            answeredAtOnce_.reset();
            const auto ticket = card_->sendSetting(*patch);
            sending_ = false;
            if (ticket) pending_.insert(ticket);
            if (ticket && answeredAtOnce_) {
                refresh();
                settled(ticket, *answeredAtOnce_);
                return;
            }
        }
    } else if (patch && commands_.signedIn()) {
        const quint64 ticket = ++nextDetachedTicket_;
        pending_.insert(ticket);
        runDetached(this, commands_, roundId_, slotId_, *patch, ticket);
    }
    refresh();
}

void SlotSettingsModel::refresh() {
    break_.refresh();
    playTime_.refresh();
    fade_.refresh();
    tempo_.refresh();
    Q_EMIT changed();
}

void SlotSettingsModel::settled(quint64 ticket, bool refused) {
    if (sending_) {
        answeredAtOnce_ = refused;
        return;
    }
    if (pending_.erase(ticket) == 0) return;
    refused_ = refused_ || refused;
    if (!pending_.empty()) return;
    if (!std::exchange(refused_, false)) {
        confirmed_ = state_;
        return;
    }
    // The refusal was said; the dialog no longer shows a value the server
    // never took, but the slot as last pushed and the card's own length and
    // break, as the card behind it does; with the card gone, what the server
    // last took.
    state_ = card_ ? SlotSettingsState(card_->round(), card_->slot(), card_->localDurationMs(),
                                       card_->localBreakMs(), state_.section())
                   : confirmed_;
    refresh();
}

QCoro::Task<> SlotSettingsModel::runDetached(QPointer<SlotSettingsModel> self, PracticeCommands& commands,
                                             QString roundId, QString slotId, RoundSlotPatch patch,
                                             quint64 ticket) {
    auto answering = answerOf(commands.updateSlot(roundId, slotId, patch), errorSnacksOf(commands),
                              [](const std::exception_ptr& failure) {
                                  return QStringLiteral("Update failed: ") + failureText(failure);
                              });
    const auto answer = co_await std::move(answering);
    if (self) self->settled(ticket, answer.failure != nullptr);
}

}  // namespace korvanta::practice
