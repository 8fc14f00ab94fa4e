#pragma once

#include "account_commands.h"
#include "core/watched.h"
#include "room_pane_logic.h"
#include "ui/dialog_route.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>

#include <functional>

namespace korvanta {

class RouteStack;

namespace account {

// A question before a room-wide or account-wide action: the title, the
// message, the action's own label, and what a yes does. A yes runs the
// action and then closes the dialog that asked (the members dialog), which
// a no leaves as it was.
class ConfirmationModel : public DialogRoute {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString actionLabel READ actionLabel CONSTANT)
    // A destructive yes is a text button in the error colour, any other a
    // filled one.
    Q_PROPERTY(bool destructive READ destructive CONSTANT)
public:
    ConfirmationModel(RoomConfirmation texts, bool destructive, std::function<void()> action,
                      DialogRoute* closeAfterYes, RouteStack* routes, QObject* dialog = nullptr);
    QString title() const { return texts_.title; }
    QString message() const { return texts_.message; }
    QString actionLabel() const { return texts_.actionLabel; }
    bool destructive() const { return destructive_; }

    // The yes; any other close is a no and runs nothing.
    Q_INVOKABLE void confirm();

private:
    RoomConfirmation texts_;
    bool destructive_;
    std::function<void()> action_;
    QPointer<DialogRoute> closeAfterYes_;
};

// The confirmation named `kind`: "close-room" and "disconnect-others"
// (closing `asker`, the members dialog that asked, after a yes), or
// "sign-out-everywhere" (`asker` being the profile sheet's view model).
// Null for any other kind. A room-wide question is about the room it was
// asked in: once `roomGone` holds (the room left for good, not away while
// the connection rejoins it) it closes unanswered, so a yes cannot reach a
// room the device is no longer in, nor bury the notice that says why.
ConfirmationModel* makeConfirmation(const QString& kind, QObject* asker, AccountCommands& commands,
                                    RouteStack* routes, QObject* dialog, Watched<bool> roomGone = {});

}  // namespace account
}  // namespace korvanta
