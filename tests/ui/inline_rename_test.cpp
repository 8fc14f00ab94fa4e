#include "ui/inline_rename.h"
#include "fake_clock.h"
#include "fake_window.h"
#include "platform/full_screen_controller.h"
#include "platform/gui/global_key_filter.h"
#include "screen_harness.h"
#include "wait_until.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta {
namespace {

using testing::waitUntil;

TEST(InlineRenameRule, ReportsOnlyANewNonBlankName) {
    const std::pair<const char*, const char*> cases[] = {
        {"  Heat 2  ", "Heat 2"}, {"   ", ""}, {"Heat 1", ""}, {" Heat 1 ", ""}, {"heat 1", "heat 1"},
    };
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(committedRename(QStringLiteral("Heat 1"), QString::fromUtf8(typed)),
                  QString::fromUtf8(expected));
    }
}

// A renamable title beside another field, in a full-screen window whose
// keys go through the app's global key filter.
class InlineRenameTitleTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            import Korvanta.Ui
            Window {
                property var names: []
                width: 400; height: 200; visible: true
                InlineRenameTitle {
                    objectName: "title"; x: 10; y: 10; width: 300
                    text: "Heat 1"; renamable: true
                    onRenamed: (name) => names = names.concat([name])
                }
                InlineRenameTitle { objectName: "plain"; x: 10; y: 80; width: 300; text: "Fixed" }
                TextField { objectName: "other"; x: 10; y: 130; width: 200 }
            })",
                          QUrl());
        root.reset(component.create());
        ASSERT_NE(root, nullptr) << component.errorString().toStdString();
        window = qobject_cast<QQuickWindow*>(root.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->requestActivate();
        qApp->installEventFilter(&keys);
        fullScreen.requestFullScreen(true);
        ASSERT_TRUE(fullScreen.isFullScreen());
    }
    void TearDown() override { qApp->removeEventFilter(&keys); }

    QQuickItem* item(const char* name) { return root->findChild<QQuickItem*>(QString::fromLatin1(name)); }
    QQuickItem* field() { return item("title")->findChild<QQuickItem*>(QStringLiteral("renameField")); }
    QStringList names() { return root->property("names").toStringList(); }
    void beginEdit() {
        test::ScreenHarness::click(*window, item("title"));
        ASSERT_TRUE(waitUntil([&] { return field()->hasActiveFocus(); }));
    }
    void type(const QString& text) {
        field()->setProperty("text", QString());
        for (const QChar c : text) QTest::keyClick(window, c.toLatin1());
    }

    testing::FakeClock clock;
    testing::FakeWindow fakeWindow;
    FullScreenController fullScreen{fakeWindow, clock};
    GlobalKeyFilter keys{fullScreen};
    QQmlEngine engine;
    QQmlComponent component{&engine};
    std::unique_ptr<QObject> root;
    QQuickWindow* window = nullptr;
};

TEST_F(InlineRenameTitleTest, EscCancelsInsteadOfLeavingFullScreenAndEnterReportsTheTrimmedName) {
    beginEdit();
    EXPECT_EQ(field()->property("selectedText").toString(), QStringLiteral("Heat 1"));
    type(QStringLiteral("Other"));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(item("title")->property("editing").toBool());
    EXPECT_TRUE(fullScreen.isFullScreen());
    EXPECT_TRUE(names().isEmpty());

    // The next edit starts again from the owner's text.
    beginEdit();
    EXPECT_EQ(field()->property("text").toString(), QStringLiteral("Heat 1"));
    type(QStringLiteral("  Heat 2 "));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_FALSE(item("title")->property("editing").toBool());
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Heat 2")}));

    // Blank and unchanged names report nothing.
    for (const QString& typed : {QStringLiteral("   "), QStringLiteral("Heat 1")}) {
        beginEdit();
        type(typed);
        QTest::keyClick(window, Qt::Key_Enter);
        EXPECT_FALSE(item("title")->property("editing").toBool());
    }
    EXPECT_EQ(names().size(), 1);

    // Outside an edit, Esc leaves full screen as always.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(fullScreen.isFullScreen());
}

// Another device renames it while the edit is open: the user's text, left
// as the edit began, reports nothing, so that rename stands.
TEST_F(InlineRenameTitleTest, AnUnchangedEditKeepsARenameMadeElsewhereMeanwhile) {
    beginEdit();
    item("title")->setProperty("text", QStringLiteral("Heat 1 by Ben"));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_FALSE(item("title")->property("editing").toBool());
    EXPECT_TRUE(names().isEmpty()) << names().join(QLatin1Char(',')).toStdString();

    beginEdit();
    type(QStringLiteral("Heat 1"));
    item("title")->setProperty("text", QStringLiteral("Heat 1 by Ann"));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Heat 1")})) << "a name the user typed goes out as typed";
}

TEST_F(InlineRenameTitleTest, FocusLeavingCommitsAndAPlainTitleIgnoresTaps) {
    beginEdit();
    type(QStringLiteral("Finals"));
    test::ScreenHarness::click(*window, item("other"));
    ASSERT_TRUE(waitUntil([&] { return !item("title")->property("editing").toBool(); }));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Finals")}));

    QQuickItem* plain = item("plain");
    EXPECT_FALSE(plain->findChild<QQuickItem*>(QStringLiteral("renamePencil"))->isVisible());
    test::ScreenHarness::click(*window, plain);
    QCoreApplication::processEvents();
    EXPECT_FALSE(plain->property("editing").toBool());
}

TEST_F(InlineRenameTitleTest, TabReachesARenamableTitleWithARingAndEnterRenamesIt) {
    QQuickItem* key = item("title")->findChild<QQuickItem*>(QStringLiteral("renameKey"));
    ASSERT_NE(key, nullptr);
    QQuickItem* ring = key->findChild<QQuickItem*>(QStringLiteral("renameFocusRing"));
    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return key->hasActiveFocus(); }));
    EXPECT_TRUE(ring->isVisible());

    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return field()->hasActiveFocus(); }));
    EXPECT_EQ(field()->property("selectedText").toString(), QStringLiteral("Heat 1"));
    type(QStringLiteral("Semi"));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Semi")}));
    // The keyboard stays where it was, ringed, for the next Tab.
    EXPECT_TRUE(key->hasActiveFocus());
    EXPECT_TRUE(ring->isVisible());

    // A title that cannot be renamed is no stop: the next one is the field.
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_TRUE(item("other")->hasActiveFocus());
    EXPECT_FALSE(ring->isVisible());
}

}  // namespace
}  // namespace korvanta
