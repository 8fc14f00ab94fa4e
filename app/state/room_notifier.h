#pragma once

#include "core/notifier.h"
#include "protocol/expected_field.h"
#include "state/protocol_messages.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace korvanta {

class Clock;

// The room this device has joined, absent in the lobby. The active item and
// the play mode the user just chose are shown at once and held for 1.5 s
// against room states that do not confirm them yet.
class RoomNotifier final : public Notifier {
    Q_OBJECT
public:
    using Value = std::shared_ptr<const protocol::Room>;

    explicit RoomNotifier(Clock& clock, QObject* parent = nullptr);

    const Value& value() const { return room_; }
    // The active item as the server last sent it, before an expected one is
    // laid over it: whether the server has taken a select yet.
    const std::optional<std::string>& serverActiveItemId() const { return serverActiveItemId_; }
    // How many rooms the server has sent: a change that leaves it as it was
    // is this device's own (a local patch or expectation), not the server's.
    std::uint64_t serverStates() const { return serverStates_; }

    // A room from the server, with the held expectations laid over it.
    void apply(protocol::Room room);
    void expectActiveItemId(const std::string& itemId);
    void expectPlaybackMode(protocol::PlaybackMode mode);
    // Moves one queue item locally; the next room state decides the order.
    void patchQueueReorder(const std::string& itemId, std::int64_t toIndex);
    void clear();

private:
    void replace(Value room);

    Clock& clock_;
    Value room_;
    std::optional<std::string> serverActiveItemId_;
    std::uint64_t serverStates_ = 0;
    protocol::ExpectedField<std::optional<std::string>> expectedActiveItemId_;
    protocol::ExpectedField<protocol::PlaybackMode> expectedPlaybackMode_;
};

}  // namespace korvanta
