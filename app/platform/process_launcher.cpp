#include "platform/process_launcher.h"

#include <QProcess>

namespace korvanta {

bool QtProcessLauncher::startDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

}  // namespace korvanta
