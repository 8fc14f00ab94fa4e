#pragma once

// How wide the queue's sheets and dialogs are. Each has the width its content
// is made for; in a narrower window a sheet takes the whole width and a
// dialog keeps 16 px clear of either edge.

namespace korvanta::queue {

enum class QueuePopup { itemSettings, roundSheet, socialSheet, fade, spacer, breakSettings, clearQueue };

// The width of the popup's content where `availableWidth` is what the window
// leaves it (the window's width less the popup's own padding); never below 0.
double popupContentWidth(QueuePopup popup, double availableWidth);

}  // namespace korvanta::queue
