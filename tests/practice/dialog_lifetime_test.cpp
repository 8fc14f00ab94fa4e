// The editors' dialogs against what happens around them while they are
// open: another device deletes what a dialog edits.

#include "practice_fixtures.h"
#include "practice_view_world.h"

#include <QObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace korvanta::practice {
namespace {

using namespace korvanta::testing::practice_fixtures;

class DialogLifetimeTest : public ::testing::Test, public PracticeViewWorld {
public:
    DialogLifetimeTest() { seedTemplates(); }
    void seedTemplates() {
        auto waltz = slot("s1");
        waltz.label = "Waltz";
        auto round = roundWith({waltz});
        round.name = "Saturday Final";
        rounds.set({round});
        heats.set({heatOf("h1", "Final heat")});
        auto social = socialOf("so1", "Friday Social");
        social.slots.front().label = "Rumba";
        socials.set({social});
    }
    QObject owner;
};

// Every editor dialog: a push without its template closes it with a line
// saying so; a push that keeps the template leaves it open.
TEST_F(DialogLifetimeTest, ATemplateDeletedElsewhereClosesItsDialogsWithALine) {
    struct Case {
        const char* name;
        std::function<QObject*(DialogLifetimeTest&)> open;
        std::function<void(DialogLifetimeTest&)> deleteElsewhere;
        QString line;
    };
    const auto dropRound = [](DialogLifetimeTest& w) { w.rounds.set({}); };
    const auto dropSocial = [](DialogLifetimeTest& w) { w.socials.set({}); };
    const std::vector<Case> cases{
        {"round fade", [](auto& w) { return w.viewModels->roundFadeDialog("r1", &w.owner); }, dropRound,
         "info: \"Saturday Final\" was deleted on another device."},
        {"round break", [](auto& w) { return w.viewModels->roundBreakDialog("r1", &w.owner); }, dropRound,
         "info: \"Saturday Final\" was deleted on another device."},
        {"slot settings",
         [](auto& w) {
             auto* editor = w.viewModels->roundEditor("r1", &w.owner);
             return w.viewModels->slotSettings(editor->card("s1"), "all", &w.owner);
         },
         dropRound, "info: \"Saturday Final\" was deleted on another device."},
        {"heat round settings", [](auto& w) { return w.viewModels->heatRefSettings("h1", "x", &w.owner); },
         [](auto& w) { w.heats.set({}); }, "info: \"Final heat\" was deleted on another device."},
        {"heat round settings, its round deleted",
         [](auto& w) { return w.viewModels->heatRefSettings("h1", "x", &w.owner); }, dropRound,
         "info: \"Saturday Final\" was deleted on another device."},
        {"social song length", [](auto& w) { return w.viewModels->socialCapDialog("so1", &w.owner); },
         dropSocial, "info: \"Friday Social\" was deleted on another device."},
        {"dance tempo", [](auto& w) { return w.viewModels->danceBpmDialog("so1", "d1", &w.owner); },
         dropSocial, "info: \"Friday Social\" was deleted on another device."},
        {"dance song length", [](auto& w) { return w.viewModels->danceCapDialog("so1", "d1", &w.owner); },
         dropSocial, "info: \"Friday Social\" was deleted on another device."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seedTemplates();
        commands.snacks.clear();
        QObject* dialog = c.open(*this);
        ASSERT_NE(dialog, nullptr);
        QSignalSpy closed(dialog, SIGNAL(closeRequested()));
        seedTemplates();  // a push that keeps it
        EXPECT_EQ(closed.count(), 0);
        c.deleteElsewhere(*this);
        EXPECT_EQ(closed.count(), 1);
        EXPECT_EQ(commands.snacks, QStringList{c.line});
        seedTemplates();
        c.deleteElsewhere(*this);
        EXPECT_EQ(closed.count(), 1) << "said once";
    }
}

// Out of the room for good (put out by another device, the room closed) the
// editors' dialogs close without a word rather than stay over the lobby; a
// connection that drops and joins the room again leaves them open.
TEST_F(DialogLifetimeTest, OutOfTheRoomForGoodTheEditorDialogsClose) {
    auto* editor = viewModels->roundEditor("r1", &owner);
    const std::vector<QObject*> open{viewModels->roundFadeDialog("r1", &owner),
                                     viewModels->roundBreakDialog("r1", &owner),
                                     viewModels->slotSettings(editor->card("s1"), "all", &owner),
                                     viewModels->heatRefSettings("h1", "x", &owner),
                                     viewModels->socialCapDialog("so1", &owner),
                                     viewModels->danceBpmDialog("so1", "d1", &owner),
                                     viewModels->danceCapDialog("so1", "d1", &owner)};
    std::vector<std::unique_ptr<QSignalSpy>> closed;
    for (QObject* dialog : open) {
        ASSERT_NE(dialog, nullptr);
        closed.push_back(std::make_unique<QSignalSpy>(dialog, SIGNAL(closeRequested())));
    }
    roomGone.set(false);  // away, joining again
    for (const auto& spy : closed) EXPECT_EQ(spy->count(), 0);
    roomGone.set(true);
    for (const auto& spy : closed) EXPECT_EQ(spy->count(), 1);
    rounds.set({});
    for (const auto& spy : closed) EXPECT_EQ(spy->count(), 1) << "closed once";
    EXPECT_TRUE(commands.snacks.isEmpty()) << commands.snacks.join(", ").toStdString();
}

// Signing out empties the template lists: an open dialog closes without
// saying its template was deleted on another device.
TEST_F(DialogLifetimeTest, SigningOutClosesADialogWithoutALine) {
    QObject* dialog = viewModels->roundFadeDialog("r1", &owner);
    ASSERT_NE(dialog, nullptr);
    QSignalSpy closed(dialog, SIGNAL(closeRequested()));
    commands.loggedIn = false;
    rounds.set({});
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(commands.snacks.isEmpty()) << commands.snacks.join(", ").toStdString();
}

// A push that keeps the template but not the part a dialog edits (a slot, a
// heat's round, a dance) closes the dialog with a line naming that part: the
// template is still there.
TEST_F(DialogLifetimeTest, APartRemovedElsewhereClosesItsDialogNamingThePart) {
    struct Case {
        const char* name;
        std::function<QObject*(DialogLifetimeTest&)> open;
        std::function<void(DialogLifetimeTest&)> removeElsewhere;
        QString line;
    };
    const auto dropDance = [](DialogLifetimeTest& w) {
        auto social = w.socials.value().front();
        social.slots.clear();
        w.socials.set({social});
    };
    const std::vector<Case> cases{
        {"slot settings",
         [](auto& w) {
             auto* editor = w.viewModels->roundEditor("r1", &w.owner);
             return w.viewModels->slotSettings(editor->card("s1"), "all", &w.owner);
         },
         [](auto& w) {
             auto round = w.rounds.value().front();
             round.slots.clear();
             w.rounds.set({round});
         },
         "info: \"Waltz\" was removed from \"Saturday Final\" on another device."},
        {"heat round settings", [](auto& w) { return w.viewModels->heatRefSettings("h1", "x", &w.owner); },
         [](auto& w) {
             auto heat = w.heats.value().front();
             heat.rounds.clear();
             w.heats.set({heat});
         },
         "info: \"Saturday Final\" was removed from \"Final heat\" on another device."},
        {"dance tempo", [](auto& w) { return w.viewModels->danceBpmDialog("so1", "d1", &w.owner); },
         dropDance, "info: \"Rumba\" was removed from \"Friday Social\" on another device."},
        {"dance song length", [](auto& w) { return w.viewModels->danceCapDialog("so1", "d1", &w.owner); },
         dropDance, "info: \"Rumba\" was removed from \"Friday Social\" on another device."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seedTemplates();
        commands.snacks.clear();
        QObject* dialog = c.open(*this);
        ASSERT_NE(dialog, nullptr);
        QSignalSpy closed(dialog, SIGNAL(closeRequested()));
        c.removeElsewhere(*this);
        EXPECT_EQ(closed.count(), 1);
        EXPECT_EQ(commands.snacks, QStringList{c.line});
    }
}

}  // namespace
}  // namespace korvanta::practice
