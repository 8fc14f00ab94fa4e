// The now-playing bar in its room slot, with the view model the app's root
// makes on a whole client, on the room's master and on a mirror, while the
// room moves on after the views have loaded: the hint, a song, a gap, a
// clap break, the next song; and the phone's expanded player.

#include "audio/player_controller.h"
#include "composition/app_container.h"
#include "composition/app_root.h"
#include "screen_harness.h"
#include "screens/nowplaying/now_playing_logic.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "ui/app_shell.h"
#include "ui/dialog_host.h"
#include "ui/route_stack.h"
#include "wait_until.h"
#include "wav_tone.h"
#include "ws/connection_controller.h"

#include <QCborArray>
#include <QCborMap>
#include <QPointer>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>

namespace korvanta::testing {
namespace {

using nowplaying::BarContent;

QCborMap uploadTrack(const QString& id, const QString& sha, const QString& title) {
    return QCborMap{{QStringLiteral("source"), QStringLiteral("upload")},
                    {QStringLiteral("id"), id},
                    {QStringLiteral("userId"), QStringLiteral("ann")},
                    {QStringLiteral("sortOrder"), 1.0},
                    {QStringLiteral("blobSha"), sha},
                    {QStringLiteral("title"), title},
                    {QStringLiteral("artist"), QStringLiteral("Ana Ferreira")},
                    {QStringLiteral("createdAt"), 1}};
}

// The texts a person sees in the item: every visible text under it.
void collectShownTexts(QQuickItem* item, QStringList& texts) {
    if (!item || !item->isVisible() || item->opacity() <= 0) return;
    if (item->inherits("QQuickText")) texts.append(item->property("text").toString());
    for (QQuickItem* child : item->childItems()) collectShownTexts(child, texts);
}

struct Place {
    const char* name;
    int width;
    int height;
    bool embedded;
};

// One device's bar: a window holding the room's slot, which asks the
// device's view models for its own as the room view does.
struct DeviceBar {
    DeviceBar(AppContainer& app, const Place& place)
        : root(app, {}), view(place.width, place.height), name(place.name) {
        slot = view.load(
            QStringLiteral(R"(
            import QtQuick
            import Korvanta.Room
            NowPlayingSlot { x: 12; y: 12; width: parent.width - 24 }
        )"),
            {{QStringLiteral("scope"), QVariant::fromValue<QObject*>(root.viewModels()->roomScope())},
             {QStringLiteral("embedded"), place.embedded}});
    }
    QQuickItem* bar() const { return test::findVisual(slot, QStringLiteral("nowPlayingBarView")); }
    int content() const { return bar() ? bar()->property("content").toInt() : -1; }
    QStringList shownTexts() const {
        QStringList texts;
        collectShownTexts(slot, texts);
        return texts;
    }
    QQuickItem* nextButton() const {
        QQuickItem* found = test::findVisual(slot, QStringLiteral("nextButton"));
        return found && found->isVisible() ? found : nullptr;
    }

    AppRoot root;
    test::ScreenHarness view;
    const char* name;
    QQuickItem* slot = nullptr;
};

class NowPlayingLiveView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        const QString sha = blobs.addBlob(makeWavTone(300));
        server.setUserStatePush(
            QStringLiteral("ann"),
            QCborMap{
                {QStringLiteral("type"), QStringLiteral("library_state")},
                {QStringLiteral("library"),
                 QCborMap{{QStringLiteral("userId"), QStringLiteral("ann")},
                          {QStringLiteral("folders"), QCborArray{}},
                          {QStringLiteral("tracks"), QCborArray{uploadTrack("t1", sha, "Quizás, Quizás"),
                                                                uploadTrack("t2", sha, "Bésame mucho")}}}}});
        master = readyClient(QStringLiteral("ann"));
        master->roomCommands().createRoom("Practice");
        ASSERT_TRUE(master->waitForRoom());
        mirror = readyClient(QStringLiteral("bob"));
        mirror->roomCommands().joinRoom(master->app->room().value()->id);
        ASSERT_TRUE(mirror->waitForRoom());
        // The master's bar in the console of a wide window; the mirror's
        // under the tabs of a phone.
        masterBar = std::make_unique<DeviceBar>(*master->app, Place{"master", 1000, 420, true});
        mirrorBar = std::make_unique<DeviceBar>(*mirror->app, Place{"mirror", 390, 150, false});
        ASSERT_NE(masterBar->slot, nullptr);
        ASSERT_NE(mirrorBar->slot, nullptr);
    }

    std::unique_ptr<TestClient> readyClient(const QString& name) {
        auto client = std::make_unique<TestClient>(server.wsUrl());
        client->connectAs(name);
        EXPECT_TRUE(client->waitForStatus(ConnectionState::Status::ready));
        return client;
    }

    // Until the bar shows that layout; the clients' timers due now run too.
    bool shows(const DeviceBar& device, BarContent content) {
        return waitUntil([&] {
            master->clock->advance(0);
            mirror->clock->advance(0);
            return device.content() == static_cast<int>(content);
        });
    }

    TestServer server;
    TestServerBlobs blobs{server};
    std::unique_ptr<TestClient> master;
    std::unique_ptr<TestClient> mirror;
    std::unique_ptr<DeviceBar> masterBar;
    std::unique_ptr<DeviceBar> mirrorBar;
};

TEST_F(NowPlayingLiveView, TheBarsFollowTheRoomFromTheHintThroughABreakToTheNextSong) {
    struct Expected {
        BarContent content;
        // Shown, among others; "a|b" takes either.
        QStringList texts;
    };
    struct Step {
        const char* name;
        std::function<void()> act;
        Expected master;
        Expected mirror;
        QString masterNextTip;  // empty: not checked
    };
    const auto pressNext = [this] {
        QQuickItem* next = masterBar->nextButton();
        ASSERT_NE(next, nullptr);
        QMetaObject::invokeMethod(next, "clicked");
    };
    const QString hint = QStringLiteral("Add a song to the queue to cue it up.");
    const std::vector<Step> steps{
        {"hint", [] {}, {BarContent::emptyHint, {hint}}, {BarContent::emptyHint, {hint}}, {}},
        {"song",
         [this] {
             RoomCommands& room = master->roomCommands();
             room.addToQueue("t1");
             room.addSpacerToQueue(30'000);
             room.addSpacerToQueue(0, protocol::SpacerMode::clap);
             room.addToQueue("t2");
         },
         {BarContent::hero, {QStringLiteral("Quizás, Quizás"), QStringLiteral("Ana Ferreira")}},
         {BarContent::phoneMini, {QStringLiteral("Quizás, Quizás")}},
         QStringLiteral("Next (Ctrl+→)")},
        {"gap",
         pressNext,
         {BarContent::spacer, {QStringLiteral("GAP"), QStringLiteral("0:30")}},
         {BarContent::phoneMiniSpacer, {QStringLiteral("Gap")}},
         QStringLiteral("Skip gap")},
        {"clap",
         pressNext,
         // With a microphone the master listens at once.
         {BarContent::spacer,
          {QStringLiteral("CLAP BREAK|LISTENING"),
           QStringLiteral("Waiting for a clap…|Clap to start the next song")}},
         {BarContent::phoneMiniSpacer, {QStringLiteral("Clap break")}},
         QStringLiteral("Skip gap")},
        {"next-song",
         pressNext,
         {BarContent::hero, {QStringLiteral("Bésame mucho")}},
         {BarContent::phoneMini, {QStringLiteral("Bésame mucho")}},
         QStringLiteral("Next (Ctrl+→)")},
    };
    QPointer<QQuickItem> songsNext;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        if (::testing::Test::HasFatalFailure()) return;
        for (const auto& [device, expected] :
             {std::pair{masterBar.get(), step.master}, std::pair{mirrorBar.get(), step.mirror}}) {
            SCOPED_TRACE(device->name);
            ASSERT_TRUE(shows(*device, expected.content))
                << "shows layout " << device->content() << ", not " << static_cast<int>(expected.content);
            // A layout may stand from the step before while this step's push
            // is still on its way.
            (void)waitUntil([&] {
                master->clock->advance(0);
                mirror->clock->advance(0);
                const QStringList now = device->shownTexts();
                return std::all_of(expected.texts.begin(), expected.texts.end(), [&now](const QString& text) {
                    const QStringList either = text.split(QLatin1Char('|'));
                    return std::any_of(either.begin(), either.end(),
                                       [&now](const QString& one) { return now.contains(one); });
                });
            });
            const QStringList shown = device->shownTexts();
            for (const QString& text : expected.texts) {
                const QStringList either = text.split(QLatin1Char('|'));
                EXPECT_TRUE(std::any_of(either.begin(), either.end(),
                                        [&shown](const QString& one) { return shown.contains(one); }))
                    << text.toStdString() << " not among " << shown.join(QStringLiteral(" / ")).toStdString();
            }
            EXPECT_GT(device->slot->height(), 0.0) << "the slot makes room for the bar";
            device->view.screenshot(QStringLiteral("nowplaying-live-%1-%2")
                                        .arg(QLatin1String(step.name), QLatin1String(device->name))
                                        .toLatin1()
                                        .constData());
        }
        if (!step.masterNextTip.isEmpty()) {
            QQuickItem* next = masterBar->nextButton();
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->property("tooltip").toString(), step.masterNextTip);
        }
        // The song's form is kept through the breaks: the next song shows in
        // it again, not in one made anew.
        if (std::string_view(step.name) == "song") songsNext = masterBar->nextButton();
        if (std::string_view(step.name) == "next-song") {
            EXPECT_TRUE(songsNext) << "the song's form was made again";
            EXPECT_EQ(masterBar->nextButton(), songsNext.data());
        }
    }
}

// A song with a break queued after it plays to its end on the master; the
// break then counts down on both devices, as a room reaches it at a dance.
TEST_F(NowPlayingLiveView, ABreakAfterASongCountsDownWhenTheSongEnds) {
    RoomCommands& room = master->roomCommands();
    room.addToQueue("t1");
    room.addSpacerToQueue(30'000);
    ASSERT_TRUE(shows(*masterBar, BarContent::hero));
    QQuickItem* play = test::findVisual(masterBar->slot, QStringLiteral("playPauseButton"));
    ASSERT_NE(play, nullptr);
    QMetaObject::invokeMethod(play, "clicked");
    ASSERT_TRUE(waitUntil([&] {
        master->clock->advance(0);
        mirror->clock->advance(0);
        const PlayerState& now = master->app->player().state();
        return now.playing && !now.loading;
    })) << "the first song plays on the master";

    // The song plays out in the master's time; nobody presses next.
    master->clock->advance(181'000);
    ASSERT_TRUE(shows(*masterBar, BarContent::spacer)) << "the break follows the song's end";
    ASSERT_TRUE(shows(*mirrorBar, BarContent::phoneMiniSpacer));
    // The countdown runs in the master's time from the song's end on.
    const auto remaining = [&] {
        QQuickItem* body = test::findVisual(masterBar->slot, QStringLiteral("countdownBody"));
        const QStringList parts =
            body ? body->property("text").toString().split(QLatin1Char(':')) : QStringList{};
        return parts.size() == 2 ? parts[0].toInt() * 60 + parts[1].toInt() : -1;
    };
    const int atStart = remaining();
    EXPECT_GT(atStart, 20) << "the break has only begun";
    EXPECT_LE(atStart, 30);
    master->clock->advance(5'000);
    mirror->clock->advance(5'000);
    EXPECT_TRUE(waitUntil([&] {
        master->clock->advance(0);
        mirror->clock->advance(0);
        return remaining() == atStart - 5;
    })) << remaining();
    EXPECT_TRUE(masterBar->shownTexts().contains(QStringLiteral("GAP")));
    EXPECT_TRUE(waitUntil([&] {
        master->clock->advance(0);
        mirror->clock->advance(0);
        // The phone shows the music half a tick on, so at the master's very
        // second it may already show the next.
        const QStringList texts = mirrorBar->shownTexts();
        return texts.contains(QStringLiteral("0:%1 remaining").arg(atStart - 5)) ||
               texts.contains(QStringLiteral("0:%1 remaining").arg(atStart - 6));
    })) << "the phone counts along: "
        << mirrorBar->shownTexts().join(QStringLiteral(" / ")).toStdString();
    masterBar->view.screenshot("nowplaying-break-live");
    mirrorBar->view.screenshot("nowplaying-break-live-mirror");
}

// A tap on the phone's bar opens the expanded player on the window's route
// stack; the queue emptying on the master closes it on the phone.
TEST_F(NowPlayingLiveView, ThePhonesExpandedPlayerOpensOnATapAndClosesWhenTheQueueEmpties) {
    master->roomCommands().addToQueue("t1");
    ASSERT_TRUE(shows(*mirrorBar, BarContent::phoneMini));
    RouteStack& routes = *mirrorBar->root.routes();
    QQuickWindow& window = mirrorBar->view.window();
    // The window's dialog host makes the sheet when it opens, and deletes
    // it once it has closed.
    const auto sheet = [&]() -> QObject* {
        return window.findChild<QObject*>(QStringLiteral("expandedPlayer"));
    };
    EXPECT_EQ(sheet(), nullptr);

    // The cover is no button: the tap goes to the row, which opens the sheet.
    QQuickItem* cover = test::findVisual(mirrorBar->slot, QStringLiteral("nowPlayingCover"));
    ASSERT_NE(cover, nullptr);
    const QPoint onCover = cover->mapToScene(QPointF(cover->width() / 2, cover->height() / 2)).toPoint();
    QTest::mouseClick(&window, Qt::LeftButton, {}, onCover);
    ASSERT_TRUE(waitUntil([&] { return sheet() && sheet()->property("opened").toBool(); }));
    EXPECT_EQ(routes.topName(), QStringLiteral("expanded-player"));
    EXPECT_NEAR(sheet()->property("height").toDouble(), 0.92 * window.height(), 0.5);
    EXPECT_NEAR(sheet()->property("y").toDouble(), 0.08 * window.height(), 0.5);
    QStringList shown;
    collectShownTexts(qobject_cast<QQuickItem*>(sheet()->property("contentItem").value<QObject*>()), shown);
    EXPECT_TRUE(shown.contains(QStringLiteral("Quizás, Quizás")))
        << shown.join(QStringLiteral(" / ")).toStdString();
    mirrorBar->view.screenshot("nowplaying-live-expanded-mirror");
    // The keyboard goes with it: Tab walks the sheet's controls, not the
    // bar under it.
    {
        auto* content = qobject_cast<QQuickItem*>(sheet()->property("contentItem").value<QObject*>());
        ASSERT_NE(content, nullptr);
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(&window, Qt::Key_Tab);
            QQuickItem* focused = window.activeFocusItem();
            EXPECT_TRUE(focused && content->isAncestorOf(focused))
                << "Tab " << i + 1 << " went to "
                << (focused ? focused->metaObject()->className() : "nothing");
        }
    }

    master->roomCommands().clearQueue();
    EXPECT_TRUE(waitUntil([&] {
        master->clock->advance(0);
        mirror->clock->advance(0);
        return sheet() == nullptr;
    })) << "the sheet closes itself when the player loses its item";
    EXPECT_EQ(routes.depth(), 0);
}

// The expanded player outlives the room view it was opened from: the
// phone's window widened past the room's breakpoint and narrowed again, and
// a dropped connection, rebuild the bar that opened it, and the sheet stays
// on screen, on the route stack, with working controls; Esc then closes it
// and leaves nothing behind.
TEST_F(NowPlayingLiveView, ThePhonesExpandedPlayerOutlivesTheRoomLayoutThatOpenedIt) {
    master->roomCommands().addToQueue("t1");
    master->roomCommands().addToQueue("t2");
    ASSERT_TRUE(shows(*mirrorBar, BarContent::phoneMini));
    // The mirror's whole home screen, in its room, on a phone.
    AppShell shell{nullptr, 1.0};
    test::ScreenHarness phone(500, 860);
    ASSERT_NE(phone.loadHome({&shell, mirrorBar->root.viewModels()}), nullptr);
    mirrorBar->root.dialogs()->setWindow(&phone.window());
    RouteStack& routes = *mirrorBar->root.routes();
    QQuickWindow& window = phone.window();
    const auto shown = [&](const char* name) {
        QQuickItem* found = phone.find(name);
        return found && found->isVisible();
    };
    const auto sheet = [&]() -> QObject* {
        QObject* found = window.findChild<QObject*>(QStringLiteral("expandedPlayer"));
        return found && found->property("visible").toBool() ? found : nullptr;
    };
    const auto sheetTexts = [&] {
        QStringList texts;
        if (sheet())
            collectShownTexts(qobject_cast<QQuickItem*>(sheet()->property("contentItem").value<QObject*>()),
                              texts);
        return texts;
    };
    ASSERT_TRUE(waitUntil([&] { return shown("roomNarrow") && shown("nowPlayingCover"); }));
    QPointer<QQuickItem> narrowBar = phone.find("nowPlayingBar");
    phone.click("nowPlayingCover");
    ASSERT_TRUE(waitUntil([&] { return sheet() && sheet()->property("opened").toBool(); }));
    EXPECT_EQ(routes.topName(), QStringLiteral("expanded-player"));
    phone.screenshot("nowplaying-expanded-before-resize");

    window.resize(1280, 860);
    ASSERT_TRUE(waitUntil([&] { return shown("roomWide") && narrowBar.isNull(); }))
        << "the narrow room and its bar are gone";
    ASSERT_NE(sheet(), nullptr) << "the sheet stays";
    EXPECT_TRUE(sheet()->property("opened").toBool());
    EXPECT_EQ(routes.depth(), 1);
    window.resize(500, 860);
    ASSERT_TRUE(waitUntil([&] { return shown("roomNarrow"); }));
    ASSERT_NE(sheet(), nullptr) << "the sheet stays";
    EXPECT_TRUE(sheetTexts().contains(QStringLiteral("Quizás, Quizás")));
    phone.screenshot("nowplaying-expanded-after-resize");

    // Its controls still act on the room.
    phone.click("sheetNextButton");
    EXPECT_TRUE(waitUntil([&] {
        master->clock->advance(0);
        mirror->clock->advance(0);
        return sheetTexts().contains(QStringLiteral("Bésame mucho"));
    })) << sheetTexts().join(QStringLiteral(" / ")).toStdString();

    // A dropped connection replaces the room with the reconnect card and
    // brings it back: the sheet stays through it, as the music does.
    QPointer<QQuickItem> roomBefore = phone.find("roomNarrow");
    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return roomBefore.isNull(); })) << "the room view was replaced";
    mirror->clock->advance(1'000);
    master->clock->advance(1'000);
    ASSERT_TRUE(mirror->waitForRoom());
    ASSERT_TRUE(waitUntil([&] { return shown("roomNarrow"); }));
    ASSERT_NE(sheet(), nullptr) << "the sheet stays";
    EXPECT_EQ(routes.depth(), 1);
    EXPECT_TRUE(waitUntil([&] { return sheetTexts().contains(QStringLiteral("Bésame mucho")); }));
    phone.screenshot("nowplaying-expanded-after-reconnect");

    phone.key(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return sheet() == nullptr && routes.depth() == 0; }));
    EXPECT_EQ(mirrorBar->root.dialogs()->openCount(), 0);
}

}  // namespace
}  // namespace korvanta::testing
