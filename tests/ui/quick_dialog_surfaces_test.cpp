#include "platform/gui/quick_dialog_surfaces.h"
#include "wait_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta {
namespace {

// Qt's own file dialog (the one a platform without its own gets) in a dark
// window, drawn as the view tests draw, by the software renderer.
class QuickDialogSurfacesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        for (const char* name : {"one.mp3", "two.mp3", "three.mp3"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        engine->loadData(R"(
            import QtQuick
            import QtQuick.Controls
            import QtQuick.Controls.Material
            import QtQuick.Dialogs
            ApplicationWindow {
                width: 900; height: 700; visible: true
                Material.theme: Material.Dark
                property alias dialog: files
                FileDialog { id: files; fileMode: FileDialog.OpenFiles }
            })");
        ASSERT_EQ(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().first());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(testing::waitUntil([&] {
            return window->rendererInterface() &&
                   window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        }));
    }

    // The window and what it deletes later go before the next test.
    void TearDown() override {
        engine.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the dialog on the folder; its item once its rows are made.
    QQuickItem* open() {
        auto* dialog = window->property("dialog").value<QObject*>();
        if (!dialog) return nullptr;
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder.path()));
        QMetaObject::invokeMethod(dialog, "open");
        QQuickItem* popupItem = nullptr;
        testing::waitUntil([&] {
            QQuickItem* overlay = QuickDialogSurfaces::overlayOf(*window);
            for (QQuickItem* item : overlay ? overlay->childItems() : QList<QQuickItem*>()) {
                if (item->inherits("QQuickPopupItem") && item->parent()->inherits("QQuickFileDialogImpl"))
                    popupItem = item;
            }
            return popupItem && rowsUnder(popupItem) == 3;
        });
        return popupItem;
    }

    static int rowsUnder(QQuickItem* item) {
        int rows = item->objectName().startsWith(QStringLiteral("fileDialogDelegate")) ? 1 : 0;
        for (QQuickItem* child : item->childItems()) rows += rowsUnder(child);
        return rows;
    }

    static void ripplesUnder(QQuickItem* item, int& shown, int& hidden) {
        if (QByteArray(item->metaObject()->className()).startsWith("QQuickMaterialRipple"))
            (item->isVisible() ? shown : hidden) += 1;
        for (QQuickItem* child : item->childItems()) ripplesUnder(child, shown, hidden);
    }

    QTemporaryDir folder;
    std::unique_ptr<QQmlApplicationEngine> engine = std::make_unique<QQmlApplicationEngine>();
    QQuickWindow* window = nullptr;
};

TEST_F(QuickDialogSurfacesTest, TheDialogHasItsSurfaceAndNoRipplesItsRowsIncluded) {
    QuickDialogSurfaces surfaces(*window);
    QQuickItem* popupItem = open();
    ASSERT_NE(popupItem, nullptr);
    ASSERT_EQ(rowsUnder(popupItem), 3);

    // Its surface is drawn: the dialog's colour, not the window's, inside it.
    auto* surface = popupItem->parent()->property("background").value<QQuickItem*>();
    ASSERT_NE(surface, nullptr);
    EXPECT_FALSE(QQmlProperty::read(surface, QStringLiteral("layer.enabled")).toBool());
    const QImage shot = window->grabWindow();
    const QPoint inside = surface->mapToScene(QPointF(8, surface->height() / 2)).toPoint();
    EXPECT_NE(shot.pixelColor(inside), shot.pixelColor(4, 4)) << "the dialog has no surface";

    // Every ripple, the rows' made after it opened too, is hidden.
    int shown = 0, hidden = 0;
    ripplesUnder(popupItem, shown, hidden);
    EXPECT_EQ(shown, 0);
    EXPECT_GE(hidden, 3 + 2);
}

}  // namespace
}  // namespace korvanta
