#include "fake_clock.h"
#include "screen_harness.h"
#include "ui/snack_bar_controller.h"
#include "wait_until.h"

#include <QDir>
#include <QImage>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace korvanta {
namespace {

using testing::waitUntil;

QStringList* capturedLines = nullptr;

void captureDebug(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (capturedLines) capturedLines->append(message);
}

// Collects the debug lines written while it lives.
class LogCapture {
public:
    LogCapture() {
        QLoggingCategory::setFilterRules(QStringLiteral("korvanta.*.debug=true"));
        capturedLines = &lines;
        previous_ = qInstallMessageHandler(captureDebug);
    }
    ~LogCapture() {
        qInstallMessageHandler(previous_);
        capturedLines = nullptr;
    }
    QStringList lines;

private:
    QtMessageHandler previous_;
};

TEST(SnackBarControllerTest, LogsEveryToneAndANewBarReplacesTheShownOne) {
    testing::FakeClock clock;
    SnackBarController bars(clock);
    LogCapture log;
    int undone = 0;

    bars.show(QStringLiteral("Moved 2 songs"), AppToast::success, QStringLiteral("Undo"), [&] { ++undone; });
    bars.show(QStringLiteral("Saved"));
    bars.show(QStringLiteral("Upload failed"), AppToast::error);
    EXPECT_EQ(log.lines, (QStringList{QStringLiteral("[snackbar/success] Moved 2 songs"),
                                      QStringLiteral("[snackbar/info] Saved"),
                                      QStringLiteral("[snackbar/error] Upload failed")}));
    EXPECT_TRUE(bars.shown());
    EXPECT_EQ(bars.message(), QStringLiteral("Upload failed"));
    EXPECT_EQ(bars.toneName(), QStringLiteral("error"));
    // The replaced bar's action went with it.
    EXPECT_EQ(bars.actionLabel(), QString());
    bars.triggerAction();
    EXPECT_EQ(undone, 0);
}

TEST(SnackBarControllerTest, ABarWithoutActionClosesAfterThreeSecondsOneWithActionStays) {
    testing::FakeClock clock;
    SnackBarController bars(clock);

    bars.show(QStringLiteral("first"), AppToast::error);
    clock.advance(2000);
    // A replacement starts its own three seconds.
    bars.show(QStringLiteral("second"), AppToast::error);
    clock.advance(2000);
    EXPECT_TRUE(bars.shown());
    clock.advance(1000);
    EXPECT_FALSE(bars.shown());

    int undone = 0;
    bars.show(QStringLiteral("Removed"), AppToast::success, QStringLiteral("Undo"), [&] { ++undone; });
    clock.advance(60'000);
    ASSERT_TRUE(bars.shown());
    EXPECT_EQ(bars.actionLabel(), QStringLiteral("Undo"));
    bars.triggerAction();
    bars.triggerAction();
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(bars.shown());

    // Closed by the user: the action is not called.
    bars.show(QStringLiteral("Removed"), AppToast::info, QStringLiteral("Undo"), [&] { ++undone; });
    bars.dismiss();
    bars.triggerAction();
    EXPECT_EQ(undone, 1);

    // A label without a callback adds no action, so the bar times out.
    bars.show(QStringLiteral("no callback"), AppToast::error, QStringLiteral("Undo"));
    EXPECT_EQ(bars.actionLabel(), QString());
    clock.advance(SnackBarController::kDurationMs);
    EXPECT_FALSE(bars.shown());
}

QQuickItem* findItem(QObject* root, const char* name) {
    return root->findChild<QQuickItem*>(QString::fromLatin1(name));
}

TEST(SnackBarHostTest, LaysOutByWindowWidthAndItsActionButtonCallsTheAction) {
    testing::FakeClock clock;
    SnackBarController bars(clock);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Korvanta.Ui
        Window {
            required property SnackBarController bars
            width: 600; height: 300; visible: true
            SnackBarHost { anchors.fill: parent; controller: bars }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties({{QStringLiteral("bars"), QVariant::fromValue(&bars)}}));
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    QQuickItem* bar = findItem(window, "snackBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());

    int undone = 0;
    bars.show(QStringLiteral("Removed 3 songs"), AppToast::error, QStringLiteral("Undo"), [&] { ++undone; });
    ASSERT_TRUE(bar->isVisible());
    // Exactly 600 is wide.
    EXPECT_EQ(bar->x(), 24);
    EXPECT_EQ(bar->width(), 600 - 48);
    EXPECT_EQ(bar->y() + bar->height(), 300 - 20);
    window->setWidth(599);
    EXPECT_TRUE(waitUntil([&] { return bar->x() == 12; }));
    EXPECT_EQ(bar->y() + bar->height(), 300 - 12);
    EXPECT_EQ(findItem(window, "snackBarMessage")->property("text").toString(),
              QStringLiteral("Removed 3 songs"));

    QQuickItem* action = findItem(window, "snackBarAction");
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isVisible());
    // The row lays its button out on the next polish.
    ASSERT_TRUE(waitUntil([&] { return action->width() > 0 && action->x() > 0; }));
    EXPECT_EQ(action->property("text").toString(), QStringLiteral("Undo"));
    test::ScreenHarness::click(*window, action);
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(bar->isVisible());

    bars.show(QStringLiteral("Saved"), AppToast::success);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(findItem(window, "snackBarAction")->isVisible());
    clock.advance(SnackBarController::kDurationMs);
    EXPECT_FALSE(bar->isVisible());
}

// The action's label is drawn on the bar's own colour: on the error
// container the error colour would not read.
TEST(SnackBarHostTest, TheActionReadsOnTheBarOfEachTone) {
    testing::FakeClock clock;
    SnackBarController bars(clock);
    test::ScreenHarness view(600, 300);
    QQuickItem* host = view.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Ui
        SnackBarHost { anchors.fill: parent }
    )"),
                                 {{"controller", QVariant::fromValue<QObject*>(&bars)}});
    ASSERT_NE(host, nullptr);
    auto* theme = view.engine().singletonInstance<QObject*>(qmlTypeId("Korvanta.Ui", 1, 0, "Theme"));
    ASSERT_NE(theme, nullptr);
    const struct {
        AppToast tone;
        const char* role;
    } cases[] = {
        {AppToast::info, "accent"}, {AppToast::success, "accent"}, {AppToast::error, "onErrorContainer"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        bars.show(QStringLiteral("Removed 3 songs"), c.tone, QStringLiteral("Undo"), [] {});
        QQuickItem* action = test::findVisual(view.window(), QStringLiteral("snackBarAction"));
        ASSERT_TRUE(action && action->isVisible());
        EXPECT_EQ(action->property("contentColor").value<QColor>(), theme->property(c.role).value<QColor>());
    }
    view.screenshot("snackbar-error-action");
}

// The prompt in a window; `finished` lands in `result`.
class PromptTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = view.load(QStringLiteral(R"(
            import QtQuick
            import Korvanta.Ui
            Item {
                // Not "result": the dialog has a property of that name.
                property var answer: "unset"
                property alias prompt: prompt
                anchors.fill: parent
                PromptTextDialog {
                    id: prompt
                    title: "Rename heat"
                    hint: "e.g. Friday Social"
                    initial: "Heat 1"
                    onFinished: (value) => answer = value
                }
            })"),
                         {});
        ASSERT_NE(root, nullptr);
        window = &view.window();
        window->requestActivate();
        prompt = root->property("prompt").value<QObject*>();
        ASSERT_NE(prompt, nullptr);
    }

    QQuickItem* field() { return prompt->findChild<QQuickItem*>(QStringLiteral("promptField")); }
    QVariant result() { return root->property("answer"); }

    void open() {
        root->setProperty("answer", QStringLiteral("unset"));
        QMetaObject::invokeMethod(prompt, "open");
        ASSERT_TRUE(waitUntil([&] { return prompt->property("opened").toBool(); }));
    }

    test::ScreenHarness view{480, 360};
    QQuickItem* root = nullptr;
    QQuickWindow* window = nullptr;
    QObject* prompt = nullptr;
};

TEST_F(PromptTextTest, EnterGivesTheTrimmedTextAndEveryWayOutGivesNull) {
    open();
    ASSERT_NE(field(), nullptr);
    EXPECT_EQ(field()->property("text").toString(), QStringLiteral("Heat 1"));
    EXPECT_EQ(field()->property("placeholderText").toString(), QStringLiteral("e.g. Friday Social"));
    // Opened by mouse or keyboard, the field takes the keyboard at once:
    // what is typed replaces the name, and Enter confirms.
    EXPECT_TRUE(field()->hasActiveFocus());
    view.screenshot("prompt-text");
    for (const char ch : std::string("Heat 2")) QTest::keyClick(window, ch);
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return result() != QVariant(QStringLiteral("unset")); }));
    EXPECT_EQ(result().toString(), QStringLiteral("Heat 2"));
    ASSERT_TRUE(waitUntil([&] { return !prompt->property("visible").toBool(); }));

    // After a touch the field waits for a tap, so the touch keyboard does
    // not cover the prompt as it opens.
    prompt->setProperty("dialogs", QVariant::fromValue(&view.dialogs()));
    QPointingDevice* touchScreen = QTest::createTouchDevice();
    QTest::touchEvent(window, touchScreen).press(0, QPoint(10, 10));
    QTest::touchEvent(window, touchScreen).release(0, QPoint(10, 10));
    ASSERT_TRUE(view.dialogs().touchInput());
    open();
    EXPECT_FALSE(field()->hasActiveFocus());
    QMetaObject::invokeMethod(prompt, "close");
    ASSERT_TRUE(waitUntil([&] { return !prompt->property("visible").toBool(); }));

    struct Case {
        const char* typed;
        const char* expected;
    };
    for (const Case& c : {Case{"  abc  ", "abc"}, Case{"   ", ""}}) {
        SCOPED_TRACE(c.typed);
        if (!prompt->property("opened").toBool()) open();
        field()->setProperty("text", QString());
        field()->forceActiveFocus();
        for (const char ch : std::string(c.typed)) QTest::keyClick(window, ch);
        QTest::keyClick(window, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return result() != QVariant(QStringLiteral("unset")); }));
        EXPECT_EQ(result().toString(), QString::fromLatin1(c.expected));
        EXPECT_FALSE(result().isNull());
        ASSERT_TRUE(waitUntil([&] { return !prompt->property("visible").toBool(); }));
    }

    // Esc, then Cancel.
    open();
    field()->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return result() != QVariant(QStringLiteral("unset")); }));
    EXPECT_TRUE(result().isNull());
    ASSERT_TRUE(waitUntil([&] { return !prompt->property("visible").toBool(); }));

    open();
    QQuickItem* cancel = prompt->findChild<QQuickItem*>(QStringLiteral("promptCancel"));
    ASSERT_NE(cancel, nullptr);
    test::ScreenHarness::click(*window, cancel);
    ASSERT_TRUE(waitUntil([&] { return result() != QVariant(QStringLiteral("unset")); }));
    EXPECT_TRUE(result().isNull());
}

}  // namespace
}  // namespace korvanta

namespace korvanta {
namespace {

using testing::waitUntil;

// An empty state's actions stand centred under its message: side by side
// where they fit, one under another where they do not (a hidden one takes
// no room either way).
TEST(FeedbackPiecesTest, EmptyStateActionsStandCentred) {
    for (const int width : {640, 300}) {
        SCOPED_TRACE(width);
        test::ScreenHarness view(700, 420);
        QQuickItem* root = view.load(QStringLiteral(R"(
            import QtQuick
            import Korvanta.Ui
            Item {
                anchors.fill: parent
                AppEmptyState {
                    objectName: "panel"; width: %1; height: 400; maximumWidth: 640
                    iconText: "\ue03d"; title: "Queue is empty"; message: "Add songs from Music."
                    AppButton { objectName: "a"; kind: "tonal"; text: "Open Music" }
                    AppButton { visible: false; text: "Hidden" }
                    AppButton { objectName: "b"; kind: "outlined"; text: "Pick audio files" }
                    AppButton { objectName: "c"; kind: "outlined"; text: "Add break" }
                }
            })")
                                         .arg(width),
                                     {});
        ASSERT_NE(root, nullptr);
        auto rect = [&](const char* name) {
            auto* item = root->findChild<QQuickItem*>(QString::fromLatin1(name));
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF panel = rect("panel");
        const QRectF a = rect("a"), b = rect("b"), c = rect("c");
        if (width == 640) {
            EXPECT_EQ(a.top(), c.top()) << "one row";
            EXPECT_NEAR((a.left() + c.right()) / 2, panel.center().x(), 1);
        } else {
            EXPECT_LT(a.bottom(), b.top());
            EXPECT_LT(b.bottom(), c.top());
            for (const QRectF& r : {a, b, c}) EXPECT_NEAR(r.center().x(), panel.center().x(), 1);
        }
        view.screenshot(QStringLiteral("empty_state_actions_%1").arg(width));
    }
}

// An empty state shorter than what it says (a short window's pane under
// the player's bar) scrolls from its top: nothing spills over what lies
// above it, and Tab to its action brings the action into sight.
TEST(FeedbackPiecesTest, AShortEmptyStateScrollsAndSpillsNothing) {
    test::ScreenHarness view(400, 300);
    QQuickItem* root = view.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Ui
        Item {
            anchors.fill: parent
            AppEmptyState {
                objectName: "panel"; y: 100; width: 320; height: 120
                iconText: "\ue896"; title: "No slots yet"
                message: "Slots are the steps in your round. Add your first slot and pick a folder or a track."
                AppButton { objectName: "add"; kind: "filled"; text: "Add slot" }
            }
        })"),
                                 {});
    ASSERT_NE(root, nullptr);
    auto rect = [&](const char* name) {
        auto* item = root->findChild<QQuickItem*>(QString::fromLatin1(name));
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    const QRectF panel = rect("panel");
    EXPECT_GE(rect("emptyStateDisc").top(), panel.top()) << "the icon spills over what lies above";
    EXPECT_FALSE(panel.contains(rect("add"))) << "the fixture is short enough to hide the action";
    root->findChild<QQuickItem*>(QStringLiteral("add"))->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(waitUntil([&] { return panel.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect("add")); }))
        << "Tab to the action scrolls it into sight";
    view.screenshot(QStringLiteral("empty_state_short"));
}

TEST(FeedbackPiecesTest, EmptyStateCardAndChipShowWhatTheyAreGiven) {
    test::ScreenHarness view(900, 400);
    QQuickItem* root = view.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Ui
        Item {
            anchors.fill: parent
            Row {
                x: 16; y: 16
                spacing: 10
                AppEmptyState { objectName: "bare"; width: 200; height: 200; iconText: "\ue030"; title: "Nothing here" }
                AppEmptyState {
                    objectName: "full"; width: 300; height: 260; compact: true
                    iconText: "\ue030"; title: "Queue is empty"; message: "Add songs from Music."
                    AppButton { kind: "tonal"; text: "Open Music" }
                }
                AppCard { objectName: "outlined"; variant: "outlined"; width: 80; height: 60 }
                AppCard { objectName: "hero"; variant: "hero"; width: 80; height: 60 }
                AppEditableChip { objectName: "plainChip"; label: "Fade 3 s" }
                AppEditableChip { objectName: "customChip"; label: "Fade 5 s"; customized: true; tooltip: "Fade-in" }
            }
        })"),
                                 {});
    ASSERT_NE(root, nullptr);
    auto child = [&](const char* parent, const char* name) {
        return root->findChild<QQuickItem*>(QString::fromLatin1(parent))
            ->findChild<QQuickItem*>(QString::fromLatin1(name));
    };

    // Without a message or actions only the disc and the title show.
    EXPECT_TRUE(child("bare", "emptyStateTitle")->isVisible());
    EXPECT_FALSE(child("bare", "emptyStateMessage")->isVisible());
    EXPECT_FALSE(child("bare", "emptyStateActions")->isVisible());
    EXPECT_EQ(child("bare", "emptyStateDisc")->width(), 72);
    EXPECT_TRUE(child("full", "emptyStateMessage")->isVisible());
    EXPECT_TRUE(child("full", "emptyStateActions")->isVisible());
    EXPECT_EQ(child("full", "emptyStateDisc")->width(), 48);

    EXPECT_EQ(child("outlined", "cardBox")->property("color").value<QColor>().alpha(), 0);
    EXPECT_EQ(child("outlined", "cardBox")->property("radius").toReal(), 8);
    EXPECT_EQ(child("hero", "cardBox")->property("radius").toReal(), 12);

    auto borderWidth = [&](const char* chip) {
        QObject* border = child(chip, "chipBox")->property("border").value<QObject*>();
        return border->property("width").toReal();
    };
    EXPECT_EQ(borderWidth("plainChip"), 1.0);
    EXPECT_EQ(borderWidth("customChip"), 1.2);

    view.screenshot("feedback_pieces");
}

}  // namespace
}  // namespace korvanta
