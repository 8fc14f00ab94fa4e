#pragma once

#include <QCoroTask>

#include <cstdint>

namespace korvanta {

class AppleMusicDriver;
class NowPlayingHintDismissedNotifier;
class PlayerController;

namespace nowplaying {

// Everything the now-playing bar, its controls and the expanded player ask
// for. The player decides what an operation means on this device (local
// playback on the master, a room request elsewhere); the views never do.
class PlayerCommands {
public:
    virtual ~PlayerCommands() = default;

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
    // The empty bar's hint stays away from then on, also after a restart.
    virtual void dismissHint() = 0;
    virtual void openAppleMusicPlayer() = 0;
};

// The app's player, the stored hint dismissal and the Apple Music page
// behind the commands.
class PlayerControllerCommands final : public PlayerCommands {
public:
    PlayerControllerCommands(PlayerController& player, NowPlayingHintDismissedNotifier& hint,
                             AppleMusicDriver& appleMusic)
        : player_(player), hint_(hint), appleMusic_(appleMusic) {}

    void togglePlayPause() override;
    void next() override;
    void prev() override;
    void seek(std::int64_t positionMs) override;
    QCoro::Task<> setSpeed(double speed) override;
    void commitSpeed(double speed) override;
    void resetSpeed() override;
    void toggleSpacerHold() override;
    void clearError() override;
    void dismissHint() override;
    void openAppleMusicPlayer() override;

private:
    PlayerController& player_;
    NowPlayingHintDismissedNotifier& hint_;
    AppleMusicDriver& appleMusic_;
};

}  // namespace nowplaying
}  // namespace korvanta
