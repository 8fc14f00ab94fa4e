#include "library_pane_keeper.h"

#include "screens/library/library_dialog_host.h"
#include "screens/library/library_import_flow.h"

#include <algorithm>

namespace korvanta {

LibraryPaneKeeper::LibraryPaneKeeper(QObject* parent) : QObject(parent) {}

bool LibraryPaneKeeper::busy(const Controller* controller) {
    const auto* dialogs = controller->dialogHost();
    // An answered question runs its action right after.
    return (dialogs && dialogs->asking()) || controller->busy();
}

LibraryPaneKeeper::Use* LibraryPaneKeeper::find(const Controller* controller) {
    for (Use& use : uses_) {
        if (use.controller == controller) return &use;
    }
    return nullptr;
}

LibraryPaneKeeper::Controller* LibraryPaneKeeper::held() const {
    for (const Use& use : uses_) {
        if (use.controller && !use.user) return use.controller;
    }
    return nullptr;
}

library::LibraryScreenController* LibraryPaneKeeper::takeOver(QObject* user) {
    if (!user) return nullptr;
    // The newest first. The pane being replaced may still stand (it goes at
    // the next turn): only a controller the keeper holds moves.
    for (auto it = uses_.rbegin(); it != uses_.rend(); ++it) {
        if (!it->controller || it->user == user || it->controller->parent() != this) continue;
        Controller* controller = it->controller;
        use(controller, user);
        return controller;
    }
    return nullptr;
}

void LibraryPaneKeeper::use(library::LibraryScreenController* controller, QObject* user) {
    if (!controller || !user) return;
    uses_.erase(std::remove_if(uses_.begin(), uses_.end(), [](const Use& u) { return !u.controller; }),
                uses_.end());
    if (Use* known = find(controller)) {
        known->user = user;
        known->userKey = user;
    } else {
        uses_.push_back({controller, user, user});
        connect(controller, &Controller::busyChanged, this, &LibraryPaneKeeper::settle);
        connect(controller, &Controller::errorChanged, this, &LibraryPaneKeeper::settle);
        if (auto* dialogs = controller->dialogHost())
            connect(dialogs, &library::LibraryDialogHost::askingChanged, this, &LibraryPaneKeeper::settle);
    }
    QPointer<Controller> watched(controller);
    connect(user, &QObject::destroyed, this, [this, watched, user] {
        if (watched) userGone(watched, user);
    });
    settle();
}

void LibraryPaneKeeper::userGone(Controller* controller, QObject* user) {
    Use* use = find(controller);
    // Taken over meanwhile by the pane built next.
    if (!use || use->userKey != user) return;
    use->user = nullptr;
    use->userKey = nullptr;
    // Without a pane no link is taken: it waits for the next one shown.
    controller->importFlow()->setActive(false);
    // An answer may lead to another question (a link's import asks where it
    // goes): it opens over the room, not over the pane gone.
    if (auto* dialogs = controller->dialogHost(); dialogs && busy(controller)) dialogs->setAnchor(anchor_);
    settle();
}

void LibraryPaneKeeper::settle() {
    // Held at once while busy: a pane marks what it owns as going before it
    // goes, and the controller must not be among it.
    for (const Use& use : uses_) {
        if (use.controller && busy(use.controller)) use.controller->setParent(this);
    }
    // Let go a turn later: an answer's action starts right after its
    // question ends.
    QMetaObject::invokeMethod(
        this,
        [this] {
            for (const Use& use : uses_) {
                if (!use.controller || use.controller->parent() != this || busy(use.controller)) continue;
                if (use.user) {
                    use.controller->setParent(use.user);
                } else if (use.controller->errorMessage().isEmpty()) {
                    // A failure of what ran meanwhile waits for the next pane to say it.
                    use.controller->deleteLater();
                }
            }
        },
        Qt::QueuedConnection);
}

}  // namespace korvanta
