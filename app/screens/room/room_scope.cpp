#include "room_scope.h"

namespace korvanta {

RoomScope::RoomScope(QString roomId, Parts parts, QObject* parent)
    : QObject(parent), roomId_(std::move(roomId)), parts_(parts) {
    for (QObject* owned :
         std::initializer_list<QObject*>{parts_.room, parts_.nowPlaying, parts_.roomPane, parts_.library,
                                         parts_.practice, parts_.queue, parts_.queueWorkspace}) {
        if (owned) owned->setParent(this);
    }
}

queue::QueuePanelController* RoomScope::queueWorkspace() const {
    if (!parts_.queueWorkspace && parts_.queuePanels)
        parts_.queueWorkspace = parts_.queuePanels->create(true, const_cast<RoomScope*>(this));
    return parts_.queueWorkspace;
}

}  // namespace korvanta
