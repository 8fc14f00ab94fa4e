#pragma once

// Loads one view on its own, offscreen, in a dark window of the app's
// surface colour, with its view model handed in as an initial property, and
// saves screenshots of it. A QML warning from loading to teardown fails the
// test.

#include "qml_warnings.h"
#include "screenshot.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::test {

class ScreenHarness {
public:
    ScreenHarness(int width, int height) {
        engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent windowComponent(&engine_);
        windowComponent.setData(QStringLiteral(R"(
            import QtQuick
            import QtQuick.Controls
            import QtQuick.Controls.Material
            import Korvanta.Ui
            ApplicationWindow {
                visible: true
                color: Theme.surface
                Material.theme: Material.Dark
                Material.accent: Theme.primary
                // As the app's main window sets it: controls take the window's font.
                font.family: Theme.fontFamily
            })")
                                    .toUtf8(),
                                QUrl());
        window_.reset(qobject_cast<QQuickWindow*>(windowComponent.create()));
        EXPECT_NE(window_, nullptr) << windowComponent.errorString().toStdString();
        if (window_) {
            window_->resize(width, height);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        }
    }

    // The view, parented to the window's content; null (and a failure) when
    // it does not load.
    QQuickItem* load(const QString& qml, const QVariantMap& properties) {
        if (!window_) return nullptr;
        component_ = std::make_unique<QQmlComponent>(&engine_);
        component_->setData(qml.toUtf8(), QUrl());
        // Qt 6.4 crashes creating a component that did not compile.
        if (!component_->isReady()) {
            ADD_FAILURE() << component_->errorString().toStdString();
            return nullptr;
        }
        // In the window before its bindings first run, as a Loader places
        // what it loads: a view that reads its parent finds one.
        QObject* object = component_->beginCreate(engine_.rootContext());
        EXPECT_NE(object, nullptr) << component_->errorString().toStdString();
        if (!object) return nullptr;
        component_->setInitialProperties(object, properties);
        auto* item = qobject_cast<QQuickItem*>(object);
        object->setParent(window_.get());
        if (item) item->setParentItem(window_->contentItem());
        component_->completeCreate();
        EXPECT_FALSE(component_->isError()) << component_->errorString().toStdString();
        return item;
    }

    QQuickWindow& window() { return *window_; }

    void screenshot(const char* name) {
        // Let layouts, loaders and a popup's entry settle before the grab: on
        // a loaded machine the first frames can still be the bare window.
        QTest::qWait(50);
        // A grab that stays one colour is reported by the save below.
        (void)QTest::qWaitFor([this] { return !isOneColour(window_->grabWindow()); }, 3000);
        saveScreenshot(*window_, QString::fromLatin1(name), QStringLiteral(KORVANTA_TEST_OUTPUT_DIR));
    }

private:
    // First, so that it outlives the window and sees its teardown too.
    QmlWarningGuard warnings_;
    QQmlEngine engine_;
    std::unique_ptr<QQmlComponent> component_;
    std::unique_ptr<QQuickWindow> window_;
};

}  // namespace korvanta::test
