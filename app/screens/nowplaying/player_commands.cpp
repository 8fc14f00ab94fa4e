#include "player_commands.h"

#include "audio/apple_music_driver.h"
#include "audio/player_controller.h"
#include "state/preferences.h"

namespace korvanta::nowplaying {

void PlayerControllerCommands::togglePlayPause() {
    player_.togglePlayPause();
}
void PlayerControllerCommands::next() {
    player_.next();
}
void PlayerControllerCommands::prev() {
    player_.prev();
}
void PlayerControllerCommands::seek(std::int64_t positionMs) {
    player_.seek(positionMs);
}
QCoro::Task<> PlayerControllerCommands::setSpeed(double speed) {
    return player_.setSpeed(speed);
}
void PlayerControllerCommands::commitSpeed(double speed) {
    player_.commitSpeed(speed);
}
void PlayerControllerCommands::resetSpeed() {
    player_.resetSpeed();
}
void PlayerControllerCommands::toggleSpacerHold() {
    player_.toggleSpacerHold();
}
void PlayerControllerCommands::clearError() {
    player_.clearError();
}
void PlayerControllerCommands::dismissHint() {
    hint_.dismiss();
}
void PlayerControllerCommands::openAppleMusicPlayer() {
    appleMusic_.openPlayerTab();
}

}  // namespace korvanta::nowplaying
