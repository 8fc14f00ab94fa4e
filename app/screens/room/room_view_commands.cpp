#include "screens/room/room_view_commands.h"

#include "services/library/viewed_library.h"
#include "ws/room_commands.h"

namespace korvanta {

void AppRoomViewCommands::promoteMaster(const std::string& deviceId) {
    to_.room.promoteMaster(deviceId);
}

void AppRoomViewCommands::showLibraryOf(std::optional<QString> ownerId) {
    to_.viewedOwner.set(std::move(ownerId));
}

void AppRoomViewCommands::setDesktopPane(int index) {
    to_.desktopPane.set(index);
}

void AppRoomViewCommands::setRoomTab(int index) {
    to_.roomTab.set(index);
}

void AppRoomViewCommands::setRightPaneWidth(double width) {
    to_.rightPaneWidth.set(width);
}

}  // namespace korvanta
