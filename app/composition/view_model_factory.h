#pragma once

#include "screens/home/connect_form_view_model.h"
#include "screens/home/home_view_model.h"
#include "screens/home/linked_accounts_view_model.h"
#include "screens/home/lobby_view_model.h"
#include "screens/room/room_view_model.h"
#include "ui/snack_bar_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

namespace korvanta {

class AppContainer;
class ConsoleTint;

// Where QML gets its view models: each is built on the container's
// notifiers and commands and belongs to the view item that asked for it,
// so it goes away with that view (a sign-in form gone mid sign-in writes
// nothing).
class ViewModelFactory final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Handed over by the app root")

public:
    // `tint` makes the console card's colour source for each room view;
    // without one the card uses the theme's primary colour.
    using TintMaker = std::function<ConsoleTint*(QObject* owner)>;

    ViewModelFactory(AppContainer& container, SnackBarController* snackBars, QObject* parent = nullptr);

    void setTintMaker(TintMaker maker) { tintMaker_ = std::move(maker); }
    // Null opens addresses with the desktop's default browser.
    void setBrowserOpener(std::function<bool(const QUrl&)> open) { openBrowser_ = std::move(open); }

    Q_INVOKABLE korvanta::HomeViewModel* home(QObject* owner);
    Q_INVOKABLE korvanta::ConnectFormViewModel* connectForm(QObject* owner);
    Q_INVOKABLE korvanta::LobbyViewModel* lobby(QObject* owner);
    Q_INVOKABLE korvanta::RoomViewModel* room(QObject* owner);
    Q_INVOKABLE korvanta::LinkedAccountsViewModel* linkedAccounts(QObject* owner);

private:
    AppContainer& container_;
    QPointer<SnackBarController> snackBars_;
    TintMaker tintMaker_;
    std::function<bool(const QUrl&)> openBrowser_;
};

}  // namespace korvanta
