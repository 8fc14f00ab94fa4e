#pragma once

// The room view model on plain notifiers, a stored width, a recording of
// what it asks for and a tint the test sets.

#include "screens/room/console_tint.h"
#include "screens/room/room_view_commands.h"
#include "screens/room/room_view_model.h"

#include "fake_clock.h"
#include "platform/memory_key_value_store.h"
#include "state/preferences.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::testing {

class FakeTint final : public ConsoleTint {
public:
    void setSource(const QString& cover, const QString& base) override { sources << cover + '|' + base; }
    std::optional<QColor> tint() const override { return colour; }
    QStringList sources;
    std::optional<QColor> colour;
};

// Records what the room view asks for, and writes the view choices into
// the test's notifiers as the app's commands write the shared ones.
class RecordingRoomViewCommands final : public RoomViewCommands {
public:
    RecordingRoomViewCommands(ValueNotifier<std::optional<QString>>& viewedOwner, ValueNotifier<int>& pane,
                              ValueNotifier<int>& tab, RightPaneWidthNotifier& paneWidth)
        : viewedOwner_(viewedOwner), pane_(pane), tab_(tab), paneWidth_(paneWidth) {}

    std::vector<std::string> sent;

    void promoteMaster(const std::string& deviceId) override { sent.push_back("promote " + deviceId); }
    void showLibraryOf(std::optional<QString> owner) override {
        sent.push_back("library " + owner.value_or(QStringLiteral("(own)")).toStdString());
        viewedOwner_.set(std::move(owner));
    }
    void setDesktopPane(int index) override {
        sent.push_back("pane " + std::to_string(index));
        pane_.set(index);
    }
    void setRoomTab(int index) override {
        sent.push_back("tab " + std::to_string(index));
        tab_.set(index);
    }
    void setRightPaneWidth(double width) override {
        sent.push_back("width " + QString::number(width).toStdString());
        paneWidth_.set(width);
    }

private:
    ValueNotifier<std::optional<QString>>& viewedOwner_;
    ValueNotifier<int>& pane_;
    ValueNotifier<int>& tab_;
    RightPaneWidthNotifier& paneWidth_;
};

// The room view model on plain notifiers and a stored width.
class RoomViewModelTest : public ::testing::Test {
protected:
    RoomViewModelTest() {
        ConnectionState state;
        state.status = ConnectionState::Status::ready;
        state.connId = QStringLiteral("me");
        protocol::User user;
        user.id = "me";
        state.user = user;
        connection.set(state);
    }

    std::unique_ptr<RoomViewModel> make() {
        RoomViewModel::Inputs in{
            .room = {&room, [this] { return room.value(); }},
            .connection = {&connection, [this] { return connection.value(); }},
            .isMaster = {&isMaster, [this] { return isMaster.value(); }},
            .playback = {&playback, [this] { return playback.value(); }},
            .player = {&player, [this] { return player.value(); }},
            .httpBase = {&httpBase, [this] { return httpBase.value(); }},
            .viewedOwner = {&viewedOwner, [this] { return viewedOwner.value(); }},
            .paneWidth = {&paneWidth,
                          [this] {
                              return paneWidth.hasExplicitWidth() ? std::optional<double>(paneWidth.value())
                                                                  : std::nullopt;
                          }},
            .desktopPaneIndex = {&paneIndex, [this] { return paneIndex.value(); }},
            .roomTabIndex = {&tabIndex, [this] { return tabIndex.value(); }},
            .librarySearchActive = {&searchActive, [this] { return searchActive.value(); }},
        };
        return std::make_unique<RoomViewModel>(std::move(in), commands, clock, &tint);
    }

    FakeClock clock;
    MemoryKeyValueStore store;
    RightPaneWidthNotifier paneWidth{store, clock};
    ValueNotifier<int> paneIndex{0};
    ValueNotifier<int> tabIndex{0};
    ValueNotifier<bool> searchActive{false};
    ValueNotifier<std::shared_ptr<const protocol::Room>> room;
    ValueNotifier<ConnectionState> connection;
    ValueNotifier<bool> isMaster{false};
    ValueNotifier<std::shared_ptr<const RoomPlaybackSnapshot>> playback;
    ValueNotifier<PlayerState> player;
    ValueNotifier<QString> httpBase{QStringLiteral("http://studio:8080")};
    ValueNotifier<std::optional<QString>> viewedOwner;
    RecordingRoomViewCommands commands{viewedOwner, paneIndex, tabIndex, paneWidth};
    FakeTint tint;
};

}  // namespace korvanta::testing
