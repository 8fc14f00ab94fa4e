#include "screens/queue/queue_popup_width.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvanta::queue {
namespace {

TEST(QueuePopupWidth, ContentWidthFromWhatTheWindowLeaves) {
    struct Case {
        QueuePopup popup;
        double available;
        double width;
    };
    const std::vector<Case> cases{
        // Sheets: 640 px, else the whole width.
        {QueuePopup::itemSettings, 1200, 640},
        {QueuePopup::roundSheet, 640, 640},
        {QueuePopup::socialSheet, 360, 360},
        // Dialogs: their own width, else 16 px clear of either edge.
        {QueuePopup::fade, 1200, 460},
        {QueuePopup::fade, 492, 460},
        {QueuePopup::fade, 400, 368},
        {QueuePopup::spacer, 1200, 520},
        {QueuePopup::breakSettings, 1200, 480},
        {QueuePopup::breakSettings, 300, 268},
        {QueuePopup::clearQueue, 1200, 352},
        {QueuePopup::clearQueue, 20, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(popupContentWidth(c.popup, c.available), c.width)
            << static_cast<int>(c.popup) << " in " << c.available;
}

}  // namespace
}  // namespace korvanta::queue
