#include "screens/library/library_menus.h"
#include "library_builders.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace korvanta::library {
namespace {

using testing::folder;
using testing::track;

QStringList values(const std::vector<MenuEntry>& entries) {
    QStringList out;
    for (const auto& e : entries) out << e.value;
    return out;
}

const ItemContext kOwnAlone{.inRoom = false, .canWrite = true, .isOwn = true};
const ItemContext kOwnInRoom{.inRoom = true, .canWrite = true, .isOwn = true};
const ItemContext kMemberWrite{.inRoom = true, .canWrite = true, .isOwn = false};
const ItemContext kMemberRead{.inRoom = true, .canWrite = false, .isOwn = false};

TEST(LibraryMenus, TrackMenuInEachSituation) {
    const auto upload = track({.id = "t", .title = "t"});
    const auto spotify = track<protocol::SpotifyTrack>({.id = "s", .title = "s"});
    const QStringList writable{"playlist",      "rename", "target_bpm", "correct_bpm",
                               "reanalyze_bpm", "move",   "delete"};
    const struct {
        const char* name;
        ItemContext context;
        const protocol::Track& track;
        QStringList entries;
    } cases[] = {
        {"own, no room", kOwnAlone, upload, writable},
        {"own, in a room", kOwnInRoom, upload, QStringList{"queue"} + writable},
        {"member with write access", kMemberWrite, upload, QStringList{"queue"} + writable},
        {"member read only", kMemberRead, upload, {"queue", "playlist"}},
        {"not an upload: no re-analysis",
         kOwnAlone,
         spotify,
         {"playlist", "rename", "target_bpm", "correct_bpm", "move", "delete"}},
    };
    for (const auto& c : cases) EXPECT_EQ(values(trackMenu(c.context, c.track)), c.entries) << c.name;
    EXPECT_EQ(trackMenu(kOwnInRoom, upload).front().text, QStringLiteral("Add to queue"));
}

TEST(LibraryMenus, FolderMenuInEachSituation) {
    const auto plain = folder("f", "Salsa");
    auto mirrored = folder("m", "Synced");
    mirrored.lockedSource = protocol::FolderLockedSource::spotify;
    const QStringList own{"rename", "move", "target_bpm", "reanalyze_bpm", "share", "delete"};
    const struct {
        const char* name;
        ItemContext context;
        const protocol::Folder& folder;
        QStringList entries;
    } cases[] = {
        {"own, no room", kOwnAlone, plain, own},
        {"own, in a room", kOwnInRoom, plain, QStringList{"queue_all"} + own},
        // Sharing edits the viewer's own profile, so a member's folder never offers it.
        {"member with write access",
         kMemberWrite,
         plain,
         {"queue_all", "rename", "move", "target_bpm", "reanalyze_bpm", "delete"}},
        {"member read only", kMemberRead, plain, {"queue_all"}},
        {"mirrored folder syncs instead of renaming",
         kOwnAlone,
         mirrored,
         {"sync_now", "move", "target_bpm", "reanalyze_bpm", "share", "delete"}},
        // A sync names no owner: a member's synced folder offers none.
        {"member's mirrored folder",
         kMemberWrite,
         mirrored,
         {"queue_all", "move", "target_bpm", "reanalyze_bpm", "delete"}},
        {"read only outside a room", {.inRoom = false, .canWrite = false, .isOwn = false}, plain, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(values(folderMenu(c.context, c.folder)), c.entries) << c.name;
}

TEST(LibraryMenus, FolderTargetEntryNamesTheRoundedTarget) {
    const auto entryText = [](const protocol::Folder& f) {
        for (const auto& e : folderMenu(kOwnAlone, f)) {
            if (e.value == "target_bpm") return e.text;
        }
        return QString();
    };
    EXPECT_EQ(entryText(folder("f", "F", std::nullopt, 0, 127.6)), QStringLiteral("Target BPM: 128…"));
    EXPECT_EQ(entryText(folder("f", "F")), QStringLiteral("Set target BPM…"));
}

TEST(LibraryMenus, TrackControlsBySituationAndSelection) {
    const struct {
        const char* name;
        ItemContext context;
        bool selecting;
        TrackAffordances expected;
    } cases[] = {
        {"own, no room", kOwnAlone, false, {.dragHandle = true, .actionsButton = true}},
        {"own, in a room",
         kOwnInRoom,
         false,
         {.dragHandle = true,
          .playlistMark = true,
          .actionsButton = true,
          .tapAdds = true,
          .playOverlay = true}},
        {"member read only",
         kMemberRead,
         false,
         {.dragHandle = true,
          .playlistMark = true,
          .actionsButton = true,
          .tapAdds = true,
          .playOverlay = true}},
        {"read only, no room: nothing to offer",
         {.inRoom = false, .canWrite = false, .isOwn = false},
         false,
         {.dragHandle = true}},
        {"selecting in a room", kOwnInRoom, true, {.selectionMark = true, .tapSelects = true}},
    };
    for (const auto& c : cases) EXPECT_EQ(trackAffordances(c.context, c.selecting), c.expected) << c.name;
    EXPECT_FALSE(folderMenuOffered({.inRoom = false, .canWrite = false, .isOwn = false}));
    EXPECT_TRUE(folderMenuOffered(kMemberRead));
}

}  // namespace
}  // namespace korvanta::library
