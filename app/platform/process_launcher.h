#pragma once

#include <QString>
#include <QStringList>

namespace korvanta {

// Starts a program as a separate process with an argument list. No command
// shell is involved, so no argument is ever parsed as a command.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // False when the program could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};

// On Windows the program is started through the shell's "open" verb, so an
// installer that asks for administrator rights gets the elevation prompt.
class QtProcessLauncher final : public ProcessLauncher {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
};

}  // namespace korvanta
