#include "picker_fixture.h"
#include "screenshot.h"
#include "ui/filler_pick.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta {
namespace {

QQuickItem* findVisualItem(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findVisualItem(child, name)) return found;
    }
    return nullptr;
}

// The card shows a filler's summary; the toggle hands the choice back and
// keeps none itself, so the owner's withSameSong copy is what shows next.
TEST(FillerViewTest, TheSummaryCardAndTheSameSongToggle) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Korvanta.Ui
        Window {
            id: root
            property var summaries: []
            property bool sameSong: false
            property var chosenLog: []
            width: 380; height: 330; visible: true; color: Theme.surface
            Column {
                x: 16; y: 16; spacing: 10; width: 348
                Repeater {
                    model: summaries
                    FillerSummaryCard { width: 348; iconText: modelData.icon; title: modelData.title; detail: modelData.detail }
                }
                FillerSameSongToggle {
                    objectName: "toggle"
                    sameSong: root.sameSong
                    onChosen: (same) => { root.chosenLog = root.chosenLog.concat([same]) }
                }
            }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    FillerPick folder = FillerPick::folder("rumba", "Rumba", false);
    QVariantList summaries;
    for (const FillerPick& pick : std::vector<FillerPick>{
             folder, FillerPick::track(test::upload("oye", "c", "Oye como va", "Santana")),
             FillerPick::playlist(test::pickerPlaylists()[1]), FillerPick()}) {
        const FillerSummary s = fillerSummary(pick);
        summaries << QVariantMap{{"icon", s.icon}, {"title", s.title}, {"detail", s.detail}};
    }
    root->setProperty("summaries", summaries);

    QQuickItem* toggle = findVisualItem(window->contentItem(), "toggle");
    ASSERT_NE(toggle, nullptr);
    QQuickItem* same = findVisualItem(toggle, "fillerSameSong");
    QQuickItem* fresh = findVisualItem(toggle, "fillerFreshEachBreak");
    ASSERT_TRUE(same && fresh);
    EXPECT_TRUE(fresh->property("selected").toBool());
    KORVANTA_SAVE_SCREENSHOT(*window, "filler-summaries");

    QTest::mouseClick(window, Qt::LeftButton, {}, same->mapToScene(QPointF(10, 10)).toPoint());
    const QVariantList chosen = root->property("chosenLog").toList();
    ASSERT_EQ(chosen, QVariantList{true});
    // The toggle keeps no state: it shows what its owner hands back.
    EXPECT_TRUE(fresh->property("selected").toBool());
    folder = folder.withSameSong(chosen.first().toBool());
    root->setProperty("sameSong", folder.sameSong());
    EXPECT_TRUE(same->property("selected").toBool());
    EXPECT_EQ(fillerSummary(folder).detail, "Same random song for every break");
}

}  // namespace
}  // namespace korvanta
