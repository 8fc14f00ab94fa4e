#include "track_switch.h"

namespace korvanta::nowplaying {

TrackSwitch::TrackSwitch(QObject* parent) : QObject(parent) {}

void TrackSwitch::setPlayer(NowPlayingViewModel* player) {
    if (player == player_) return;
    for (const auto& connection : connections_) disconnect(connection);
    connections_.clear();
    player_ = player;
    if (player_) {
        for (auto signal : {&NowPlayingViewModel::stageChanged, &NowPlayingViewModel::coverChanged,
                            &NowPlayingViewModel::queueChanged, &NowPlayingViewModel::speedChanged,
                            &NowPlayingViewModel::playingChanged})
            connections_.push_back(connect(player_, signal, this, &TrackSwitch::follow));
    }
    Q_EMIT playerChanged();
    // A new player is a new row, not a switch.
    show(current());
    enter(Steady);
}

void TrackSwitch::setPrefix(const QString& prefix) {
    if (prefix == prefix_) return;
    prefix_ = prefix;
    show(current());
}

TrackSwitch::Row TrackSwitch::current() const {
    if (!player_) return {};
    return {trackRowKey(prefix_, player_->item()),
            player_->title(),
            player_->artist(),
            player_->coverUrl(),
            player_->roundIdentity(),
            player_->sourcePillLabel(),
            player_->sourcePillColor(),
            player_->bpm(),
            player_->pulsing(),
            player_->phoneSubtitle(),
            player_->phoneSubtitleUnavailable()};
}

void TrackSwitch::follow() {
    // The leaving row stays as it was; faded() takes whatever is current then.
    if (phase_ == Leaving) return;
    Row now = current();
    if (now.key != shown_.key && !shown_.key.isEmpty() && !now.key.isEmpty()) {
        enter(Leaving);
        return;
    }
    show(std::move(now));
}

void TrackSwitch::faded() {
    if (phase_ == Leaving) {
        show(current());
        enter(Entering);
    } else if (phase_ == Entering) {
        enter(Steady);
    }
}

void TrackSwitch::show(Row row) {
    if (row == shown_) return;
    shown_ = std::move(row);
    Q_EMIT rowChanged();
}

void TrackSwitch::enter(Phase phase) {
    if (phase == phase_) return;
    phase_ = phase;
    Q_EMIT phaseChanged();
}

}  // namespace korvanta::nowplaying
