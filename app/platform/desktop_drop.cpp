#include "desktop_drop.h"

#include "core/logging.h"

#include <algorithm>
#include <exception>

namespace korvanta {

QString dropEventTypeName(DropEvent::Type type) {
    switch (type) {
        case DropEvent::Type::enter:
            return QStringLiteral("DropEnterEvent");
        case DropEvent::Type::update:
            return QStringLiteral("DropUpdateEvent");
        case DropEvent::Type::exit:
            return QStringLiteral("DropExitEvent");
        case DropEvent::Type::done:
            return QStringLiteral("DropDoneEvent");
    }
    return QStringLiteral("DropEvent");
}

DesktopDrop& DesktopDrop::instance() {
    static DesktopDrop drop;
    return drop;
}

DesktopDrop::ListenerId DesktopDrop::addListener(Listener listener) {
    const ListenerId id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void DesktopDrop::removeListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void DesktopDrop::enteredItems(QStringList paths) {
    enteredPaths_ = std::move(paths);
}

void DesktopDrop::entered(QPointF position) {
    lastPosition_ = position;
    notify({DropEvent::Type::enter, position, {}});
}

void DesktopDrop::updated(QPointF position) {
    lastPosition_ = position;
    notify({DropEvent::Type::update, position, {}});
}

void DesktopDrop::exited() {
    const QPointF at = lastPosition_.value_or(QPointF());
    lastPosition_.reset();
    enteredPaths_.clear();
    notify({DropEvent::Type::exit, at, {}});
}

void DesktopDrop::performOperation(QStringList paths) {
    const QPointF at = lastPosition_.value_or(QPointF());
    lastPosition_.reset();
    enteredPaths_.clear();
    notify({DropEvent::Type::done, at, std::move(paths)});
}

void DesktopDrop::notify(const DropEvent& event) {
    // A listener may remove another (or itself) while the event goes round;
    // one removed before its turn is not called.
    std::vector<std::pair<ListenerId, Listener>> snapshot = listeners_;
    for (const auto& [id, listener] : snapshot) {
        const bool stillListening = std::any_of(listeners_.begin(), listeners_.end(),
                                                [id = id](const auto& entry) { return entry.first == id; });
        if (!stillListening) continue;
        try {
            listener(event);
        } catch (const std::exception& error) {
            qCWarning(lcApp).noquote()
                << QStringLiteral("[desktop_drop] listener threw on %1: %2")
                       .arg(dropEventTypeName(event.type), QString::fromUtf8(error.what()));
        } catch (...) {
            qCWarning(lcApp).noquote() << QStringLiteral("[desktop_drop] listener threw on %1: unknown error")
                                              .arg(dropEventTypeName(event.type));
        }
    }
}

}  // namespace korvanta
