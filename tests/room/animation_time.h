#pragma once

// QML animations in virtual time: while one of these lives, the animations
// of this thread (Behaviors, transitions, animators run on the GUI thread)
// move only when the test advances it, never with the wall clock.

#include <QAnimationDriver>
#include <QCoreApplication>

namespace korvanta::testing {

class AnimationTime final : public QAnimationDriver {
public:
    AnimationTime() { install(); }
    ~AnimationTime() override { uninstall(); }
    AnimationTime(const AnimationTime&) = delete;
    AnimationTime& operator=(const AnimationTime&) = delete;

    // Runs every animation `ms` further, in one step. Animations started
    // since the last step join first, at the time they were started: QML
    // hands a new animation to the animation timers from the event loop,
    // and those start their clock from it once more.
    //
    // Like a window's render loop, it steps the animations only while the
    // driver runs: a step of an idle driver starts it again, and nothing
    // would stop it, so isRunning() would no longer say whether anything
    // still animates.
    void advance(qint64 ms) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        elapsed_ += ms;
        if (isRunning()) QAnimationDriver::advance();
    }
    // Qt counts a driver's time from its start and adds it to where the
    // animations stood when it stopped.
    qint64 elapsed() const override { return elapsed_ - startedAt_; }
    void start() override {
        startedAt_ = elapsed_;
        QAnimationDriver::start();
    }

private:
    qint64 elapsed_ = 0;
    qint64 startedAt_ = 0;
};

}  // namespace korvanta::testing
