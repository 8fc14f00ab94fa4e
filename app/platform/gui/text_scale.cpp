#include "text_scale.h"

#include <QSettings>

namespace korvanta {

double systemTextScale() {
#ifdef Q_OS_WIN
    const QSettings accessibility(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Accessibility"),
                                  QSettings::NativeFormat);
    bool ok = false;
    const int percent = accessibility.value(QStringLiteral("TextScaleFactor"), 100).toInt(&ok);
    return ok && percent > 0 ? percent / 100.0 : 1.0;
#else
    return 1.0;
#endif
}

}  // namespace korvanta
