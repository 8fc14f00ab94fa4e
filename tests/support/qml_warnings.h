#pragma once

// Fails the running test on any QML warning printed while a guard lives: a
// binding loop, a read through null, an unknown property. A view that
// prints one is wrong somewhere its picture may not show. The main of the
// test programs that load views holds one around every test, so every view
// test checks this without asking. A test that makes warnings on purpose (a
// broken view shown by its fallback) says so with ExpectQmlWarnings around
// that part, and may check what was printed.

#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace korvanta::test {

class ExpectQmlWarnings;

class QmlWarningGuard {
public:
    QmlWarningGuard() {
        Hub& hub = Hub::instance();
        const QMutexLocker lock(&hub.mutex);
        hub.guards.push_back(this);
        // Again for each guard: a test's own handler, set and restored in
        // between, may have taken the hub's place.
        const QtMessageHandler old = qInstallMessageHandler(&Hub::handle);
        if (old != &Hub::handle) hub.previous = old;
    }
    ~QmlWarningGuard() {
        {
            Hub& hub = Hub::instance();
            const QMutexLocker lock(&hub.mutex);
            hub.guards.erase(std::remove(hub.guards.begin(), hub.guards.end(), this), hub.guards.end());
        }
        EXPECT_TRUE(lines_.isEmpty()) << "QML warnings:\n" << lines_.join(QLatin1Char('\n')).toStdString();
    }
    QmlWarningGuard(const QmlWarningGuard&) = delete;
    QmlWarningGuard& operator=(const QmlWarningGuard&) = delete;

    // The engine's own lines ("<file>:<line>:<column>: …", a view loaded
    // from text being "<Unknown File>"), QML's console and Qt Quick's
    // categories, and a component's complaints that name no file (an
    // instance begun while the previous one is still being made).
    static bool isQmlWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtDebugMsg || type == QtInfoMsg) return false;
        static const QRegularExpression engineLine(
            QStringLiteral(R"(^(<Unknown File>|\S+\.(qml|js|mjs)):\d+(:\d+)?: )"));
        const QLatin1String category(context.category ? context.category : "");
        return category == QLatin1String("qml") || category == QLatin1String("js") ||
               category.startsWith(QLatin1String("qt.qml")) ||
               category.startsWith(QLatin1String("qt.quick")) || engineLine.match(text).hasMatch() ||
               text.contains(QLatin1String("Binding loop")) ||
               text.startsWith(QLatin1String("QQmlComponent: "));
    }

private:
    friend class ExpectQmlWarnings;

    // One message handler for the process, kept once installed: guards come
    // and go in any order, and every message still reaches the handler that
    // was there before.
    struct Hub {
        static Hub& instance() {
            static Hub hub;
            return hub;
        }
        static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
            Hub& hub = instance();
            if (isQmlWarning(type, context, text)) {
                const QMutexLocker lock(&hub.mutex);
                if (!hub.expected.empty()) {
                    // The innermost expectation takes it; no guard fails for it.
                    hub.expected.back()->append(text);
                } else {
                    for (QmlWarningGuard* guard : hub.guards) guard->lines_.append(text);
                }
            }
            // Qt hands back its default handler when none was set before.
            if (hub.previous) hub.previous(type, context, text);
        }
        QMutex mutex;
        std::vector<QmlWarningGuard*> guards;
        std::vector<QStringList*> expected;
        QtMessageHandler previous = nullptr;
    };

    QStringList lines_;
};

// While it lives, QML warnings are what the test expects: they fail no
// guard and are kept here for the test to check.
class ExpectQmlWarnings {
public:
    ExpectQmlWarnings() {
        QmlWarningGuard::Hub& hub = QmlWarningGuard::Hub::instance();
        const QMutexLocker lock(&hub.mutex);
        hub.expected.push_back(&lines_);
        const QtMessageHandler old = qInstallMessageHandler(&QmlWarningGuard::Hub::handle);
        if (old != &QmlWarningGuard::Hub::handle) hub.previous = old;
    }
    ~ExpectQmlWarnings() {
        QmlWarningGuard::Hub& hub = QmlWarningGuard::Hub::instance();
        const QMutexLocker lock(&hub.mutex);
        hub.expected.erase(std::remove(hub.expected.begin(), hub.expected.end(), &lines_), hub.expected.end());
    }
    ExpectQmlWarnings(const ExpectQmlWarnings&) = delete;
    ExpectQmlWarnings& operator=(const ExpectQmlWarnings&) = delete;

    QStringList lines() const {
        const QMutexLocker lock(&QmlWarningGuard::Hub::instance().mutex);
        return lines_;
    }

private:
    QStringList lines_;
};

}  // namespace korvanta::test
