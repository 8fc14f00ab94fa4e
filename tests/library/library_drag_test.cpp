#include "screens/library/library_drag.h"
#include "fake_clock.h"
#include "screens/library/library_drag_controller.h"
#include "ui/library_avatar.h"

#include <QQuickItem>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>

namespace korvanta::library {

void PrintTo(const MoveTarget& target, std::ostream* os) {
    *os << describeTarget(target).toStdString();
}

namespace {

using Kind = MoveTarget::Kind;

// A screen's drop targets at fixed places: the breadcrumb along the top,
// three folder rows, the trash lying over the third row's right end, and a
// rail of avatars on the right.
class DragScene {
public:
    explicit DragScene(const Clock* clock) : resolver(clock) {
        root.setSize({800, 600});
        resolver.registerCrumb(std::nullopt, box(0, 0, 80, 40));
        resolver.registerCrumb(std::string("salsa"), box(80, 0, 80, 40));
        folders["f1"] = box(0, 100, 600, 56);
        folders["f2"] = box(0, 156, 600, 56);
        folders["f3"] = box(0, 212, 600, 56);
        folders["mirror"] = box(0, 268, 600, 56);
        folders["salsa"] = box(0, 324, 600, 56);
        for (const char* id : {"f1", "f2", "f3", "mirror", "salsa"}) resolver.registerFolder(id, folders[id]);
        resolver.setTrash(box(500, 220, 56, 56));
        avatars.registerZone("ann", box(700, 100, 56, 56), "none", true);
        avatars.registerZone("bob", box(700, 200, 56, 56), "write", false);
        avatars.registerZone("cid", box(700, 300, 56, 56), "read", false);
        avatars.registerZone("dan", box(700, 400, 56, 56), "none", false);
        resolver.setAvatars(&avatars);
        resolver.setScrollOffset([this] { return scroll; });
        resolver.setFolderLocked([](const std::string& id) { return id == "mirror"; });
    }

    QQuickItem* box(double x, double y, double w, double h) {
        auto* item = new QQuickItem(&root);
        item->setParentItem(&root);
        item->setPosition({x, y});
        item->setSize({w, h});
        return item;
    }

    QQuickItem root;
    std::map<std::string, QQuickItem*> folders;
    LibraryAvatarDropRegistry avatars;
    std::optional<double> scroll = 0.0;
    DragTargetResolver resolver;
};

struct ResolveCase {
    const char* name;
    DragPayload payload;
    QPointF point;
    std::optional<MoveTarget> expected;
};

TEST(DragTargetResolverTest, FindsTheTargetUnderThePointerInItsOrder) {
    const std::vector<ResolveCase> cases = {
        {"trash over a folder row", {DragKind::track, "t1"}, {510, 230}, MoveTarget::trash()},
        {"the folder row beside the trash",
         {DragKind::track, "t1"},
         {499, 230},
         MoveTarget::intoFolder("f3")},
        {"root crumb", {DragKind::track, "t1"}, {10, 10}, MoveTarget::toAncestor(std::nullopt)},
        {"a folder's crumb", {DragKind::track, "t1"}, {90, 10}, MoveTarget::toAncestor("salsa")},
        {"a folder's own crumb is no target", {DragKind::folder, "salsa"}, {90, 10}, std::nullopt},
        {"own avatar always takes", {DragKind::track, "t1"}, {710, 110}, MoveTarget::copyToUser("ann")},
        {"write avatar takes", {DragKind::folder, "f1"}, {710, 210}, MoveTarget::copyToUser("bob")},
        {"read avatar refuses", {DragKind::track, "t1"}, {710, 310}, std::nullopt},
        {"unshared avatar refuses", {DragKind::track, "t1"}, {710, 410}, std::nullopt},
        {"left and top edges are in", {DragKind::track, "t1"}, {0, 100}, MoveTarget::intoFolder("f1")},
        {"the right edge is out", {DragKind::track, "t1"}, {600, 120}, std::nullopt},
        {"the bottom edge is the next row's",
         {DragKind::track, "t1"},
         {10, 156},
         MoveTarget::intoFolder("f2")},
        {"a mirrored folder refuses a track", {DragKind::track, "t1"}, {10, 280}, std::nullopt},
        {"a mirrored folder refuses a folder", {DragKind::folder, "f1"}, {10, 280}, std::nullopt},
        {"a folder never lands in itself", {DragKind::folder, "f1"}, {10, 120}, std::nullopt},
        {"nothing there", {DragKind::track, "t1"}, {10, 550}, std::nullopt},
    };
    testing::FakeClock clock;
    for (const auto& c : cases) {
        DragScene scene(&clock);
        scene.resolver.start(c.payload);
        EXPECT_EQ(scene.resolver.resolve(c.point).target, c.expected) << c.name;
    }
}

TEST(DragTargetResolverTest, ArmsTheChipTheAvatarOrTheFolderItFinds) {
    testing::FakeClock clock;
    DragScene scene(&clock);
    scene.resolver.start({DragKind::track, "t1"});
    EXPECT_EQ(scene.resolver.resolve({90, 10}).armedChip, MoveTarget::toAncestor("salsa"));
    const auto overAvatar = scene.resolver.resolve({710, 210});
    EXPECT_EQ(overAvatar.hoveredUserId, QStringLiteral("bob"));
    EXPECT_FALSE(overAvatar.armedChip);
    EXPECT_FALSE(overAvatar.armedFolderId);
    EXPECT_EQ(scene.resolver.resolve({10, 170}).armedFolderId, std::optional<std::string>("f2"));
}

TEST(DragTargetResolverTest, AScrolledFolderIsHitWhereItMovedEvenUnbuilt) {
    testing::FakeClock clock;
    DragScene scene(&clock);
    scene.scroll = 40.0;
    scene.resolver.start({DragKind::track, "t1"});
    // Registered after the start: never a target.
    scene.resolver.registerFolder("late", scene.box(0, 400, 600, 56));
    EXPECT_FALSE(scene.resolver.resolve({10, 410}).target);

    // The body scrolls 56 px; f1's row is no longer built.
    scene.scroll = 96.0;
    scene.folders["f1"]->setVisible(false);
    for (auto& [id, item] : scene.folders) {
        if (id != "f1") item->setY(item->y() - 56);
    }
    EXPECT_EQ(scene.resolver.resolve({10, 50}).target, MoveTarget::intoFolder("f1"));
    EXPECT_EQ(scene.resolver.resolve({10, 110}).target, MoveTarget::intoFolder("f2"));

    // A position without pixels counts as not scrolled since the start.
    scene.scroll = std::nullopt;
    EXPECT_FALSE(scene.resolver.resolve({10, 50}).target);
}

TEST(DragTargetResolverTest, LiveRowsComeBeforeTheirRestBoxes) {
    testing::FakeClock clock;
    DragScene scene(&clock);
    scene.resolver.start({DragKind::track, "t1"});
    // The list slides f2 up into f1's old place to open a gap.
    scene.folders["f2"]->setY(100);
    scene.folders["f1"]->setY(156);
    EXPECT_EQ(scene.resolver.resolve({10, 120}).target, MoveTarget::intoFolder("f2"));
    EXPECT_EQ(scene.resolver.resolve({10, 170}).target, MoveTarget::intoFolder("f1"));
}

TEST(DragTargetResolverTest, AFolderHeldOverAnotherForTwoSecondsReordersInstead) {
    testing::FakeClock clock;
    DragScene scene(&clock);
    auto& r = scene.resolver;
    r.start({DragKind::folder, "f2"});
    struct Step {
        std::int64_t advanceMs;
        QPointF point;
        std::optional<MoveTarget> expected;
        bool deferred;
    };
    const std::vector<Step> steps = {
        {0, {10, 110}, MoveTarget::intoFolder("f1"), true},
        {1999, {12, 110}, MoveTarget::intoFolder("f1"), true},
        {1, {14, 110}, std::nullopt, false},  // expired: the release reorders
        {5000, {16, 110}, std::nullopt, false},
        {0, {10, 550}, std::nullopt, false},                    // left the folder
        {0, {10, 110}, MoveTarget::intoFolder("f1"), true},     // back again: the 2 s restart
        {1999, {10, 230}, MoveTarget::intoFolder("f3"), true},  // another folder restarts too
        {1999, {10, 230}, MoveTarget::intoFolder("f3"), true},
        {1, {10, 230}, std::nullopt, false},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        clock.advance(steps[i].advanceMs);
        EXPECT_EQ(r.resolve(steps[i].point).target, steps[i].expected) << "step " << i;
        EXPECT_EQ(r.gapDeferred(), steps[i].deferred) << "step " << i;
    }
}

TEST(DragTargetResolverTest, ATrackNeverHolds) {
    testing::FakeClock clock;
    DragScene scene(&clock);
    scene.resolver.start({DragKind::track, "t1"});
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(scene.resolver.resolve({10, 110}).target, MoveTarget::intoFolder("f1"));
        EXPECT_FALSE(scene.resolver.gapDeferred());
        clock.advance(1500);
    }
}

TEST(DragTargetResolverTest, AGoneItemIsNoTarget) {
    testing::FakeClock clock;
    DragScene scene(&clock);
    scene.resolver.start({DragKind::track, "t1"});
    delete scene.folders["f3"];
    delete scene.root.childItems().at(0);  // the root crumb
    EXPECT_EQ(scene.resolver.resolve({510, 230}).target, MoveTarget::trash());
    EXPECT_FALSE(scene.resolver.resolve({10, 10}).target);
    EXPECT_EQ(scene.resolver.resolve({10, 230}).target, MoveTarget::intoFolder("f3"));  // its rest box
}

// ---- reordering ----

TEST(ReorderKeyTest, TheMovedItemAloneTakesANewKey) {
    struct Case {
        const char* name;
        std::vector<double> keys;
        int from, to;
        std::optional<double> expected;
    };
    const std::vector<Case> cases = {
        {"to the top", {1, 2, 3}, 2, 0, 0.0},
        {"to the bottom", {1, 2, 3}, 0, 2, 4.0},
        {"between two", {1, 2, 3}, 0, 1, 2.5},
        {"up between two", {1, 2, 3, 4}, 3, 1, 1.5},
        {"between equal keys", {1, 2, 2, 3}, 3, 2, 2.0},
        {"past the end is clamped", {1, 2, 3}, 0, 9, 4.0},
        {"before the start is clamped", {1, 2, 3}, 2, -4, 0.0},
        {"alone", {5}, 0, 1, 1.0},
        {"the same place", {1, 2, 3}, 1, 1, std::nullopt},
        {"not in the section", {1, 2, 3}, -1, 1, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(reorderKey(c.keys, c.from, c.to), c.expected) << c.name;
}

TEST(ReorderSectionTest, AReleaseCountsOnlyInsideItsSection) {
    const SectionGeometry full{QRectF(0, 100, 400, 500), 120.0, 300.0};
    const SectionGeometry noHeaders{QRectF(0, 100, 400, 500), std::nullopt, std::nullopt};
    struct Case {
        const char* name;
        SectionGeometry geometry;
        std::optional<QPointF> release;
        bool folders;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"folder between the headers", full, QPointF(10, 200), true, true},
        {"folder above the folders header", full, QPointF(10, 110), true, false},
        {"folder below the tracks header", full, QPointF(10, 301), true, false},
        {"track below the tracks header", full, QPointF(10, 301), false, true},
        {"track above the tracks header", full, QPointF(10, 299), false, false},
        {"outside the body", full, QPointF(450, 400), false, false},
        {"below the body", full, QPointF(10, 600), false, false},
        {"headers not built", noHeaders, QPointF(10, 110), true, true},
        {"no release position", full, std::nullopt, true, true},
        {"no body box", SectionGeometry{}, QPointF(-5, -5), false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(releasedInsideSection(c.geometry, c.release, c.folders), c.expected) << c.name;
}

TEST(ReorderPhantomTest, TheUploadPlaceholderIsNoTrack) {
    struct Case {
        int from, to;
        std::optional<int> phantom;
        int trackCount;
        std::optional<ReorderIndices> expected;
    };
    const std::vector<Case> cases = {
        {0, 2, std::nullopt, 4, ReorderIndices{0, 2}},
        {2, 2, 2, 4, std::nullopt},  // the drag began on the placeholder
        {3, 0, 2, 4, ReorderIndices{2, 0}},
        {0, 4, 2, 4, ReorderIndices{0, 3}},
        {1, 1, 2, 4, ReorderIndices{1, 1}},
        {0, 9, std::nullopt, 3, ReorderIndices{0, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(withoutPhantom(c.from, c.to, c.phantom, c.trackCount), c.expected);
}

TEST(MoveHidesPayloadTest, OnlyAnItemThatLeavesTheViewIsHidden) {
    const DragPayload track{DragKind::track, "t1"};
    const DragPayload folder{DragKind::folder, "f1"};
    const std::optional<std::string> open = "salsa";
    const std::optional<std::optional<std::string>> parentSalsa = std::optional<std::string>("salsa");
    const std::optional<std::optional<std::string>> notOwn;
    struct Case {
        const char* name;
        DragPayload payload;
        MoveTarget target;
        std::optional<std::optional<std::string>> parent;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"track into a folder", track, MoveTarget::intoFolder("f2"), notOwn, true},
        {"copy", track, MoveTarget::copyToUser("bob"), notOwn, true},
        {"trash", folder, MoveTarget::trash(), parentSalsa, false},
        {"track to the open folder's crumb", track, MoveTarget::toAncestor("salsa"), notOwn, false},
        {"track to the root", track, MoveTarget::toAncestor(std::nullopt), notOwn, true},
        {"folder to its own parent", folder, MoveTarget::toAncestor("salsa"), parentSalsa, false},
        {"folder to the root", folder, MoveTarget::toAncestor(std::nullopt), parentSalsa, true},
        {"folder not in one's library", folder, MoveTarget::toAncestor("salsa"), notOwn, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(moveHidesPayload(c.payload, c.target, open, c.parent), c.expected) << c.name;
}

// ---- the drag's start and end ----

class DragControllerTest : public ::testing::Test {
protected:
    DragControllerTest() {
        root.setSize({800, 600});
        folder = new QQuickItem(&root);
        folder->setParentItem(&root);
        folder->setPosition({0, 100});
        folder->setSize({400, 56});
        drag.resolver().registerFolder("f1", folder);
        drag.setAvatars(&avatars);
        LibraryDragController::Hooks hooks;
        hooks.hides = [](const DragPayload&, const MoveTarget& t) { return t.kind != Kind::trash; };
        hooks.setHidden = [this](std::optional<std::string> id) { hidden = std::move(id); };
        hooks.perform = [this](DragPayload p, MoveTarget t) { performed.emplace_back(p, t); };
        hooks.reorder = [this](DragPayload p, int to, std::optional<QPointF>) {
            reordered.emplace_back(p, to);
        };
        drag.setHooks(std::move(hooks));
    }

    testing::FakeClock clock;
    QQuickItem root;
    QQuickItem* folder = nullptr;
    LibraryAvatarDropRegistry avatars;
    LibraryDragController drag{&clock};
    std::optional<std::string> hidden;
    std::vector<std::pair<DragPayload, MoveTarget>> performed;
    std::vector<std::pair<DragPayload, int>> reordered;
};

TEST_F(DragControllerTest, AReleaseOnATargetMovesOnceAndNeverReorders) {
    drag.begin(false, "t1");
    EXPECT_TRUE(avatars.dragActive());
    drag.pointerMoved({10, 110});
    EXPECT_EQ(drag.armedFolderId(), QStringLiteral("f1"));
    drag.release({10, 110}, 0);
    clock.advance(1000);
    ASSERT_EQ(performed.size(), 1u);
    EXPECT_EQ(performed[0].second, MoveTarget::intoFolder("f1"));
    EXPECT_TRUE(reordered.empty());
    EXPECT_EQ(hidden, std::optional<std::string>("t1"));
    EXPECT_FALSE(drag.active());
    EXPECT_TRUE(drag.armedFolderId().isEmpty());
    EXPECT_FALSE(avatars.dragActive());
}

TEST_F(DragControllerTest, WithoutAReleaseTheDragEndsAfter350Ms) {
    drag.begin(true, "f9");
    drag.pointerMoved({10, 110});
    drag.scheduleEnd();
    clock.advance(349);
    EXPECT_TRUE(drag.active());
    EXPECT_TRUE(performed.empty());
    clock.advance(1);
    ASSERT_EQ(performed.size(), 1u);
    EXPECT_FALSE(drag.active());
    // A release handler reporting late finds the drag over.
    drag.release({10, 110}, 0);
    EXPECT_EQ(performed.size(), 1u);
    EXPECT_TRUE(reordered.empty());
}

TEST_F(DragControllerTest, AReleaseWithNoTargetReorders) {
    drag.begin(false, "t1");
    drag.pointerMoved({500, 500});
    drag.release({500, 500}, 2);
    clock.advance(1000);
    EXPECT_TRUE(performed.empty());
    ASSERT_EQ(reordered.size(), 1u);
    EXPECT_EQ(reordered[0].second, 2);
    EXPECT_FALSE(hidden);
    EXPECT_FALSE(drag.active());
}

TEST_F(DragControllerTest, TheBodysScrollMovesTheFoldersSeenAtTheStart) {
    auto* body = new QQuickItem(&root);
    body->setParentItem(&root);
    body->setSize({800, 600});
    body->setProperty("contentY", 0.0);
    drag.setViewport(body);
    drag.begin(false, "t1");
    body->setProperty("contentY", 80.0);
    folder->setVisible(false);  // scrolled out of the built rows
    drag.pointerMoved({10, 30});
    EXPECT_EQ(drag.armedFolderId(), QStringLiteral("f1"));
    drag.pointerMoved({10, 110});
    EXPECT_TRUE(drag.armedFolderId().isEmpty());
}

TEST_F(DragControllerTest, BeginningTheSameDragAgainChangesNothing) {
    drag.begin(false, "t1");
    drag.pointerMoved({10, 110});
    drag.begin(false, "t1");
    EXPECT_EQ(drag.armedFolderId(), QStringLiteral("f1"));
    drag.release({10, 110}, -1);
    EXPECT_EQ(performed.size(), 1u);
}

TEST_F(DragControllerTest, TheTrashDoesNotHideAndAvatarsFollowThePointer) {
    auto* trash = new QQuickItem(&root);
    trash->setParentItem(&root);
    trash->setPosition({300, 500});
    trash->setSize({56, 56});
    drag.resolver().setTrash(trash);
    auto* avatar = new QQuickItem(&root);
    avatar->setParentItem(&root);
    avatar->setPosition({700, 100});
    avatar->setSize({56, 56});
    avatars.registerZone("bob", avatar, "write", false);

    drag.begin(false, "t1");
    drag.pointerMoved({710, 110});
    EXPECT_EQ(avatars.hoveredUserId(), QStringLiteral("bob"));
    drag.pointerMoved({310, 510});
    EXPECT_TRUE(avatars.hoveredUserId().isEmpty());
    EXPECT_TRUE(drag.trashArmed());
    drag.release({310, 510}, -1);
    ASSERT_EQ(performed.size(), 1u);
    EXPECT_EQ(performed[0].second, MoveTarget::trash());
    EXPECT_FALSE(hidden);
    EXPECT_FALSE(drag.trashArmed());
}

TEST_F(DragControllerTest, TheGapFollowsThePointerUnlessAFolderHoldsOverAnother) {
    QSignalSpy gapChanged(&drag, &LibraryDragController::gapChanged);
    drag.hoverIndex(1);
    EXPECT_EQ(drag.gapFrom(), -1);  // no drag yet
    drag.begin(true, "f0");
    drag.hoverIndex(2);  // where the drag began
    EXPECT_EQ(drag.gap(), (ReorderGap{true, 2, 2}));
    drag.pointerMoved({500, 500});
    drag.hoverIndex(4);
    drag.hoverIndex(-1);  // over no place of the section: the gap stays
    EXPECT_EQ(drag.gap(), (ReorderGap{true, 2, 4}));
    // Held over folder f1 the gap waits, also after 1,999 ms.
    drag.pointerMoved({10, 110});
    drag.hoverIndex(0);
    clock.advance(1999);
    drag.pointerMoved({12, 110});
    drag.hoverIndex(0);
    EXPECT_EQ(drag.gapTo(), 4);
    clock.advance(1);
    drag.pointerMoved({14, 110});
    drag.hoverIndex(0);
    EXPECT_EQ(drag.gapTo(), 0);
    drag.release({14, 110}, drag.gapTo());
    ASSERT_EQ(reordered.size(), 1u);
    EXPECT_EQ(reordered[0].second, 0);
    EXPECT_EQ(drag.gapFrom(), -1);
    EXPECT_FALSE(drag.gap());
    EXPECT_EQ(gapChanged.count(), 4);

    // A track's gap never waits for a folder.
    drag.begin(false, "t1");
    drag.hoverIndex(1);
    drag.pointerMoved({10, 110});
    EXPECT_EQ(drag.armedFolderId(), QStringLiteral("f1"));
    drag.hoverIndex(0);
    EXPECT_EQ(drag.gap(), (ReorderGap{false, 1, 0}));
}

}  // namespace
}  // namespace korvanta::library
