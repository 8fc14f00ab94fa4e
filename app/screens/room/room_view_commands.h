#pragma once

#include "state/preferences.h"

#include <QString>

#include <optional>
#include <string>

namespace korvanta {

class RoomCommands;
class ViewedLibraryOwnerNotifier;

// Everything the room view asks for: the one request it sends to the room
// ("Use this device") and the shared view choices it writes (the pane, the
// tab, the right pane's width, whose library the Music pane shows).
class RoomViewCommands {
public:
    virtual ~RoomViewCommands() = default;

    virtual void promoteMaster(const std::string& deviceId) = 0;
    // None: one's own library.
    virtual void showLibraryOf(std::optional<QString> ownerId) = 0;
    virtual void setDesktopPane(int index) = 0;
    virtual void setRoomTab(int index) = 0;
    // Stored a moment after the last of a drag's many calls.
    virtual void setRightPaneWidth(double width) = 0;
};

// The room's requests and the app's view preferences behind the commands.
class AppRoomViewCommands final : public RoomViewCommands {
public:
    struct Targets {
        RoomCommands& room;
        ViewedLibraryOwnerNotifier& viewedOwner;
        DesktopPaneIndex& desktopPane;
        RoomTabIndex& roomTab;
        RightPaneWidthNotifier& rightPaneWidth;
    };
    explicit AppRoomViewCommands(Targets targets) : to_(targets) {}

    void promoteMaster(const std::string& deviceId) override;
    void showLibraryOf(std::optional<QString> ownerId) override;
    void setDesktopPane(int index) override;
    void setRoomTab(int index) override;
    void setRightPaneWidth(double width) override;

private:
    Targets to_;
};

}  // namespace korvanta
