// The playlist views offscreen: what they show after the state changes, the
// header at 599 and 600 px, what a tap sends, and the pictures for review.

#include "fake_clock.h"
#include "fake_playlist_commands.h"
#include "screen_harness.h"
#include "screens/playlists/playlist_view_models.h"
#include "ui/press_aim.h"
#include "wait_until.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace korvanta::playlists {
namespace {

using namespace korvanta::testing::playlist_fixtures;
using korvanta::test::findVisual;
using korvanta::test::ScreenHarness;
using korvanta::test::waitForFrame;
using korvanta::testing::RecordingPlaylistCommands;
using korvanta::testing::RoomCommandCall;
using korvanta::testing::waitUntil;

AppleMusicPlaylistDetail appleDetail() {
    AppleMusicPlaylistDetail d;
    d.name = "Evening in Havana";
    d.tracks = {{"111", "us", "Quizás, Quizás, Quizás", "Nat King Cole", 170000, std::nullopt},
                {"222", "us", "Bésame Mucho", "Consuelo Velázquez", 3725000, std::nullopt},
                {"333", "us", "Untitled demo", "", 120000, std::nullopt}};
    d.skipped = 2;
    return d;
}

class PlaylistViewTest : public ::testing::Test {
public:
    RecordingPlaylistCommands commands;
    testing::FakeClock clock;
    ValueNotifier<PlaylistsPtr> viewed;
    ValueNotifier<PlaylistsPtr> own;
    ValueNotifier<std::optional<QString>> room{QString("room1")};
    std::unique_ptr<PlaylistViewModels> viewModels;

    PlaylistViewTest() {
        PlaylistSourceInputs inputs{{&viewed, [this] { return viewed.value(); }},
                                    {&own, [this] { return own.value(); }},
                                    {&room, [this] { return room.value(); }}};
        viewModels = std::make_unique<PlaylistViewModels>(inputs, commands);
    }

    static PlaylistsPtr list(std::vector<protocol::Playlist> playlists) {
        return std::make_shared<const std::vector<protocol::Playlist>>(std::move(playlists));
    }
    static protocol::Playlist evening() {
        auto p = playlistAt({1, 2, 3}, "Friday warm-up");
        p.items[0].track = song("t1", "Moon River Waltz", "Henry Mancini", 185'000);
        protocol::SpotifyTrack spotify;
        spotify.id = "t2";
        spotify.title = "La Cumparsita";
        spotify.artist = "Gerardo Matos Rodríguez";
        spotify.durationMs = 3'725'000;
        spotify.detectedBpm = 64.4;
        spotify.spotifyUri = "spotify:track:x";
        p.items[1].track = spotify;
        p.items[2].track = song("t3", "Untitled demo");
        return p;
    }

    QQuickItem* show(ScreenHarness& harness, const char* qml, const QVariantMap& properties) {
        QVariantMap all = properties;
        all.insert("viewModels", QVariant::fromValue(viewModels.get()));
        QQuickItem* view = harness.load(QString::fromLatin1(qml), all);
        EXPECT_TRUE(waitForFrame(harness.window()));
        return view;
    }
    static void resize(ScreenHarness& harness, int width) {
        harness.window().resize(width, harness.window().height());
        EXPECT_TRUE(waitForFrame(harness.window()));
    }
    static QQuickItem* visibleNamed(QQuickItem* item, const QString& name) {
        if (item->objectName() == name && item->isVisible()) return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = visibleNamed(child, name)) return found;
        return nullptr;
    }
    static QQuickItem* visibleNamed(ScreenHarness& harness, const QString& name) {
        QQuickItem* content = harness.window().contentItem();
        return visibleNamed(content->parentItem() ? content->parentItem() : content, name);
    }
    static QString textOf(ScreenHarness& harness, const QString& name) {
        QQuickItem* item = visibleNamed(harness, name);
        return item ? item->property("text").toString() : QString("<none: %1>").arg(name);
    }
    static void click(ScreenHarness& harness, const QString& name) {
        QQuickItem* item = visibleNamed(harness, name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        ScreenHarness::click(harness.window(), item);
        EXPECT_TRUE(waitForFrame(harness.window()));
    }
};

constexpr const char* kDetail = R"(
    import QtQuick
    import Korvanta.Playlists
    PlaylistDetailPage { anchors.fill: parent }
)";

TEST_F(PlaylistViewTest, DetailFollowsThePushAndATapQueuesTheSong) {
    viewed.set(list({playlistAt({}, "Friday warm-up")}));
    ScreenHarness harness(800, 600);
    show(harness, kDetail, {{"playlistId", "p1"}});
    EXPECT_EQ(textOf(harness, "playlistSubtitle"), "No songs yet — add from your library");
    EXPECT_NE(visibleNamed(harness, "playlistEmptyHint"), nullptr);
    EXPECT_EQ(visibleNamed(harness, "randomSong"), nullptr);

    viewed.set(list({evening()}));
    EXPECT_TRUE(waitUntil([&] { return visibleNamed(harness, "playlistRow-i2") != nullptr; }));
    EXPECT_EQ(textOf(harness, "playlistSubtitle"), "3 songs");
    EXPECT_EQ(visibleNamed(harness, "playlistEmptyHint"), nullptr);
    EXPECT_NE(visibleNamed(harness, "randomSong"), nullptr);
    EXPECT_TRUE(visibleNamed(harness, "playInRoom")->isEnabled());

    click(harness, "playlistRow-i2");
    EXPECT_EQ(commands.roomCalls.calls, (std::vector<RoomCommandCall>{{"addToQueue", {"t2"}}}));
    harness.screenshot("playlist_detail");
    // A row reached by the keyboard queues its song on Enter, as a tap does.
    QQuickItem* slot = visibleNamed(harness, "playlistRow-i1");
    while (slot && !slot->inherits("QQuickFocusScope")) slot = slot->parentItem();
    ASSERT_TRUE(slot);
    slot->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    EXPECT_EQ(commands.roomCalls.calls,
              (std::vector<RoomCommandCall>{{"addToQueue", {"t2"}}, {"addToQueue", {"t1"}}}));

    // Leaving the room: play is off and "Random song" goes.
    room.set(std::nullopt);
    EXPECT_TRUE(waitForFrame(harness.window()));
    EXPECT_FALSE(visibleNamed(harness, "playInRoom")->isEnabled());
    EXPECT_EQ(visibleNamed(harness, "randomSong"), nullptr);
}

// Tab walks each row and then its remove button; Shift+Tab walks back the
// same stops, the row itself included (the focus chain passes over a row
// whose own button holds the keyboard).
TEST_F(PlaylistViewTest, TabAndShiftTabStopOnEachRowAndItsButton) {
    viewed.set(list({evening()}));
    ScreenHarness harness(800, 600);
    show(harness, kDetail, {{"playlistId", "p1"}});
    ASSERT_TRUE(waitUntil([&] { return visibleNamed(harness, "playlistRow-i3") != nullptr; }));
    QQuickWindow& window = harness.window();
    // A row's slot holds the keyboard for the row it shows.
    const auto stopName = [](QQuickItem* focused) -> QString {
        if (!focused) return QStringLiteral("none");
        for (QQuickItem* up = focused; up; up = up->parentItem())
            if (up->objectName().startsWith(QStringLiteral("playlistRow-")))
                return focused->objectName() + QLatin1Char(' ') + up->objectName().mid(12);
        for (QQuickItem* child : focused->findChildren<QQuickItem*>())
            if (child->objectName().startsWith(QStringLiteral("playlistRow-")))
                return child->objectName().mid(12);
        return focused->objectName();
    };
    QQuickItem* slot = visibleNamed(harness, "playlistRow-i1");
    while (slot && !slot->inherits("QQuickFocusScope")) slot = slot->parentItem();
    ASSERT_TRUE(slot);
    slot->forceActiveFocus(Qt::TabFocusReason);
    QStringList down{stopName(window.activeFocusItem())};
    for (int press = 0; press < 5; ++press) {
        QTest::keyClick(&window, Qt::Key_Tab);
        down << stopName(window.activeFocusItem());
    }
    EXPECT_EQ(down.join(", ").toStdString(),
              "i1, removeFromPlaylist i1, i2, removeFromPlaylist i2, i3, removeFromPlaylist i3");
    QStringList up;
    for (int press = 0; press < 5; ++press) {
        QTest::keyClick(&window, Qt::Key_Tab, Qt::ShiftModifier);
        up << stopName(window.activeFocusItem());
    }
    EXPECT_EQ(up.join(", ").toStdString(), "i3, removeFromPlaylist i2, i2, removeFromPlaylist i1, i1");
}

// An item's remove pressed twice on a slow server: the row goes when the
// answer comes and the next row slides under the pointer at rest; the
// second press, 150 ms on, removes nothing. Resting there longer, the
// pointer aims at the row it rests on. Once with the pointer still, and once
// with the hand on the mouse trembling a pixel or two meanwhile.
TEST_F(PlaylistViewTest, ASecondPressOnTheItemThatSlidUpAfterASlowRemoveRemovesNothing) {
    const auto removeOf = [](ScreenHarness& harness, const char* item) -> QQuickItem* {
        QQuickItem* row = visibleNamed(harness, QStringLiteral("playlistRow-%1").arg(QLatin1String(item)));
        return row ? visibleNamed(row, QStringLiteral("removeFromPlaylist")) : nullptr;
    };
    for (const bool trembling : {false, true})
        for (const std::int64_t heldMs : {400, 1500}) {
            SCOPED_TRACE(std::to_string(heldMs) + (trembling ? " ms, the hand trembling" : " ms"));
            commands.calls.clear();
            viewed.set(list({evening()}));
            ScreenHarness harness(800, 600);
            harness.dialogs().aimPresses(clock);
            show(harness, kDetail, {{"playlistId", "p1"}});
            ASSERT_TRUE(waitUntil([&] { return removeOf(harness, "i1") != nullptr; }));
            ASSERT_TRUE(waitForFrame(harness.window()));
            QQuickItem* first = removeOf(harness, "i1");
            const QPoint at = first->mapToScene(QPointF(first->width() / 2, first->height() / 2)).toPoint();
            // The pointer comes to the remove and rests there, as a hand does.
            commands.holdNext();
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, at);
            ASSERT_EQ(commands.calls, QStringList{"removePlaylistItem p1 i1"});
            // The trembling hand drifts every 80 ms of the clock and before
            // every frame the test waits for.
            test::Tremble hand(harness.window(), at, trembling);
            const auto drift = [&] { hand.step(); };
            const auto pass = [&](std::int64_t ms) { hand.pass(clock, ms); };
            pass(heldMs);
            commands.release();
            auto gone = evening();
            gone.items.erase(gone.items.begin());
            viewed.set(list({gone}));
            QQuickItem* next = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                drift();
                next = removeOf(harness, "i2");
                return !removeOf(harness, "i1") && next && next->contains(next->mapFromScene(QPointF(at)));
            })) << "the next row came under the pointer";
            drift();
            ASSERT_TRUE(waitForFrame(harness.window()));
            pass(150);
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, at);
            EXPECT_EQ(commands.calls, QStringList{"removePlaylistItem p1 i1"});

            clock.advance(PressAim::intervalMs());
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, at);
            EXPECT_EQ(commands.calls, (QStringList{"removePlaylistItem p1 i1", "removePlaylistItem p1 i2"}));
        }
}

TEST_F(PlaylistViewTest, TheHeaderIsOneRowFromSixHundred) {
    viewed.set(list({evening()}));
    ScreenHarness harness(600, 500);
    show(harness, kDetail, {{"playlistId", "p1"}});
    QQuickItem* play = visibleNamed(harness, "playInRoom");
    QQuickItem* title = visibleNamed(harness, "playlistTitle");
    ASSERT_TRUE(play && title);
    EXPECT_NE(visibleNamed(harness, "headerWideSlot"), nullptr);
    EXPECT_LT(play->mapToScene({0, 0}).y(), title->mapToScene({0, title->height()}).y());
    resize(harness, 599);
    EXPECT_NE(visibleNamed(harness, "headerNarrowSlot"), nullptr);
    play = visibleNamed(harness, "playInRoom");
    ASSERT_NE(play, nullptr);
    EXPECT_GE(play->mapToScene({0, 0}).y(), title->mapToScene({0, title->height()}).y());
}

constexpr const char* kApple = R"(
    import QtQuick
    import Korvanta.Playlists
    AppleMusicDetailPage { anchors.fill: parent }
)";

TEST_F(PlaylistViewTest, AppleMusicLoadsThenShowsItsSongs) {
    commands.holdNext();
    ScreenHarness harness(800, 600);
    show(harness, kApple, {{"playlistId", "am1"}, {"playlistName", "Evening"}});
    EXPECT_NE(visibleNamed(harness, "appleMusicSkeleton"), nullptr);
    EXPECT_EQ(visibleNamed(harness, "playlistHeader"), nullptr);
    commands.answer("fetchAppleMusicPlaylist", appleDetail());
    commands.release();
    EXPECT_TRUE(waitUntil([&] { return visibleNamed(harness, "appleMusicRow-333") != nullptr; }));
    EXPECT_EQ(visibleNamed(harness, "appleMusicSkeleton"), nullptr);
    EXPECT_EQ(textOf(harness, "playlistSubtitle"), "3 songs · Apple Music  (2 unavailable)");
    // The row without an artist has one line only.
    EXPECT_EQ(visibleNamed(visibleNamed(harness, "appleMusicRow-333"), "appleMusicRowLine"), nullptr);
    EXPECT_NE(visibleNamed(visibleNamed(harness, "appleMusicRow-222"), "appleMusicRowLine"), nullptr);
    harness.screenshot("applemusic_detail");
    commands.refuse("enqueueLink");
    click(harness, "appleMusicRow-111");
    EXPECT_EQ(commands.calls.last(), "enqueueLink room1 https://music.apple.com/us/song/song/111");
}

TEST_F(PlaylistViewTest, AppleMusicFailureAndTryAgain) {
    commands.fail("fetchAppleMusicPlaylist", std::make_exception_ptr(AppleMusicNotLinkedException()));
    ScreenHarness harness(800, 600);
    show(harness, kApple, {{"playlistId", "am1"}, {"playlistName", "Evening"}});
    EXPECT_EQ(textOf(harness, "appleMusicError"),
              "Couldn't load this Apple Music playlist:\nSign in to Apple Music to see your library "
              "playlists here.");
    EXPECT_EQ(textOf(harness, "playlistSubtitle"), "Apple Music");
    harness.screenshot("applemusic_error");
    commands.holdNext();
    click(harness, "tryAgain");
    EXPECT_NE(visibleNamed(harness, "appleMusicSkeleton"), nullptr);
    commands.answer("fetchAppleMusicPlaylist", appleDetail());
    commands.release();
    EXPECT_TRUE(waitUntil([&] { return visibleNamed(harness, "appleMusicRow-111") != nullptr; }));
}

constexpr const char* kPicker = R"(
    import QtQuick
    import Korvanta.Playlists
    AddToPlaylistPicker { anchors.fill: parent }
)";

TEST_F(PlaylistViewTest, ThePickerListsOnesOwnPlaylistsAndATapAdds) {
    own.set(list({playlistAt({1}, "Friday warm-up")}));
    // A member's playlists on screen do not reach the picker.
    auto members = playlistAt({1, 2}, "Bob's tangos");
    members.id = "b1";
    viewed.set(list({members}));
    PlaylistDialogs dialogs(commands);
    ScreenHarness harness(500, 700);
    show(harness, kPicker,
         {{"dialogs", QVariant::fromValue(&dialogs)}, {"trackId", "t9"}, {"trackTitle", "Quizás"}});
    EXPECT_EQ(textOf(harness, "pickerPrompt"), "Pick a playlist to add \"Quizás\" to.");
    auto cool = playlistAt({1, 2, 3}, "Cool-down");
    cool.id = "p2";
    own.set(list({playlistAt({1}, "Friday warm-up"), cool}));
    EXPECT_TRUE(waitUntil([&] { return visibleNamed(harness, "pickerRow-p2") != nullptr; }));
    EXPECT_EQ(visibleNamed(harness, "pickerRow-b1"), nullptr);
    harness.screenshot("add_to_playlist");
    click(harness, "pickerRow-p2");
    EXPECT_EQ(commands.calls, QStringList{"addPlaylistItem p2 t9"});
    EXPECT_EQ(commands.snacks, QStringList{"info: Added to \"Cool-down\""});
}

// Tab until the focus rests on the named item; null when it never does.
QQuickItem* tabTo(ScreenHarness& harness, const QString& name) {
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QQuickItem* focused = harness.window().activeFocusItem();
        if (focused && focused->objectName() == name) return focused;
    }
    return nullptr;
}

TEST_F(PlaylistViewTest, TheKeyboardPicksAPlaylistAndQueuesAnAppleMusicSong) {
    auto cool = playlistAt({1, 2, 3}, "Cool-down");
    cool.id = "p2";
    own.set(list({playlistAt({1}, "Friday warm-up"), cool}));
    PlaylistDialogs dialogs(commands);
    {
        ScreenHarness harness(500, 700);
        show(harness, kPicker,
             {{"dialogs", QVariant::fromValue(&dialogs)}, {"trackId", "t9"}, {"trackTitle", "Quizás"}});
        ASSERT_TRUE(waitUntil([&] { return visibleNamed(harness, "pickerRow-p2") != nullptr; }));
        QQuickItem* row = tabTo(harness, "pickerRow-p2");
        ASSERT_NE(row, nullptr);
        EXPECT_NE(visibleNamed(row, "pickerRowFocusRing"), nullptr);
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        EXPECT_EQ(commands.calls, QStringList{"addPlaylistItem p2 t9"});
    }
    commands.calls.clear();
    commands.answer("fetchAppleMusicPlaylist", appleDetail());
    ScreenHarness harness(800, 600);
    show(harness, kApple, {{"playlistId", "am1"}, {"playlistName", "Evening"}});
    ASSERT_TRUE(waitUntil([&] { return visibleNamed(harness, "appleMusicRow-222") != nullptr; }));
    ASSERT_NE(tabTo(harness, "appleMusicRow-222"), nullptr);
    commands.refuse("enqueueLink");
    QTest::keyClick(&harness.window(), Qt::Key_Enter);
    ASSERT_FALSE(commands.calls.isEmpty());
    EXPECT_TRUE(commands.calls.last().startsWith("enqueueLink room1 "))
        << commands.calls.last().toStdString();
    EXPECT_TRUE(commands.calls.last().endsWith("/222")) << commands.calls.last().toStdString();
}

TEST_F(PlaylistViewTest, ANameWithALineBreakStaysOnItsOneLineAsTyped) {
    const QString name = QStringLiteral("Friday\nwarm-up <b>x</b> &amp; \u05e9\u05dc\u05d5\u05dd");
    auto odd = playlistAt({1, 2}, name.toStdString());
    odd.id = "p2";
    own.set(list({odd}));
    PlaylistDialogs dialogs(commands);
    ScreenHarness harness(360, 500);
    show(harness, kPicker,
         {{"dialogs", QVariant::fromValue(&dialogs)}, {"trackId", "t9"}, {"trackTitle", "Quizás"}});
    ASSERT_TRUE(waitUntil([&] { return visibleNamed(harness, "pickerRow-p2") != nullptr; }));
    QQuickItem* row = visibleNamed(harness, "pickerRow-p2");
    QQuickItem* shown = test::shownText(row, name);
    QQuickItem* count = test::shownText(row, QStringLiteral("2 songs"));
    ASSERT_TRUE(shown && count);
    harness.screenshot("add_to_playlist_line_break");
    EXPECT_EQ(shown->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(shown->property("lineCount").toInt(), 1) << "a one-line name slot grew a line";
    EXPECT_LE(shown->height(), count->height() * 1.5);

    // Narrowed and widened again, the first line shows as much as before.
    const qreal wide = shown->property("contentWidth").toReal();
    resize(harness, 90);
    resize(harness, 360);
    EXPECT_EQ(shown->property("contentWidth").toReal(), wide)
        << "the name stayed cut as in the narrow window";
}

TEST_F(PlaylistViewTest, DraggingTheLastRowToTheTopSendsFirstMinusOneAndShowsItThereAtOnce) {
    viewed.set(list({evening()}));
    ScreenHarness harness(800, 600);
    show(harness, kDetail, {{"playlistId", "p1"}});
    QQuickItem* handle = visibleNamed(harness, "playlistHandle-i3");
    QQuickItem* top = visibleNamed(harness, "playlistHandle-i1");
    ASSERT_TRUE(handle && top);
    const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    const QPoint to = top->mapToScene(QPointF(top->width() / 2, 2)).toPoint();
    commands.holdNext();
    harness.drag(from, to);
    ASSERT_TRUE(waitUntil([&] { return !commands.calls.empty(); }, 3000));
    EXPECT_EQ(commands.calls, QStringList{"movePlaylistItem p1 i3 0"});
    // Before the server answers.
    EXPECT_TRUE(waitUntil([&] {
        QQuickItem* moved = visibleNamed(harness, "playlistRow-i3");
        QQuickItem* first = visibleNamed(harness, "playlistRow-i1");
        return moved && first && moved->mapToScene({0, 0}).y() < first->mapToScene({0, 0}).y();
    }));
    commands.release();
}

constexpr const char* kPane = R"(
    import QtQuick
    import Korvanta.Playlists
    Item {
        anchors.fill: parent
        required property PlaylistViewModels viewModels
    }
)";

// The rename and delete dialogs open through the dialog host with their own
// model: the pane that asked may be rebuilt (a resize, a reconnect) while
// they are open, and their button still sends; only "Delete" deletes.
TEST_F(PlaylistViewTest, RenameAndDeleteOutliveThePaneThatAskedAndDeleteOnlyOnDelete) {
    ScreenHarness harness(600, 500);
    viewModels->setDialogs(&harness.dialogs());
    const QVariantMap playlist{{"playlistId", "p1"}, {"playlistName", "Friday warm-up"}};
    QQuickItem* pane = show(harness, kPane, {});
    viewModels->openDialog("delete-playlist", pane, playlist);
    ASSERT_TRUE(waitUntil([&] { return visibleNamed(harness, "confirmDelete") != nullptr; }));
    EXPECT_EQ(
        textOf(harness, "deleteQuestion"),
        "Delete \"Friday warm-up\"? The songs stay in your library; only the playlist itself goes away.");
    // A tap beside the dialog deletes nothing.
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(waitUntil([&] { return harness.dialogs().openCount() == 0; }));
    EXPECT_TRUE(commands.calls.empty());

    viewModels->openDialog("delete-playlist", pane, playlist);
    ASSERT_TRUE(waitUntil([&] { return visibleNamed(harness, "confirmDelete") != nullptr; }));
    delete pane;  // the pane is rebuilt under the dialog
    EXPECT_TRUE(waitForFrame(harness.window()));
    click(harness, "confirmDelete");
    EXPECT_EQ(commands.calls, QStringList{"deletePlaylist p1"});
    EXPECT_TRUE(waitUntil([&] { return harness.dialogs().openCount() == 0; }));

    commands.calls.clear();
    pane = show(harness, kPane, {});
    viewModels->askRename("p1", "Friday warm-up", pane);
    ASSERT_TRUE(waitUntil([&] { return visibleNamed(harness, "promptSubmit") != nullptr; }));
    delete pane;
    EXPECT_TRUE(waitForFrame(harness.window()));
    // Saved as it opened, a rename sends nothing: a new name goes out.
    visibleNamed(harness, "promptField")->setProperty("text", QStringLiteral("Friday warm-up 2"));
    click(harness, "promptSubmit");
    EXPECT_EQ(commands.calls, QStringList{"renamePlaylist p1 Friday warm-up 2"});
    EXPECT_TRUE(waitUntil([&] { return harness.dialogs().openCount() == 0; }));
}

// Another device deletes the playlist under an open rename or delete dialog
// (the list its row was in no longer holds it): the dialog closes and says
// so, nothing is sent. This device's own delete
// (its push arriving while the dialog closes) says nothing of the kind, and a
// refusal that comes back after the dialog is gone is still said.
TEST_F(PlaylistViewTest, ADialogOnAPlaylistDeletedElsewhereClosesAndALateRefusalIsStillSaid) {
    ScreenHarness harness(600, 500);
    viewModels->setDialogs(&harness.dialogs());
    const QVariantMap playlist{{"playlistId", "p1"}, {"playlistName", "Friday warm-up"}};
    QQuickItem* pane = show(harness, kPane, {});
    auto other = playlistAt({1}, "Cool-down");
    other.id = "p2";
    const auto rename = [&] { viewModels->askRename("p1", "Friday warm-up", pane); };
    const auto remove = [&] { viewModels->openDialog("delete-playlist", pane, playlist); };
    const struct {
        const char* kind;
        std::function<void()> open;
        const char* button;
        const char* verb;
        const char* refused;
    } cases[] = {
        {"rename", rename, "promptSubmit", "renamePlaylist", "Rename failed: "},
        {"delete", remove, "confirmDelete", "deletePlaylist", "Delete failed: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        commands.calls.clear();
        commands.snacks.clear();
        viewed.set(list({evening(), other}));
        c.open();
        ASSERT_TRUE(waitUntil([&] { return visibleNamed(harness, c.button) != nullptr; }));
        viewed.set(list({evening()}));  // another playlist goes: this one stays open
        viewed.set(nullptr);            // the list fetched again says nothing yet
        own.set(list({}));              // nor does one's own list (the row may be a member's)
        EXPECT_TRUE(waitForFrame(harness.window()));
        EXPECT_EQ(harness.dialogs().openCount(), 1);
        viewed.set(list({other}));
        EXPECT_TRUE(waitUntil([&] { return harness.dialogs().openCount() == 0; }));
        EXPECT_TRUE(commands.calls.empty());
        EXPECT_EQ(commands.snacks, QStringList{"info: \"Friday warm-up\" was deleted on another device."});

        commands.snacks.clear();
        viewed.set(list({evening(), other}));
        c.open();
        ASSERT_TRUE(waitUntil([&] { return visibleNamed(harness, c.button) != nullptr; }));
        QPointer<QObject> model = harness.dialogs().topPopup()->property("model").value<QObject*>();
        ASSERT_TRUE(model);
        commands.holdNext();
        commands.refuse(c.verb);
        if (QQuickItem* field = visibleNamed(harness, "promptField"))
            field->setProperty("text", QStringLiteral("Friday warm-up 2"));
        click(harness, c.button);
        viewed.set(list({other}));
        EXPECT_TRUE(waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return harness.dialogs().openCount() == 0 && !model;
        }));
        commands.release();
        EXPECT_EQ(commands.calls.size(), 1);
        EXPECT_EQ(commands.snacks, QStringList{QString("error: ") + c.refused +
                                               "Something went wrong on the server. Please try again."});
    }
}

// A playlist named with 300 characters and no space: the question breaks it
// inside the dialog, and the actions stay in a short window.
TEST_F(PlaylistViewTest, AVeryLongNameInTheDeleteQuestionStaysInsideTheDialog) {
    ScreenHarness harness(600, 420);
    viewModels->setDialogs(&harness.dialogs());
    const QVariantMap playlist{{"playlistId", "p1"}, {"playlistName", QString(300, u'W')}};
    QQuickItem* pane = show(harness, kPane, {});
    viewModels->openDialog("delete-playlist", pane, playlist);
    ASSERT_TRUE(waitUntil([&] { return visibleNamed(harness, "confirmDelete") != nullptr; }));
    QQuickItem* question = visibleNamed(harness, "deleteQuestion");
    ASSERT_NE(question, nullptr);
    EXPECT_LE(question->property("contentWidth").toReal(), question->width());
    const auto sceneRect = [](QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    const QRectF confirm = sceneRect(visibleNamed(harness, "confirmDelete"));
    EXPECT_LE(confirm.bottom(), 420);
    EXPECT_GE(confirm.top(), sceneRect(question).bottom());
    harness.screenshot(QStringLiteral("playlist-delete-long-name"));
}

// The name is asked through the window's dialog host, over the picker: Esc
// closes the prompt and leaves the picker; a name given makes the playlist,
// adds the song and closes the picker.
TEST_F(PlaylistViewTest, NewPlaylistFromThePickerAsksForANameThenAdds) {
    PlaylistDialogs dialogs(commands);
    ScreenHarness harness(500, 700);
    viewModels->setDialogs(&harness.dialogs());
    QQuickItem* picker =
        show(harness, kPicker,
             {{"dialogs", QVariant::fromValue(&dialogs)}, {"trackId", "t9"}, {"trackTitle", "Quizás"}});
    QSignalSpy pickerClosed(picker, SIGNAL(closed()));
    click(harness, "newPlaylistRow");
    ASSERT_TRUE(waitUntil([&] { return visibleNamed(harness, "promptField") != nullptr; }));
    EXPECT_EQ(harness.dialogs().openCount(), 1) << "the prompt opens on the window's dialog host";
    harness.key(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return harness.dialogs().openCount() == 0; }));
    EXPECT_TRUE(waitForFrame(harness.window()));
    EXPECT_EQ(pickerClosed.count(), 0) << "Esc closed the picker under the prompt";
    EXPECT_TRUE(commands.calls.empty());

    click(harness, "newPlaylistRow");
    ASSERT_TRUE(waitUntil([&] { return visibleNamed(harness, "promptField") != nullptr; }));
    visibleNamed(harness, "promptField")->setProperty("text", "Blues");
    EXPECT_TRUE(waitForFrame(harness.window()));
    auto created = playlistAt({}, "Blues");
    created.id = "p9";
    commands.answer("createPlaylist", created);
    click(harness, "promptSubmit");
    EXPECT_EQ(commands.calls, (QStringList{"createPlaylist Blues", "addPlaylistItem p9 t9"}));
    EXPECT_EQ(pickerClosed.count(), 1);
    EXPECT_TRUE(waitUntil([&] { return harness.dialogs().openCount() == 0; }));
}

// The picker rebuilt under the prompt (its window resized, its library's
// screen rebuilt): the prompt stays, and the name given still makes the
// playlist with the song in it.
TEST_F(PlaylistViewTest, ThePromptOutlivesThePickerThatAskedForIt) {
    PlaylistDialogs dialogs(commands);
    ScreenHarness harness(500, 700);
    viewModels->setDialogs(&harness.dialogs());
    QQuickItem* picker =
        show(harness, kPicker,
             {{"dialogs", QVariant::fromValue(&dialogs)}, {"trackId", "t9"}, {"trackTitle", "Quizás"}});
    click(harness, "newPlaylistRow");
    ASSERT_TRUE(waitUntil([&] { return visibleNamed(harness, "promptField") != nullptr; }));
    delete picker;
    EXPECT_TRUE(waitForFrame(harness.window()));
    ASSERT_NE(visibleNamed(harness, "promptField"), nullptr) << "the prompt went with the picker";
    visibleNamed(harness, "promptField")->setProperty("text", "Blues");
    EXPECT_TRUE(waitForFrame(harness.window()));
    auto created = playlistAt({}, "Blues");
    created.id = "p9";
    commands.answer("createPlaylist", created);
    click(harness, "promptSubmit");
    EXPECT_EQ(commands.calls, (QStringList{"createPlaylist Blues", "addPlaylistItem p9 t9"}));
    EXPECT_TRUE(waitUntil([&] { return harness.dialogs().openCount() == 0; }));
}

}  // namespace
}  // namespace korvanta::playlists
