// Every editor dialog of the practice area while the view that opened it is
// rebuilt under it: the pane crosses 720 px, the whole screen is replaced as
// a reconnect replaces the room view, the selection moves to another
// template, or another device deletes the template. Then Esc, a click
// outside or the dialog's own button: the app lives, no dead dialog stays
// on screen, and an edit made after the rebuild reaches the server.

#include "counted_playback_keys.h"
#include "dialog_frame.h"
#include "dialog_sources.h"
#include "practice_fixtures.h"
#include "practice_view_world.h"
#include "screen_harness.h"
#include "wait_until.h"

#include <QKeySequence>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace korvanta::practice {
namespace {

using namespace korvanta::testing::practice_fixtures;
using korvanta::test::ScreenHarness;
using korvanta::test::waitForFrame;
using korvanta::testing::waitUntil;

constexpr const char* kScreen = R"(
    import QtQuick
    import Korvanta.Practice
    PracticeScreen { anchors.fill: parent }
)";

struct EditorDialog {
    const char* name;
    int tab;             // rounds, heats, socials
    const char* opener;  // what the user taps in the editor
    const char* dialog;  // the popup's object name
    const char* route;   // its place on the route stack
    const char* edit;    // a control that changes a value
    const char* finish;  // "Done" or "Save"; none: the edit is sent as it is made
    QString sentAs;      // the verb the edit goes out as
    std::function<void(PracticeViewWorld&)> deleteElsewhere;
};

enum class Rebuild { acrossSevenTwenty, replaceScreen, moveSelection, deleteTemplate };
enum class Leave { escape, outside, button };

const char* rebuildName(Rebuild r) {
    switch (r) {
        case Rebuild::acrossSevenTwenty:
            return "across720";
        case Rebuild::replaceScreen:
            return "replaceScreen";
        case Rebuild::moveSelection:
            return "moveSelection";
        case Rebuild::deleteTemplate:
            return "deleteTemplate";
    }
    return "";
}

const std::vector<EditorDialog>& editorDialogs() {
    static const std::vector<EditorDialog> all{
        {"slotSettings", 0, "slotSettings", "slotSettingsDialog", "slot-settings", "tempoToggle",
         "doneButton", "updateSlot r1 s1", [](auto& w) { w.rounds.set({w.rounds.value()[1]}); }},
        {"roundFade", 0, "roundFadePill", "roundFadeDialog", "round-fade", "customRoundFade", "saveButton",
         "updateRound r1", [](auto& w) { w.rounds.set({w.rounds.value()[1]}); }},
        {"roundBreak", 0, "roundBreakPill", "roundBreakDialog", "round-break", "automaticBreaks",
         "saveButton", "updateRound r1", [](auto& w) { w.rounds.set({w.rounds.value()[1]}); }},
        {"heatRound", 1, "refSettings", "heatRefSettingsDialog", "heat-ref-settings", "customSpacer",
         "saveButton", "updateHeatRound h1 x", [](auto& w) { w.heats.set({w.heats.value()[1]}); }},
        {"socialCap", 2, "socialCapPill", "socialCapDialog", "social-cap", "capToggle", "saveSocialCap",
         "updateSocial so1", [](auto& w) { w.socials.set({w.socials.value()[1]}); }},
        {"danceBpm", 2, "bpmChip", "danceBpmDialog", "dance-bpm", "bpmToggle", "saveBpm",
         "updateSocialSlot so1 d1", [](auto& w) { w.socials.set({w.socials.value()[1]}); }},
        {"danceCap", 2, "lengthChip", "danceCapDialog", "dance-cap", "capMode_fullSong", "saveCap",
         "updateSocialSlot so1 d1", [](auto& w) { w.socials.set({w.socials.value()[1]}); }},
    };
    return all;
}

class DialogRebuildViewTest : public ::testing::TestWithParam<std::tuple<int, Rebuild>>,
                              public PracticeViewWorld {
public:
    DialogRebuildViewTest() {
        protocol::Library lib;
        lib.userId = "ann";
        lib.folders = {folder("waltz", std::nullopt, "Waltz")};
        lib.tracks = {upload("u1", "waltz", "Moon River Waltz")};
        library.set(std::move(lib));
        auto waltz = slot("s1", std::nullopt, 0, protocol::RoundSlotSourceFolder{"waltz"});
        waltz.label = "Waltz";
        auto first = roundWith({waltz});
        first.name = "Saturday Final";
        auto second = roundWith({});
        second.id = "r2";
        second.name = "Latin";
        rounds.set({first, second});
        const protocol::HeatTemplate heat = heatOf("h1", "Final heat");
        protocol::HeatTemplate other = heat;
        other.id = "h2";
        other.name = "Semi";
        other.rounds = {};
        heats.set({heat, other});
        const protocol::SocialTemplate social = socialOf("so1", "Friday Social");
        protocol::SocialTemplate twin = social;
        twin.id = "so2";
        twin.name = "Saturday Social";
        socials.set({social, twin});
    }

    QQuickItem* root() {
        QQuickItem* content = harness.window().contentItem();
        return content->parentItem() ? content->parentItem() : content;
    }
    static QQuickItem* firstVisible(QQuickItem* item, const QString& name) {
        if (item->objectName() == name && item->isVisible()) return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = firstVisible(child, name)) return found;
        return nullptr;
    }
    QQuickItem* visible(const QString& name) { return firstVisible(root(), name); }
    bool tap(const QString& name) {
        QQuickItem* item = visible(name);
        if (!item) return false;
        ScreenHarness::click(harness.window(), item);
        return !::testing::Test::HasFatalFailure() && waitForFrame(harness.window());
    }
    void show() {
        view = harness.load(kScreen, screenProperties());
        ASSERT_TRUE(waitForFrame(harness.window()));
        clock.advance(0);
    }
    void resize(int width) {
        harness.window().resize(width, harness.window().height());
        ASSERT_TRUE(waitForFrame(harness.window()));
        clock.advance(0);
    }
    // The popup still on screen with this name, open or on its way out.
    bool popupShown(const QString& name) {
        for (QObject* popup : harness.window().findChildren<QObject*>(name))
            if (popup->property("visible").toBool()) return true;
        return false;
    }
    int timesSent(const QString& call) {
        int n = 0;
        for (const auto& sent : commands.calls) n += sent == call ? 1 : 0;
        return n;
    }

    ScreenHarness harness{1280, 800};
    QQuickItem* view = nullptr;
};

TEST_P(DialogRebuildViewTest, TheDialogLivesOnOrClosesAndNothingIsLost) {
    const EditorDialog& d = editorDialogs()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    const Rebuild rebuild = std::get<1>(GetParam());
    show();
    ASSERT_TRUE(tap(QStringLiteral("railTab%1").arg(d.tab)));
    ASSERT_TRUE(waitUntil([&] {
        clock.advance(0);  // side by side, the first template is picked after the frame
        return visible(d.opener) != nullptr;
    })) << "the editor of the first template";
    ASSERT_TRUE(tap(d.opener));
    ASSERT_TRUE(waitUntil([&] { return routes.topName() == d.route && visible(d.edit); }));

    switch (rebuild) {
        case Rebuild::acrossSevenTwenty:
            resize(700);
            resize(1280);
            break;
        case Rebuild::replaceScreen:
            delete view;
            show();
            break;
        case Rebuild::moveSelection: {
            // As a create or preset reply moves it, not by a tap (a tap
            // outside a dialog closes it).
            auto* screen = view->property("model").value<PracticeScreenModel*>();
            ASSERT_NE(screen, nullptr);
            TemplateListController* lists[] = {screen->rounds(), screen->heats(), screen->socials()};
            const char* other[] = {"r2", "h2", "so2"};
            lists[d.tab]->select(other[d.tab]);
            ASSERT_TRUE(waitForFrame(harness.window()));
            break;
        }
        case Rebuild::deleteTemplate:
            commands.snacks.clear();
            d.deleteElsewhere(*this);
            ASSERT_TRUE(waitForFrame(harness.window()));
            break;
    }
    harness.screenshot(QStringLiteral("dialog_rebuilt_%1_%2").arg(d.name, rebuildName(rebuild)));

    if (rebuild == Rebuild::deleteTemplate) {
        EXPECT_TRUE(waitUntil([&] { return !popupShown(d.dialog) && routes.depth() == 0; }));
        ASSERT_FALSE(commands.snacks.isEmpty());
        EXPECT_TRUE(commands.snacks.last().endsWith("was deleted on another device."))
            << commands.snacks.last().toStdString();
        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        EXPECT_TRUE(waitForFrame(harness.window()));
        return;
    }
    // The dialog stays, on top, and takes an edit; its button sends it.
    ASSERT_TRUE(popupShown(d.dialog));
    EXPECT_EQ(routes.topName(), d.route);
    const int before = timesSent(d.sentAs);
    ASSERT_TRUE(tap(d.edit));
    ASSERT_TRUE(tap(d.finish));
    EXPECT_TRUE(waitUntil([&] { return timesSent(d.sentAs) > before; })) << "the edit reached the server";
    EXPECT_TRUE(waitUntil([&] { return !popupShown(d.dialog) && routes.depth() == 0; }));

    // Opened again over the rebuilt view, Esc and a click outside close it.
    if (rebuild == Rebuild::moveSelection) return;  // the other template has none of it
    for (const Leave leave : {Leave::escape, Leave::outside}) {
        ASSERT_TRUE(waitUntil([&] {
            clock.advance(0);
            return visible(d.opener) != nullptr;
        }));
        ASSERT_TRUE(tap(d.opener));
        ASSERT_TRUE(waitUntil([&] { return routes.topName() == d.route && visible(d.edit); }));
        if (leave == Leave::escape) {
            QTest::keyClick(&harness.window(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                              QPoint(4, harness.window().height() - 4));
        }
        EXPECT_TRUE(waitUntil([&] { return !popupShown(d.dialog) && routes.depth() == 0; }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryEditorDialog, DialogRebuildViewTest,
    ::testing::Combine(::testing::Range(0, 7),
                       ::testing::Values(Rebuild::acrossSevenTwenty, Rebuild::replaceScreen,
                                         Rebuild::moveSelection, Rebuild::deleteTemplate)),
    [](const auto& info) {
        return std::string(editorDialogs()[static_cast<std::size_t>(std::get<0>(info.param))].name) + "_" +
               rebuildName(std::get<1>(info.param));
    });

// Keys typed into an editor dialog that another device's delete took away
// act on nothing: the user, typing on, has not seen it go. Return, Space and
// a letter, 0.1 s and 1.5 s after it went, send nothing, open nothing and
// leave the room's music alone (the keyboard went back to the control that
// opened it, which Return presses, and Space was the window's play).
class KeysAfterADeleteTest : public DialogRebuildViewTest {};

TEST_P(KeysAfterADeleteTest, KeysTypedForTheDialogActOnNothing) {
    const EditorDialog& d = editorDialogs()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    // The area's dialogs open through the window's host, as in the app.
    dialogs.setWindow(&harness.window());
    const test::CountedPlaybackKeys playback(harness.keeper());
    show();
    ASSERT_TRUE(tap(QStringLiteral("railTab%1").arg(d.tab)));
    ASSERT_TRUE(waitUntil([&] {
        clock.advance(0);
        return visible(d.opener) != nullptr;
    }));
    ASSERT_TRUE(tap(d.opener));
    ASSERT_TRUE(waitUntil([&] { return routes.topName() == d.route && visible(d.edit); }));
    // The user's keyboard is in the dialog, Tab walking its controls.
    harness.key(Qt::Key_Tab);
    ASSERT_TRUE(waitForFrame(harness.window()));
    const QStringList sent = commands.calls;
    d.deleteElsewhere(*this);
    ASSERT_TRUE(waitUntil([&] { return !popupShown(d.dialog) && routes.depth() == 0; }));
    for (const int ms : {100, 1400}) {
        clock.advance(ms);
        ASSERT_TRUE(waitForFrame(harness.window()));
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Space), int(Qt::Key_E)}) {
            SCOPED_TRACE(QKeySequence(key).toString().toStdString() + " typed " +
                         std::to_string(ms == 100 ? 100 : 1500) + " ms after");
            harness.key(key);
            ASSERT_TRUE(waitForFrame(harness.window()));
            clock.advance(0);
            EXPECT_EQ(commands.calls, sent);
            EXPECT_EQ(routes.depth(), 0) << "a dialog opened";
            EXPECT_EQ(playback.toggles(), 0) << "the music was played or paused";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEditorDialog, KeysAfterADeleteTest,
                         ::testing::Combine(::testing::Range(0, 7), ::testing::Values(Rebuild::deleteTemplate)),
                         [](const auto& info) {
                             return std::string(editorDialogs()[static_cast<std::size_t>(std::get<0>(info.param))].name);
                         });

// Every editor dialog stands in the kit's frame: its footer buttons end 24 px
// from the surface's right edge and 20 px above its bottom, its content keeps
// 24 px at the sides (the style's button box left them 8 px from the edge).
class PracticeDialogFrameTest : public DialogRebuildViewTest {
protected:
    // Opens the case's editor dialog from its tab; the open dialog, or none.
    QObject* openEditorDialog(const EditorDialog& d) {
        show();
        if (!tap(QStringLiteral("railTab%1").arg(d.tab))) return nullptr;
        if (!waitUntil([&] {
                clock.advance(0);
                return visible(d.opener) != nullptr;
            }))
            return nullptr;
        if (!tap(d.opener)) return nullptr;
        if (!waitUntil([&] { return routes.topName() == d.route && visible(d.edit); })) return nullptr;
        QObject* dialog = nullptr;
        waitUntil([&] {
            for (QObject* popup : harness.window().findChildren<QObject*>(QString::fromLatin1(d.dialog)))
                if (popup->property("opened").toBool()) dialog = popup;
            return dialog != nullptr;
        });
        return dialog;
    }
};

TEST_P(PracticeDialogFrameTest, TheButtonsSitInTheKitsFrame) {
    const EditorDialog& d = editorDialogs()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    QObject* dialog = openEditorDialog(d);
    ASSERT_NE(dialog, nullptr);
    const test::DialogFrame frame = test::dialogFrame(dialog);
    EXPECT_GT(frame.buttons, 0);
    EXPECT_EQ(frame.right, 24);
    EXPECT_EQ(frame.bottom, 20);
    EXPECT_EQ(frame.sides, 24);
    harness.screenshot(QStringLiteral("dialog_frame_%1").arg(QString::fromLatin1(d.name)));
}

// A switch that opens more of the form stays where it was clicked: the
// dialog keeps its top and grows downwards (centred, it moved the switch
// away from the pointer, which a second click then missed).
TEST_P(PracticeDialogFrameTest, ItsSwitchStaysUnderThePointer) {
    const EditorDialog& d = editorDialogs()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    ASSERT_NE(openEditorDialog(d), nullptr);
    QQuickItem* edit = visible(d.edit);
    auto where = [&] { return edit->mapToScene(QPointF(0, 0)); };
    ASSERT_TRUE(waitForFrame(harness.window()));
    const QPointF before = where();
    ASSERT_TRUE(tap(d.edit));
    ASSERT_TRUE(waitForFrame(harness.window()));
    EXPECT_EQ(where().x(), before.x());
    EXPECT_EQ(where().y(), before.y());
    harness.screenshot(QStringLiteral("dialog_switched_%1").arg(QString::fromLatin1(d.name)));
}

// Every value an editor dialog edits is on the kit's one control for its
// kind: a slider only inside the kit's value control, with its steps, and
// every step, of a length, a tempo or a count, on the kit's one step button.
// Parts folded away are made all the same, so they are looked at too.
TEST_P(PracticeDialogFrameTest, EveryValueIsOnTheKitsControlForItsKind) {
    const EditorDialog& d = editorDialogs()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    QObject* dialog = openEditorDialog(d);
    ASSERT_NE(dialog, nullptr);
    auto* content = dialog->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(content, nullptr);
    const auto kindOf = [](const QQuickItem* item) { return QByteArray(item->metaObject()->className()); };
    const auto inValueControl = [&](QQuickItem* item) {
        for (QQuickItem* up = item->parentItem(); up && up != content; up = up->parentItem())
            if (kindOf(up).startsWith("AppDurationField") || kindOf(up).startsWith("SlotSlider")) return true;
        return false;
    };
    int sliders = 0;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (kindOf(item).startsWith("AppSlider")) {
            ++sliders;
            EXPECT_TRUE(inValueControl(item)) << "a bare slider: " << item->objectName().toStdString();
        }
        const QString tip = item->property("tooltip").toString();
        if (tip == "Less" || tip == "More" || tip == "Fewer") {
            EXPECT_TRUE(kindOf(item).startsWith("AppStepButton"))
                << tip.toStdString() << ": " << kindOf(item).data();
        }
        for (QQuickItem* child : item->childItems()) walk(child);
    };
    walk(content);
    EXPECT_GT(sliders, 0) << "every editor dialog edits a value";
}

// In a short window the dialog's content scrolls, its switch on: Tab brings
// each control it reaches into sight, inside every view that clips it and
// the window.
TEST_P(PracticeDialogFrameTest, TabKeepsEachControlInSightInAShortWindow) {
    const EditorDialog& d = editorDialogs()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    harness.window().resize(1280, 420);
    QObject* dialog = openEditorDialog(d);
    ASSERT_NE(dialog, nullptr);
    auto* surface = dialog->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(surface, nullptr);
    QQuickItem* popupItem = surface->parentItem();
    ASSERT_NE(popupItem, nullptr);
    // Its switch opens more of the form, which then overflows.
    ASSERT_TRUE(tap(d.edit));
    const auto outOfSight = [&](QQuickItem* item) -> QString {
        const QRectF box(0, 0, item->width(), item->height());
        const QRectF inWindow = item->mapRectToScene(box);
        if (inWindow.top() < -0.5 || inWindow.bottom() > harness.window().height() + 0.5)
            return QStringLiteral("outside the window");
        for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
            if (!up->clip()) continue;
            const QRectF at = item->mapRectToItem(up, box);
            if (at.top() < -0.5 || at.bottom() > up->height() + 0.5)
                return QStringLiteral("clipped by ") + QString::fromLatin1(up->metaObject()->className());
        }
        return {};
    };
    int stops = 0;
    for (int press = 0; press < 16; ++press) {
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QQuickItem* focused = harness.window().activeFocusItem();
        if (!focused || !popupItem->isAncestorOf(focused)) continue;
        ++stops;
        ASSERT_TRUE(waitForFrame(harness.window()));
        EXPECT_EQ(outOfSight(focused), QString())
            << "Tab " << press + 1 << " on " << focused->objectName().toStdString() << " "
            << focused->metaObject()->className();
    }
    EXPECT_GT(stops, 0) << "Tab stays in the dialog";
    harness.screenshot(QStringLiteral("dialog_short_%1").arg(QString::fromLatin1(d.name)));
}

INSTANTIATE_TEST_SUITE_P(EveryEditorDialog, PracticeDialogFrameTest,
                         ::testing::Combine(::testing::Range(0, 7),
                                            ::testing::Values(Rebuild::acrossSevenTwenty)),
                         [](const auto& info) {
                             return std::string(
                                 editorDialogs()[static_cast<std::size_t>(std::get<0>(info.param))].name);
                         });

// The template list's own popups, opened through the window's dialog host:
// the name prompt and the delete confirmation live while their list does
// (across 720 px), the menus go with the button that opened them; when the
// screen is replaced the list goes and every one of them with it.
struct ListPopup {
    const char* name;
    int tab;
    std::function<bool(DialogRebuildViewTest&)> open;
    const char* popup;
    bool keptAcross720;
    std::function<void(DialogRebuildViewTest&)> finish;  // after the resize
    QString sentAs;                                      // the verb the answer goes out as
};

const std::vector<ListPopup>& listPopups() {
    static const std::vector<ListPopup> all{
        {"namePrompt", 1, [](auto& t) { return t.tap("newTemplate"); }, "templatePrompt", true,
         [](auto& t) {
             for (const char c : std::string("Evening")) QTest::keyClick(&t.harness.window(), c);
             QTest::keyClick(&t.harness.window(), Qt::Key_Return);
         },
         "createHeat Evening"},
        {"deleteConfirmation", 0,
         [](auto& t) {
             if (!t.tap("rowActions_r2")) return false;
             return waitUntil([&] { return t.visible("deleteTemplate") != nullptr; }) &&
                    t.tap("deleteTemplate");
         },
         "deleteConfirmation", true, [](auto& t) { t.tap("confirmDelete"); }, "deleteRound r2"},
        {"rowMenu", 0, [](auto& t) { return t.tap("rowActions_r2"); }, "templateActions", false, {}, {}},
        {"newRoundMenu", 0, [](auto& t) { return t.tap("newTemplate"); }, "newRoundMenu", false, {}, {}},
    };
    return all;
}

class ListPopupRebuildTest : public DialogRebuildViewTest {};

TEST_P(ListPopupRebuildTest, OpensOnTheHostAndFollowsItsKeepRule) {
    const ListPopup& p = listPopups()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    const Rebuild rebuild = std::get<1>(GetParam());
    commands.answer("createHeat", QString("h9"));
    show();
    ASSERT_TRUE(tap(QStringLiteral("railTab%1").arg(p.tab)));
    ASSERT_TRUE(waitUntil([&] {
        clock.advance(0);
        return visible("newTemplate") != nullptr;
    }));
    ASSERT_TRUE(p.open(*this));
    ASSERT_TRUE(waitUntil([&] { return popupShown(p.popup); }));
    // (the row menu that led to a confirmation may still be on its way out)
    EXPECT_TRUE(waitUntil([&] { return dialogs.openCount() == 1; })) << "opened by the window's dialog host";

    if (rebuild == Rebuild::acrossSevenTwenty) {
        resize(700);
        resize(1280);
    } else {
        delete view;
        show();
    }
    harness.screenshot(QStringLiteral("list_popup_%1_%2").arg(p.name, rebuildName(rebuild)));
    // A question lives with the screen's model, which outlives the view
    // (a reconnect unloads the screen): it stays; a menu goes with its view.
    const bool kept = p.keptAcross720;
    if (!kept) {
        EXPECT_TRUE(waitUntil([&] { return !popupShown(p.popup) && dialogs.openCount() == 0; }));
        EXPECT_EQ(routes.depth(), 0);
        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        EXPECT_TRUE(waitForFrame(harness.window()));
        return;
    }
    ASSERT_TRUE(popupShown(p.popup));
    EXPECT_EQ(dialogs.openCount(), 1);
    const int before = timesSent(p.sentAs);
    p.finish(*this);
    EXPECT_TRUE(waitUntil([&] { return timesSent(p.sentAs) > before; })) << "the answer reached the server";
    EXPECT_TRUE(waitUntil([&] { return !popupShown(p.popup) && dialogs.openCount() == 0; }));
    EXPECT_EQ(routes.depth(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryTemplateListPopup, ListPopupRebuildTest,
    ::testing::Combine(::testing::Range(0, 4),
                       ::testing::Values(Rebuild::acrossSevenTwenty, Rebuild::replaceScreen)),
    [](const auto& info) {
        return std::string(listPopups()[static_cast<std::size_t>(std::get<0>(info.param))].name) + "_" +
               rebuildName(std::get<1>(info.param));
    });

// Another device deletes the template a prompt or a confirmation here is
// open on: it closes and says so, and nothing goes out for it.
class TemplateGoneViewTest : public DialogRebuildViewTest {};

// A choice inside a dialog never moves its buttons away from under the
// pointer: the heat round's spacer set to Filler (the dialog grows) and
// then to Clap (its content shrinks), Save pressed where it showed saves
// once. The dialog used to shrink from under the press, which then closed
// it as a press outside and the Clap was lost.
class KeptFooterViewTest : public DialogRebuildViewTest {};

TEST_F(KeptFooterViewTest, SavePressedWhereItShowedAfterTheContentShrankSavesOnce) {
    show();
    ASSERT_TRUE(tap(QStringLiteral("railTab1")));
    ASSERT_TRUE(waitUntil([&] {
        clock.advance(0);
        return visible("refSettings") != nullptr;
    }));
    ASSERT_TRUE(tap("refSettings"));
    ASSERT_TRUE(
        waitUntil([&] { return routes.topName() == "heat-ref-settings" && visible("customSpacer"); }));
    ASSERT_TRUE(tap("customSpacer"));
    const auto segment = [&](const char* name) {
        QQuickItem* modes = visible("spacerModes");
        return modes ? firstVisible(modes, QString::fromLatin1(name)) : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return segment("segment1") != nullptr; }));
    ScreenHarness::click(harness.window(), segment("segment1"));  // Filler
    ASSERT_TRUE(waitForFrame(harness.window()));
    QQuickItem* save = visible("saveButton");
    ASSERT_NE(save, nullptr);

    const QPoint shown = save->mapToScene(QPointF(save->width() / 2, save->height() / 2)).toPoint();
    ScreenHarness::click(harness.window(), segment("segment2"));  // Clap
    ASSERT_TRUE(waitForFrame(harness.window()));
    ASSERT_TRUE(waitForFrame(harness.window()));
    harness.screenshot("heat_ref_clap_kept_footer");
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, shown);
    EXPECT_TRUE(waitUntil([&] { return timesSent("updateHeatRound h1 x") == 1; }))
        << commands.calls.join(", ").toStdString();
    EXPECT_EQ(timesSent("updateHeatRound h1 x"), 1);
}

TEST_F(TemplateGoneViewTest, APromptOrConfirmationOnADeletedTemplateClosesWithALine) {
    const auto bothRounds = rounds.value();
    show();
    for (const auto& [entry, popup] :
         {std::pair{"renameTemplate", "templatePrompt"}, std::pair{"deleteTemplate", "deleteConfirmation"}}) {
        SCOPED_TRACE(entry);
        rounds.set(bothRounds);
        commands.snacks.clear();
        ASSERT_TRUE(waitUntil([&] { return visible("rowActions_r2") != nullptr; }));
        ASSERT_TRUE(tap("rowActions_r2"));
        ASSERT_TRUE(waitUntil([&] { return visible(entry) != nullptr; }));
        ASSERT_TRUE(tap(entry));
        ASSERT_TRUE(waitUntil([&] { return popupShown(popup) && dialogs.openCount() == 1; }));
        rounds.set({bothRounds.front()});  // r2 deleted elsewhere
        EXPECT_TRUE(waitUntil([&] { return !popupShown(popup) && dialogs.openCount() == 0; }));
        EXPECT_EQ(routes.depth(), 0);
        EXPECT_EQ(commands.snacks, QStringList{"info: \"Latin\" was deleted on another device."});
    }
    EXPECT_TRUE(commands.calls.empty()) << commands.calls.join(", ").toStdString();
}


// Every dialog of the practice area, found in its module's sources, in a
// wide and a square window: through each choice that changes its height
// (a switch that opens fields, a break type, a song length) the footer's
// confirming button stays where it showed, the control pressed stays under
// the pointer, and a press where the button showed answers the dialog once.
// Centred, the song length's "Custom cap" radio jumped as it was pressed
// and "Play full songs" then shrank the dialog from under Save, whose press
// closed it as a press outside.
class PracticeDialogFooterTest;

struct FooterCase {
    const char* name;  // the dialog as its source names it
    std::function<QObject*(PracticeDialogFooterTest&)> open;
    std::vector<std::vector<const char*>> choices;  // each by the names leading to it
    QString sentAs;                                  // none: it only closes
};

class PracticeDialogFooterTest : public PracticeDialogFrameTest {
public:
    QObject* openEditor(const char* name) {
        for (const EditorDialog& d : editorDialogs())
            if (QLatin1String(d.dialog) == QLatin1String(name)) return openEditorDialog(d);
        return nullptr;
    }
    QObject* openedPopup(const char* name) {
        QObject* dialog = nullptr;
        waitUntil([&] {
            for (QObject* popup : harness.window().findChildren<QObject*>(QString::fromLatin1(name)))
                if (popup->property("opened").toBool()) dialog = popup;
            return dialog != nullptr;
        });
        return dialog;
    }
    QObject* openFromList(int tab, const std::function<bool()>& gesture, const char* name) {
        show();
        if (!tap(QStringLiteral("railTab%1").arg(tab))) return nullptr;
        if (!waitUntil([&] {
                clock.advance(0);
                return visible("newTemplate") != nullptr;
            }))
            return nullptr;
        return gesture() ? openedPopup(name) : nullptr;
    }
    static QQuickItem* visibleIn(QQuickItem* item, const char* name) { return firstVisible(item, QString::fromLatin1(name)); }
    // Opens the case's dialog as the wide screen offers it, then gives the
    // window this size: a narrower one shows the lists and the editor one
    // at a time, and the dialog lives on across that.
    QObject* openAt(const FooterCase& c, QSize size) {
        delete view;
        view = nullptr;
        harness.window().resize(1280, size.height());
        if (!waitForFrame(harness.window())) return nullptr;
        if (!c.open(*this)) return nullptr;
        harness.window().resize(size);
        if (!waitForFrame(harness.window())) return nullptr;
        clock.advance(0);
        return openedPopup(c.name);
    }
};

const std::vector<FooterCase>& footerCases() {
    static const std::vector<FooterCase> all{
        // Each ends on a change: a dialog saved as it opened sends nothing.
        {"slotSettingsDialog", [](auto& t) { return t.openEditor("slotSettingsDialog"); },
         {{"tempoToggle"}, {"tempoToggle"}}, {}},
        {"roundFadeDialog", [](auto& t) { return t.openEditor("roundFadeDialog"); },
         {{"customRoundFade"}, {"customRoundFade"}, {"customRoundFade"}}, "updateRound r1"},
        {"roundBreakDialog", [](auto& t) { return t.openEditor("roundBreakDialog"); },
         {{"automaticBreaks"},
          {"breakModes", "segment1"},
          {"breakModes", "segment2"},
          {"automaticBreaks"},
          {"automaticBreaks"}},
         "updateRound r1"},
        {"heatRefSettingsDialog", [](auto& t) { return t.openEditor("heatRefSettingsDialog"); },
         {{"customSpacer"}, {"spacerModes", "segment1"}, {"spacerModes", "segment2"}}, "updateHeatRound h1 x"},
        {"socialCapDialog", [](auto& t) { return t.openEditor("socialCapDialog"); },
         {{"capToggle"}, {"capToggle"}, {"capToggle"}}, "updateSocial so1"},
        {"danceBpmDialog", [](auto& t) { return t.openEditor("danceBpmDialog"); },
         {{"bpmToggle"}, {"bpmToggle"}, {"bpmToggle"}}, "updateSocialSlot so1 d1"},
        {"danceCapDialog", [](auto& t) { return t.openEditor("danceCapDialog"); },
         {{"capMode_custom"}, {"capMode_fullSong"}, {"capMode_custom"}, {"capMode_inherit"}, {"capMode_fullSong"}},
         "updateSocialSlot so1 d1"},
        {"notConfiguredDialog",
         [](auto& t) -> QObject* {
             t.show();
             t.viewModels->openDialog(QStringLiteral("practice-notice"), t.view,
                                      {{QStringLiteral("lines"), QStringList{QStringLiteral("Waltz: no songs")}}});
             return t.openedPopup("notConfiguredDialog");
         },
         {}, {}},
        {"templatePrompt",
         [](auto& t) {
             return t.openFromList(1, [&] { return t.tap("newTemplate"); }, "templatePrompt");
         },
         {}, "createHeat Evening"},
        {"deleteConfirmation",
         [](auto& t) {
             return t.openFromList(0,
                                   [&] {
                                       return t.tap("rowActions_r2") &&
                                              waitUntil([&] { return t.visible("deleteTemplate") != nullptr; }) &&
                                              t.tap("deleteTemplate");
                                   },
                                   "deleteConfirmation");
         },
         {}, "deleteRound r2"},
    };
    return all;
}

// The table holds every dialog the practice module declares.
TEST(PracticeDialogTable, HoldsEveryDialogOfThePracticeArea) {
    const QStringList declared = test::dialogNamesIn(QStringLiteral("Practice"));
    EXPECT_FALSE(declared.isEmpty());
    for (const QString& name : declared) {
        const bool inTable = std::any_of(footerCases().begin(), footerCases().end(),
                                         [&](const FooterCase& c) { return name == QLatin1String(c.name); });
        EXPECT_TRUE(inTable) << name.toStdString() << " is a dialog of the practice area missing from the table";
    }
}

TEST_P(PracticeDialogFooterTest, ItsConfirmingButtonStaysWhereItShowedAndAPressThereAnswers) {
    const FooterCase& c = footerCases()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    commands.answer("createHeat", QString("h9"));
    for (const QSize size : {QSize(1280, 800), QSize(800, 800)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        QObject* dialog = openAt(c, size);
        ASSERT_NE(dialog, nullptr);
        auto* dialogItem = dialog->property("contentItem").value<QQuickItem*>()->parentItem();
        QList<QQuickItem*> buttons;
        test::visibleButtons(dialog->property("footer").value<QQuickItem*>(), buttons);
        ASSERT_FALSE(buttons.isEmpty());
        QQuickItem* confirm = buttons.last();
        const auto centreOf = [](QQuickItem* item) {
            return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        };
        ASSERT_TRUE(waitForFrame(harness.window()));
        // Where the user last saw it, before the last choice.
        QPointF aimedAt = centreOf(confirm);
        for (const auto& choice : c.choices) {
            SCOPED_TRACE(choice.back());
            const auto find = [&] {
                QQuickItem* at = dialogItem;
                for (const char* name : choice) at = at ? visibleIn(at, name) : nullptr;
                return at;
            };
            QQuickItem* target = find();
            ASSERT_NE(target, nullptr);
            const QPointF pressedAt = centreOf(target);
            aimedAt = centreOf(confirm);
            const qreal heightBefore = dialog->property("height").toReal();
            ScreenHarness::click(harness.window(), target);
            ASSERT_TRUE(waitForFrame(harness.window()));
            ASSERT_TRUE(waitForFrame(harness.window()));
            EXPECT_TRUE(test::footerKept(aimedAt, centreOf(confirm), heightBefore, dialog->property("height").toReal()));
            // Even where the dialog meets the window's bottom edge: its
            // body scrolls then, and nothing rises.
            if (QQuickItem* still = find()) {
                EXPECT_EQ(centreOf(still), pressedAt) << "the control pressed moved";
            }
        }
        harness.screenshot(QStringLiteral("dialog_kept_footer_%1_%2x%3")
                               .arg(QString::fromLatin1(c.name))
                               .arg(size.width())
                               .arg(size.height()));
        if (QLatin1String(c.name) == QLatin1String("templatePrompt"))
            for (const char ch : std::string("Evening")) QTest::keyClick(&harness.window(), ch);
        const int before = c.sentAs.isEmpty() ? 0 : timesSent(c.sentAs);
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, aimedAt.toPoint());
        if (!c.sentAs.isEmpty()) {
            EXPECT_TRUE(waitUntil([&] { return timesSent(c.sentAs) == before + 1; }))
                << commands.calls.join(", ").toStdString();
        }
        EXPECT_TRUE(waitUntil([&] { return !popupShown(c.name); })) << "it closes once answered";
    }
}

// Every dialog of the practice area in a short and a narrow window, before
// and after each choice that changes its height: its footer buttons stand
// inside the window, and the wheel over its body or Tab bring every control
// of the body into sight.
TEST_P(PracticeDialogFooterTest, EveryControlIsInReachInASmallWindow) {
    const FooterCase& c = footerCases()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    for (const QSize size : {QSize(800, 500), QSize(400, 800)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        QObject* dialog = openAt(c, size);
        ASSERT_NE(dialog, nullptr);
        auto* dialogItem = dialog->property("contentItem").value<QQuickItem*>()->parentItem();
        const auto settle = [&] {
            clock.advance(0);
            (void)waitForFrame(harness.window());
        };
        EXPECT_EQ(test::dialogOutOfReach(harness.window(), dialog, settle), "") << "as it opens";
        for (const auto& choice : c.choices) {
            SCOPED_TRACE(choice.back());
            QQuickItem* target = dialogItem;
            for (const char* name : choice) target = target ? visibleIn(target, name) : nullptr;
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(test::outOfReachAfterPressing(harness.window(), dialog, target, settle), "");
        }
        harness.screenshot(QStringLiteral("dialog_in_reach_%1_%2x%3")
                               .arg(QString::fromLatin1(c.name))
                               .arg(size.width())
                               .arg(size.height()));
        QMetaObject::invokeMethod(dialog, "close");
        EXPECT_TRUE(waitUntil([&] { return !popupShown(c.name); }));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPracticeDialog, PracticeDialogFooterTest,
                         ::testing::Combine(::testing::Range(0, 10), ::testing::Values(Rebuild::acrossSevenTwenty)),
                         [](const auto& info) {
                             return std::string(footerCases()[static_cast<std::size_t>(std::get<0>(info.param))].name);
                         });

}  // namespace
}  // namespace korvanta::practice
