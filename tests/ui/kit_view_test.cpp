#include "dialog_frame.h"
#include "screen_harness.h"
#include "ui/theme.h"
#include "wait_until.h"

#include <QFont>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

namespace korvanta {
namespace {

using testing::waitUntil;

// The dialog a loaded host holds, opened; null without one or if it did not
// open.
QObject* openedDialogIn(QQuickItem* host) {
    QObject* dialog = host ? host->findChild<QObject*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!dialog) return nullptr;
    QMetaObject::invokeMethod(dialog, "open");
    return waitUntil([&] { return dialog->property("opened").toBool(); }) ? dialog : nullptr;
}

class KitViewTest : public ::testing::Test {
public:
    QQuickItem* load(const char* qml, int width = 480, int height = 360) {
        view = std::make_unique<test::ScreenHarness>(width, height);
        window = &view->window();
        // Window shortcuts answer only in the focused window.
        window->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return view->load(QString::fromUtf8(qml), {});
    }
    QQuickItem* item(const char* name) const { return test::findVisual(*window, QString::fromLatin1(name)); }
    QPoint centreOf(QQuickItem* target) const {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }
    void click(const char* name, Qt::MouseButton button = Qt::LeftButton) {
        QQuickItem* target = item(name);
        ASSERT_TRUE(target) << name;
        test::ScreenHarness::click(*window, target, button);
    }
    Theme* theme() {
        return view->engine().singletonInstance<Theme*>(qmlTypeId("Korvanta.Ui", 1, 0, "Theme"));
    }

    std::unique_ptr<test::ScreenHarness> view;
    QQuickWindow* window = nullptr;
};

constexpr const char* kPage = R"(
    import QtQuick
    import QtQuick.Controls
    import Korvanta.Ui
    AppPage {
        objectName: "page"
        anchors.fill: parent
        title: "Library sharing"
        actions: [AppButton { kind: "text"; text: "Done" }]
        TextField { objectName: "field"; text: "abc"; width: 200 }
    })";

// Each way back asks once; the page decides nothing itself.
TEST_F(KitViewTest, EveryWayBackAsksTheOwnerOnce) {
    struct Case {
        const char* name;
        std::function<void(KitViewTest&)> act;
    };
    const Case cases[] = {
        {"back arrow", [](KitViewTest& t) { t.click("pageBack"); }},
        {"Esc", [](KitViewTest& t) { QTest::keyClick(t.window, Qt::Key_Escape); }},
        {"Alt+Left", [](KitViewTest& t) { QTest::keyClick(t.window, Qt::Key_Left, Qt::AltModifier); }},
        {"Backspace", [](KitViewTest& t) { QTest::keyClick(t.window, Qt::Key_Backspace); }},
        {"mouse back button", [](KitViewTest& t) { t.click("page", Qt::BackButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem* page = load(kPage);
        ASSERT_NE(page, nullptr);
        page->forceActiveFocus();
        QSignalSpy back(page, SIGNAL(back()));
        c.act(*this);
        EXPECT_EQ(back.count(), 1);
    }
}

// A page opened inside another answers the ways back alone while it shows;
// once it is gone, the outer page answers again.
TEST_F(KitViewTest, APageInsideAPageTakesTheWaysBackWhileItShows) {
    QQuickItem* outer = load(R"(
        import QtQuick
        import Korvanta.Ui
        AppPage {
            id: outerPage
            objectName: "outer"
            anchors.fill: parent
            title: "Library"
            property bool innerOpen: true
            Loader {
                anchors.fill: parent
                active: outerPage.innerOpen
                sourceComponent: AppPage { objectName: "inner"; title: "Friday warm-up" }
            }
        })");
    ASSERT_NE(outer, nullptr);
    QQuickItem* inner = item("inner");
    ASSERT_NE(inner, nullptr);
    QSignalSpy outerBack(outer, SIGNAL(back()));
    QSignalSpy innerBack(inner, SIGNAL(back()));
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::keyClick(window, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(innerBack.count(), 2);
    EXPECT_EQ(outerBack.count(), 0);

    const QPointer<QQuickItem> closing(inner);
    outer->setProperty("innerOpen", false);
    ASSERT_TRUE(waitUntil([&] { return closing.isNull(); }));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(outerBack.count(), 1);
}

TEST_F(KitViewTest, BackspaceInAFocusedFieldEditsInsteadOfGoingBack) {
    QQuickItem* page = load(kPage);
    ASSERT_NE(page, nullptr);
    QSignalSpy back(page, SIGNAL(back()));
    QQuickItem* field = item("field");
    ASSERT_NE(field, nullptr);
    view->screenshot("kit-page");
    field->forceActiveFocus();
    field->setProperty("cursorPosition", 3);
    QTest::keyClick(window, Qt::Key_Backspace);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("ab"));
    EXPECT_EQ(back.count(), 0);
}

// A page that brings a header of its own still reads from the top: Tab
// meets the header's controls before the page's, as on every other page.
TEST_F(KitViewTest, APagesOwnHeaderComesFirstInTheTabOrder) {
    QQuickItem* page = load(R"(
        import QtQuick
        import Korvanta.Ui
        AppPage {
            objectName: "page"
            anchors.fill: parent
            header: Row { AppButton { objectName: "headButton"; text: "Back" } }
            AppButton { objectName: "bodyButton"; text: "Play" }
        })");
    ASSERT_NE(page, nullptr);
    QQuickItem* head = item("headButton");
    QQuickItem* body = item("bodyButton");
    ASSERT_TRUE(head && body);
    page->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_TRUE(head->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_TRUE(body->hasActiveFocus());
}

// The glass button under a library's or playlist's rows shows where the
// keyboard is and answers Enter, as every other button does.
TEST_F(KitViewTest, TheGlassButtonIsRingedWhenTabReachesItAndEnterPressesIt) {
    QQuickItem* root = load(R"(
        import QtQuick
        import Korvanta.Ui
        Item {
            property int clicks: 0
            GlassActionButton {
                objectName: "glass"; width: 300; label: "Random song"; detail: "from Tango"
                onClicked: parent.clicks += 1
            }
        })");
    ASSERT_NE(root, nullptr);
    QQuickItem* glass = item("glass");
    ASSERT_NE(glass, nullptr);
    QQuickItem* ring = test::findVisual(glass, QStringLiteral("glassFocusRing"));
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->isVisible());
    root->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(glass->hasActiveFocus());
    EXPECT_TRUE(ring->isVisible());
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(root->property("clicks").toInt(), 1);
}

TEST_F(KitViewTest, ADisabledButtonIgnoresClicks) {
    QQuickItem* row = load(R"(
        import QtQuick
        import Korvanta.Ui
        Row {
            AppButton { objectName: "on"; kind: "filled"; text: "Link" }
            AppButton { objectName: "off"; kind: "filled"; text: "Unlink"; enabled: false }
        })");
    ASSERT_NE(row, nullptr);
    QSignalSpy onClicks(item("on"), SIGNAL(clicked()));
    QSignalSpy offClicks(item("off"), SIGNAL(clicked()));
    click("on");
    // The harness's click refuses a disabled target; the mouse does not.
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(item("off")));
    EXPECT_EQ(onClicks.count(), 1);
    EXPECT_EQ(offClicks.count(), 0);
}

// The owner sets the selection; a click only reports which was chosen.
TEST_F(KitViewTest, ASegmentReportsItsIndexOnClick) {
    QQuickItem* segmented = load(R"(
        import QtQuick
        import Korvanta.Ui
        AppSegmented { model: ["Queue", "Room", "Library"]; currentIndex: 0 })");
    ASSERT_NE(segmented, nullptr);
    QSignalSpy activated(segmented, SIGNAL(activated(int)));
    click("segment2");
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 2);
    EXPECT_EQ(segmented->property("currentIndex").toInt(), 0);
}

// An icon's code point in a text font is a stray letter.
TEST_F(KitViewTest, TextAndIconsDrawInTheirOwnFonts) {
    QQuickItem* row = load(R"(
        import QtQuick
        import Korvanta.Ui
        Row {
            AppText { objectName: "text"; text: "Swap song" }
            Icon { objectName: "icon"; glyph: "\ue037" }
        })");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(item("text")->property("font").value<QFont>().family(),
              theme()->property("fontFamily").toString());
    EXPECT_EQ(item("icon")->property("font").value<QFont>().family(),
              theme()->property("iconFontFamily").toString());
}

// Whatever popup is open, the window behind it darkens the same way, edge to
// edge: not the style's light dim, and not a band the size of the popup's
// parent.
TEST_F(KitViewTest, ModalPopupsDarkenTheWholeWindowWithTheOneScrim) {
    for (const char* popup : {"AppDialog { title: \"Clear the queue?\" }",
                              "AppDrawer { edge: Qt.BottomEdge; width: parent.width; height: 200 }",
                              "AppPopup { width: 100; height: 100 }"}) {
        SCOPED_TRACE(popup);
        // A small parent, as a sheet inside a panel has.
        QQuickItem* host = load(QStringLiteral(R"(
            import QtQuick
            import QtQuick.Controls
            import Korvanta.Ui
            Item {
                width: 200; height: 120
                %1
            })")
                                    .arg(QString::fromLatin1(popup))
                                    .toUtf8()
                                    .constData(),
                                640, 480);
        ASSERT_NE(host, nullptr);
        QObject* opened = host->findChild<QObject*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(opened, nullptr);
        opened->setProperty("modal", true);
        QMetaObject::invokeMethod(opened, "open");
        ASSERT_TRUE(waitUntil([&] { return opened->property("opened").toBool(); }));

        QQuickItem* scrim = nullptr;
        for (QQuickItem* layer : window->contentItem()->childItems()) {
            if (!layer->inherits("QQuickOverlay")) continue;
            for (QQuickItem* child : layer->childItems())
                if (child->inherits("QQuickRectangle") && child->isVisible()) scrim = child;
        }
        ASSERT_NE(scrim, nullptr);
        EXPECT_EQ(scrim->property("color").value<QColor>(), theme()->property("scrim").value<QColor>());
        const QRectF covered = scrim->mapRectToScene(QRectF(0, 0, scrim->width(), scrim->height()));
        EXPECT_TRUE(covered.contains(QRectF(0, 0, window->width(), window->height())))
            << covered.width() << "x" << covered.height();
    }
}

// "Play all, repeat last" was cut at the menu's fixed width; the menu lay
// flat on the surface with touch-sized rows.
TEST_F(KitViewTest, AMenuIsRaisedWithDesktopRowsAndAsWideAsItsWidestItem) {
    QQuickItem* host = load(R"(
        import QtQuick
        import Korvanta.Ui
        Item {
            property alias menu: menu
            property alias dialog: dialog
            AppDialog { id: dialog; title: "Slot settings" }
            AppMenu {
                id: menu
                AppMenuItem { text: "Play once" }
                AppMenuItem { text: "Play all, repeat last one until the room ends"; checkable: true; checked: true }
            }
        })");
    ASSERT_NE(host, nullptr);
    auto* menu = host->property("menu").value<QObject*>();
    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(waitUntil([&] { return menu->property("opened").toBool(); }));
    QQuickItem* longest = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, longest), Q_ARG(int, 1));
    ASSERT_NE(longest, nullptr);
    EXPECT_GE(longest->width(), longest->implicitWidth());
    // Raised off the dark surface: the raised tone inside an edge, and rows
    // sized for a pointer, not a finger.
    auto* background = menu->property("background").value<QQuickItem*>();
    ASSERT_NE(background, nullptr);
    QQuickItem* surface = test::findVisual(background, "menuSurface");
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->property("color").value<QColor>(),
              theme()->property("surfaceContainerHighest").value<QColor>());
    // A menu opened over a dialog stands apart from the dialog's surface.
    auto* dialogSurface =
        host->property("dialog").value<QObject*>()->property("background").value<QQuickItem*>();
    ASSERT_NE(dialogSurface, nullptr);
    EXPECT_NE(surface->property("color").value<QColor>(), dialogSurface->property("color").value<QColor>());
    EXPECT_GE(surface->property("border").value<QObject*>()->property("width").toReal(), 1.0);
    EXPECT_LE(longest->height(), 40.0);
    view->screenshot("kit-menu");
}

// A destructive entry after others stands behind a divider, whichever menu
// it is in; first in its menu, or after another destructive one, it needs
// none. Its icon is quieter than its label, unless it is destructive.
TEST_F(KitViewTest, ADestructiveEntryStandsBehindADivider) {
    QQuickItem* host = load(R"(
        import QtQuick
        import Korvanta.Ui
        Item {
            property alias menu: menu
            AppMenu {
                id: menu
                AppMenuItem { objectName: "rename"; text: "Rename"; iconGlyph: "\ue3c9" }
                AppMenuItem { objectName: "move"; text: "Move to…" }
                AppMenuItem { objectName: "remove"; text: "Remove"; destructive: true; iconGlyph: "\ue872" }
                AppMenuItem { objectName: "erase"; text: "Erase"; destructive: true }
            }
        })");
    ASSERT_NE(host, nullptr);
    auto* menu = host->property("menu").value<QObject*>();
    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(waitUntil([&] { return menu->property("opened").toBool(); }));
    const struct {
        const char* entry;
        bool divider;
    } cases[] = {{"rename", false}, {"move", false}, {"remove", true}, {"erase", false}};
    for (const auto& c : cases) {
        QQuickItem* entry = item(c.entry);
        ASSERT_NE(entry, nullptr) << c.entry;
        QQuickItem* line = test::findVisual(entry, QStringLiteral("menuItemDivider"));
        ASSERT_NE(line, nullptr) << c.entry;
        EXPECT_EQ(line->isVisible(), c.divider) << c.entry;
        // The line lies above the entry's own highlight, not across it, and
        // is seen on the menu's surface.
        if (c.divider) {
            auto* highlight = entry->property("background").value<QQuickItem*>();
            ASSERT_NE(highlight, nullptr);
            EXPECT_LE(line->y() + line->height(), highlight->y()) << c.entry;
            const QColor under = test::findVisual(menu->property("background").value<QQuickItem*>(), "menuSurface")
                                     ->property("color")
                                     .value<QColor>();
            const QColor ink = line->property("color").value<QColor>();
            const double a = ink.alphaF() * line->opacity();
            const auto mix = [a](float top, float bottom) { return static_cast<float>(top * a + bottom * (1 - a)); };
            const QColor drawn = QColor::fromRgbF(mix(ink.redF(), under.redF()), mix(ink.greenF(), under.greenF()),
                                                  mix(ink.blueF(), under.blueF()));
            EXPECT_GE(contrastRatio(drawn, under), 1.5) << "a divider that cannot be seen divides nothing";
        }
    }
    const auto iconOf = [&](const char* entry) {
        return test::findVisual(item(entry), QStringLiteral("menuItemIcon"))->property("color").value<QColor>();
    };
    EXPECT_EQ(iconOf("rename"), theme()->property("onSurfaceVariant").value<QColor>());
    EXPECT_EQ(iconOf("remove"), theme()->property("error").value<QColor>());
    view->screenshot("kit-menu-divider");
}

// A menu declared in a small button at the window's right edge: opened at
// the button either way, it lies in the window's overlay and is not held to
// the button's width.
TEST_F(KitViewTest, AMenuDeclaredInAButtonLiesInTheOverlayAtItsWidestItem) {
    struct Case {
        const char* name;
        const char* open;
        bool belowButton;
    };
    const Case cases[] = {
        {"at the pointer", "menu.popup()", false},
        {"at the button", "menu.popup(button, 0, button.height)", true},
        {"at a window point", "const p = button.mapToItem(null, 0, button.height); menu.popup(p.x, p.y)",
         true},
        {"open", "menu.open()", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem* host = load(QStringLiteral(R"(
            import QtQuick
            import Korvanta.Ui
            Item {
                anchors.fill: parent
                property alias menu: menu
                function show() { %1 }
                AppIconButton {
                    id: button
                    objectName: "button"
                    x: 200; y: 20
                    glyph: "\ue5d4"
                    AppMenu {
                        id: menu
                        AppMenuItem { text: "Room info" }
                        AppMenuItem { text: "Play all, repeat last one until the room ends" }
                    }
                }
            })")
                                    .arg(QString::fromLatin1(c.open))
                                    .toUtf8()
                                    .constData());
        ASSERT_NE(host, nullptr);
        auto* menu = host->property("menu").value<QObject*>();
        QTest::mouseMove(window, centreOf(item("button")));
        QMetaObject::invokeMethod(host, "show");
        ASSERT_TRUE(waitUntil([&] { return menu->property("opened").toBool(); }));
        auto* popupItem = menu->property("contentItem").value<QQuickItem*>()->parentItem();
        ASSERT_NE(popupItem, nullptr);
        QQuickItem* longest = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, longest), Q_ARG(int, 1));
        ASSERT_NE(longest, nullptr);
        EXPECT_TRUE(menu->property("parent").value<QQuickItem*>()->inherits("QQuickOverlay"));
        EXPECT_GE(longest->width(), longest->implicitWidth());
        EXPECT_GT(menu->property("width").toReal(), 200.0);
        // Still within the window, and below the button when opened there.
        const QRectF placed =
            popupItem->mapRectToScene(QRectF(0, 0, popupItem->width(), popupItem->height()));
        EXPECT_GE(placed.left(), 0.0);
        EXPECT_LE(placed.right(), window->width());
        if (c.belowButton) {
            EXPECT_NEAR(placed.top(), 20.0 + item("button")->height(), 1.0);
        }
    }
}

// A sheet narrower than the window still darkens all of it.
TEST_F(KitViewTest, ANarrowSheetsScrimCoversTheWholeWindow) {
    QQuickItem* host = load(R"(
        import QtQuick
        import Korvanta.Ui
        Item {
            anchors.fill: parent
            property alias sheet: sheet
            AppDrawer { id: sheet; edge: Qt.BottomEdge; width: 300; x: 170; height: 200; modal: true }
        })",
                            640, 480);
    ASSERT_NE(host, nullptr);
    auto* sheet = host->property("sheet").value<QObject*>();
    QMetaObject::invokeMethod(sheet, "open");
    ASSERT_TRUE(waitUntil([&] { return sheet->property("opened").toBool(); }));
    QQuickItem* scrim = nullptr;
    for (QQuickItem* layer : window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay")) continue;
        for (QQuickItem* child : layer->childItems())
            if (child->inherits("QQuickRectangle") && child->isVisible()) scrim = child;
    }
    ASSERT_NE(scrim, nullptr);
    const QRectF covered = scrim->mapRectToScene(QRectF(0, 0, scrim->width(), scrim->height()));
    EXPECT_TRUE(covered.contains(QRectF(0, 0, window->width(), window->height())))
        << covered.x() << "," << covered.y() << " " << covered.width() << "x" << covered.height();
    view->screenshot("kit-narrow-sheet");
}

// Rows of choices stacked one under another line up whichever is chosen.
TEST_F(KitViewTest, SegmentsKeepTheirWidthWhateverIsSelected) {
    QQuickItem* column = load(R"(
        import QtQuick
        import Korvanta.Ui
        Column {
            property alias first: first
            AppSegmented { id: first; objectName: "first"; model: ["Off", "Read", "Write"]; currentIndex: 0 }
            AppSegmented { objectName: "second"; model: ["Off", "Read", "Write"]; currentIndex: 2 }
        })");
    ASSERT_NE(column, nullptr);
    auto widths = [this](const char* name) {
        QList<qreal> result;
        QQuickItem* row = item(name);
        for (const char* segment : {"segment0", "segment1", "segment2"})
            result << test::findVisual(row, QString::fromLatin1(segment))->width();
        return result;
    };
    const QList<qreal> before = widths("first");
    EXPECT_EQ(before, widths("second"));
    EXPECT_EQ(before[0], before[2]);
    item("first")->setProperty("currentIndex", 1);
    ASSERT_TRUE(test::waitForFrame(*window));
    EXPECT_EQ(widths("first"), before);
    EXPECT_EQ(widths("second"), before);
}

// A tooltip whose text changes while it waits to show says the new text
// when it shows ("Play (Space)" read on while playing).
TEST_F(KitViewTest, AnIconButtonsTooltipFollowsATextChangeDuringItsDelay) {
    QQuickItem* host = load(R"qml(
        import QtQuick
        import Korvanta.Ui
        Item {
            anchors.fill: parent
            AppIconButton {
                objectName: "button"; x: 100; y: 100; glyph: "\ue037"; tooltip: "Play (Space)"
                onClicked: tooltip = "Pause (Space)"
            }
        })qml");
    ASSERT_NE(host, nullptr);
    QQuickItem* button = item("button");
    QTest::mouseMove(window, centreOf(button) - QPoint(1, 1));
    QTest::mouseMove(window, centreOf(button));
    ASSERT_TRUE(button->property("hovered").toBool());
    // Whichever tooltip object waits to show for this button.
    auto tips = [&] {
        std::vector<QObject*> found;
        for (QObject* owner : {static_cast<QObject*>(&view->engine()), static_cast<QObject*>(window)})
            for (QObject* tip : owner->findChildren<QObject*>())
                if (tip->inherits("QQuickToolTip") && tip->property("parent").value<QQuickItem*>() == button)
                    found.push_back(tip);
        return found;
    };
    ASSERT_FALSE(tips().empty());
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(button));
    ASSERT_FALSE(tips().empty());
    for (QObject* tip : tips()) EXPECT_EQ(tip->property("text").toString(), QStringLiteral("Pause (Space)"));
}

// Both the kit's own tooltip and the window's shared one are drawn on an
// opaque surface of the theme with the kit's plain text, so the text under
// them never shows through.
TEST_F(KitViewTest, TooltipsAreOpaqueAndThemed) {
    QQuickItem* host = load(R"qml(
        import QtQuick
        import QtQuick.Controls
        import Korvanta.Ui
        Item {
            id: root
            anchors.fill: parent
            property bool sharedShown: false
            property QtObject shared: null
            Component.onCompleted: shared = ToolTip.toolTip
            SharedToolTipLook {}
            Text {
                textFormat: Text.PlainText
                x: 20; y: 40; width: 440; wrapMode: Text.Wrap; color: Theme.onSurface
                text: "Salsa song 1 · Celia Cruz · Salsa song 2 · Celia Cruz · Salsa song 3 · Celia Cruz"
            }
            AppIconButton { objectName: "button"; x: 60; y: 90; glyph: "\ue037"; tooltip: "Play (Space)" }
            Rectangle {
                x: 300; y: 90; width: 40; height: 40; radius: 20; color: Theme.tertiary
                ToolTip.text: "Ann · write"
                ToolTip.visible: root.sharedShown
            }
        })qml");
    ASSERT_NE(host, nullptr);
    QQuickItem* button = item("button");
    QTest::mouseMove(window, centreOf(button) - QPoint(1, 1));
    QTest::mouseMove(window, centreOf(button));
    host->setProperty("sharedShown", true);

    const QColor surface = theme()->property("surfaceContainerHighest").value<QColor>();
    struct Case {
        const char* name;
        QObject* tip;
    };
    const Case cases[] = {
        {"icon button's own", button->findChild<QObject*>("iconButtonTip")},
        {"window's shared", host->property("shared").value<QObject*>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.tip, nullptr);
        ASSERT_TRUE(waitUntil([&] {
            // Faded in: a loaded machine can end the fade a hair short of one.
            return c.tip->property("opened").toBool() && std::abs(c.tip->property("opacity").toReal() - 1) < 1e-6;
        }));
        auto* background = c.tip->property("background").value<QQuickItem*>();
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->property("color").value<QColor>(), surface);
        EXPECT_EQ(background->opacity(), 1.0);
        auto* label = c.tip->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->property("textFormat").toInt(), int(Qt::PlainText));
        EXPECT_EQ(label->property("font").value<QFont>().family(), theme()->property("fontFamily").toString());
        EXPECT_EQ(label->property("color").value<QColor>(), theme()->property("onSurface").value<QColor>());
    }
    view->screenshot("kit-tooltips");
    // The shared tooltip outlives this window: it closes before the window goes.
    host->setProperty("sharedShown", false);
    EXPECT_TRUE(waitUntil([&] { return !cases[1].tip->property("visible").toBool(); }));

    // A press puts the button's own tip away, and it stays away while the
    // pointer rests there (a menu the press opened would lie under it); it
    // comes back once the pointer has left and returned.
    QObject* own = cases[0].tip;
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(button));
    EXPECT_TRUE(waitUntil([&] { return !own->property("visible").toBool(); }));
    QTest::mouseMove(window, centreOf(button) + QPoint(1, 0));
    EXPECT_FALSE(own->property("visible").toBool());
    QTest::mouseMove(window, QPoint(5, 5));
    QTest::mouseMove(window, centreOf(button));
    EXPECT_TRUE(waitUntil([&] { return own->property("opened").toBool(); }));

    // A resize moves what lies under a resting pointer, which Qt tells the
    // button only when the pointer next moves: the tip goes at once, not to
    // stay over what the new layout put there (a dialog).
    window->resize(window->width() + 40, window->height());
    EXPECT_TRUE(waitUntil([&] { return !own->property("visible").toBool(); }));
}

// A tip belongs to what the user sees: when its control is hidden under a
// pointer that rests (the room's body put away for a reconnect card) or the
// window is resized under it, the tip goes with it, the kit's own and the
// window's shared one alike.
TEST_F(KitViewTest, ATipGoesWhenItsControlIsHiddenOrTheWindowResizes) {
    QQuickItem* host = load(R"qml(
        import QtQuick
        import QtQuick.Controls
        import Korvanta.Ui
        Item {
            anchors.fill: parent
            property QtObject shared: null
            Component.onCompleted: shared = ToolTip.toolTip
            SharedToolTipLook {}
            Item {
                objectName: "body"
                anchors.fill: parent
                AppIconButton { objectName: "clear"; x: 60; y: 90; glyph: "\ue14c"; tooltip: "Clear search" }
                Rectangle {
                    objectName: "avatar"
                    x: 300; y: 90; width: 40; height: 40; radius: 20; color: Theme.tertiary
                    HoverHandler { id: avatarHover }
                    ToolTip.text: "Ann · write"
                    ToolTip.visible: avatarHover.hovered
                }
            }
        })qml");
    ASSERT_NE(host, nullptr);
    QQuickItem* body = item("body");
    QObject* shared = host->property("shared").value<QObject*>();
    ASSERT_NE(shared, nullptr);
    const auto point = [&](const char* name) {
        QTest::mouseMove(window, QPoint(5, 5));
        QTest::mouseMove(window, centreOf(item(name)) - QPoint(1, 1));
        QTest::mouseMove(window, centreOf(item(name)));
    };
    const auto ownTip = [&] { return item("clear")->findChild<QObject*>("iconButtonTip"); };
    const auto opened = [](QObject* tip) { return tip && tip->property("opened").toBool(); };
    const auto shown = [](QObject* tip) { return tip && tip->property("visible").toBool(); };

    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"the control hidden", [&] { body->setVisible(false); }, [&] { body->setVisible(true); }},
        {"the window resized", [&] { window->resize(window->width() + 40, window->height()); }, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        point("clear");
        ASSERT_TRUE(waitUntil([&] { return opened(ownTip()); }));
        c.change();
        EXPECT_TRUE(waitUntil([&] { return !shown(ownTip()); })) << "the kit's own tip";
        c.undo();

        point("avatar");
        ASSERT_TRUE(waitUntil([&] { return opened(shared); }));
        c.change();
        EXPECT_TRUE(waitUntil([&] { return !shown(shared); })) << "the window's shared tip";
        c.undo();
    }
}

// The kit's dialog owns its frame: whatever a dialog holds, its footer
// buttons end 24 px from the surface's right edge and 20 px above its
// bottom, and its content keeps 24 px at the sides (the button box of the
// style left 8 px and 2 px).
TEST_F(KitViewTest, EveryDialogsButtonsSitInTheKitsFrame) {
    struct Case {
        const char* name;
        const char* dialog;
        int buttons;
    };
    const Case cases[] = {
        {"prompt", R"(PromptTextDialog { title: "Rename"; initial: "Warm-up" })", 2},
        {"question",
         R"(AppDialog {
                title: "Clear the queue?"; width: 360
                AppText { width: parent.width; wrapMode: Text.Wrap; text: "Every song goes." }
                buttons: [AppButton { text: "Cancel" }, AppButton { kind: "filled"; text: "Clear queue" }]
            })",
         2},
        {"sheet",
         R"(AppDialog {
                title: "Keyboard shortcuts"; width: 420
                AppText { text: "Space: play or pause" }
                buttons: [AppButton { text: "Close" }]
            })",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem* host = load(QStringLiteral(R"(
            import QtQuick
            import QtQuick.Controls
            import Korvanta.Ui
            Item {
                anchors.fill: parent
                %1
            })")
                                    .arg(QString::fromLatin1(c.dialog))
                                    .toUtf8()
                                    .constData(),
                                640, 480);
        QObject* dialog = openedDialogIn(host);
        ASSERT_NE(dialog, nullptr);
        const test::DialogFrame frame = test::dialogFrame(dialog);
        EXPECT_EQ(frame.buttons, c.buttons);
        EXPECT_EQ(frame.right, 24);
        EXPECT_EQ(frame.bottom, 20);
        EXPECT_EQ(frame.sides, 24);
        view->screenshot(QStringLiteral("kit-dialog-frame-%1").arg(QString::fromLatin1(c.name)));
    }
}

// Three long actions fit one row on a wide window; on a 400 px one they
// stand one under another inside the dialog's frame rather than run past its
// edges, in their order, the confirming one last and at the right.
TEST_F(KitViewTest, AFootersActionsWrapInsideANarrowDialog) {
    struct Case {
        int width;
        bool oneRow;
    };
    for (const Case c : {Case{1280, true}, Case{400, false}}) {
        SCOPED_TRACE(c.width);
        QQuickItem* host = load(R"(
            import QtQuick
            import Korvanta.Ui
            Item {
                anchors.fill: parent
                AppDialog {
                    title: "Play this playlist?"
                    width: Math.min(720, parent.width - 32)
                    anchors.centerIn: parent
                    AppText { width: parent.width; wrapMode: Text.Wrap; text: "The queue already holds songs." }
                    buttons: [
                        AppButton { text: "Keep the queue as it is" },
                        AppButton { text: "Add after the current song" },
                        AppButton { kind: "filled"; objectName: "confirm"; text: "Replace the whole queue" }
                    ]
                }
            })",
                                c.width, 800);
        QObject* dialog = openedDialogIn(host);
        ASSERT_NE(dialog, nullptr);
        const QRectF edge = test::sceneRect(dialog->property("background").value<QQuickItem*>());
        auto* footer = dialog->property("footer").value<QQuickItem*>();
        QList<QQuickItem*> buttons;
        test::visibleButtons(footer, buttons);
        ASSERT_EQ(buttons.size(), 3);
        QList<QRectF> rects;
        for (QQuickItem* b : buttons) rects.append(test::sceneRect(b));
        for (qsizetype i = 0; i < rects.size(); ++i) {
            EXPECT_GE(rects[i].left(), edge.left() + 24 - 0.5) << buttons[i]->property("text").toString().toStdString();
            EXPECT_LE(rects[i].right(), edge.right() - 24 + 0.5) << buttons[i]->property("text").toString().toStdString();
            for (qsizetype j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(rects[i].intersects(rects[j]));
        }
        const test::DialogFrame frame = test::dialogFrame(dialog);
        EXPECT_EQ(frame.right, 24);
        EXPECT_EQ(frame.bottom, 20);
        const QRectF confirm = test::sceneRect(item("confirm"));
        EXPECT_EQ(edge.right() - confirm.right(), 24);
        EXPECT_EQ(confirm.bottom(), rects.back().bottom()) << "the confirming action comes last";
        const bool oneRow = std::all_of(rects.begin(), rects.end(), [&](const QRectF& r) { return r.top() == rects[0].top(); });
        EXPECT_EQ(oneRow, c.oneRow);
        if (!oneRow) {
            for (qsizetype i = 1; i < rects.size(); ++i) EXPECT_LT(rects[i - 1].bottom(), rects[i].top());
        }
        view->screenshot(QStringLiteral("kit-dialog-footer-%1").arg(c.width));
    }
}

// A title that names something someone typed, a name of 300 characters
// without a space, keeps to a few lines in a short window: the message and
// the actions stay in the dialog, under it, inside the window.
TEST_F(KitViewTest, AVeryLongNameInADialogsTitleLeavesItsActionsInView) {
    QQuickItem* host = load(R"(
        import QtQuick
        import Korvanta.Ui
        Item {
            anchors.fill: parent
            AppDialog {
                title: "Delete \"" + "W".repeat(300) + "\"?"
                width: 400
                anchors.centerIn: parent
                AppText { objectName: "message"; width: parent.width; wrapMode: Text.Wrap; text: "This cannot be undone." }
                buttons: [AppButton { text: "Cancel" }, AppButton { kind: "filled"; objectName: "confirm"; text: "Delete" }]
            }
        })",
                            1280, 420);
    QObject* dialog = openedDialogIn(host);
    ASSERT_NE(dialog, nullptr);
    const QRectF edge = test::sceneRect(dialog->property("background").value<QQuickItem*>());
    const QRectF title = test::sceneRect(item("dialogTitle"));
    const QRectF message = test::sceneRect(item("message"));
    const QRectF confirm = test::sceneRect(item("confirm"));
    EXPECT_LE(title.bottom(), message.top());
    EXPECT_LE(message.bottom(), confirm.top());
    EXPECT_GE(edge.top(), 0);
    EXPECT_LE(edge.bottom(), 420);
    EXPECT_LE(confirm.bottom(), edge.bottom());
    view->screenshot(QStringLiteral("kit-dialog-long-title"));
}

// A Qt Quick text that has never laid out any text asks to be told of every
// move of the viewport, and while one sits in a list each scroll step walks
// every item the list holds. The kit's controls hold none where they show
// no text: a button without an icon or a leading mark, an icon without a
// glyph.
TEST_F(KitViewTest, AControlShowingNoTextLeavesAListsScrollAlone) {
    QQuickItem* host = load(R"(
        import QtQuick
        import Korvanta.Ui
        ListView {
            objectName: "list"
            anchors.fill: parent
            model: 40
            delegate: Row {
                height: 48
                AppButton { kind: "text"; text: "Play" }
                AppButton { kind: "outlined"; iconGlyph: "\ue037"; text: "Add" }
                Icon { glyph: "" }
                AppIconButton { glyph: "\ue5d4"; tooltip: "More" }
            }
        })");
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(test::waitForFrame(*window));
    host->setProperty("contentY", 300);
    ASSERT_TRUE(test::waitForFrame(*window));
    QStringList observers;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (item->flags().testFlag(QQuickItem::ItemObservesViewport))
            observers << QString::fromLatin1(item->metaObject()->className()) + u' ' +
                             item->parentItem()->metaObject()->className();
        for (QQuickItem* child : item->childItems()) walk(child);
    };
    walk(qvariant_cast<QQuickItem*>(host->property("contentItem")));
    EXPECT_TRUE(observers.isEmpty()) << observers.join(QStringLiteral(", ")).toStdString();
}

// A step that cannot be taken back says what is lost, and its yes stays
// off until the word is typed: neither a click nor Enter answers before.
TEST_F(KitViewTest, ATypedConfirmationArmsOnlyOnItsWord) {
    QQuickItem* host = load(R"(
        import QtQuick
        import Korvanta.Ui
        Item {
            id: asker
            anchors.fill: parent
            property var answers: []
            TypedConfirmDialog {
                title: "Delete account"
                message: "This permanently deletes your account. It cannot be undone."
                word: "DELETE"
                ignoreCase: true
                onConfirmed: (typed) => asker.answers = asker.answers.concat([typed])
            }
        })",
                            400, 480);
    ASSERT_NE(host, nullptr);
    QObject* dialog = openedDialogIn(host);
    ASSERT_NE(dialog, nullptr);
    QQuickItem* yes = item("typedConfirmYes");
    ASSERT_NE(yes, nullptr);
    QQuickItem* message = item("typedConfirmMessage");
    ASSERT_TRUE(message && message->isVisible());
    EXPECT_FALSE(message->property("text").toString().isEmpty()) << "it says what is lost";
    EXPECT_TRUE(item("typedConfirmField")->hasActiveFocus()) << "what is typed at once goes in";
    view->screenshot("kit-typed-confirmation");
    const auto answers = [&] { return host->property("answers").toList().size(); };
    for (const char* typed : {"", "DELET", "DELETE NOW"}) {
        SCOPED_TRACE(typed);
        item("typedConfirmField")->setProperty("text", QString::fromLatin1(typed));
        EXPECT_FALSE(yes->isEnabled()) << "armed before the word";
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(yes));
        view->key(Qt::Key_Return);
        EXPECT_EQ(answers(), 0);
        EXPECT_TRUE(dialog->property("opened").toBool());
    }
    item("typedConfirmField")->setProperty("text", QString());
    item("typedConfirmField")->forceActiveFocus();
    view->type(QStringLiteral(" delete "));
    EXPECT_TRUE(yes->isEnabled());
    EXPECT_TRUE(yes->property("destructive").toBool()) << "in the one destructive style";
    view->screenshot("kit-typed-confirmation-armed");
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(yes));
    ASSERT_TRUE(waitUntil([&] { return answers() == 1; }));
    EXPECT_EQ(host->property("answers").toList().front().toString(), QStringLiteral(" delete "));

    // After a touch the field waits for a tap, so the touch keyboard does
    // not cover the question as it opens.
    ASSERT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));
    QPointingDevice* touchScreen = QTest::createTouchDevice();
    QTest::touchEvent(window, touchScreen).press(0, QPoint(10, 10));
    QTest::touchEvent(window, touchScreen).release(0, QPoint(10, 10));
    ASSERT_TRUE(view->dialogs().touchInput());
    ASSERT_EQ(openedDialogIn(host), dialog);
    EXPECT_FALSE(item("typedConfirmField")->hasActiveFocus());
}

// A chip named after a long folder ends with an ellipsis inside what holds
// it; a short one keeps its own width.
TEST_F(KitViewTest, AChipsLongLabelEndsInsideItsRow) {
    QQuickItem* host = load(R"(
        import QtQuick
        import Korvanta.Ui
        Flow {
            width: 220
            AppEditableChip {
                objectName: "longChip"
                maximumWidth: parent.width
                iconText: "\ue2c7"
                label: "Competition finals — Viennese waltz, slow foxtrot and quickstep selections"
            }
            AppEditableChip { objectName: "shortChip"; maximumWidth: parent.width; label: "×2" }
        })");
    ASSERT_NE(host, nullptr);
    (void)window->grabWindow();
    QQuickItem* chip = item("longChip");
    ASSERT_NE(chip, nullptr);
    EXPECT_LE(chip->width(), 220);
    QQuickItem* label = test::findVisual(chip, QStringLiteral("chipLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->property("truncated").toBool());
    EXPECT_LE(label->mapToItem(chip, QPointF(label->width(), 0)).x(), chip->width() - 12 + 0.5)
        << "the label ends inside the chip's padding";
    QQuickItem* shortLabel = test::findVisual(item("shortChip"), QStringLiteral("chipLabel"));
    EXPECT_FALSE(shortLabel->property("truncated").toBool());
    EXPECT_LT(item("shortChip")->width(), 100);
}

// The one length control: a step button moves one stop within the range and
// is a whole gesture (one move, one commit); the track follows the owner's
// value.
TEST_F(KitViewTest, ADurationStepsOneStopAndCommitsOnce) {
    QQuickItem* host = load(R"(
        import QtQuick
        import Korvanta.Ui
        Item {
            anchors.fill: parent
            property real length: 295
            property var moves: []
            property var commits: []
            Item { objectName: "elsewhere"; activeFocusOnTab: true }
            AppDurationField {
                objectName: "length"
                width: 360
                label: "Break length"
                valueText: length + " s"
                value: length
                to: 300
                stepSize: 5
                onMoved: v => moves.push(v)
                onCommitted: v => { commits.push(v); length = v }
            }
        })");
    ASSERT_NE(host, nullptr);
    item("elsewhere")->forceActiveFocus(Qt::TabFocusReason);
    click("durationMore");
    EXPECT_EQ(host->property("moves").toList(), QVariantList{300});
    // A step taken with the pointer leaves the keyboard where it was, so
    // Enter still confirms the dialog rather than taking another step.
    EXPECT_EQ(window->activeFocusItem(), item("elsewhere"));
    EXPECT_EQ(host->property("commits").toList(), QVariantList{300});
    QQuickItem* more = item("durationMore");
    ASSERT_TRUE(waitUntil([&] { return !more->isEnabled(); })) << "at the end of the range";
    click("durationLess");
    EXPECT_EQ(host->property("commits").toList(), (QVariantList{300, 295}));
    EXPECT_EQ(item("durationTrack")->property("value").toReal(), 295);
    view->screenshot("kit-duration-field");
}

// A count steps one at a time within what its owner allows, on the same
// step buttons as a length, so one dialog never shows two kinds of step.
TEST_F(KitViewTest, ACountStepsOnTheSameButtonsAsALength) {
    QQuickItem* host = load(R"(
        import QtQuick
        import QtQuick.Layouts
        import Korvanta.Ui
        ColumnLayout {
            width: 400
            property int beeps: 7
            AppDurationField { Layout.fillWidth: true; label: "Length"; valueText: "0:30"; value: 30; to: 300; stepSize: 5 }
            AppStepper {
                objectName: "beeps"
                value: beeps
                canMore: beeps < 8
                onFewer: beeps -= 1
                onMore: beeps += 1
            }
        })");
    ASSERT_NE(host, nullptr);
    click("stepperMore");
    EXPECT_EQ(host->property("beeps").toInt(), 8);
    ASSERT_TRUE(waitUntil([&] { return !item("stepperMore")->isEnabled(); })) << "at the owner's limit";
    EXPECT_EQ(test::findVisual(item("beeps"), QStringLiteral("stepperValue"))->property("text").toString(), "8");
    click("stepperFewer");
    EXPECT_EQ(host->property("beeps").toInt(), 7);
    // The same step, down and up, in both.
    const struct {
        const char* length;
        const char* count;
    } pairs[] = {{"durationLess", "stepperFewer"}, {"durationMore", "stepperMore"}};
    for (const auto& pair : pairs) {
        QQuickItem* length = item(pair.length);
        QQuickItem* count = item(pair.count);
        ASSERT_TRUE(length && count) << pair.count;
        EXPECT_EQ(QByteArray(length->metaObject()->className()).left(13),
                  QByteArray(count->metaObject()->className()).left(13))
            << pair.count;
        EXPECT_EQ(length->property("glyph"), count->property("glyph")) << pair.count;
        EXPECT_EQ(length->size(), count->size()) << pair.count;
    }
    view->screenshot("kit-count-stepper");
}

// The view tests draw with Qt Quick's software renderer, which repaints only
// what changed. A hairline stays drawn when what lies under it is repainted
// (here a surface whose colour changes), wherever the layout put it.
TEST_F(KitViewTest, AHairlineStaysDrawnWhenWhatLiesUnderItRepaints) {
    ASSERT_NE(load(R"(
        import QtQuick
        import Korvanta.Ui
        Rectangle {
            anchors.fill: parent
            color: Theme.surface
            Rectangle {
                objectName: "pill"
                x: 10; y: 10; width: 120; height: 40; radius: 20
                color: Theme.surfaceContainerHigh
                Hairline { objectName: "line"; x: 50.4; y: 9; width: 1; height: 22; color: Theme.outline }
            }
        })"),
              nullptr);
    ASSERT_TRUE(test::waitForFrame(*window));
    item("pill")->setProperty("color", theme()->property("primaryContainer"));
    ASSERT_TRUE(test::waitForFrame(*window));
    const QImage shot = window->grabWindow();
    const QColor line = item("line")->property("color").value<QColor>();
    const auto distance = [&line](QColor pixel) {
        return std::abs(pixel.red() - line.red()) + std::abs(pixel.green() - line.green()) +
               std::abs(pixel.blue() - line.blue());
    };
    // Scene x 60.4: the pixel the line paints is column 60.
    EXPECT_LT(distance(shot.pixelColor(60, 30)), 20) << "the line was painted away";
    EXPECT_TRUE(test::opaqueHairlinesIn(window->contentItem()).isEmpty());
}

struct PressedControl {
    const char* name;
    const char* control;
};

class PressFeedbackTest : public KitViewTest, public ::testing::WithParamInterface<PressedControl> {};

// The view tests draw with Qt Quick's software renderer, as the app does
// where the graphics are the processor's: a press shows on the control, and
// nothing at the window's corner, where that renderer put the style's ripple.
TEST_P(PressFeedbackTest, APressShowsOnTheControlAndNowhereElse) {
    const QByteArray qml = QByteArray(R"(
        import QtQuick
        import QtQuick.Controls
        import Korvanta.Ui
        Rectangle {
            anchors.fill: parent
            color: "black"
            )") + GetParam().control + R"(
        })";
    ASSERT_NE(load(qml.constData()), nullptr);
    QQuickItem* control = item("control");
    ASSERT_NE(control, nullptr);
    const QPoint at = centreOf(control);
    const QImage before = window->grabWindow();
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    for (int frame = 0; frame < 10; ++frame) test::waitForFrame(*window);
    const QImage pressed = window->grabWindow();
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);

    const qreal ratio = pressed.devicePixelRatio();
    int cornerChanged = 0;
    for (int y = 0; y < int(80 * ratio); ++y)
        for (int x = 0; x < int(80 * ratio); ++x) cornerChanged += pressed.pixel(x, y) != before.pixel(x, y);
    EXPECT_EQ(cornerChanged, 0) << "pixels drawn at the window's corner";
    const QRect box = control->mapRectToScene(control->boundingRect()).toAlignedRect();
    int controlChanged = 0;
    for (int y = int(box.top() * ratio); y < int(box.bottom() * ratio); ++y)
        for (int x = int(box.left() * ratio); x < int(box.right() * ratio); ++x)
            controlChanged += pressed.pixel(x, y) != before.pixel(x, y);
    EXPECT_GT(controlChanged, 0) << "no feedback on the pressed control";
}

INSTANTIATE_TEST_SUITE_P(
    KitControls, PressFeedbackTest,
    ::testing::Values(
        PressedControl{"row", R"(AppItemDelegate { objectName: "control"; x: 200; y: 150; width: 120; text: "Row" })"},
        PressedControl{"slider", R"(AppSlider { objectName: "control"; x: 200; y: 150; width: 160; value: 0.5 })"},
        PressedControl{"radio", R"(AppRadioButton { objectName: "control"; x: 200; y: 150; text: "Radio" })"},
        PressedControl{"switch", R"(AppSwitch { objectName: "control"; x: 200; y: 150; text: "Switch" })"}),
    [](const ::testing::TestParamInfo<PressedControl>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvanta
