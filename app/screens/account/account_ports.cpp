#include "account_ports.h"

#include "ws/connection_controller.h"

namespace korvanta::account {

void ConnectionRoomCommands::leaveRoom() {
    connection_.leaveRoom();
}
// Without a room id the session also forgets the room it would rejoin.
void ConnectionRoomCommands::closeRoom() {
    connection_.closeRoom();
}
void ConnectionRoomCommands::disconnectOthers() {
    connection_.disconnectOthers();
}
void ConnectionRoomCommands::disconnectMember(const std::string& connId) {
    connection_.disconnectMember(connId);
}
void ConnectionRoomCommands::promoteMaster(const std::string& deviceId) {
    connection_.promoteMaster(deviceId);
}
void ConnectionRoomCommands::setPlaying(bool playing) {
    connection_.setPlaying(playing);
}
void ConnectionRoomCommands::addToQueue(const std::string& trackId) {
    connection_.addToQueue(trackId);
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
