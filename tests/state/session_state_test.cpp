#include "fake_clock.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"

#include <QSignalSpy>

#include <map>

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

using protocol::PlaybackMode;

protocol::Room roomWithQueue(std::vector<std::string> ids, std::optional<std::string> active = std::nullopt) {
    protocol::Room room;
    room.id = "room";
    room.masterConnId = "c1";
    for (auto& id : ids) {
        protocol::QueueItem item;
        item.id = id;
        item.kind = protocol::QueueItemKind::spacer;
        room.queue.push_back(item);
    }
    room.activeItemId = std::move(active);
    protocol::ActiveSocial social;
    social.instanceId = "s1";
    room.activeSocial = social;
    return room;
}

std::vector<std::string> queueIds(const RoomNotifier& notifier) {
    std::vector<std::string> ids;
    for (const auto& item : notifier.value()->queue) ids.push_back(item.id);
    return ids;
}

TEST(RoomNotifierTest, ExpectedActiveItemHoldsForOnePointFiveSecondsOfVirtualTime) {
    struct Case {
        const char* name;
        std::int64_t after;
        std::string reported;
        std::string shown;
        bool stillExpected;  // a later stale report is still overridden
    };
    const std::vector<Case> cases = {
        {"stale report within the hold", 200, "A", "B", true},
        {"confirming report", 200, "B", "B", false},
        {"exactly at the end of the hold", 1500, "A", "B", true},
        {"after the hold", 1600, "A", "A", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        RoomNotifier room(clock);
        room.apply(roomWithQueue({"A", "B"}, "A"));
        room.expectActiveItemId("B");
        EXPECT_EQ(room.value()->activeItemId, "B") << "shown at once";
        clock.advance(c.after);
        room.apply(roomWithQueue({"A", "B"}, c.reported));
        EXPECT_EQ(room.value()->activeItemId, c.shown);
        ASSERT_TRUE(room.value()->activeSocial.has_value()) << "the server's social is kept";
        room.apply(roomWithQueue({"A", "B"}, "A"));
        EXPECT_EQ(room.value()->activeItemId, c.stillExpected ? "B" : "A");
    }
}

TEST(RoomNotifierTest, ExpectationsWithoutARoomApplyToTheNextRoomWithinTheHold) {
    FakeClock clock;
    RoomNotifier room(clock);
    QSignalSpy changes(&room, &Notifier::changed);
    room.expectPlaybackMode(PlaybackMode::repeatAll);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(room.value(), nullptr);
    clock.advance(1000);
    room.apply(roomWithQueue({"A"}));
    EXPECT_EQ(room.value()->playbackMode, PlaybackMode::repeatAll);

    room.clear();
    room.apply(roomWithQueue({"A"}));
    EXPECT_EQ(room.value()->playbackMode, PlaybackMode::playOne) << "clear forgets the expectations";
}

TEST(RoomNotifierTest, EveryApplyNotifiesAlsoWhenNothingChanged) {
    FakeClock clock;
    RoomNotifier room(clock);
    QSignalSpy changes(&room, &Notifier::changed);
    room.apply(roomWithQueue({"A"}));
    room.apply(roomWithQueue({"A"}));
    EXPECT_EQ(changes.count(), 2);
}

TEST(RoomNotifierTest, ReorderPatchTable) {
    struct Case {
        const char* name;
        std::string item;
        std::int64_t toIndex;
        std::vector<std::string> expected;
        bool notifies;
    };
    const std::vector<Case> cases = {
        {"forward", "A", 2, {"B", "C", "A", "D"}, true},
        {"backward", "D", 1, {"A", "D", "B", "C"}, true},
        {"beyond the end", "B", 99, {"A", "C", "D", "B"}, true},
        {"negative", "C", -3, {"C", "A", "B", "D"}, true},
        {"own place", "B", 1, {"A", "B", "C", "D"}, false},
        {"unknown id", "X", 0, {"A", "B", "C", "D"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        RoomNotifier room(clock);
        room.apply(roomWithQueue({"A", "B", "C", "D"}, "B"));
        QSignalSpy changes(&room, &Notifier::changed);
        room.patchQueueReorder(c.item, c.toIndex);
        EXPECT_EQ(queueIds(room), c.expected);
        EXPECT_EQ(changes.count(), c.notifies ? 1 : 0);
        EXPECT_TRUE(room.value()->activeSocial.has_value());
        EXPECT_EQ(room.value()->activeItemId, "B");
    }
}

protocol::Folder folder(const std::string& id, const std::string& name = "f") {
    protocol::Folder f;
    f.id = id;
    f.userId = "ann";
    f.name = name;
    return f;
}

protocol::Track track(const std::string& id, const std::string& title = "t") {
    protocol::UploadTrack t;
    t.id = id;
    t.userId = "ann";
    t.title = title;
    t.blobSha = "sha";
    return protocol::Track(t);
}

TEST(LibraryNotifierTest, DeltaMergeTable) {
    struct Case {
        const char* name;
        std::vector<protocol::Track> upserts;
        std::vector<std::string> deletes;
        std::vector<std::string> expectedIds;
        std::vector<std::string> expectedTitles;
    };
    const std::vector<Case> cases = {
        {"update keeps its place", {track("t2", "new")}, {}, {"t1", "t2", "t3"}, {"t", "new", "t"}},
        {"new ones append in delta order",
         {track("t5"), track("t4")},
         {},
         {"t1", "t2", "t3", "t5", "t4"},
         {}},
        {"delete removes; unknown delete is ignored", {}, {"t2", "nope"}, {"t1", "t3"}, {}},
        {"delete and upsert moves to the end",
         {track("t1", "back")},
         {"t1"},
         {"t2", "t3", "t1"},
         {"t", "t", "back"}},
        {"twice upserted: first place, last value",
         {track("t9", "first"), track("t8"), track("t9", "last")},
         {},
         {"t1", "t2", "t3", "t9", "t8"},
         {"t", "t", "t", "last", "t"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryNotifier library;
        library.set(protocol::Library{"ann", {folder("f1")}, {track("t1"), track("t2"), track("t3")}});
        protocol::LibraryDelta delta;
        delta.userId = "ann";
        delta.trackUpserts = c.upserts;
        delta.trackDeletes = c.deletes;
        library.applyDelta(delta);
        std::vector<std::string> ids, titles;
        for (const auto& t : library.value()->tracks) {
            ids.push_back(t->id);
            titles.push_back(t->title);
        }
        EXPECT_EQ(ids, c.expectedIds);
        if (!c.expectedTitles.empty()) {
            EXPECT_EQ(titles, c.expectedTitles);
        }
        ASSERT_EQ(library.value()->folders.size(), 1u);
    }
}

// Deltas one after another: each finds the tracks it names where the ones
// before left them (deletions move the rest up, new ones go to the end), and
// a local patch in between keeps the places too.
TEST(LibraryNotifierTest, DeltasInARowFindTheTracksTheyName) {
    struct Step {
        const char* name;
        std::vector<protocol::Track> upserts;
        std::vector<std::string> deletes;
        std::vector<std::string> expected;  // "id:title"
    };
    const std::vector<Step> steps = {
        {"delete two at the front", {}, {"t1", "t3"}, {"t2:t", "t4:t", "t5:t", "t6:t"}},
        {"update one that moved up", {track("t5", "a")}, {}, {"t2:t", "t4:t", "t5:a", "t6:t"}},
        {"append, delete the last held", {track("t7", "b")}, {"t6"}, {"t2:t", "t4:t", "t5:a", "t7:b"}},
        {"update the appended one, delete the first", {track("t7", "c")}, {"t2"}, {"t4:t", "t5:a", "t7:c"}},
        {"delete all, add one", {track("t8")}, {"t4", "t5", "t7"}, {"t8:t"}},
        {"bring back a deleted one", {track("t1", "again")}, {}, {"t8:t", "t1:again"}},
    };
    LibraryNotifier library;
    library.set(protocol::Library{
        "ann", {}, {track("t1"), track("t2"), track("t3"), track("t4"), track("t5"), track("t6")}});
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        protocol::LibraryDelta delta;
        delta.userId = "ann";
        delta.trackUpserts = step.upserts;
        delta.trackDeletes = step.deletes;
        library.applyDelta(std::move(delta));
        std::vector<std::string> shown;
        for (const auto& t : library.value()->tracks) shown.push_back(t->id + ":" + t->title);
        EXPECT_EQ(shown, step.expected);
        // A patch of the last track finds it where the delta left it.
        const std::string last = library.value()->tracks.back()->id;
        library.patchTrack(last, [](const protocol::Track& t) {
            protocol::UploadTrack changed = *t.as<protocol::UploadTrack>();
            changed.artist = "patched";
            return protocol::Track(changed);
        });
        EXPECT_EQ(library.value()->tracks.back()->id, last);
        EXPECT_EQ(library.value()->tracks.back()->artist, "patched");
    }
}

// A delta copies no track it leaves alone: the new library holds the very
// same tracks, and the library before it stays as it was for whoever still
// reads it.
TEST(LibraryNotifierTest, ADeltaSharesTheTracksItDoesNotName) {
    LibraryNotifier library;
    library.set(protocol::Library{"ann", {}, {track("t1"), track("t2"), track("t3"), track("t4")}});
    const auto before = library.value();
    std::map<std::string, const protocol::TrackCommon*> held;
    for (const auto& t : before->tracks) held[t->id] = &t.common();

    protocol::LibraryDelta delta;
    delta.userId = "ann";
    delta.trackUpserts = {track("t2", "new"), track("t5")};
    delta.trackDeletes = {"t3"};
    library.applyDelta(std::move(delta));

    const auto& after = library.value()->tracks;
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(&after[0].common(), held["t1"]);
    EXPECT_EQ(&after[2].common(), held["t4"]);
    EXPECT_NE(&after[1].common(), held["t2"]);
    EXPECT_EQ(after[1]->title, "new");
    EXPECT_EQ(after[3]->id, "t5");
    std::vector<std::string> old;
    for (const auto& t : before->tracks) old.push_back(t->id + ":" + t->title);
    EXPECT_EQ(old, (std::vector<std::string>{"t1:t", "t2:t", "t3:t", "t4:t"}));
}

// "library_state" hands over its tracks as they are: the list decoded is the
// list held.
TEST(LibraryNotifierTest, ALibrarySetWholeIsMovedIn) {
    LibraryNotifier library;
    protocol::Library pushed{"ann", {folder("f1")}, {track("t1"), track("t2")}};
    const protocol::Track* tracks = pushed.tracks.data();
    const protocol::Folder* folders = pushed.folders.data();
    library.set(std::move(pushed));
    EXPECT_EQ(library.value()->tracks.data(), tracks);
    EXPECT_EQ(library.value()->folders.data(), folders);
}

TEST(LibraryNotifierTest, DeltasForAnotherUserOrBeforeTheLibraryAreIgnored) {
    LibraryNotifier library;
    protocol::LibraryDelta delta;
    delta.userId = "ann";
    delta.folderUpserts = {folder("f9")};
    library.applyDelta(delta);
    EXPECT_EQ(library.value(), nullptr);

    library.set(protocol::Library{"ann", {folder("f1")}, {}});
    delta.userId = "bob";
    QSignalSpy changes(&library, &Notifier::changed);
    library.applyDelta(delta);
    EXPECT_EQ(changes.count(), 0);
    ASSERT_EQ(library.value()->folders.size(), 1u);

    library.patchTrack("absent", [](const protocol::Track& t) { return t; });
    EXPECT_EQ(changes.count(), 1) << "a patch that matches nothing still notifies";
    library.patchFolder("f1", [](const protocol::Folder& f) {
        auto renamed = f;
        renamed.name = "renamed";
        return renamed;
    });
    EXPECT_EQ(library.value()->folders[0].name, "renamed");
}

}  // namespace
}  // namespace korvanta::testing
