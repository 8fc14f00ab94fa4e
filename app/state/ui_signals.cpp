#include "state/ui_signals.h"

namespace korvanta {

void LibrarySearchFocusSignal::request() {
    lastRequestEpochMs_ = clock_.epochMs();
    Q_EMIT requested();
}

bool LibrarySearchFocusSignal::hasFreshRequest() const {
    return clock_.epochMs() - lastRequestEpochMs_ < kFreshMs;
}

}  // namespace korvanta
