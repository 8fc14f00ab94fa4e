#include "text_scale.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "platform/win/text_scale_setting.h"
#endif

namespace korvanta {

double systemTextScale() {
#ifdef Q_OS_WIN
    return win::textScaleFromPercent(win::readTextScalePercent());
#else
    return 1.0;
#endif
}

}  // namespace korvanta
