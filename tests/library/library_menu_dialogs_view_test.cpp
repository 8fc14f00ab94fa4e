// The folder sharing dialog and the playlist picker as the window's dialog
// host shows them, with the pictures for review.

#include "../playlists/fake_playlist_commands.h"
#include "fake_clock.h"
#include "library_fakes.h"
#include "library_view_world.h"
#include "run_task.h"
#include "screen_harness.h"
#include "screens/library/library_menu_dialogs.h"
#include "screens/playlists/playlist_view_models.h"
#include "ui/route_stack.h"
#include "wait_until.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using korvanta::testing::start;
using korvanta::testing::waitUntil;
using testing::kDialogOpens;

protocol::Folder salsaCubana() {
    protocol::Folder f;
    f.id = "salsa";
    f.userId = "ann";
    f.name = "Salsa Cubana";
    f.sortOrder = 1;
    return f;
}

class LibraryMenuDialogsViewTest : public ::testing::Test {
protected:
    QQuickItem* load() { return testing::showDialogsOn(harness, host); }
    QQuickItem* find(const QString& name) { return testing::openedControl(harness.window(), name); }
    QString textOf(const QString& name) {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QString();
    }

    korvanta::testing::FakeClock clock;
    RouteStack routes;
    LibraryDialogHost host{clock, &routes};
    test::ScreenHarness harness{600, 720};
};

TEST_F(LibraryMenuDialogsViewTest, ShareDialogShowsTheGrantAndKeepsTheChoiceWhenSavingFails) {
    auto verbs = std::make_shared<testing::RecordingLibraryCommands>();
    ASSERT_TRUE(load());
    verbs->holdNext();
    verbs->answer("fetchShareProfile", ProfileShareSettings{{ShareScope::all, false}, {{"salsa", false}}});
    auto saved = start(host.shareFolder(salsaCubana(), verbs));
    ASSERT_TRUE(waitUntil([&] { return find("shareLoading") != nullptr; }, kDialogOpens));
    EXPECT_FALSE(find("shareSave")->isEnabled());
    EXPECT_EQ(find("shareLevels"), nullptr);

    verbs->release();
    ASSERT_TRUE(waitUntil([&] { return find("shareLevels") != nullptr; }));
    EXPECT_EQ(find("shareLoading"), nullptr);
    EXPECT_EQ(find("shareLevels")->property("currentIndex").toInt(), 1);
    EXPECT_EQ(test::findVisual(find("segment1"), QStringLiteral("segmentCheck"))->isVisible(), false)
        << "the chosen level shows no check mark";
    EXPECT_EQ(textOf("shareHint"), *folderShareHint(ShareScope::all));
    EXPECT_TRUE(find("shareSave")->isEnabled());

    harness.click(find("segment2"));
    EXPECT_EQ(find("shareLevels")->property("currentIndex").toInt(), 2);
    QTest::mouseMove(&harness.window(), QPoint(5, 5));  // no hover in the picture
    harness.screenshot("library_share_folder");

    verbs->refuse("shareOwnFolder", 500, R"({"message":"database on fire"})");
    harness.click(find("shareSave"));
    ASSERT_TRUE(waitUntil([&] { return find("shareSaveError") != nullptr; }));
    EXPECT_FALSE(saved->done);
    EXPECT_EQ(verbs->calls.back(), "shareOwnFolder own salsa write");
    EXPECT_EQ(find("shareLevels")->property("currentIndex").toInt(), 2);
    EXPECT_TRUE(find("shareSave")->isEnabled());

    harness.click(find("shareCancel"));
    ASSERT_TRUE(waitUntil([&] { return saved->done; }));
    EXPECT_FALSE(*saved->value);
    EXPECT_TRUE(waitUntil([&] { return find("folderShareDialog") == nullptr; }));
    EXPECT_EQ(harness.routes().depth(), 0);
}

TEST_F(LibraryMenuDialogsViewTest, ThePickerListsOnesPlaylistsAndReportsTheAddAfterClosing) {
    using namespace korvanta::testing::playlist_fixtures;
    korvanta::testing::FakePlaylistCommands commands;
    ValueNotifier<playlists::PlaylistsPtr> viewed;
    ValueNotifier<playlists::PlaylistsPtr> own;
    ValueNotifier<std::optional<QString>> room;
    playlists::PlaylistViewModels views({{&viewed, [&] { return viewed.value(); }},
                                         {&own, [&] { return own.value(); }},
                                         {&room, [&] { return room.value(); }}},
                                        commands, &routes);
    host.setPlaylistViews(&views);
    ASSERT_TRUE(load());

    auto closed = start(host.addToPlaylist(QStringLiteral("t9"), QStringLiteral("Quizás, Quizás")));
    ASSERT_TRUE(waitUntil([&] { return find("newPlaylistRow") != nullptr; }, kDialogOpens));
    EXPECT_EQ(textOf("pickerPrompt"), QStringLiteral("Pick a playlist to add \"Quizás, Quizás\" to."));
    EXPECT_EQ(find("pickerRow-p1"), nullptr);
    EXPECT_EQ(harness.routes().depth(), 1);
    // The keys go to the picker: a space must not press whatever button of
    // the library behind it had the focus.
    bool keysInPicker = false;
    for (QQuickItem* up = harness.window().activeFocusItem(); up; up = up->parentItem())
        keysInPicker = keysInPicker || QByteArray(up->metaObject()->className()).contains("PopupItem");
    EXPECT_TRUE(keysInPicker);

    // The server's push arrives while the picker is open.
    auto warmUp = playlistAt({1, 2, 3}, "Friday warm-up");
    auto latin = playlistAt({1}, "Latin night");
    latin.id = "p2";
    own.set(std::make_shared<const std::vector<protocol::Playlist>>(std::vector{warmUp, latin}));
    ASSERT_TRUE(waitUntil([&] { return find("pickerRow-p2") != nullptr; }));
    harness.screenshot("library_add_to_playlist");

    commands.http.reply(200, reply(warmUp));
    harness.click(find("pickerRow-p1"));
    ASSERT_TRUE(waitUntil([&] { return closed->done; }));
    EXPECT_EQ(commands.sent(), QStringList{R"(POST /api/playlists/p1/items {"trackId":"t9"})"});
    EXPECT_EQ(commands.snacks, QStringList{"info: Added to \"Friday warm-up\""});
    EXPECT_TRUE(waitUntil([&] { return find("addToPlaylistPicker") == nullptr; }));
    EXPECT_EQ(harness.routes().depth(), 0);

    // Closed with Esc: nothing sent.
    auto dismissed = start(host.addToPlaylist(QStringLiteral("t9"), QStringLiteral("Quizás, Quizás")));
    ASSERT_TRUE(waitUntil([&] { return find("pickerRow-p1") != nullptr; }, kDialogOpens));
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return dismissed->done; }));
    EXPECT_EQ(commands.sent().size(), 1);
    EXPECT_EQ(harness.routes().depth(), 0);
}

}  // namespace
}  // namespace korvanta::library
