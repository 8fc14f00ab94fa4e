#include "platform/web_view_data_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace korvanta {

QString webView2DataFolder(const QString& name, const QString& localAppData, const QString& appLocalData) {
    if (!localAppData.isEmpty()) {
        const QString folder = QDir::cleanPath(localAppData + QStringLiteral("/Korvanta/") + name);
        QDir().mkpath(folder);
        return QDir::toNativeSeparators(folder);
    }
    return QDir::cleanPath(appLocalData + u'/' + name);
}

QString webView2DataFolder(const QString& name) {
    return webView2DataFolder(name, qEnvironmentVariable("LOCALAPPDATA"),
                              QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
}

}  // namespace korvanta
