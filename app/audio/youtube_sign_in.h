#pragma once

#include "core/notifier.h"

namespace korvanta {

// Whether the video site's sign-in overlay is asked for. The account screens
// show it; only its "Done" hides it.
class YouTubeSignIn final : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;

    bool value() const { return value_; }
    void show() { set(true); }
    void hide() { set(false); }

private:
    void set(bool value) {
        value_ = value;
        Q_EMIT changed();
    }

    bool value_ = false;
};

}  // namespace korvanta
