#pragma once

#include "screens/library/library_screen_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <vector>

namespace korvanta {

// The room's music pane is rebuilt each time the window crosses the room's
// layout widths, and its library controller went with it: a dialog open
// then closed with whatever was typed in it. While a pane's library asks a
// question or runs an action, the keeper holds its controller, so the pane
// may go without it; the music pane built next carries on with it. Idle, a
// controller belongs to its pane and goes with it, as any pane's model; one
// left without a pane goes once it has nothing to finish and no failure to
// tell.
class LibraryPaneKeeper : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Where a held controller's next questions open while no pane shows it
    // (the room itself).
    Q_PROPERTY(QQuickItem* anchor MEMBER anchor_)

public:
    using Controller = library::LibraryScreenController;

    explicit LibraryPaneKeeper(QObject* parent = nullptr);

    // The controller a pane made for `user` carries on with: one the keeper
    // holds; none: the pane makes its own and hands it to use().
    Q_INVOKABLE korvanta::library::LibraryScreenController* takeOver(QObject* user);
    // `user` (the controller's owner, or the pane taking it over) shows
    // `controller` until it goes.
    Q_INVOKABLE void use(korvanta::library::LibraryScreenController* controller, QObject* user);
    // A controller held with no pane showing it; none while every one has
    // its pane.
    Controller* held() const;

private:
    struct Use {
        QPointer<Controller> controller;
        QPointer<QObject> user;
        // Told apart while it goes, when its pointer already reads null.
        const QObject* userKey = nullptr;
    };

    static bool busy(const Controller* controller);
    Use* find(const Controller* controller);
    void userGone(Controller* controller, QObject* user);
    void settle();

    std::vector<Use> uses_;
    QPointer<QQuickItem> anchor_;
};

}  // namespace korvanta
