#include "queue_popup_width.h"

#include <algorithm>

namespace korvanta::queue {

namespace {

constexpr double kSheetWidth = 640;
constexpr double kDialogMargin = 16;

double preferredWidth(QueuePopup popup) {
    switch (popup) {
        case QueuePopup::itemSettings:
        case QueuePopup::roundSheet:
        case QueuePopup::socialSheet:
            return kSheetWidth;
        case QueuePopup::fade:
            return 460;
        case QueuePopup::spacer:
            return 520;
        case QueuePopup::breakSettings:
            return 480;
        case QueuePopup::clearQueue:
            return 352;
    }
    return kSheetWidth;
}

bool isSheet(QueuePopup popup) {
    return popup == QueuePopup::itemSettings || popup == QueuePopup::roundSheet ||
           popup == QueuePopup::socialSheet;
}

}  // namespace

double popupContentWidth(QueuePopup popup, double availableWidth) {
    const double room = isSheet(popup) ? availableWidth : availableWidth - 2 * kDialogMargin;
    return std::max(0.0, std::min(preferredWidth(popup), room));
}

}  // namespace korvanta::queue
