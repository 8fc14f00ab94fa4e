// The social editor offscreen: start and stop as the room's running social
// changes, the dance cards, and the pictures for review.

#include "fake_clock.h"
#include "fake_practice_commands.h"
#include "practice_fixtures.h"
#include "practice_view_world.h"
#include "screen_harness.h"
#include "screens/practice/practice_view_models.h"
#include "ui/route_stack.h"
#include "wait_until.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta::practice {
namespace {

using namespace korvanta::testing::practice_fixtures;
using korvanta::test::findVisual;
using korvanta::test::ScreenHarness;
using korvanta::test::waitForFrame;
using korvanta::testing::FakeClock;
using korvanta::testing::waitUntil;

constexpr const char* kEditor = R"(
    import QtQuick
    import Korvanta.Practice
    SocialEditor { anchors.fill: parent }
)";

class SocialEditorViewTest : public ::testing::Test, public PracticeViewWorld {
public:
    SocialEditorViewTest() {
        protocol::Library lib;
        lib.userId = "ann";
        lib.folders = {folder("cha", std::nullopt, "Cha Cha"), folder("rumba", std::nullopt, "Rumba"),
                       folder("jive", std::nullopt, "Jive")};
        lib.tracks = {upload("u1", "cha"), upload("u2", "cha"), upload("u3", "rumba")};
        library.set(std::move(lib));
        auto cha = dance("d1");
        cha.label = "Cha Cha";
        cha.source = protocol::RoundSlotSourceFolder{"cha"};
        auto rumba = dance("d2");
        rumba.label = "Rumba";
        rumba.source = protocol::RoundSlotSourceFolder{"rumba"};
        rumba.weight = 2;
        rumba.targetBpm = 100.0;
        auto jive = dance("d3");
        jive.label = "Jive";
        jive.source = protocol::RoundSlotSourceFolder{"jive"};
        jive.fadeDurationMs = 0;
        protocol::SocialTemplate social;
        social.id = "s1";
        social.name = "Friday Social";
        social.defaultDurationMs = 150000;
        social.slots = {cha, rumba, jive};
        socials.set({social});
    }

    static QQuickItem* firstVisible(QQuickItem* item, const QString& name) {
        if (item->objectName() == name && item->isVisible()) return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = firstVisible(child, name)) return found;
        return nullptr;
    }
    static bool shown(ScreenHarness& harness, const QString& name) {
        return firstVisible(harness.window().contentItem(), name) != nullptr;
    }
    static void click(ScreenHarness& harness, const QString& name) {
        QQuickItem* item = firstVisible(harness.window().contentItem(), name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        ScreenHarness::click(harness.window(), item);
        EXPECT_TRUE(waitForFrame(harness.window()));
    }
};

TEST_F(SocialEditorViewTest, StartFlipsToStopWithTheRoom) {
    ScreenHarness harness(1000, 700);
    harness.load(kEditor,
                 {{"viewModels", QVariant::fromValue(viewModels.get())}, {"socialId", QString("s1")}});
    EXPECT_TRUE(waitForFrame(harness.window()));
    EXPECT_EQ(findVisual(harness.window(), "socialSummary")->property("text").toString(),
              "3 dances · 2:30 cap");
    EXPECT_TRUE(shown(harness, "startSocial"));
    // The empty Jive folder marks its card.
    EXPECT_TRUE(shown(harness, "danceWarning"));

    protocol::ActiveSocial running;
    running.instanceId = "i1";
    running.templateId = "s1";
    running.name = "Friday Social";
    active.set(running);
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "stopSocial"); }));
    harness.screenshot("social_editor_active");
    click(harness, "stopSocial");
    EXPECT_EQ(commands.socialStops, 1);
    active.set(std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "startSocial"); }));

    // Another social running: the note names it.
    running.templateId = "s9";
    running.name = "Saturday";
    active.set(running);
    EXPECT_TRUE(waitUntil([&] { return shown(harness, "socialNote"); }));
    QQuickItem* start = firstVisible(harness.window().contentItem(), "startSocial");
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->isEnabled());
}

// Tab walks the dance cards and the "Add dance" button under them; each
// control it lands on is scrolled into the list's view.
TEST_F(SocialEditorViewTest, TabScrollsTheDanceItReachesIntoView) {
    ScreenHarness harness(800, 420);
    harness.load(kEditor,
                 {{"viewModels", QVariant::fromValue(viewModels.get())}, {"socialId", QString("s1")}});
    ASSERT_TRUE(waitForFrame(harness.window()));
    QQuickWindow& window = harness.window();
    QQuickItem* list = findVisual(window, "danceList");
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->property("contentHeight").toReal(), list->height()) << "the cards do not all fit";
    EXPECT_GE(test::tabStopsScrolledIntoView(window, list, 60), 10) << "the cards' controls and the button";
}

TEST_F(SocialEditorViewTest, AWeightTapSendsTheNextWeight) {
    ScreenHarness harness(800, 700);
    harness.load(kEditor,
                 {{"viewModels", QVariant::fromValue(viewModels.get())}, {"socialId", QString("s1")}});
    EXPECT_TRUE(waitForFrame(harness.window()));
    click(harness, "weightChip");
    EXPECT_TRUE(waitUntil([&] { return commands.sent.size() == 1; }));
    EXPECT_EQ(commands.sent.value(0), R"(updateSocialSlot s1 d1 {"weight":2})");
}

TEST_F(SocialEditorViewTest, ADancesOwnCapIsSavedFromItsDialog) {
    ScreenHarness harness(1000, 760);
    harness.load(kEditor,
                 {{"viewModels", QVariant::fromValue(viewModels.get())}, {"socialId", QString("s1")}});
    EXPECT_TRUE(waitForFrame(harness.window()));
    QQuickItem* content = harness.window().contentItem();
    // Dialogs stand in the overlay, beside the content.
    QQuickItem* root = content->parentItem() ? content->parentItem() : content;
    QQuickItem* jive = firstVisible(root, "dance_d3");
    ASSERT_NE(jive, nullptr);
    QQuickItem* chip = firstVisible(jive, "lengthChip");
    ASSERT_NE(chip, nullptr);
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                      chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2)).toPoint());
    EXPECT_TRUE(waitUntil([&] { return routes.topName() == "dance-cap"; }));
    EXPECT_TRUE(waitUntil([&] { return firstVisible(root, "capMode_custom") != nullptr; }));
    QQuickItem* hint = firstVisible(root, "capHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->property("text").toString(),
              "Songs play to their natural end, even when the social caps other dances.");
    QQuickItem* custom = firstVisible(root, "capMode_custom");
    ASSERT_NE(custom, nullptr);
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                      custom->mapToScene(QPointF(20, custom->height() / 2)).toPoint());
    EXPECT_TRUE(waitUntil([&] { return firstVisible(root, "playTime") != nullptr; }));
    harness.screenshot("social_dance_cap");
    QQuickItem* save = firstVisible(root, "saveCap");
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                      save->mapToScene(QPointF(save->width() / 2, save->height() / 2)).toPoint());
    EXPECT_TRUE(waitUntil([&] { return commands.sent.size() == 1; }));
    EXPECT_EQ(commands.sent.value(0),
              R"(updateSocialSlot s1 d3 {"durationMs":150000,"fadeDurationMs":5000})");
    EXPECT_TRUE(waitUntil([&] { return routes.depth() == 0; }));
}

class SocialDialogsViewTest : public SocialEditorViewTest {
public:
    SocialDialogsViewTest() {
        harness.load(kEditor,
                     {{"viewModels", QVariant::fromValue(viewModels.get())}, {"socialId", QString("s1")}});
        EXPECT_TRUE(waitForFrame(harness.window()));
    }
    // Dialogs and sheets stand in the overlay, beside the content.
    QQuickItem* root() {
        QQuickItem* content = harness.window().contentItem();
        return content->parentItem() ? content->parentItem() : content;
    }
    QQuickItem* visible(const QString& name) { return firstVisible(root(), name); }
    // The tempo dialog's shown tempo: the value of its kit value control.
    QQuickItem* bpmReadout() {
        QQuickItem* slider = visible(QStringLiteral("bpmSlider"));
        return slider ? firstVisible(slider, QStringLiteral("durationValue")) : nullptr;
    }
    void tap(QQuickItem* item, double x = -1) {
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(
            &harness.window(), Qt::LeftButton, {},
            item->mapToScene(QPointF(x < 0 ? item->width() / 2 : x, item->height() / 2)).toPoint());
    }
    void tap(const QString& name) { tap(visible(name)); }
    // The picker sheet has slid in all the way, so its rows take taps.
    bool sheetOpen(const char* probe) {
        return waitUntil([&] {
            QObject* sheet = harness.window().contentItem()->findChild<QObject*>("librarySourcePicker");
            return sheet && sheet->property("position").toReal() >= 1.0 &&
                   visible(QString::fromLatin1(probe));
        });
    }
    QQuickItem* folderRow(const QString& name) {
        for (int i = 0; i < 3; ++i) {
            QQuickItem* row = visible(QStringLiteral("pickerFolder%1").arg(i));
            if (row && row->property("name").toString() == name) return row;
        }
        return nullptr;
    }
    // A popup still on its way out keeps its scrim over the window.
    bool popupShown() {
        for (QQuickItem* child : root()->childItems()) {
            if (!child->inherits("QQuickOverlay")) continue;
            for (QQuickItem* popup : child->childItems())
                if (popup->isVisible()) return true;
        }
        return false;
    }
    QQuickItem* chipOf(const char* dance, const char* chip) {
        QQuickItem* card = visible(QString::fromLatin1(dance));
        return card ? firstVisible(card, QString::fromLatin1(chip)) : nullptr;
    }

    ScreenHarness harness{1000, 760};
};

// Switched off and saved, the social's cap and fade go as nulls; switched
// back on without a move, the values it opened with go.
TEST_F(SocialDialogsViewTest, TheSongLengthDialogSavesTheCapOrClearsIt) {
    tap("socialCapPill");
    ASSERT_TRUE(waitUntil([&] { return routes.topName() == "social-cap" && visible("playTime"); }));
    EXPECT_EQ(firstVisible(visible("playTime"), "durationValue")->property("text").toString(), "2:30");
    EXPECT_EQ(firstVisible(visible("fadeLength"), "durationValue")->property("text").toString(), "5s");
    tap("capToggle");
    ASSERT_TRUE(waitUntil([&] { return !visible("playTime"); }));
    tap("saveSocialCap");
    ASSERT_TRUE(waitUntil([&] { return commands.sent.size() == 1; }));
    EXPECT_EQ(commands.sent.value(0), R"(updateSocial s1 {"defaultDurationMs":null,"fadeDurationMs":null})");
    EXPECT_TRUE(waitUntil([&] { return routes.depth() == 0 && !popupShown(); }));

    // Cancel sends nothing.
    tap("socialCapPill");
    ASSERT_TRUE(waitUntil([&] { return routes.topName() == "social-cap" && visible("capToggle"); }));
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return routes.depth() == 0; }));
    EXPECT_EQ(commands.sent.size(), 1);
}

TEST_F(SocialDialogsViewTest, TheTempoDialogOpensAtItsSeedAndSavesAWholeNumber) {
    // Cha Cha has no target: off, at 120.
    tap(chipOf("dance_d1", "bpmChip"));
    ASSERT_TRUE(waitUntil([&] { return routes.topName() == "dance-bpm" && visible("bpmToggle"); }));
    QObject* dialog = harness.window().findChild<QObject*>("danceBpmDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), "Target BPM — Cha Cha");
    EXPECT_FALSE(visible("bpmSlider"));
    tap("bpmToggle");
    ASSERT_TRUE(waitUntil([&] { return bpmReadout(); }));
    ASSERT_NE(bpmReadout(), nullptr);
    EXPECT_EQ(bpmReadout()->property("text").toString(), "120");
    EXPECT_EQ(firstVisible(visible("bpmSlider"), "durationLabel")->property("text").toString(), "Target BPM");
    // One step up on the kit's step button, kept until "Save".
    tap("durationMore");
    ASSERT_TRUE(waitUntil([&] { return bpmReadout()->property("text").toString() == "121"; }));
    EXPECT_TRUE(commands.sent.isEmpty());
    tap("saveBpm");
    ASSERT_TRUE(waitUntil([&] { return commands.sent.size() == 1; }));
    EXPECT_EQ(commands.sent.value(0), R"(updateSocialSlot s1 d1 {"targetBpm":121.0})");
    ASSERT_TRUE(waitUntil([&] { return routes.depth() == 0 && !popupShown(); }));

    // Rumba's 100 is on; switched off it is cleared.
    tap(chipOf("dance_d2", "bpmChip"));
    ASSERT_TRUE(waitUntil([&] { return routes.topName() == "dance-bpm" && bpmReadout(); }));
    EXPECT_EQ(bpmReadout()->property("text").toString(), "100");
    tap("bpmToggle");
    ASSERT_TRUE(waitUntil([&] { return !bpmReadout(); }));
    tap("saveBpm");
    ASSERT_TRUE(waitUntil([&] { return commands.sent.size() == 2; }));
    EXPECT_EQ(commands.sent.value(1), R"(updateSocialSlot s1 d2 {"targetBpm":null})");
}

// The source chip opens the dance picker, which offers folders and
// playlists but no single song; the folder picked becomes the source.
TEST_F(SocialDialogsViewTest, TheSourceChipPicksAFolderForTheDance) {
    tap(chipOf("dance_d3", "sourceChip"));
    auto sheetOpen = [&](const char* probe) {
        return waitUntil([&] {
            QObject* sheet = harness.window().contentItem()->findChild<QObject*>("librarySourcePicker");
            return sheet && sheet->property("position").toReal() >= 1.0 &&
                   visible(QString::fromLatin1(probe));
        });
    };
    ASSERT_TRUE(sheetOpen("pickerFolder0"));
    EXPECT_EQ(visible("pickerTitle")->property("text").toString(), "Pick a dance folder");
    EXPECT_EQ(visible("pickerSubtitle")->property("text").toString(),
              "Each dance draws random songs from a folder or playlist.");
    // Songs are not offered: a folder row counts none.
    ASSERT_NE(folderRow("Cha Cha"), nullptr);
    EXPECT_EQ(folderRow("Cha Cha")->property("detail").toString(), "");
    tap(folderRow("Cha Cha"));
    ASSERT_TRUE(waitUntil([&] { return visible("pickerCrumb1") != nullptr; }));
    tap("pickerFolderButton");
    ASSERT_TRUE(waitUntil([&] { return commands.sent.size() == 1; }));
    EXPECT_EQ(commands.sent.value(0),
              R"(updateSocialSlot s1 d3 {"source":{"kind":"folder","folderId":"cha"}})");
    EXPECT_TRUE(waitUntil([&] { return !popupShown(); }));
}

// "Add dance" opens the same kind of picker with its own words, without
// songs to pick one by one.
TEST_F(SocialDialogsViewTest, AddDancePicksAFolderOrPlaylist) {
    tap("addDance");
    ASSERT_TRUE(sheetOpen("pickerFolder0"));
    EXPECT_EQ(visible("pickerTitle")->property("text").toString(), "Pick a dance folder");
    EXPECT_EQ(
        visible("pickerSubtitle")->property("text").toString(),
        "Each dance draws random songs from a folder or playlist — e.g. point \"Cha-cha\" at your Cha-cha "
        "folder.");
    // Songs are not offered: a folder row counts none.
    ASSERT_NE(folderRow("Rumba"), nullptr);
    EXPECT_EQ(folderRow("Rumba")->property("detail").toString(), "");
    tap(folderRow("Rumba"));
    ASSERT_TRUE(waitUntil([&] { return visible("pickerCrumb1") != nullptr; }));
    tap("pickerFolderButton");
    ASSERT_TRUE(waitUntil([&] { return commands.sent.size() == 1; }));
    EXPECT_EQ(commands.sent.value(0), R"(addSocialSlot s1 Rumba {"kind":"folder","folderId":"rumba"})");
    EXPECT_TRUE(waitUntil([&] { return !popupShown(); }));
}

}  // namespace
}  // namespace korvanta::practice
