#include "social_dialog_models.h"

#include "practice_format.h"

namespace korvanta::practice {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

SocialCapDialogModel::SocialCapDialogModel(SocialEditorModel& editor, const protocol::SocialTemplate& social,
                                           QObject* parent)
    : QObject(parent),
      editor_(&editor),
      state_(social),
      play_({[] { return CapRanges::kPlayTime; },
             [this] { return static_cast<double>(state_.playMs()) / 1000.0; },
             [] { return QStringLiteral("Play time"); },
             [this] { return text(formatMss(state_.playMs())); },
             [this](double v) {
                 state_.movePlayTime(v);
                 play_.refresh();
             },
             {}},
            this),
      fade_({[] { return CapRanges::kFade; },
             [this] { return static_cast<double>(state_.fadeMs()) / 1000.0; },
             [] { return QStringLiteral("Fade length"); },
             [this] { return text(formatWholeSeconds(state_.fadeMs())); },
             [this](double v) {
                 state_.moveFade(v);
                 fade_.refresh();
             },
             {}},
            this) {}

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
      play_({[] { return CapRanges::kPlayTime; },
             [this] { return static_cast<double>(state_.playMs()) / 1000.0; },
             [] { return QStringLiteral("Play time"); },
             [this] { return text(formatMss(state_.playMs())); },
             [this](double v) {
                 state_.movePlayTime(v);
                 play_.refresh();
             },
             {}},
            this),
      fade_({[] { return CapRanges::kFade; },
             [this] { return static_cast<double>(state_.fadeMs()) / 1000.0; },
             [] { return QStringLiteral("Fade length"); },
             [this] { return text(formatWholeSeconds(state_.fadeMs())); },
             [this](double v) {
                 state_.moveFade(v);
                 fade_.refresh();
             },
             {}},
            this) {}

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
