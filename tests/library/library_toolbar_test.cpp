#include "screens/library/library_toolbar.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace korvanta::library {
namespace {

QStringList tooltips(const std::vector<ToolbarAction>& actions) {
    QStringList out;
    for (const auto& a : actions) out << a.tooltip;
    return out;
}
QStringList menuTexts(const std::optional<ToolbarMenu>& menu) {
    QStringList out;
    if (!menu) return out;
    for (const auto& item : menu->items) out << (item.dividerBefore ? "—" : "") + item.text;
    return out;
}

const ToolbarInputs kOwnInFolder{.tileSize = 168,
                                 .density = LibraryRowDensity::comfortable,
                                 .canWrite = true,
                                 .inRoom = false,
                                 .busy = false,
                                 .openFolder = OpenFolderTarget{QStringLiteral("Salsa"), std::nullopt}};

TEST(LibraryToolbar, WhichActionsExist) {
    ToolbarInputs readOnlyInRoom = kOwnInFolder;
    readOnlyInRoom.canWrite = false;
    readOnlyInRoom.inRoom = true;
    ToolbarInputs readOnlyAlone = readOnlyInRoom;
    readOnlyAlone.inRoom = false;
    ToolbarInputs ownAtRoot = kOwnInFolder;
    ownAtRoot.openFolder.reset();
    ToolbarInputs otherTab = kOwnInFolder;
    otherTab.libraryTab = false;
    ToolbarInputs writableMember = kOwnInFolder;
    writableMember.isOwn = false;
    writableMember.inRoom = true;

    const QStringList view{"Smaller tiles", "Bigger tiles", "Comfortable rows — tap for compact"};
    const struct {
        const char* name;
        ToolbarInputs in;
        QStringList tooltips;
    } cases[] = {
        {"own library inside a folder", kOwnInFolder,
         view + QStringList{"Select tracks", "Set target BPM for \"Salsa\"", "New folder", "Upload files",
                            "Import folder (with subfolders)",
                            "Import from URL (Spotify / YouTube / Apple Music)",
                            "Re-analyze BPM for the whole library", "Erase library…"}},
        {"own library at the root", ownAtRoot,
         view + QStringList{"Select tracks", "New folder", "Upload files", "Import folder (with subfolders)",
                            "Import from URL (Spotify / YouTube / Apple Music)",
                            "Re-analyze BPM for the whole library", "Erase library…"}},
        {"read-only member library in a room", readOnlyInRoom, view + QStringList{"Select tracks"}},
        // A link import, the whole library's re-analysis and erasing name no
        // owner: in a member's library they would act on one's own.
        {"member library shared to write", writableMember,
         view + QStringList{"Select tracks", "Set target BPM for \"Salsa\"", "New folder", "Upload files",
                            "Import folder (with subfolders)"}},
        {"read only outside a room", readOnlyAlone, view},
        {"a playlist or the synced tab", otherTab, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(tooltips(toolbarActions(c.in)), c.tooltips) << c.name;
}

TEST(LibraryToolbar, ZoomDensityAndFolderTargetTexts) {
    const struct {
        double size;
        bool zoomOut, zoomIn;
    } sizes[] = {
        {120, false, true}, {280, true, false}, {252, true, true}, {96, false, true}, {320, true, false}};
    for (const auto& s : sizes) {
        ToolbarInputs in = kOwnInFolder;
        in.tileSize = s.size;
        const auto actions = toolbarActions(in);
        EXPECT_EQ(actions[0].enabled, s.zoomOut) << s.size;
        EXPECT_EQ(actions[1].enabled, s.zoomIn) << s.size;
    }

    ToolbarInputs compactRows = kOwnInFolder;
    compactRows.density = LibraryRowDensity::compact;
    const auto density = toolbarActions(compactRows)[2];
    EXPECT_EQ(density.tooltip, QStringLiteral("Compact rows — tap for comfortable"));
    EXPECT_EQ(density.menuText(), QStringLiteral("Comfortable rows"));
    EXPECT_EQ(density.icon, QStringLiteral("density_small"));

    ToolbarInputs withTarget = kOwnInFolder;
    withTarget.openFolder->targetBpm = 127.5;
    const auto target = toolbarActions(withTarget)[4];
    EXPECT_EQ(target.tooltip, QStringLiteral("Target 128 BPM — tap to change"));
    EXPECT_EQ(target.menuText(), QStringLiteral("Folder target BPM (128)…"));
    EXPECT_TRUE(target.highlighted);
    EXPECT_EQ(toolbarActions(kOwnInFolder)[4].menuText(), QStringLiteral("Set folder target BPM…"));
}

TEST(LibraryToolbar, WideAndCompactRowsWhileIdleAndBusy) {
    const struct {
        const char* name;
        bool compact, busy;
        QStringList buttons;
        QString menuTooltip;
        bool menuEnabled;
        QStringList menu;
        QStringList enabledButtons;
    } cases[] = {
        {"wide",
         false,
         false,
         {"Smaller tiles", "Bigger tiles", "Comfortable rows — tap for compact", "Select tracks",
          "Set target BPM for \"Salsa\"", "New folder", "Upload files", "Import folder (with subfolders)",
          "Import from URL (Spotify / YouTube / Apple Music)", "Re-analyze BPM for the whole library"},
         "More library actions",
         true,
         {"Erase library…"},
         {"Smaller tiles", "Bigger tiles", "Comfortable rows — tap for compact", "Select tracks",
          "Set target BPM for \"Salsa\"", "New folder", "Upload files", "Import folder (with subfolders)",
          "Import from URL (Spotify / YouTube / Apple Music)", "Re-analyze BPM for the whole library"}},
        {"wide and busy: the view actions stay",
         false,
         true,
         {"Smaller tiles", "Bigger tiles", "Comfortable rows — tap for compact", "Select tracks",
          "Set target BPM for \"Salsa\"", "New folder", "Upload files", "Import folder (with subfolders)",
          "Import from URL (Spotify / YouTube / Apple Music)", "Re-analyze BPM for the whole library"},
         "More library actions",
         false,
         {"Erase library…"},
         {"Smaller tiles", "Bigger tiles", "Comfortable rows — tap for compact"}},
        {"compact",
         true,
         false,
         {"Upload files", "Import from URL (Spotify / YouTube / Apple Music)"},
         "Library actions",
         true,
         {"Smaller tiles", "Bigger tiles", "Compact rows", "Select tracks…", "Set folder target BPM…",
          "New folder", "Import folder…", "Re-analyze BPM", "—Erase library…"},
         {"Upload files", "Import from URL (Spotify / YouTube / Apple Music)"}},
        {"compact and busy: the whole menu is off",
         true,
         true,
         {"Upload files", "Import from URL (Spotify / YouTube / Apple Music)"},
         "Library actions",
         false,
         {"Smaller tiles", "Bigger tiles", "Compact rows", "Select tracks…", "Set folder target BPM…",
          "New folder", "Import folder…", "Re-analyze BPM", "—Erase library…"},
         {}},
    };
    for (const auto& c : cases) {
        ToolbarInputs in = kOwnInFolder;
        in.busy = c.busy;
        const auto layout = layOutToolbar(toolbarActions(in), c.busy, c.compact);
        EXPECT_EQ(tooltips(layout.buttons), c.buttons) << c.name;
        ASSERT_TRUE(layout.menu) << c.name;
        EXPECT_EQ(layout.menu->tooltip, c.menuTooltip) << c.name;
        EXPECT_EQ(layout.menu->enabled, c.menuEnabled) << c.name;
        EXPECT_EQ(menuTexts(layout.menu), c.menu) << c.name;
        QStringList enabled;
        for (const auto& b : layout.buttons) {
            if (b.enabled) enabled << b.tooltip;
        }
        EXPECT_EQ(enabled, c.enabledButtons) << c.name;
    }
}

TEST(LibraryToolbar, AReadOnlyLibraryHasNoDestructiveMenuWhenWide) {
    ToolbarInputs in = kOwnInFolder;
    in.canWrite = false;
    in.inRoom = true;
    EXPECT_FALSE(layOutToolbar(toolbarActions(in), false, false).menu);
    const auto compact = layOutToolbar(toolbarActions(in), false, true);
    EXPECT_TRUE(compact.buttons.empty());
    EXPECT_EQ(menuTexts(compact.menu),
              (QStringList{"Smaller tiles", "Bigger tiles", "Compact rows", "Select tracks…"}));
}

// The row narrows (the source tabs keep their full width): buttons go to the
// menu, what adds music last, and the menu keeps the row's order with the
// destructive entry below its divider.
TEST(LibraryToolbar, ButtonsThatDoNotFitMoveToTheMenu) {
    const QStringList all{"Smaller tiles", "Bigger tiles", "Comfortable rows — tap for compact", "Select tracks",
                          "Set target BPM for \"Salsa\"", "New folder", "Upload files",
                          "Import folder (with subfolders)", "Import from URL (Spotify / YouTube / Apple Music)",
                          "Re-analyze BPM for the whole library"};
    const struct {
        const char* name;
        bool compact;
        double room;
        QStringList buttons;
        QString menuTooltip;
        QStringList menu;
    } cases[] = {
        {"wide, room for all", false, 10 * 40 + 42, all, "More library actions", {"Erase library…"}},
        {"wide, one short", false, 10 * 40 + 41,
         all.mid(0, 9),
         "Library actions",
         {"Re-analyze BPM", "—Erase library…"}},
        {"wide, four buttons",
         false,
         4 * 40 + 42,
         {"Select tracks", "New folder", "Upload files", "Import from URL (Spotify / YouTube / Apple Music)"},
         "Library actions",
         {"Smaller tiles", "Bigger tiles", "Compact rows", "Set folder target BPM…", "Import folder…",
          "Re-analyze BPM", "—Erase library…"}},
        {"wide, the menu alone",
         false,
         42,
         {},
         "Library actions",
         {"Smaller tiles", "Bigger tiles", "Compact rows", "Select tracks…", "Set folder target BPM…",
          "New folder", "Upload files", "Import folder…", "Import from URL…", "Re-analyze BPM",
          "—Erase library…"}},
        {"no room at all", false, 0, {}, "Library actions",
         {"Smaller tiles", "Bigger tiles", "Compact rows", "Select tracks…", "Set folder target BPM…",
          "New folder", "Upload files", "Import folder…", "Import from URL…", "Re-analyze BPM",
          "—Erase library…"}},
        {"compact, one button",
         true,
         40 + 42,
         {"Upload files"},
         "Library actions",
         {"Smaller tiles", "Bigger tiles", "Compact rows", "Select tracks…", "Set folder target BPM…",
          "New folder", "Import folder…", "Import from URL…", "Re-analyze BPM", "—Erase library…"}},
    };
    for (const auto& c : cases) {
        const auto layout = fitToolbar(layOutToolbar(toolbarActions(kOwnInFolder), false, c.compact), c.room);
        EXPECT_EQ(tooltips(layout.buttons), c.buttons) << c.name;
        ASSERT_TRUE(layout.menu) << c.name;
        EXPECT_EQ(layout.menu->tooltip, c.menuTooltip) << c.name;
        EXPECT_EQ(menuTexts(layout.menu), c.menu) << c.name;
        // Text only while nothing moved, as the wide row's menu; each with
        // its icon once actions moved in.
        EXPECT_EQ(layout.menu->textOnly, c.room >= 10 * 40 + 42 && !c.compact) << c.name;
        for (const auto& item : layout.menu->items) EXPECT_FALSE(item.icon.isEmpty()) << c.name;
    }

    // A read-only library has no menu until a button does not fit; a busy
    // one's menu stays off with what moved into it.
    ToolbarInputs readOnly = kOwnInFolder;
    readOnly.canWrite = false;
    readOnly.inRoom = true;
    EXPECT_FALSE(fitToolbar(layOutToolbar(toolbarActions(readOnly), false, false), 4 * 40).menu);
    const auto narrow = fitToolbar(layOutToolbar(toolbarActions(readOnly), false, false), 2 * 40 + 42);
    EXPECT_EQ(tooltips(narrow.buttons), (QStringList{"Smaller tiles", "Select tracks"}));
    EXPECT_EQ(menuTexts(narrow.menu), (QStringList{"Bigger tiles", "Compact rows"}));
    ToolbarInputs busy = kOwnInFolder;
    busy.busy = true;
    const auto busyLayout = fitToolbar(layOutToolbar(toolbarActions(busy), true, false), 3 * 40 + 42);
    ASSERT_TRUE(busyLayout.menu);
    EXPECT_FALSE(busyLayout.menu->enabled);
}

}  // namespace
}  // namespace korvanta::library
