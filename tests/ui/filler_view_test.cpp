#include "picker_fixture.h"
#include "screen_harness.h"
#include "ui/filler_pick.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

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
    test::ScreenHarness view(380, 330);
    QQuickItem* root = view.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Ui
        Item {
            id: root
            property var summaries: []
            property bool sameSong: false
            property var chosenLog: []
            anchors.fill: parent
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
        })"),
                                 {});
    ASSERT_NE(root, nullptr);
    QQuickWindow* window = &view.window();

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
    test::screenshot(*window, QStringLiteral("filler-summaries"));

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
