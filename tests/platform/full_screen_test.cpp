#include "fake_clock.h"
#include "fake_window.h"
#include "platform/full_screen_controller.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace korvanta {
namespace {

class FullScreenTest : public ::testing::Test {
protected:
    testing::FakeClock clock;
    testing::FakeWindow window;
    FullScreenController controller{window, clock};
};

TEST_F(FullScreenTest, GlobalKeyTable) {
    struct Case {
        const char* name;
        bool fullScreen;
        int key;
        KeyPhase phase;
        bool handled;
        bool fullScreenAfter;
    };
    const Case cases[] = {
        {"F11 enters", false, Qt::Key_F11, KeyPhase::Down, true, true},
        {"F11 leaves", true, Qt::Key_F11, KeyPhase::Down, true, false},
        {"F11 repeat ignored", false, Qt::Key_F11, KeyPhase::Repeat, false, false},
        {"F11 release ignored", false, Qt::Key_F11, KeyPhase::Up, false, false},
        {"Esc leaves", true, Qt::Key_Escape, KeyPhase::Down, true, false},
        {"Esc while windowed reaches the focused view", false, Qt::Key_Escape, KeyPhase::Down, false, false},
        {"Esc release ignored", true, Qt::Key_Escape, KeyPhase::Up, false, true},
        {"other keys pass", true, Qt::Key_F, KeyPhase::Down, false, true},
        {"space passes", false, Qt::Key_Space, KeyPhase::Down, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakeClock caseClock;
        testing::FakeWindow caseWindow;
        FullScreenController fullScreen(caseWindow, caseClock);
        if (c.fullScreen) fullScreen.requestFullScreen(true);
        ASSERT_EQ(fullScreen.isFullScreen(), c.fullScreen);
        EXPECT_EQ(handleGlobalKey(c.key, c.phase, fullScreen), c.handled);
        EXPECT_EQ(fullScreen.isFullScreen(), c.fullScreenAfter);
    }
}

TEST_F(FullScreenTest, FromRestoredWindowLeavingKeepsItRestored) {
    controller.requestToggle();
    controller.requestToggle();
    EXPECT_FALSE(controller.isFullScreen());
    EXPECT_EQ(window.calls, (std::vector<std::string>{"fullscreen-on", "fullscreen-off"}));
}

TEST_F(FullScreenTest, FromMaximisedWindowRestoresFirstAndMaximisesOnLeaving) {
    window.maximized = true;
    controller.requestFullScreen(true);
    EXPECT_TRUE(controller.isFullScreen());
    controller.requestFullScreen(false);
    EXPECT_EQ(window.calls,
              (std::vector<std::string>{"unmaximize", "fullscreen-on", "fullscreen-off", "maximize"}));
    EXPECT_TRUE(window.listeners.empty());

    // The restore flag was consumed: after the user restores the window,
    // another round does not maximise it.
    window.calls.clear();
    window.maximized = false;
    controller.requestFullScreen(true);
    controller.requestFullScreen(false);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"fullscreen-on", "fullscreen-off"}));
}

TEST_F(FullScreenTest, SilentWindowManagerDelaysFullScreenBy200msAndDropsRequestsMeanwhile) {
    window.maximized = true;
    window.confirmsUnmaximize = false;
    int notifications = 0;
    QObject::connect(&controller, &Notifier::changed, [&] { ++notifications; });

    EXPECT_TRUE(handleGlobalKey(Qt::Key_F11, KeyPhase::Down, controller));
    EXPECT_TRUE(controller.transitionBusy());
    // A second F11 during the transition does nothing.
    EXPECT_TRUE(handleGlobalKey(Qt::Key_F11, KeyPhase::Down, controller));
    clock.advance(199);
    EXPECT_FALSE(controller.isFullScreen());
    clock.advance(1);
    EXPECT_TRUE(controller.isFullScreen());
    EXPECT_FALSE(controller.transitionBusy());
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"unmaximize", "fullscreen-on"}));
    EXPECT_TRUE(window.listeners.empty());
}

TEST_F(FullScreenTest, FailedTransitionClearsBusyAndReachesTheErrorSink) {
    window.failFullScreen = true;
    std::vector<QString> errors;
    controller.setErrorSink([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            errors.push_back(QString::fromUtf8(e.what()));
        }
    });
    controller.requestToggle();
    EXPECT_EQ(errors, std::vector<QString>{QStringLiteral("window refused")});
    EXPECT_FALSE(controller.transitionBusy());

    // The next request is not swallowed by a stuck busy flag.
    window.failFullScreen = false;
    controller.requestFullScreen(false);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"fullscreen-off"}));
}

}  // namespace
}  // namespace korvanta
