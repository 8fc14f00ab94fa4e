#pragma once

#include "ui/dialog_route.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <functional>

namespace korvanta {

class DialogHost;
class RouteStack;

namespace nowplaying {

class NowPlayingViewModel;

// The expanded player's model on the dialog host: its place on the route
// stack and a player view model of its own, so the sheet outlives the bar
// that opened it (a resize across the room's breakpoint or a reconnect
// rebuilds that bar). When the player loses its item the sheet closes
// itself, but only while it is the top route: a dialog opened over it
// keeps it open.
class ExpandedSheetRoute : public DialogRoute {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the dialog host for the expanded player")
    Q_PROPERTY(korvanta::nowplaying::NowPlayingViewModel* player READ player CONSTANT)
public:
    // The dialog host's kind of the sheet.
    static constexpr const char* kKind = "expanded-player";

    // Takes `player` as its own.
    ExpandedSheetRoute(NowPlayingViewModel* player, RouteStack* routes, QObject* parent = nullptr);
    NowPlayingViewModel* player() const { return player_; }

    // Adds the sheet's kind to `dialogs`: each sheet gets a player view
    // model from `makePlayer` (without a parent) and lives while it does.
    static void addKind(DialogHost& dialogs, RouteStack* routes,
                        std::function<NowPlayingViewModel*()> makePlayer);

private:
    NowPlayingViewModel* player_;
};

}  // namespace nowplaying
}  // namespace korvanta
