#include "../room/animation_time.h"
#include "library_view_world.h"
#include "screens/library/source_mark.h"
#include "screens/library/tile_face.h"

#include <QImage>
#include <QPainter>
#include <QWheelEvent>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <functional>

namespace korvanta::library {
namespace {

using testing::folder;
using testing::track;

TEST(SourceMarkTest, EachSourceHasItsColourAndAnythingElseReadsAsAnUpload) {
    const std::vector<std::pair<QString, QRgb>> cases = {
        {"upload", 0xB3FFFFFF},     {"spotify", 0xFF1DB954},    {"youtube", 0xFFFF0000},
        {"appleMusic", 0xFFFA243C}, {"soundcloud", 0xB3FFFFFF}, {"", 0xB3FFFFFF}};
    for (const auto& [source, argb] : cases)
        EXPECT_EQ(sourceTint(source).rgba(), argb) << source.toStdString();
}

// A tile's face is painted from pictures shared by every tile: a face
// painting a look another face painted before draws the same picture, and
// every part of the look (the initials, the size, the colours, the corners,
// the source's pill, the buttons painted at rest) gives a picture of its
// own, never one cached for another look.
TEST(TileFaceTest, EachLookPaintsItsOwnPictureAndTheSameLookTheSame) {
    const auto paint = [](const std::function<void(TileFace&)>& change) {
        TileFace face;
        face.setSize(QSizeF(120, 120));
        face.setRadius(8);
        face.setTitle(QStringLiteral("Waltz song 3"));
        face.setTopColor(QColor(0x2a2a33));
        face.setBottomColor(QColor(0x202028));
        face.setTextColor(QColor(0xc8c8d0));
        face.setSource(QStringLiteral("upload"));
        if (change) change(face);
        QImage image(face.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        face.paint(&painter);
        return image;
    };
    const QImage first = paint({});
    EXPECT_EQ(paint({}), first) << "the same look, from the cache";
    const std::vector<std::pair<const char*, std::function<void(TileFace&)>>> changes = {
        {"initials", [](TileFace& f) { f.setTitle(QStringLiteral("Tango song 3")); }},
        {"size", [](TileFace& f) { f.setSize(QSizeF(100, 100)); }},
        {"top colour", [](TileFace& f) { f.setTopColor(QColor(0x402a33)); }},
        {"bottom colour", [](TileFace& f) { f.setBottomColor(QColor(0x204028)); }},
        {"letters' colour", [](TileFace& f) { f.setTextColor(QColor(0xffd080)); }},
        {"corners", [](TileFace& f) { f.setRadius(20); }},
        {"source", [](TileFace& f) { f.setSource(QStringLiteral("spotify")); }},
        {"no pill", [](TileFace& f) { f.setSource(QString()); }},
        {"actions button", [](TileFace& f) { f.setActionsShown(true); }},
        {"handle", [](TileFace& f) { f.setHandleShown(true); }},
        {"buttons' strength",
         [](TileFace& f) {
             f.setActionsShown(true);
             f.setRestOpacity(0.95);
         }},
    };
    for (const auto& [name, change] : changes) {
        const QImage changed = paint(change);
        EXPECT_NE(changed, first) << name;
        EXPECT_EQ(paint(change), changed) << name << ", painted again";
    }
}

// A face paints a name and its line as the app's one-line labels show
// them: what follows a line break is left out and said by an ellipsis, and
// the line under a name stays where it would be under a name of one line.
TEST(TileFaceTest, ANameWithALineBreakIsPaintedOnItsOneLine) {
    const auto paint = [](const QString& title) {
        TileFace face;
        face.setSize(QSizeF(160, 220));
        face.setCoverShown(false);
        face.setTitle(title);
        face.setLine(QStringLiteral("Orquesta · 120 BPM"));
        QImage image(face.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        face.paint(&painter);
        return image;
    };
    const QImage oneLine = paint(QStringLiteral("Line one…"));
    for (const char16_t* broken : {u"Line one\nline two", u"Line one\u2028line two", u"Line one\r\nline two"}) {
        EXPECT_EQ(paint(QString::fromUtf16(broken)), oneLine) << QString::fromUtf16(broken).toStdString();
    }
    EXPECT_NE(paint(QStringLiteral("Line one")), oneLine) << "a name without a break keeps no ellipsis";
}

// One folder of four sources under a root with two folders, shown as rows
// (600 px) or tiles (1000 px).
class LibraryItemsView : public ::testing::TestWithParam<int>, protected testing::LibraryViewWorld {
protected:
    LibraryItemsView() : LibraryViewWorld(GetParam() ? 1000 : 600, 720) {
        show(library());
        LibraryScreenInputs in = viewedInputs();
        in.room = {&room, [this] { return room.value(); }};
        makeScreen(in, tools());
    }

    static protocol::Library library() {
        protocol::Library lib;
        lib.userId = "ann";
        lib.folders = {folder("salsa", "Salsa", std::nullopt, 1),
                       folder("waltz", "Waltz", std::nullopt, 2, 119.5)};
        lib.tracks = {
            track({.id = "up", .title = "Own recording", .folderId = "salsa", .sortOrder = 1}),
            track<protocol::SpotifyTrack>(
                {.id = "sp", .title = "Green", .folderId = "salsa", .sortOrder = 2}),
            track<protocol::YouTubeTrack>({.id = "yt", .title = "Red", .folderId = "salsa", .sortOrder = 3}),
            track<protocol::AppleMusicTrack>(
                {.id = "am", .title = "Pink", .folderId = "salsa", .sortOrder = 4})};
        return lib;
    }
    bool tiles() const { return GetParam() != 0; }
    // The screen in a room, the Salsa folder open with its tracks shown.
    bool salsaInARoom() {
        auto r = std::make_shared<protocol::Room>();
        r->id = "r1";
        room.set(r);
        if (!load()) return false;
        controller->navigation()->openFolder("salsa");
        return korvanta::testing::waitUntil([&] { return find(trackItem("yt")) != nullptr; });
    }
    QQuickItem* inside(const QString& item, const QString& part) {
        return testing::shownItem(find(item), part);
    }
    // The source a track's mark shows: a row's dot, or the pill a tile's
    // face paints; empty without one.
    QString markedSource(const QString& id) {
        if (tiles()) {
            auto* face = qobject_cast<TileFace*>(inside(trackItem(id), "tileFace"));
            return face ? face->source() : QStringLiteral("no face");
        }
        auto* dot = qobject_cast<SourceMark*>(inside(trackItem(id), "sourceDot"));
        return dot ? dot->source() : QString();
    }
    QString folderItem(const QString& id) { return (tiles() ? "folder-tile-" : "folder-") + id; }
    QString trackItem(const QString& id) { return (tiles() ? "track-tile-" : "track-") + id; }
};

TEST_P(LibraryItemsView, FoldersShowTheirFirstCoversAsTheyArrive) {
    ASSERT_TRUE(load());
    ASSERT_EQ(controller->layout()->grid(), tiles());
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find(folderItem("salsa")) != nullptr; }));
    // Without covers the empty-folder panel.
    EXPECT_NE(inside(folderItem("salsa"), "folderEmptyPanel"), nullptr);
    EXPECT_EQ(inside(folderItem("salsa"), "mosaicCell0"), nullptr);

    auto lib = library();
    lib.folders[0].previewCoverUrls = std::vector<std::string>{"/c/1.jpg", "/c/2.jpg", "/c/3.jpg"};
    show(lib);
    ASSERT_TRUE(
        korvanta::testing::waitUntil([&] { return inside(folderItem("salsa"), "mosaicCell2") != nullptr; }));
    EXPECT_EQ(inside(folderItem("salsa"), "folderEmptyPanel"), nullptr);
    EXPECT_EQ(inside(folderItem("salsa"), "mosaicCell3"), nullptr);
    EXPECT_NE(inside(folderItem("waltz"), "folderEmptyPanel"), nullptr) << "each folder its own";
}

TEST_P(LibraryItemsView, TracksShowWhereTheyComeFrom) {
    ASSERT_TRUE(load());
    controller->navigation()->openFolder("salsa");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find(trackItem("am")) != nullptr; }));
    struct Case {
        const char* id;
        const char* source;
    };
    for (const Case c : {Case{"sp", "spotify"}, Case{"yt", "youtube"}, Case{"am", "appleMusic"}})
        EXPECT_EQ(markedSource(c.id), QString::fromLatin1(c.source)) << c.id;
    // Rows leave an upload unmarked; a tile's pill shows its note.
    EXPECT_EQ(markedSource("up"), tiles() ? QStringLiteral("upload") : QString());

    // A track that changes source after the view loaded changes its mark.
    auto lib = library();
    lib.tracks[1] =
        track<protocol::YouTubeTrack>({.id = "sp", .title = "Green", .folderId = "salsa", .sortOrder = 2});
    show(lib);
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return markedSource("sp") == QStringLiteral("youtube"); }));
}

TEST_P(LibraryItemsView, EachTapThatAddsATrackPopsItAgain) {
    korvanta::testing::AnimationTime animations;
    ASSERT_TRUE(load());
    controller->navigation()->openFolder("salsa");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find(trackItem("yt")) != nullptr; }));
    const auto tap = [&] {
        QQuickItem* item = find(trackItem("yt"));
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 3));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre.toPoint());
    };
    // A row pops its content, a tile itself.
    const auto scale = [&] {
        QQuickItem* content = inside(trackItem("yt"), "popContent");
        return (content ? content : find(trackItem("yt")))->scale();
    };

    // Outside a room a tap adds nothing and nothing pops.
    tap();
    animations.advance(90);
    EXPECT_EQ(scale(), 1);

    auto r = std::make_shared<protocol::Room>();
    r->id = "r1";
    room.set(r);
    for (int i = 1; i <= 2; ++i) {
        tap();
        EXPECT_EQ(commands.added.size(), std::size_t(i));
        animations.advance(90);
        EXPECT_GT(scale(), 1.02) << "tap " << i;
        animations.advance(200);
        EXPECT_EQ(scale(), 1) << "tap " << i;
    }

    // A tap that selects does not pop.
    controller->selection()->enter();
    tap();
    EXPECT_EQ(controller->selection()->ids().count("yt"), 1u);
    animations.advance(90);
    EXPECT_EQ(scale(), 1);
}

// At rest a track tile's face paints its actions button and handle and the
// real button is not made: it is while the tile is pointed at or the
// keyboard is on the tile or on the button, which Tab reaches from the tile
// and Shift+Tab from whatever follows it.
TEST_P(LibraryItemsView, ATilesFacePaintsItsButtonsUntilTheTileIsPointedAtOrHoldsTheKeyboard) {
    if (!tiles()) GTEST_SKIP() << "rows draw their buttons";
    ASSERT_TRUE(salsaInARoom());
    QQuickWindow& window = harness.window();
    QTest::mouseMove(&window, QPoint(window.width() - 2, window.height() - 2));
    auto* face = qobject_cast<TileFace*>(inside(trackItem("yt"), "tileFace"));
    ASSERT_NE(face, nullptr);
    // Exactly one of the two shows the button: the face's picture or the
    // button itself.
    const auto paintedOnly = [&] { return face->actionsShown() && find("actions-yt") == nullptr; };
    const auto liveOnly = [&] {
        QQuickItem* button = find("actions-yt");
        return !face->actionsShown() && button && button->isVisible();
    };
    ASSERT_TRUE(korvanta::testing::waitUntil(paintedOnly)) << "at rest";

    QQuickItem* tile = find(trackItem("yt"));
    QTest::mouseMove(&window, tile->mapToScene(QPointF(tile->width() / 2, tile->width() / 2)).toPoint());
    EXPECT_TRUE(korvanta::testing::waitUntil(liveOnly)) << "pointed at";
    QTest::mouseMove(&window, QPoint(window.width() - 2, window.height() - 2));
    EXPECT_TRUE(korvanta::testing::waitUntil(paintedOnly)) << "the pointer gone";

    tile->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return window.activeFocusItem() == find("actions-yt"); }))
        << "Tab from the tile";
    EXPECT_TRUE(liveOnly());
    EXPECT_TRUE(find("actions-yt")->property("visualFocus").toBool());
    harness.screenshot("library_tile_actions_focused");

    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(korvanta::testing::waitUntil(paintedOnly)) << "the keyboard gone on";
    QTest::keyClick(&window, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return window.activeFocusItem() == find("actions-yt"); }))
        << "Shift+Tab back";
    EXPECT_TRUE(liveOnly());
}

// The list moving under a still pointer gives no tile the hover: each tile
// passing under it would make its buttons and let them go again, frame
// after frame. The pointer's next move brings the hover back.
TEST_P(LibraryItemsView, NoTileTakesTheHoverWhileTheListMovesUnderThePointer) {
    if (!tiles()) GTEST_SKIP() << "rows make no layer on hover";
    korvanta::testing::AnimationTime animations;
    auto r = std::make_shared<protocol::Room>();
    r->id = "r1";
    room.set(r);
    ASSERT_TRUE(load());
    QQuickWindow& window = harness.window();
    window.resize(1000, 380);
    controller->navigation()->openFolder("salsa");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find(trackItem("yt")) != nullptr; }));
    auto* body = test::findVisual(window, "libraryBody");
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] {
        return body->property("contentHeight").toReal() > body->height() + 40;
    })) << "the list must scroll";
    QQuickItem* tile = find(trackItem("yt"));
    const QPoint over = tile->mapToScene(QPointF(tile->width() / 2, tile->width() * 0.75)).toPoint();
    QTest::mouseMove(&window, over);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("actions-yt") != nullptr; }));

    // The tiles with their layer made (a list's delegates are not its
    // children as objects: the items are walked).
    const auto hoveredTiles = [&] {
        int hovered = 0;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName().startsWith(QLatin1String("track-tile-")) && item->property("live").toBool())
                ++hovered;
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(body);
        return hovered;
    };
    ASSERT_EQ(hoveredTiles(), 1) << "before the wheel";
    QWheelEvent wheel(over, over, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(&window, &wheel);
    animations.advance(16);
    ASSERT_TRUE(body->property("moving").toBool());
    for (int frame = 0; frame < 40 && body->property("moving").toBool(); ++frame) {
        EXPECT_EQ(hoveredTiles(), 0) << "frame " << frame;
        animations.advance(16);
    }
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return !body->property("moving").toBool(); }));
    QTest::mouseMove(&window, tile->mapToScene(QPointF(tile->width() / 2, tile->width() / 2)).toPoint());
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return hoveredTiles() == 1; })) << "the pointer moved again";
}

// A tile's menu keeps the tile's actions button, its anchor, for as long
// as it stands, though the pointer has gone over the menu and off the tile:
// let go with the tile's hover, the button took the menu with it.
TEST_P(LibraryItemsView, ATilesMenuKeepsItsButtonWhileThePointerIsOverTheMenu) {
    if (!tiles()) GTEST_SKIP() << "a row's button stays";
    ASSERT_TRUE(salsaInARoom());
    QQuickWindow& window = harness.window();
    QQuickItem* tile = find(trackItem("yt"));
    QTest::mouseMove(&window, tile->mapToScene(QPointF(tile->width() / 2, tile->width() / 2)).toPoint());
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("actions-yt") != nullptr; }));
    harness.click(find("actions-yt"));
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return testing::openedControl(window, "menuEntry-rename"); }));

    QTest::mouseMove(&window, QPoint(window.width() - 2, window.height() - 2));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(test::waitForFrame(window));
    QCoreApplication::processEvents();
    EXPECT_NE(find("actions-yt"), nullptr) << "the button went";
    EXPECT_NE(testing::openedControl(window, "menuEntry-rename"), nullptr) << "the menu went";
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return !testing::openedControl(window, "menuEntry-rename"); }));
}

// Qt Quick's own complaints while one lives (they name no QML file, so the
// view harness's guard lets them by).
class QuickItemComplaints {
public:
    QuickItemComplaints() { previous_ = qInstallMessageHandler(&QuickItemComplaints::handle); }
    ~QuickItemComplaints() { qInstallMessageHandler(previous_); }
    QuickItemComplaints(const QuickItemComplaints&) = delete;
    QuickItemComplaints& operator=(const QuickItemComplaints&) = delete;
    static QStringList& lines() {
        static QStringList heard;
        return heard;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg && text.startsWith(QLatin1String("QQuickItem: "))) lines().append(text);
        if (previous_) previous_(type, context, text);
    }
    static inline QtMessageHandler previous_ = nullptr;
};

// The keyboard walks to the quick pick's chips and to each folder and track
// (Tab to the list, one Tab stop, the arrows along it), each ringed while it
// holds the focus; Enter opens or queues what it reached.
// The row or tile that held the focus, let go as the folder opens, gives it
// up to the list: no row kept out of sight holds it, and Qt has nothing to
// complain of.
TEST_P(LibraryItemsView, TheKeyboardReachesEachItemAndEnterActsAsATap) {
    QuickItemComplaints::lines().clear();
    QuickItemComplaints complaints;
    auto r = std::make_shared<protocol::Room>();
    r->id = "r1";
    room.set(r);
    ASSERT_TRUE(load());
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find(folderItem("salsa")) != nullptr; }));
    QQuickWindow& window = harness.window();
    // Keys until the focus rests on the named item itself (not a button in
    // it), as a user walks there: Tab to the list, one Tab stop, then Down
    // along its rows, and in the row, Right along a strip of chips or Tab
    // along a line's tiles.
    const auto tabTo = [&](const QString& name) -> QQuickItem* {
        QQuickItem* rows = find("libraryBody")->property("contentItem").value<QQuickItem*>();
        const auto rowOf = [rows](QQuickItem* item) -> QQuickItem* {
            for (; item; item = item->parentItem())
                if (item->parentItem() == rows) return item;
            return nullptr;
        };
        for (int i = 0; i < 80; ++i) {
            QQuickItem* target = find(name);
            QQuickItem* focused = window.activeFocusItem();
            if (target && focused) {
                const bool onIt = focused == target || (target->isAncestorOf(focused) &&
                                                        (focused->objectName() == "itemRow" ||
                                                         focused->objectName() == "searchHit"));
                if (onIt) return focused;
            }
            QQuickItem* row = rowOf(focused);
            if (!row)
                QTest::keyClick(&window, Qt::Key_Tab);
            else if (target && row == rowOf(target))
                QTest::keyClick(&window, name.startsWith(QStringLiteral("quickPick-")) ? Qt::Key_Right : Qt::Key_Tab);
            else
                QTest::keyClick(&window, Qt::Key_Down);
        }
        return nullptr;
    };
    const auto ringShown = [](QQuickItem* focused) {
        return testing::shownItem(focused, "tileFocusRing") || testing::shownItem(focused, "rowFocusRing") ||
               testing::shownItem(focused, "chipFocusRing");
    };

    QQuickItem* chip = tabTo("quickPick-waltz");
    ASSERT_NE(chip, nullptr) << "a quick pick chip";
    EXPECT_TRUE(ringShown(chip));
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return controller->navigation()->currentFolderId() == "waltz"; }));

    controller->navigation()->openRoot();
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find(folderItem("salsa")) != nullptr; }));
    QQuickItem* folderFocus = tabTo(folderItem("salsa"));
    ASSERT_NE(folderFocus, nullptr) << "the Salsa folder";
    EXPECT_TRUE(ringShown(folderFocus));
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find(trackItem("yt")) != nullptr; }));
    QQuickItem* body = find("libraryBody");
    ASSERT_NE(body, nullptr);
    for (QQuickItem* up = window.activeFocusItem(); up && up != body; up = up->parentItem())
        EXPECT_FALSE(up->property("pooled").toBool()) << "the focus in a row kept out of sight";
    EXPECT_TRUE(QuickItemComplaints::lines().isEmpty())
        << QuickItemComplaints::lines().join('\n').toStdString();

    ASSERT_NE(tabTo(trackItem("yt")), nullptr) << "the track Red";
    QTest::keyClick(&window, Qt::Key_Enter);
    EXPECT_EQ(commands.added, std::vector<std::string>{"yt"});

    // A search's hits too.
    controller->navigation()->setSearchText(QStringLiteral("Red"));
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("search-track-yt") != nullptr; }));
    ASSERT_NE(tabTo("search-track-yt"), nullptr) << "the hit for Red";
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(commands.added, (std::vector<std::string>{"yt", "yt"}));
    harness.screenshot(tiles() ? "library_keyboard_tile" : "library_keyboard_row");
    EXPECT_TRUE(QuickItemComplaints::lines().isEmpty())
        << QuickItemComplaints::lines().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(RowsAndTiles, LibraryItemsView, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Tiles" : "Rows"; });

}  // namespace
}  // namespace korvanta::library
