#pragma once

#include <QGuiApplication>

class QQmlEngine;

namespace korvanta {

// The application object of the app: an exception that escapes an event
// handler is reported as fatal and swallowed, so the window stays usable.
class GuardedApplication final : public QGuiApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv) : QGuiApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

// Reports the engine's errors (failed bindings, script exceptions, views
// that fail to compile) with their location. The engine still prints them
// as it always does.
void installQmlErrorHook(QQmlEngine& engine);

}  // namespace korvanta
