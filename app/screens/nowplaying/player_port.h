#pragma once

#include "audio/player_state.h"
#include "core/notifier.h"

#include <QCoroTask>

#include <cstdint>

namespace korvanta {

class PlayerController;

namespace nowplaying {

// What the now-playing views need of the player: its state, the notifier
// that announces each replacement, and the operations the controls call.
// The player decides what an operation means on this device; the views
// never do.
class PlayerPort {
public:
    virtual ~PlayerPort() = default;
    virtual const PlayerState& state() const = 0;
    virtual Notifier& notifier() = 0;
    virtual void togglePlayPause() = 0;
    virtual void next() = 0;
    virtual void prev() = 0;
    virtual void seek(std::int64_t positionMs) = 0;
    // Done once the new speed is in force here; a commit that follows
    // must wait for it, or the room may hear of a speed not yet set.
    virtual QCoro::Task<> setSpeed(double speed) = 0;
    virtual void commitSpeed(double speed) = 0;
    virtual void resetSpeed() = 0;
    virtual void toggleSpacerHold() = 0;
    virtual void clearError() = 0;
};

// The container's player behind the port.
class PlayerControllerPort final : public PlayerPort {
public:
    explicit PlayerControllerPort(PlayerController& player) : player_(player) {}
    const PlayerState& state() const override;
    Notifier& notifier() override;
    void togglePlayPause() override;
    void next() override;
    void prev() override;
    void seek(std::int64_t positionMs) override;
    QCoro::Task<> setSpeed(double speed) override;
    void commitSpeed(double speed) override;
    void resetSpeed() override;
    void toggleSpacerHold() override;
    void clearError() override;

private:
    PlayerController& player_;
};

}  // namespace nowplaying
}  // namespace korvanta
