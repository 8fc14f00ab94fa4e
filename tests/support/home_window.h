#pragma once

// The real home screen offscreen in an application window, as the root view
// shows it, and a search of a window's visual tree by object name. A QML
// warning from loading until the window goes fails the test.

#include "qml_warnings.h"
#include "ui/app_shell.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::test {

// By the visual tree: a repeater's rows and a list's delegates are not their
// parent's QObject children.
inline QQuickItem* findVisual(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findVisual(child, name)) return found;
    return nullptr;
}

// From the window's root, so popups in its overlay are found too.
inline QQuickItem* findVisual(QQuickWindow& window, const QString& name) {
    QQuickItem* content = window.contentItem();
    return findVisual(content->parentItem() ? content->parentItem() : content, name);
}

// Belongs to the window, so it sees the window's teardown as well.
class WindowQmlWarnings : public QObject {
public:
    QmlWarningGuard guard;
};

struct HomeWindowOptions {
    AppShell* shell = nullptr;
    QObject* viewModels = nullptr;
    QObject* queuePanels = nullptr;  // none: the queue's places show their names
    bool withPageStack = false;      // the screen as the first page of a StackView
};

// The window, exposed at the size given; null (and a failure) when it does
// not load.
inline std::unique_ptr<QQuickWindow> loadHomeWindow(QQmlEngine& engine, const HomeWindowOptions& options,
                                                    int width, int height) {
    auto warnings = std::make_unique<WindowQmlWarnings>();
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    const char* screen = options.withPageStack ? R"(StackView {
                    id: pages
                    anchors.fill: parent
                    initialItem: HomeScreen {
                        shell: window.shell; viewModels: window.vms; pageStack: pages
                        queuePanels: window.queuePanels
                    }
                })"
                                               : R"(HomeScreen {
                    anchors.fill: parent; shell: window.shell; viewModels: window.vms
                    queuePanels: window.queuePanels
                })";
    QQmlComponent component(&engine);
    component.setData(QStringLiteral(R"(
            import QtQuick
            import QtQuick.Controls
            import QtQuick.Controls.Material
            import Korvanta.Ui
            import Korvanta.Home
            ApplicationWindow {
                id: window
                required property AppShell shell
                required property var vms
                required property var queuePanels
                visible: true
                color: Theme.surface
                Material.theme: Material.Dark
                Material.primary: Theme.primary
                Material.accent: Theme.primary
                font.family: Theme.fontFamily
                %1
            })")
                          .arg(QString::fromLatin1(screen))
                          .toUtf8(),
                      QUrl());
    // Qt 6.4 crashes creating a component that did not compile.
    if (!component.isReady()) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
        {{QStringLiteral("shell"), QVariant::fromValue(options.shell)},
         {QStringLiteral("vms"), QVariant::fromValue(options.viewModels)},
         {QStringLiteral("queuePanels"), QVariant::fromValue(options.queuePanels)}})));
    if (!window) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    warnings.release()->setParent(window.get());
    window->resize(width, height);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}

}  // namespace korvanta::test
