#include "fake_clock.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"

#include <QSignalSpy>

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
