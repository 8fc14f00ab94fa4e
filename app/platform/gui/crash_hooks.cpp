#include "crash_hooks.h"

#include "core/crash_reporter.h"

#include <QQmlEngine>
#include <QQmlError>

namespace korvanta {

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QGuiApplication::notify(receiver, event);
    } catch (...) {
        CrashReporter::instance().report(std::current_exception(), QStringLiteral("platformDispatcher"),
                                         true);
        return true;
    }
}

void installQmlErrorHook(QQmlEngine& engine) {
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, [](const QList<QQmlError>& errors) {
        for (const QQmlError& error : errors) {
            const QString text = error.description();
            if (CrashReporter::isBenignTooltipTickerError(text)) continue;
            std::optional<QString> where;
            if (error.url().isValid()) {
                where = error.url().toString() +
                        (error.line() > 0 ? QStringLiteral(":%1").arg(error.line()) : QString());
            }
            CrashReporter::instance().report(text, std::nullopt, where, false);
        }
    });
}

}  // namespace korvanta
