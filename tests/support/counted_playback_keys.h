#pragma once

// The window's play and pause on Space, as start-up installs it: on the
// application, before the keyboard keeper, which so sees a key first.
// Counts what it toggled.

#include "ui/keyboard_keeper.h"
#include "ui/playback_shortcuts.h"

#include <QCoreApplication>

namespace korvanta::test {

class CountedPlaybackKeys {
public:
    explicit CountedPlaybackKeys(KeyboardKeeper& keeper) : filter_(target()) {
        QCoreApplication* app = QCoreApplication::instance();
        app->installEventFilter(&filter_);
        // The newest filter is asked first.
        app->removeEventFilter(&keeper);
        app->installEventFilter(&keeper);
    }
    CountedPlaybackKeys(const CountedPlaybackKeys&) = delete;
    CountedPlaybackKeys& operator=(const CountedPlaybackKeys&) = delete;

    int toggles() const { return toggles_; }

private:
    PlaybackShortcutTarget target() {
        PlaybackShortcutTarget target;
        target.inRoom = [] { return true; };
        target.canToggle = [] { return true; };
        target.togglePlayPause = [this] { ++toggles_; };
        return target;
    }

    int toggles_ = 0;
    PlaybackShortcutFilter filter_;
};

}  // namespace korvanta::test
