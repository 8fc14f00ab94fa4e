#include "social_dialog_models.h"

#include "practice_format.h"

namespace korvanta::practice {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// The play-time and fade sliders of both song-length dialogs, over the
// dialog's state; `moved` runs after each move.
template <typename State>
SettingSliderModel::Behaviour capPlayTime(State& state, std::function<void()> moved) {
    return {[] { return CapRanges::kPlayTime; },
            [&state] { return static_cast<double>(state.playMs()) / 1000.0; },
            [] { return QStringLiteral("Play time"); },
            [&state] { return text(formatMss(state.playMs())); },
            [&state, moved](double v) {
                state.movePlayTime(v);
                moved();
            },
            {}};
}

template <typename State>
SettingSliderModel::Behaviour capFade(State& state, std::function<void()> moved) {
    return {[] { return CapRanges::kFade; },
            [&state] { return static_cast<double>(state.fadeMs()) / 1000.0; },
            [] { return QStringLiteral("Fade length"); },
            [&state] { return text(formatWholeSeconds(state.fadeMs())); },
            [&state, moved](double v) {
                state.moveFade(v);
                moved();
            },
            {}};
}

}  // namespace

SocialCapDialogModel::SocialCapDialogModel(SocialEditorModel& editor, const protocol::SocialTemplate& social,
                                           QObject* parent)
    : QObject(parent),
      editor_(&editor),
      state_(social),
      play_(capPlayTime(state_, [this] { play_.refresh(); }), this),
      fade_(capFade(state_, [this] { fade_.refresh(); }), this) {}

void SocialCapDialogModel::setCapped(bool capped) {
    state_.setCapped(capped);
    Q_EMIT changed();
}

void SocialCapDialogModel::save() {
    if (editor_) editor_->updateSocial(state_.save());
    Q_EMIT closeRequested();
}

DanceBpmDialogModel::DanceBpmDialogModel(SocialEditorModel& editor, const protocol::SocialSlot& dance,
                                         QObject* parent)
    : QObject(parent),
      editor_(&editor),
      slotId_(text(dance.id)),
      title_(QStringLiteral("Target BPM — ") + text(dance.label)),
      state_(dance),
      slider_({[] { return DanceBpmDialogState::kRange; },
               [this] { return state_.bpm(); },
               [] { return QStringLiteral("Target tempo"); },
               [this] { return QString::number(state_.shownBpm()); },
               [this](double v) {
                   state_.move(v);
                   slider_.refresh();
                   Q_EMIT changed();
               },
               {}},
              this) {}

void DanceBpmDialogModel::setOn(bool on) {
    state_.setOn(on);
    Q_EMIT changed();
}

void DanceBpmDialogModel::save() {
    if (editor_) editor_->updateDance(slotId_, state_.save());
    Q_EMIT closeRequested();
}

DanceCapDialogModel::DanceCapDialogModel(SocialEditorModel& editor, const protocol::SocialSlot& dance,
                                         QObject* parent)
    : QObject(parent),
      editor_(&editor),
      slotId_(text(dance.id)),
      title_(QStringLiteral("Song length — ") + text(dance.label)),
      state_(*editor.social(), dance),
      play_(capPlayTime(state_, [this] { play_.refresh(); }), this),
      fade_(capFade(state_, [this] { fade_.refresh(); }), this) {}

QString DanceCapDialogModel::mode() const {
    switch (state_.mode()) {
        case DanceCapMode::inherit:
            return QStringLiteral("inherit");
        case DanceCapMode::fullSong:
            return QStringLiteral("fullSong");
        case DanceCapMode::custom:
            return QStringLiteral("custom");
    }
    return {};
}

QString DanceCapDialogModel::inheritLabel() const {
    return text(state_.inheritLabel());
}

QString DanceCapDialogModel::hint() const {
    return text(state_.hint());
}

void DanceCapDialogModel::choose(const QString& mode) {
    if (mode == QLatin1String("inherit")) {
        state_.choose(DanceCapMode::inherit);
    } else if (mode == QLatin1String("fullSong")) {
        state_.choose(DanceCapMode::fullSong);
    } else if (mode == QLatin1String("custom")) {
        state_.choose(DanceCapMode::custom);
    } else {
        return;
    }
    Q_EMIT changed();
}

void DanceCapDialogModel::save() {
    if (editor_) editor_->updateDance(slotId_, state_.save());
    Q_EMIT closeRequested();
}

}  // namespace korvanta::practice
