#pragma once

#include "ui/dialog_route.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

namespace korvanta {

class DialogHost;
class RouteStack;

namespace nowplaying {

class NowPlayingViewModel;

// The expanded player's model on the dialog host: its place on the route
// stack and the room's player view model, so the sheet outlives the bar
// that opened it (a resize across the room's breakpoint or a reconnect
// rebuilds that bar) and goes with the room. When the player loses its item
// the sheet closes itself, but only while it is the top route: a dialog
// opened over it keeps it open.
class ExpandedSheetRoute : public DialogRoute {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the dialog host for the expanded player")
    Q_PROPERTY(korvanta::nowplaying::NowPlayingViewModel* player READ player CONSTANT)
public:
    // The dialog host's kind of the sheet.
    static constexpr const char* kKind = "expanded-player";

    // Shows `player` (its owner's) and closes when it goes.
    ExpandedSheetRoute(NowPlayingViewModel* player, RouteStack* routes, QObject* parent = nullptr);
    NowPlayingViewModel* player() const { return player_; }

    // Adds the sheet's kind to `dialogs`: opened with a player view model
    // (the argument `player`), it lives while that model does.
    static void addKind(DialogHost& dialogs, RouteStack* routes);

private:
    QPointer<NowPlayingViewModel> player_;
};

}  // namespace nowplaying
}  // namespace korvanta
