#pragma once

#include "screens/account/share_settings_view_model.h"
#include "screens/home/connect_form_view_model.h"
#include "screens/home/home_view_model.h"
#include "screens/home/linked_accounts_view_model.h"
#include "screens/home/lobby_view_model.h"
#include "screens/library/library_screen_controller.h"
#include "screens/room/room_scope.h"
#include "ui/dialog_host.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace korvanta {

// What the home screen and its bodies are handed: a view model for each
// view that asks (the asking view owns it), and the scope of the room the
// device is in, whose models the room's views bind to. The app's view-model
// factory is the one implementation; the home screen declares this type,
// so it never depends on how the app is put together.
class HomeViewModels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app's view-model factory")
    // The room's models while the device is in a room (kept while it joins
    // the room again after a drop); none outside a room.
    Q_PROPERTY(korvanta::RoomScope* roomScope READ roomScope NOTIFY roomScopeChanged)
    // The window's one opener of dialogs, sheets and menus; none opens nothing.
    Q_PROPERTY(korvanta::DialogHost* dialogs READ dialogs CONSTANT)

public:
    using QObject::QObject;

    Q_INVOKABLE virtual korvanta::HomeViewModel* home(QObject* owner) = 0;
    Q_INVOKABLE virtual korvanta::ConnectFormViewModel* connectForm(QObject* owner) = 0;
    Q_INVOKABLE virtual korvanta::LobbyViewModel* lobby(QObject* owner) = 0;
    Q_INVOKABLE virtual korvanta::LinkedAccountsViewModel* linkedAccounts(QObject* owner) = 0;
    Q_INVOKABLE virtual korvanta::account::ShareSettingsViewModel* shareSettings(QObject* owner) = 0;
    // A library screen of its own for a page over the home screen (not the
    // room's music pane, which is the room scope's).
    Q_INVOKABLE virtual korvanta::library::LibraryScreenController* libraryScreen(QObject* owner) = 0;
    virtual RoomScope* roomScope() const = 0;
    virtual DialogHost* dialogs() const = 0;

Q_SIGNALS:
    void roomScopeChanged();
};

}  // namespace korvanta
