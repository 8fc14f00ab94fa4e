#include "state/room_notifier.h"

#include "platform/clock.h"

#include <algorithm>

namespace korvanta {

RoomNotifier::RoomNotifier(Clock& clock, QObject* parent) : Notifier(parent), clock_(clock) {}

void RoomNotifier::replace(Value room) {
    room_ = std::move(room);
    Q_EMIT changed();
}

void RoomNotifier::apply(protocol::Room room) {
    const std::int64_t now = clock_.nowMs();
    serverActiveItemId_ = room.activeItemId;
    ++serverStates_;
    room.activeItemId = expectedActiveItemId_.resolve(room.activeItemId, now);
    room.playbackMode = expectedPlaybackMode_.resolve(room.playbackMode, now);
    replace(std::make_shared<const protocol::Room>(std::move(room)));
}

void RoomNotifier::expectActiveItemId(const std::string& itemId) {
    expectedActiveItemId_.expect(itemId, clock_.nowMs());
    if (!room_) return;
    auto next = std::make_shared<protocol::Room>(*room_);
    next->activeItemId = itemId;
    replace(std::move(next));
}

void RoomNotifier::expectPlaybackMode(protocol::PlaybackMode mode) {
    expectedPlaybackMode_.expect(mode, clock_.nowMs());
    if (!room_) return;
    auto next = std::make_shared<protocol::Room>(*room_);
    next->playbackMode = mode;
    replace(std::move(next));
}

void RoomNotifier::patchQueueReorder(const std::string& itemId, std::int64_t toIndex) {
    if (!room_) return;
    const auto& queue = room_->queue;
    const auto found =
        std::find_if(queue.begin(), queue.end(), [&](const auto& item) { return item.id == itemId; });
    if (found == queue.end()) return;
    const auto from = static_cast<std::int64_t>(found - queue.begin());
    const auto target = std::clamp<std::int64_t>(toIndex, 0, static_cast<std::int64_t>(queue.size()) - 1);
    if (target == from) return;
    auto next = std::make_shared<protocol::Room>(*room_);
    auto item = std::move(next->queue[static_cast<std::size_t>(from)]);
    next->queue.erase(next->queue.begin() + from);
    next->queue.insert(next->queue.begin() + target, std::move(item));
    replace(std::move(next));
}

void RoomNotifier::clear() {
    serverActiveItemId_.reset();
    expectedActiveItemId_.clear();
    expectedPlaybackMode_.clear();
    replace(nullptr);
}

}  // namespace korvanta
