#include "platform/process_launcher.h"

#ifdef Q_OS_WIN
#include "platform/win/shell_start.h"

#include <QDir>
#include <QFileInfo>

#include <string>
#include <vector>
#else
#include <QProcess>
#endif

namespace korvanta {

#ifdef Q_OS_WIN

// CreateProcess, under QProcess, refuses a program whose manifest requires
// administrator rights (an installer's does); the shell raises the elevation
// prompt for it instead.
bool QtProcessLauncher::startDetached(const QString& program, const QStringList& arguments) {
    std::vector<std::wstring> wide;
    wide.reserve(static_cast<std::size_t>(arguments.size()));
    for (const QString& argument : arguments) wide.push_back(argument.toStdWString());
    const QString file = QDir::toNativeSeparators(QFileInfo(program).absoluteFilePath());
    return win::shellStart(file.toStdWString(), wide);
}

#else

bool QtProcessLauncher::startDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

#endif

}  // namespace korvanta
