// One remove per item on the practice editors' removals: a round's slots, a
// heat's rounds and a social's dances each take one remove of an item while
// it is on its way (a double click on a slow server), and a remove found gone
// already is done. A press that only landed on the next item because it
// slid under the pointer never reaches the list: the window's rule.

#include "practice_fixtures.h"
#include "practice_view_world.h"

#include <QObject>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace korvanta::practice {
namespace {

using namespace korvanta::testing::practice_fixtures;

class OnePressRemovalTest : public ::testing::Test, public PracticeViewWorld {
public:
    // The list with two items, first and second.
    void fill() {
        rounds.set({roundWith({slot("s1"), slot("s2")})});
        auto h = heatOf("h1", "Heat");
        auto second = h.rounds.front();
        second.id = "y";
        h.rounds.push_back(second);
        heats.set({h});
        auto so = socialOf("so1", "Friday");
        so.slots.push_back(dance("d2"));
        socials.set({so});
        owner = std::make_unique<QObject>();
        round = viewModels->roundEditor("r1", owner.get());
        heat = viewModels->heatEditor("h1", owner.get());
        social = viewModels->socialEditor("so1", owner.get());
    }
    std::unique_ptr<QObject> owner;
    RoundEditorModel* round = nullptr;
    HeatEditorModel* heat = nullptr;
    SocialEditorModel* social = nullptr;
};

TEST_F(OnePressRemovalTest, ARemoveActsOncePerItem) {
    struct List {
        const char* name;
        const char* verb;
        std::function<void(const char* id)> press;
        std::function<void()> firstGone;  // the server's push after the first went
        const char* first;
        const char* second;
    };
    const List lists[] = {
        {"round slots", "removeSlot",
         [&](const char* id) {
             if (auto* card = round->card(id)) card->remove();
         },
         [&] { rounds.set({roundWith({slot("s2")})}); }, "s1", "s2"},
        {"heat rounds", "removeHeatRound", [&](const char* id) { heat->removeRef(id); },
         [&] {
             auto heat = heats.value().front();
             heat.rounds.erase(heat.rounds.begin());
             heats.set({heat});
         },
         "x", "y"},
        {"social dances", "removeSocialSlot", [&](const char* id) { social->removeDance(id); },
         [&] {
             auto social = socials.value().front();
             social.slots.erase(social.slots.begin());
             socials.set({social});
         },
         "d1", "d2"},
    };
    enum class Reply { fast, slow, alreadyGone };
    for (const List& list : lists) {
        for (const Reply reply : {Reply::fast, Reply::slow, Reply::alreadyGone}) {
            SCOPED_TRACE(std::string(list.name) + " " + std::to_string(static_cast<int>(reply)));
            fill();
            commands.calls.clear();
            commands.snacks.clear();
            clock.advance(10'000);  // well past any earlier press
            if (reply == Reply::slow) commands.holdNext();
            if (reply == Reply::alreadyGone)
                commands.refuse(list.verb, 404, R"({"message":"No such entry."})");
            list.press(list.first);
            // The second press of a double click, 150 ms on, on the same
            // item while its remove is on its way: nothing more. Found gone
            // already, the remove is done.
            clock.advance(150);
            if (reply == Reply::slow) {
                list.press(list.first);
                commands.release();
            }
            EXPECT_EQ(commands.calls.size(), 1) << commands.calls.join(", ").toStdString();
            if (commands.calls.isEmpty()) continue;
            EXPECT_TRUE(commands.calls.front().startsWith(QString::fromLatin1(list.verb)));
            EXPECT_TRUE(commands.calls.front().endsWith(QString::fromLatin1(list.first)));
            EXPECT_TRUE(commands.snacks.isEmpty()) << commands.snacks.join(", ").toStdString();
            // Another item's remove goes at once: whether a press aimed at it
            // (not slid under the pointer) is the window's rule, and a key or
            // a pointer moved there aims.
            if (reply == Reply::fast) list.firstGone();
            list.press(list.second);
            EXPECT_EQ(commands.calls.size(), 2);
        }
    }
}

}  // namespace
}  // namespace korvanta::practice
