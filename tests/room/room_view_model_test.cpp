#include "screens/room/room_view_model.h"
#include "screens/nowplaying/now_playing_logic.h"
#include "screens/room/console_palette.h"
#include "screens/room/console_tint.h"
#include "screens/room/member_rail.h"
#include "screens/room/room_layout.h"

#include "room_view_model_fixture.h"
#include "wait_until.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvanta {
namespace {

using testing::RoomViewModelTest;

protocol::Member sharing(const char* user, const char* name, protocol::MemberLibraryShareLevel level,
                         const char* conn = "") {
    protocol::Member m;
    m.userId = user;
    m.displayName = name;
    m.libraryShareLevel = level;
    m.connId = conn[0] ? conn : user;
    m.deviceId = std::string("d-") + m.connId;
    return m;
}

using Level = protocol::MemberLibraryShareLevel;

TEST(MemberRailTest, SharingUsersOnceEachSortedAsPlainText) {
    protocol::Room room;
    room.members = {
        sharing("me", "Me", Level::none),
        sharing("z", "zeta", Level::read),
        sharing("b", "Beta", Level::write),
        sharing("b", "Beta's phone", Level::none, "b-2"),  // second device of the same user
        sharing("n", "Nora", Level::none),
    };
    const std::vector<RailSlot> slots = memberRailSlots(&room, QStringLiteral("me"));
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0].label, QStringLiteral("You"));
    EXPECT_EQ(slots[0].name, QStringLiteral("Me"));
    EXPECT_EQ(slots[0].shareLevel, Level::write);
    EXPECT_TRUE(slots[0].own);
    EXPECT_EQ(slots[0].dropKey(), QStringLiteral("avatar-drop-me"));
    EXPECT_EQ(slots[1].name, QStringLiteral("Beta")) << "capitals sort before small letters";
    EXPECT_EQ(slots[1].dropKey(), QStringLiteral("avatar-drop-b"));
    EXPECT_EQ(slots[2].name, QStringLiteral("zeta"));

    // The first device decides: a user whose first device does not share is not listed.
    std::swap(room.members[2], room.members[3]);
    EXPECT_EQ(memberRailSlots(&room, QStringLiteral("me")).size(), 2u);

    EXPECT_EQ(memberRailSelectedSlot(slots, std::nullopt), 0);
    EXPECT_EQ(memberRailSelectedSlot(slots, QStringLiteral("z")), 2);
    EXPECT_EQ(memberRailSelectedSlot(slots, QStringLiteral("n")), 0) << "not on the rail: the ring is on You";
}

// A push changes only the avatars it concerns: a kept avatar stays the same
// row (its drop zone and picture stay), whatever moves around it.
TEST(MemberRailTest, TheModelUpdatesItsRowsByUserId) {
    const auto slot = [](const char* user, const char* name) {
        RailSlot s;
        s.userId = QString::fromLatin1(user);
        s.name = QString::fromLatin1(name);
        s.label = s.name;
        s.shareLevel = Level::read;
        return s;
    };
    MemberRailModel model;
    model.setSlots({slot("me", "You"), slot("b", "Beta"), slot("z", "zeta")});
    const QPersistentModelIndex beta = model.index(1);
    const QPersistentModelIndex zeta = model.index(2);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    struct Step {
        const char* name;
        std::vector<RailSlot> slots;
        int inserted, removed, moved, changed;
    };
    const std::vector<Step> steps{
        {"the same push again", {slot("me", "You"), slot("b", "Beta"), slot("z", "zeta")}, 0, 0, 0, 0},
        {"a newcomer in the middle",
         {slot("me", "You"), slot("b", "Beta"), slot("d", "Dora"), slot("z", "zeta")},
         1,
         0,
         0,
         0},
        {"a rename moves Beta after Dora",
         {slot("me", "You"), slot("d", "Dora"), slot("b", "Eve"), slot("z", "zeta")},
         0,
         0,
         1,
         1},
        {"Dora stops sharing", {slot("me", "You"), slot("b", "Eve"), slot("z", "zeta")}, 0, 1, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        for (QSignalSpy* spy : {&inserted, &removed, &moved, &changed}) spy->clear();
        model.setSlots(step.slots);
        EXPECT_EQ(inserted.count(), step.inserted);
        EXPECT_EQ(removed.count(), step.removed);
        EXPECT_EQ(moved.count(), step.moved);
        EXPECT_EQ(changed.count(), step.changed);
        EXPECT_EQ(model.slots(), step.slots);
        ASSERT_TRUE(zeta.isValid());
        EXPECT_EQ(zeta.data(MemberRailModel::UserIdRole).toString(), QStringLiteral("z"))
            << "zeta kept its row";
    }
    EXPECT_EQ(reset.count(), 0) << "never the whole rail at once";
    ASSERT_TRUE(beta.isValid());
    EXPECT_EQ(beta.data(MemberRailModel::NameRole).toString(), QStringLiteral("Eve"));
}

TEST(MemberRailTest, NobodySharingShowsNothingNotEvenYou) {
    protocol::Room room;
    room.members = {sharing("me", "Me", Level::write), sharing("n", "Nora", Level::none)};
    EXPECT_TRUE(memberRailSlots(&room, QStringLiteral("me")).empty());
    EXPECT_TRUE(memberRailSlots(nullptr, QStringLiteral("me")).empty());
    room.members.push_back(sharing("o", "Olga", Level::read));
    EXPECT_TRUE(memberRailSlots(&room, std::nullopt).empty()) << "no own user id";
    // Without an own member in the room its first member stands in.
    const auto slots = memberRailSlots(&room, QStringLiteral("elsewhere"));
    ASSERT_FALSE(slots.empty());
    EXPECT_EQ(slots[0].name, QStringLiteral("Me"));
    EXPECT_EQ(slots[0].userId, QStringLiteral("elsewhere"));
}

TEST_F(RoomViewModelTest, TheDragRuleStoresTheWidthButABuildNeverWritesItBack) {
    auto vm = make();
    vm->setWidth(1400);
    EXPECT_DOUBLE_EQ(vm->rightPaneWidth(), 770) << "no explicit width: a share of a large window";
    vm->drag(10);
    EXPECT_TRUE(paneWidth.hasExplicitWidth());
    EXPECT_DOUBLE_EQ(paneWidth.value(), 760) << "the first drag starts from what was shown";
    EXPECT_DOUBLE_EQ(vm->rightPaneWidth(), 760);

    paneWidth.set(1000);
    vm->setWidth(1200);
    EXPECT_DOUBLE_EQ(vm->rightPaneWidth(), 824);
    vm->setWidth(1400);
    EXPECT_DOUBLE_EQ(vm->rightPaneWidth(), 900);
    EXPECT_DOUBLE_EQ(paneWidth.value(), 1000) << "the stored width is kept";

    // The width survives a restart: stored 400 ms after the last change.
    clock.advance(RightPaneWidthNotifier::kWriteDelayMs);
    RightPaneWidthNotifier restarted(store, clock);
    clock.advance(0);
    EXPECT_TRUE(testing::waitUntil([&] { return restarted.hasExplicitWidth(); }));
    EXPECT_DOUBLE_EQ(restarted.value(), 1000);
}

TEST_F(RoomViewModelTest, TheWorkspaceIsKeptWhileNarrowAndTheGapFollowsTheLibrarySearch) {
    auto vm = make();
    vm->setWidth(1200);
    vm->openWorkspace();
    EXPECT_TRUE(vm->showWorkspace());
    vm->setWidth(899);
    EXPECT_FALSE(vm->wide());
    EXPECT_FALSE(vm->showWorkspace());
    vm->setWidth(900);
    EXPECT_TRUE(vm->showWorkspace()) << "widening again shows the workspace";
    vm->closeWorkspace();
    EXPECT_FALSE(vm->showWorkspace());

    searchActive.set(true);
    EXPECT_EQ(vm->narrowGap(), 12);
    vm->setRoomTabIndex(1);
    EXPECT_EQ(vm->narrowGap(), 8);
    EXPECT_TRUE(vm->compactNowPlaying());
    vm->setRoomTabIndex(0);
    EXPECT_EQ(vm->narrowGap(), 12);
    EXPECT_FALSE(vm->compactNowPlaying());
}

// The narrow room's bar by tab, window width and search, as the bar picks
// its layout for a song from the flags the room hands it: one row only while
// the Music tab's search is active; under 600 px the row that opens the whole
// player; else the default layout with its transport and scrub row. A short
// room changes none of it (the Music tab keeps the whole bar too).
TEST_F(RoomViewModelTest, TheNarrowBarsLayoutFollowsTheTabTheWidthAndTheSearch) {
    using nowplaying::BarContent;
    using nowplaying::BarPlace;
    struct Case {
        int tab;
        double width;
        bool search;
        BarContent content;
    };
    const Case cases[] = {
        {0, 400, false, BarContent::phoneMini},    {1, 400, false, BarContent::phoneMini},
        {2, 400, false, BarContent::phoneMini},    {3, 400, false, BarContent::phoneMini},
        {1, 400, true, BarContent::searchCompact}, {0, 400, true, BarContent::phoneMini},
        {1, 599, false, BarContent::phoneMini},    {1, 599, true, BarContent::searchCompact},
        {1, 600, false, BarContent::regular},      {1, 800, false, BarContent::regular},
        {0, 800, false, BarContent::regular},      {2, 800, true, BarContent::regular},
        {1, 800, true, BarContent::searchCompact}, {3, 899, false, BarContent::regular},
    };
    auto vm = make();
    // Short of height: the bar's large form would leave a tab too little.
    vm->setWindowHeight(800);
    vm->setHeight(660);
    vm->setHeroBarHeight(395);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "tab " << c.tab << ", " << c.width << " px, search " << c.search);
        vm->setWidth(c.width);
        searchActive.set(c.search);
        vm->setRoomTabIndex(c.tab);
        ASSERT_FALSE(vm->wide());
        BarPlace place{.embedded = false,
                       .compact = vm->compactNowPlaying(),
                       .windowWidth = c.width,
                       .heroFits = vm->heroAllowed()};
        const double content = c.width - 2 * nowplaying::barInsets(place).horizontal;
        EXPECT_EQ(static_cast<int>(
                      nowplaying::chooseBarContent(nowplaying::BarStage::track, false, place, content)),
                  static_cast<int>(c.content));
    }
}

TEST_F(RoomViewModelTest, TheConsoleFollowsItsFourValuesButNotPositionTicks) {
    auto vm = make();
    QSignalSpy console(vm.get(), &RoomViewModel::consoleChanged);
    // The card's colours, set up once as the card does and never asked again.
    ConsolePalette palette;
    palette.setSurfaceContainerLowest(Qt::black);
    palette.setSurfaceContainer(Qt::black);
    palette.setSurfaceContainerHigh(Qt::black);
    palette.setPrimary(Qt::blue);
    palette.setModel(vm.get());
    QSignalSpy repainted(&palette, &ConsolePalette::changed);
    EXPECT_FALSE(vm->consoleActive());
    EXPECT_FALSE(vm->hasConsoleTint());
    EXPECT_EQ(palette.fill(), QColor(Qt::black));
    EXPECT_EQ(palette.border().alpha(), 0) << "idle: no border";

    PlayerState state;
    protocol::QueueItem item;
    item.id = "i1";
    state.item = item;
    state.playing = true;
    player.set(state);
    EXPECT_EQ(console.size(), 1);
    EXPECT_TRUE(vm->consoleActive());
    EXPECT_TRUE(vm->consolePlaying());
    for (int tick = 0; tick < 20; ++tick) {
        state.positionMs += 250;
        player.set(state);
    }
    EXPECT_EQ(console.size(), 1) << "position ticks do not redraw the card";
    EXPECT_EQ(repainted.size(), 1);
    EXPECT_EQ(palette.fill(), blendOver(Qt::blue, 0.07, Qt::black)) << "playing, on the primary colour";
    EXPECT_NEAR(palette.border().alphaF(), 0.34, 0.01);

    tint.colour = QColor(Qt::red);
    httpBase.set(QStringLiteral("http://other:8080"));
    EXPECT_EQ(console.size(), 2);
    EXPECT_EQ(tint.sources.last(), QStringLiteral("|http://other:8080"));
    EXPECT_TRUE(vm->hasConsoleTint());
    EXPECT_EQ(palette.fill(), blendOver(Qt::red, 0.07, Qt::black)) << "the tint, not primary";

    // The room's own playing flag counts when its active item is set.
    player.set(PlayerState{});
    auto r = std::make_shared<protocol::Room>();
    r->activeItemId = "i1";
    r->playing = true;
    room.set(r);
    EXPECT_TRUE(vm->consoleActive());
    EXPECT_TRUE(vm->consolePlaying());
}

TEST_F(RoomViewModelTest, TheRailFollowsTheViewedOwnerAndATapOpensTheMusicPane) {
    auto r = std::make_shared<protocol::Room>();
    r->members = {sharing("me", "Me", Level::none), sharing("b", "Beta", Level::read),
                  sharing("z", "zeta", Level::read)};
    room.set(r);
    auto vm = make();
    EXPECT_EQ(vm->rail()->rowCount(), 3);
    paneIndex.set(1);
    vm->selectLibrary(QStringLiteral("z"));
    EXPECT_EQ(viewedOwner.value(), QStringLiteral("z"));
    EXPECT_EQ(paneIndex.value(), 0);
    EXPECT_EQ(vm->railSelectedSlot(), 2);

    // zeta stops sharing: the ring goes to You, the viewed owner stays.
    auto stopped = std::make_shared<protocol::Room>(*r);
    stopped->members[2].libraryShareLevel = Level::none;
    room.set(stopped);
    EXPECT_EQ(vm->rail()->rowCount(), 2);
    EXPECT_EQ(vm->railSelectedSlot(), 0);
    EXPECT_EQ(viewedOwner.value(), QStringLiteral("z"));

    paneIndex.set(1);
    vm->selectLibrary(QStringLiteral("me"));
    EXPECT_EQ(viewedOwner.value(), std::nullopt) << "one's own library is no viewed owner";
    EXPECT_EQ(paneIndex.value(), 0);
}

// Three listed members: the ring circles the selected avatar and the
// scrolled area is four slots and the insets high.
TEST_F(RoomViewModelTest, TheRailsRingAndHeightFollowTheSlots) {
    auto r = std::make_shared<protocol::Room>();
    r->members = {sharing("me", "Me", Level::none), sharing("b", "Beta", Level::read),
                  sharing("c", "Cleo", Level::write), sharing("z", "zeta", Level::read)};
    room.set(r);
    auto vm = make();
    QSignalSpy rail(vm.get(), &RoomViewModel::railChanged);
    EXPECT_TRUE(vm->railShown());
    EXPECT_DOUBLE_EQ(vm->railHeight(), 312);
    EXPECT_DOUBLE_EQ(vm->railRingY(), 7);
    viewedOwner.set(QStringLiteral("c"));
    EXPECT_EQ(rail.count(), 1);
    EXPECT_DOUBLE_EQ(vm->railRingY(), 2 * 72 + 7);

    auto nobody = std::make_shared<protocol::Room>(*r);
    for (auto& member : nobody->members) member.libraryShareLevel = Level::none;
    room.set(nobody);
    EXPECT_FALSE(vm->railShown());
    EXPECT_EQ(rail.count(), 2);
}

// The pane and the tab go through the commands only when they change, and
// the pane index names the main pane.
TEST_F(RoomViewModelTest, PanesAndTabsAreWrittenOnlyWhenTheyChange) {
    auto vm = make();
    QSignalSpy panes(vm.get(), &RoomViewModel::panesChanged);
    EXPECT_EQ(vm->mainPane(), QStringLiteral("library"));
    vm->setDesktopPaneIndex(0);
    vm->setDesktopPaneIndex(2);
    EXPECT_EQ(vm->mainPane(), QStringLiteral("room"));
    vm->setDesktopPaneIndex(1);
    EXPECT_EQ(vm->mainPane(), QStringLiteral("practice"));
    vm->openMusicTab();
    vm->openMusicTab();
    EXPECT_EQ(commands.sent, (std::vector<std::string>{"pane 2", "pane 1", "tab 1"}));
    EXPECT_EQ(panes.count(), 3);
    paneIndex.set(7);
    EXPECT_EQ(vm->mainPane(), QStringLiteral("library")) << "any other index shows the library";
}

// Resized across the layouts, the room shows the section the user was in:
// the narrow tab of the wide main pane (the Queue tab for the open
// workspace, which fills the wide view) and the main pane of the narrow
// tab. The queue stands beside every main pane, so the Queue tab keeps the
// pane the wide layout had. A view only being placed carries nothing over.
TEST_F(RoomViewModelTest, AResizeAcrossTheLayoutsKeepsTheUsersSection) {
    struct Wide {
        int pane;
        bool workspace;
        int tab;
    };
    for (const Wide c : {Wide{0, false, 1}, Wide{1, false, 2}, Wide{2, false, 3}, Wide{1, true, 0}}) {
        SCOPED_TRACE(c.pane);
        auto vm = make();
        vm->setWidth(1200);
        vm->setDesktopPaneIndex(c.pane);
        if (c.workspace) vm->openWorkspace();
        vm->setWidth(800);
        EXPECT_EQ(vm->roomTabIndex(), c.tab);
        vm->setWidth(1200);
        EXPECT_EQ(vm->desktopPaneIndex(), c.pane) << "and back to the same pane";
        EXPECT_EQ(vm->showWorkspace(), c.workspace);
    }

    struct Narrow {
        int tab;
        int pane;
    };
    for (const Narrow c : {Narrow{1, 0}, Narrow{2, 1}, Narrow{3, 2}, Narrow{0, 2}}) {
        SCOPED_TRACE(c.tab);
        paneIndex.set(2);
        auto vm = make();
        vm->setWidth(800);
        vm->setRoomTabIndex(c.tab);
        vm->setWidth(1200);
        EXPECT_EQ(vm->desktopPaneIndex(), c.pane);
    }

    paneIndex.set(1);
    tabIndex.set(0);
    commands.sent.clear();
    auto vm = make();
    vm->setWidth(800);
    vm->setWidth(0);
    vm->setWidth(1200);
    EXPECT_TRUE(commands.sent.empty()) << "placed, unplaced and placed again: no section is carried";
}

// This device and a master elsewhere, one track active.
std::shared_ptr<protocol::Room> anotherMasterOnTrack() {
    auto r = std::make_shared<protocol::Room>();
    r->members = {sharing("me", "Me", Level::none), sharing("m", "Master", Level::none)};
    r->members[1].isMaster = true;
    protocol::QueueItem track;
    track.id = "t";
    r->queue = {track};
    r->activeItemId = "t";
    return r;
}

// The master's position reports come several times a second; the lines
// above the bar change only when what they say does.
TEST_F(RoomViewModelTest, PositionReportsWakeNoLineThatStaysTheSame) {
    room.set(anotherMasterOnTrack());
    auto vm = make();
    QSignalSpy master(vm.get(), &RoomViewModel::masterChanged);
    QSignalSpy hints(vm.get(), &RoomViewModel::hintsChanged);
    RoomPlaybackSnapshot snapshot;
    snapshot.playing = true;
    for (int tick = 0; tick < 20; ++tick) {
        snapshot.positionMs += 250;
        clock.advance(250);
        playback.set(std::make_shared<const RoomPlaybackSnapshot>(snapshot));
    }
    EXPECT_EQ(master.count(), 0);
    EXPECT_EQ(hints.count(), 0);

    snapshot.degraded = "youtube_signin_required";
    playback.set(std::make_shared<const RoomPlaybackSnapshot>(snapshot));
    EXPECT_EQ(hints.count(), 1);
    EXPECT_TRUE(vm->degradedShown());
    EXPECT_EQ(master.count(), 0);
}

TEST_F(RoomViewModelTest, UseThisDeviceSendsOnePromotion) {
    auto r = std::make_shared<protocol::Room>();
    r->members = {sharing("me", "Me", Level::none)};
    room.set(r);
    auto vm = make();
    EXPECT_EQ(vm->masterText(), QStringLiteral("No master device — set one to control playback."));
    EXPECT_TRUE(vm->canPromote());
    vm->promoteMaster();
    EXPECT_EQ(commands.sent, std::vector<std::string>({"promote d-me"}));
}

TEST_F(RoomViewModelTest, AReplacedLayoutWaitsItsOwnSixSeconds) {
    room.set(anotherMasterOnTrack());
    auto vm = make();
    vm->setWidth(1200);
    RoomPlaybackSnapshot snapshot;
    snapshot.playing = true;
    snapshot.positionMs = 1000;
    playback.set(std::make_shared<const RoomPlaybackSnapshot>(snapshot));
    clock.advance(6000);
    playback.set(std::make_shared<const RoomPlaybackSnapshot>(snapshot));
    EXPECT_TRUE(vm->stallHintShown());
    vm->setWidth(800);
    EXPECT_FALSE(vm->stallHintShown());
    clock.advance(6000);
    playback.set(std::make_shared<const RoomPlaybackSnapshot>(snapshot));
    EXPECT_TRUE(vm->stallHintShown());
}

}  // namespace
}  // namespace korvanta
