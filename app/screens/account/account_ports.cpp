#include "account_ports.h"

#include "ws/room_commands.h"

namespace korvanta::account {

void ConnectionRoomCommands::leaveRoom() {
    commands_.leaveRoom();
}
// Without a room id the session also forgets the room it would rejoin.
void ConnectionRoomCommands::closeRoom() {
    commands_.closeRoom();
}
void ConnectionRoomCommands::disconnectOthers() {
    commands_.disconnectOthers();
}
void ConnectionRoomCommands::disconnectMember(const std::string& connId) {
    commands_.disconnectMember(connId);
}
void ConnectionRoomCommands::promoteMaster(const std::string& deviceId) {
    commands_.promoteMaster(deviceId);
}
void ConnectionRoomCommands::setPlaying(bool playing) {
    commands_.setPlaying(playing);
}
void ConnectionRoomCommands::addToQueue(const std::string& trackId) {
    commands_.addToQueue(trackId);
}

}  // namespace korvanta::account

namespace korvanta::account {

QString failureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what());
    } catch (...) {
        return QStringLiteral("Something went wrong. Please try again.");
    }
}

}  // namespace korvanta::account
