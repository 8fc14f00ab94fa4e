#include "player_port.h"

#include "audio/player_controller.h"

namespace korvanta::nowplaying {

const PlayerState& PlayerControllerPort::state() const {
    return player_.state();
}
Notifier& PlayerControllerPort::notifier() {
    return player_;
}
void PlayerControllerPort::togglePlayPause() {
    player_.togglePlayPause();
}
void PlayerControllerPort::next() {
    player_.next();
}
void PlayerControllerPort::prev() {
    player_.prev();
}
void PlayerControllerPort::seek(std::int64_t positionMs) {
    player_.seek(positionMs);
}
QCoro::Task<> PlayerControllerPort::setSpeed(double speed) {
    return player_.setSpeed(speed);
}
void PlayerControllerPort::commitSpeed(double speed) {
    player_.commitSpeed(speed);
}
void PlayerControllerPort::resetSpeed() {
    player_.resetSpeed();
}
void PlayerControllerPort::toggleSpacerHold() {
    player_.toggleSpacerHold();
}
void PlayerControllerPort::clearError() {
    player_.clearError();
}

}  // namespace korvanta::nowplaying
