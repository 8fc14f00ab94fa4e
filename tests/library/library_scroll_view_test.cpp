#include "../room/animation_time.h"
#include "library_view_world.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <string>

namespace korvanta::library {
namespace {

using testing::folder;
using testing::track;

// Items that ask Qt to be told of every move of the list's viewport: while
// one is in the list, each step of a scroll walks every item the list holds.
void collectObservers(QQuickItem* item, QStringList& found) {
    if (item->flags().testFlag(QQuickItem::ItemObservesViewport))
    {
        QStringList path;
        for (QQuickItem* up = item; up && path.size() < 4; up = up->parentItem())
            path << QString::fromLatin1(up->metaObject()->className()) + u'\'' + up->objectName() + u'\'';
        found << path.join(QStringLiteral(" in "));
    }
    for (QQuickItem* child : item->childItems()) collectObservers(child, found);
}

struct Layout {
    const char* name;
    int width;
};

// A folder of a few hundred tracks beside a few folders, in rows (a narrow
// pane) and in tiles (a wide one).
class LibraryScrollViewTest : public ::testing::TestWithParam<Layout>, protected testing::LibraryViewWorld {
protected:
    LibraryScrollViewTest() : LibraryViewWorld(GetParam().width, 720) {
        protocol::Library lib;
        lib.userId = "ann";
        lib.folders = {folder("archive", "Archive", std::nullopt, 1), folder("salsa", "Salsa", std::nullopt, 2),
                       folder("waltz", "Waltz", std::nullopt, 3, 86)};
        for (int i = 0; i < 300; ++i) {
            // Some with nothing under the title, some without a cover.
            testing::TrackFields fields{.id = "a" + std::to_string(i),
                                        .title = "Song " + std::to_string(i),
                                        .folderId = "archive",
                                        .sortOrder = double(i)};
            if (i % 3) {
                fields.artist = "Band";
                fields.durationMs = 180'000;
                fields.detectedBpm = 120;
            }
            lib.tracks.push_back(track(fields));
        }
        lib.tracks.push_back(track({.id = "s1", .title = "Salsa song", .folderId = "salsa"}));
        show(std::move(lib));
        enterRoom();
        makeScreen(annsInputs(), tools());
    }
};

// Scrolling a long folder, after the root's folders and quick pick, leaves
// nothing in the list that watches the viewport, parked rows included.
TEST_P(LibraryScrollViewTest, AScrolledFolderLeavesNoItemWatchingTheViewport) {
    ASSERT_TRUE(load());
    QQuickItem* body = nullptr;
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return (body = find("libraryBody")) != nullptr; }));
    ASSERT_EQ(controller->layout()->grid(), GetParam().width > 900);
    controller->navigation()->openFolder("archive");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return body->property("contentHeight").toDouble() > 3000; }));
    for (double y = 0; y < 4000; y += 150) {
        body->setProperty("contentY", y);
        QCoreApplication::processEvents();
    }
    body->setProperty("contentY", 0.0);
    QCoreApplication::processEvents();
    harness.screenshot(QStringLiteral("library_scrolled_") + QString::fromLatin1(GetParam().name));

    QStringList observers;
    collectObservers(body->property("contentItem").value<QQuickItem*>(), observers);
    EXPECT_TRUE(observers.isEmpty()) << observers.size() << " of them, e.g. "
                                     << observers.mid(0, 8).join(QStringLiteral("; ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, LibraryScrollViewTest,
                         ::testing::Values(Layout{"rows", 600}, Layout{"tiles", 1280}),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder of 10,000 tracks, in rows and in tiles, its animations in
// virtual time from before the screen loads.
class LibraryAtRestViewTest : public ::testing::TestWithParam<Layout>, protected testing::LibraryViewWorld {
protected:
    LibraryAtRestViewTest() : LibraryViewWorld(GetParam().width, 720) {
        protocol::Library lib;
        lib.userId = "ann";
        lib.folders = {folder("big", "Big", std::nullopt, 1)};
        for (int i = 0; i < 10'000; ++i)
            lib.tracks.push_back(track({.id = "t" + std::to_string(i),
                                        .title = "Song " + std::to_string(i),
                                        .folderId = "big",
                                        .sortOrder = double(i)}));
        show(std::move(lib));
        makeScreen(annsInputs(), tools());
    }
    korvanta::testing::AnimationTime animations;
};

// Opening the folder, searching it and clearing the search moves the rows
// far from where they stood: once the list has settled, nothing is left
// animating (and asking the window for frames) on the way to them.
TEST_P(LibraryAtRestViewTest, NothingAnimatesOnceAClearedSearchHasSettled) {
    ASSERT_TRUE(load());
    QQuickItem* body = nullptr;
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return (body = find("libraryBody")) != nullptr; }));
    // Two virtual seconds of frames, then what they left queued (an
    // animation that ended hands its timer back through the event queue).
    const auto settle = [&] {
        for (int frame = 0; frame < 120; ++frame) animations.advance(16);
        QCoreApplication::sendPostedEvents();
    };
    const auto rows = [&] { return body->property("count").toInt(); };
    controller->navigation()->openFolder("big");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return rows() > 1000; }));
    settle();
    EXPECT_FALSE(animations.isRunning()) << "after opening the folder";

    controller->navigation()->setSearchText(QStringLiteral("Song 12"));
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return rows() < 1000; }));
    settle();
    controller->navigation()->clearSearch();
    // The rows in view are the folder's first once the list has laid out.
    const char* firstRow = GetParam().width > 900 ? "track-tile-t0" : "track-t0";
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find(firstRow) != nullptr; }));
    settle();
    EXPECT_FALSE(animations.isRunning()) << "after the search was cleared";
}

INSTANTIATE_TEST_SUITE_P(Layouts, LibraryAtRestViewTest,
                         ::testing::Values(Layout{"rows", 600}, Layout{"tiles", 1280}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvanta::library
