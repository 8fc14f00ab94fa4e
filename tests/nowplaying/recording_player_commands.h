#pragma once

// Records what the now-playing views ask of the player, one line per call.
// A speed change finishes at once unless the test holds it; a held one
// finishes when the test completes it.

#include "core/completion.h"
#include "screens/nowplaying/player_commands.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvanta::testing {

class RecordingPlayerCommands final : public nowplaying::PlayerCommands {
public:
    std::vector<std::string> calls;
    bool holdSpeed = false;
    std::shared_ptr<Completion<bool>> heldSpeed;
    // Run on a dismissal, so a test can store it as the app does.
    std::function<void()> onDismissHint;

    void togglePlayPause() override { calls.push_back("toggle"); }
    void next() override { calls.push_back("next"); }
    void prev() override { calls.push_back("prev"); }
    void seek(std::int64_t ms) override { calls.push_back("seek " + std::to_string(ms)); }
    QCoro::Task<> setSpeed(double s) override {
        calls.push_back("setSpeed " + QString::number(s).toStdString());
        if (!holdSpeed) co_return;
        auto done = Completion<bool>::create();
        heldSpeed = done;
        co_await *done;
        calls.push_back("speed set");
    }
    void commitSpeed(double s) override {
        calls.push_back("commitSpeed " + QString::number(s).toStdString());
    }
    void resetSpeed() override { calls.push_back("resetSpeed"); }
    void toggleSpacerHold() override { calls.push_back("hold"); }
    void clearError() override { calls.push_back("clearError"); }
    void dismissHint() override {
        calls.push_back("dismissHint");
        if (onDismissHint) onDismissHint();
    }
    void openAppleMusicPlayer() override { calls.push_back("openAppleMusicPlayer"); }
};

}  // namespace korvanta::testing
