#include "drop_target.h"

namespace korvanta {

DropTarget::DropTarget(QQuickItem* parent) : DropTarget(DesktopDrop::instance(), parent) {}

DropTarget::DropTarget(DesktopDrop& drop, QQuickItem* parent) : QQuickItem(parent), drop_(drop) {
    listener_ = drop_.addListener([this](const DropEvent& event) { handle(event); });
}

DropTarget::~DropTarget() {
    drop_.removeListener(listener_);
}

void DropTarget::handle(const DropEvent& event) {
    const QPointF point = event.position;
    // Not laid out yet, switched off, or not on screen (a hidden tab keeps
    // its box under the one shown): the event is not for it, and a drag it
    // was following leaves it.
    if (!window() || width() <= 0 || height() <= 0 || !isEnabled() || !isVisible()) {
        if (status_ != Status::idle) moveTo(Status::idle, point);
        return;
    }
    const QPointF local = mapFromScene(point);
    const bool inside = local.x() >= 0 && local.y() >= 0 && local.x() < width() && local.y() < height();
    switch (event.type) {
        case DropEvent::Type::enter:
            if (inside) moveTo(Status::enter, point);
            break;
        case DropEvent::Type::update:
            if (status_ == Status::idle) {
                if (inside) moveTo(Status::enter, point);
            } else {
                moveTo(inside ? Status::update : Status::idle, point);
            }
            break;
        case DropEvent::Type::exit:
            if (status_ != Status::idle) moveTo(Status::idle, point);
            break;
        case DropEvent::Type::done:
            if (status_ != Status::idle && inside) {
                moveTo(Status::idle, point);
                Q_EMIT dropped(event.paths);
            }
            break;
    }
}

void DropTarget::moveTo(Status status, QPointF point) {
    status_ = status;
    switch (status) {
        case Status::enter:
            Q_EMIT dragEntered(point);
            break;
        case Status::update:
            Q_EMIT dragUpdated(point);
            break;
        case Status::idle:
            Q_EMIT dragExited(point);
            break;
    }
}

}  // namespace korvanta
