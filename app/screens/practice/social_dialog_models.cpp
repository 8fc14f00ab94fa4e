#include "social_dialog_models.h"

#include "core/embedded_name.h"
#include "practice_format.h"

namespace korvanta::practice {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

std::optional<QCoro::Task<>> SocialDialogModel::request() {
    if (!commands_.signedIn()) return std::nullopt;
    return send(commands_, socialId_);
}

SocialCapDialogModel::SocialCapDialogModel(const protocol::SocialTemplate& social, PracticeCommands& commands,
                                           QObject* parent)
    : SongLengthDialogModel(text(social.id), commands, state_, parent), state_(social) {}

void SocialCapDialogModel::setCapped(bool capped) {
    state_.setCapped(capped);
    Q_EMIT changed();
}

QCoro::Task<> SocialCapDialogModel::send(PracticeCommands& commands, const QString& socialId) const {
    return commands.updateSocial(socialId, state_.save());
}

DanceBpmDialogModel::DanceBpmDialogModel(const protocol::SocialTemplate& social,
                                         const protocol::SocialSlot& dance, PracticeCommands& commands,
                                         QObject* parent)
    : SocialDialogModel(text(social.id), commands, parent),
      slotId_(text(dance.id)),
      title_(QStringLiteral("Target BPM — ") + embeddedName(dance.label)),
      state_(dance),
      slider_({[] { return DanceBpmDialogState::kRange; },
               [this] { return state_.bpm(); },
               // Named as the slot's own target tempo is, apart from the switch above it.
               [] { return QStringLiteral("Target BPM"); },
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

QCoro::Task<> DanceBpmDialogModel::send(PracticeCommands& commands, const QString& socialId) const {
    return commands.updateSocialSlot(socialId, slotId_, state_.save());
}

DanceCapDialogModel::DanceCapDialogModel(const protocol::SocialTemplate& social,
                                         const protocol::SocialSlot& dance, PracticeCommands& commands,
                                         QObject* parent)
    : SongLengthDialogModel(text(social.id), commands, state_, parent),
      slotId_(text(dance.id)),
      title_(QStringLiteral("Song length — ") + embeddedName(dance.label)),
      state_(social, dance) {}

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

QCoro::Task<> DanceCapDialogModel::send(PracticeCommands& commands, const QString& socialId) const {
    return commands.updateSocialSlot(socialId, slotId_, state_.save());
}

}  // namespace korvanta::practice
