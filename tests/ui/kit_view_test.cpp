#include "screen_harness.h"
#include "ui/theme.h"
#include "wait_until.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvanta {
namespace {

using testing::waitUntil;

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
        ASSERT_TRUE(target && target->isVisible()) << name;
        QTest::mouseClick(window, button, {}, centreOf(target));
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

TEST_F(KitViewTest, BackspaceInAFocusedFieldEditsInsteadOfGoingBack) {
    QQuickItem* page = load(kPage);
    ASSERT_NE(page, nullptr);
    QSignalSpy back(page, SIGNAL(back()));
    QQuickItem* field = item("field");
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    field->setProperty("cursorPosition", 3);
    QTest::keyClick(window, Qt::Key_Backspace);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("ab"));
    EXPECT_EQ(back.count(), 0);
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
    click("off");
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

// "Play all, repeat last" was cut at the menu's fixed width.
TEST_F(KitViewTest, AMenuIsAsWideAsItsWidestItem) {
    QQuickItem* host = load(R"(
        import QtQuick
        import Korvanta.Ui
        Item {
            property alias menu: menu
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
    view->screenshot("kit-menu");
}

}  // namespace
}  // namespace korvanta
