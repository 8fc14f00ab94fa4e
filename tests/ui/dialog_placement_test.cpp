// Every dialog keeps its buttons where they showed: the rule of its place and
// height while open, the kit's dialog following it, and every dialog of the
// app, found in the QML modules' sources, standing in that frame rather than
// placing or sizing itself.

#include "dialog_frame.h"
#include "dialog_sources.h"
#include "screen_harness.h"
#include "wait_until.h"

#include "ui/dialog_placement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <vector>

namespace korvanta {
namespace {

using test::ScreenHarness;
using testing::waitUntil;

// A step in a dialog's life and where it stands after it.
struct Step {
    const char* what;
    std::function<void(DialogPlacement&)> act;
    DialogGeometry then;
};

struct PlacementCase {
    const char* name;
    std::vector<Step> steps;
};

TEST(DialogPlacement, KeepsItsTopAndItsTallestHeightWhileOpen) {
    const auto window = [](qreal h) { return [h](DialogPlacement& p) { p.setWindowHeight(h); }; };
    const auto content = [](qreal h) { return [h](DialogPlacement& p) { p.setNaturalHeight(h); }; };
    const auto showing = [](DialogPlacement& p) { p.showing(); };
    const auto opened = [](DialogPlacement& p) { p.opened(); };
    const auto hidden = [](DialogPlacement& p) { p.hidden(); };
    const std::vector<PlacementCase> cases{
        {"a choice grows it: the top stays, it grows downwards",
         {{"opens", [&](auto& p) { window(800)(p); content(200)(p); showing(p); opened(p); }, {200, 200}},
          {"grows", content(300), {200, 300}}}},
        {"a choice shrinks it: it keeps its height, the footer stays",
         {{"opens", [&](auto& p) { window(800)(p); content(400)(p); showing(p); opened(p); }, {133, 400}},
          {"shrinks", content(250), {133, 400}},
          {"grows past what it was", content(450), {133, 450}}}},
        {"it grows past the window's bottom: it keeps its top, its body scrolls",
         {{"opens", [&](auto& p) { window(800)(p); content(300)(p); showing(p); opened(p); }, {167, 300}},
          {"grows", content(700), {167, 617}},
          {"shrinks back", content(300), {167, 617}},
          {"the window grows", window(1000), {167, 700}},
          {"the window shrinks", window(800), {84, 700}}}},
        {"taller than the window: it fills it less the edges, and its body scrolls",
         {{"opens", [&](auto& p) { window(420)(p); content(900)(p); showing(p); opened(p); }, {16, 388}},
          {"shrinks", content(200), {16, 388}}}},
        {"a choice made while it still comes in counts",
         {{"shows", [&](auto& p) { window(800)(p); content(200)(p); showing(p); }, {200, 200}},
          {"grows before it is in", content(260), {180, 260}},
          {"shrinks before it is in", content(200), {180, 260}},
          {"in", opened, {180, 260}},
          {"shrinks", content(100), {180, 260}}}},
        {"the window shrinks while it is open: it rises, never past the top edge",
         {{"opens", [&](auto& p) { window(800)(p); content(300)(p); showing(p); opened(p); }, {167, 300}},
          {"window 400", window(400), {84, 300}},
          {"window 200", window(200), {16, 168}},
          {"window back to 800", window(800), {167, 300}}}},
        {"opened again, it forgets what it kept",
         {{"opens", [&](auto& p) { window(800)(p); content(400)(p); showing(p); opened(p); }, {133, 400}},
          {"shrinks", content(200), {133, 400}},
          {"closes", hidden, {200, 200}},
          {"opens again", [&](auto& p) { showing(p); opened(p); }, {200, 200}}}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        DialogPlacement placement;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.what);
            s.act(placement);
            EXPECT_EQ(placement.top(), s.then.top);
            EXPECT_EQ(placement.height(), s.then.height);
        }
    }
}

// Bindings on the dialog's own level that would take its place or its
// height from the frame (or the flag it used to need).
QStringList placesItself(const test::DialogSource& dialog) {
    static const QRegularExpression own(
        QStringLiteral("^(anchors(\\.\\w+)*|x|y|height|keepsTop|keptTop|placement)\\s*:"));
    QStringList found;
    for (const QString& line : dialog.own)
        if (own.match(line).hasMatch()) found << line;
    return found;
}

// Every dialog of the app, found in the sources of its QML modules, is
// placed and sized by the kit's frame: none centres itself, sets its own top
// or height, or needs a flag to keep its buttons where they showed.
TEST(EveryDialog, StandsInTheKitsFrameAndPlacesNothingItself) {
    const std::vector<test::DialogSource> dialogs = test::dialogSources();
    QStringList modules;
    for (const auto& d : dialogs)
        if (!modules.contains(d.module)) modules << d.module;
    // The search reaches each area that has dialogs.
    for (const char* area : {"Ui", "Queue", "Practice", "Library", "Home", "Account", "Playlists"})
        EXPECT_TRUE(modules.contains(QString::fromLatin1(area))) << area;
    std::cout << "[dialogs] " << dialogs.size() << " dialogs in " << modules.join(QStringLiteral(", ")).toStdString()
              << "\n";
    for (const auto& d : dialogs) {
        SCOPED_TRACE((d.module + QLatin1Char('/') + d.file + QLatin1Char(':') + QString::number(d.line) +
                      QLatin1Char(' ') + d.name)
                         .toStdString());
        EXPECT_EQ(placesItself(d), QStringList());
    }
}

// The search itself, on a module written for it: a screen's dialog file, a
// kit type made on the frame, an inline component of it and a catalogue's
// declarations are found; a use of the screen's file and unrelated popups
// are not.
TEST(EveryDialog, TheSearchFindsEachKindOfDeclaration) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const auto write = [&](const QString& path, const char* text) {
        QDir().mkpath(QFileInfo(root.filePath(path)).path());
        QFile file(root.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("Ui/AppDialog.qml"), "Dialog {\n}\n");
    write(QStringLiteral("Ui/AskDialog.qml"), "import QtQuick\nAppDialog {\n    objectName: \"ask\"\n}\n");
    write(QStringLiteral("Ui/AppPopup.qml"), "Popup {\n}\n");
    write(QStringLiteral("Area/OwnDialog.qml"),
          "import QtQuick\n// a comment { with a brace\nAppDialog {\n    objectName: \"own\"\n"
          "    anchors.centerIn: parent\n    Item { y: 3 }\n    buttons: [ AppButton { height: 2 } ]\n}\n");
    write(QStringLiteral("Area/Catalogue.qml"),
          "QtObject {\n    component Framed: AppDialog {\n        width: 3\n    }\n"
          "    property Component first: Component {\n        Framed {\n            y: 4\n        }\n    }\n"
          "    property Component second: Component {\n        AskDialog { objectName: \"asked\" }\n    }\n"
          "    property Component third: Component {\n        OwnDialog { }\n    }\n"
          "    property Component sheet: Component {\n        AppPopup { }\n    }\n}\n");
    const std::vector<test::DialogSource> found = test::dialogSources(root.path());
    QStringList names;
    for (const auto& d : found) names << d.module + QLatin1Char('/') + d.name;
    names.sort();
    EXPECT_EQ(names, (QStringList{"Area/asked", "Area/first", "Area/own", "Ui/ask"}));
    for (const auto& d : found) {
        const QStringList expected = d.name == QLatin1String("own")     ? QStringList{"anchors.centerIn: parent"}
                                     : d.name == QLatin1String("first") ? QStringList{"y: 4"}
                                                                        : QStringList();
        EXPECT_EQ(placesItself(d), expected) << d.name.toStdString();
    }
}

// The kit's dialog with a choice that opens or folds a part of its body, as
// a user meets it in a wide, a square and a short window: Save stays where
// it showed through every choice, and a press there saves.
TEST(KitDialog, ItsSaveStaysWhereItShowedThroughEveryChoice) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{1280, 800}, Size{800, 800}, Size{1280, 420}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        ScreenHarness view(size.width, size.height);
        QQuickItem* host = view.load(QStringLiteral(R"(
            import QtQuick
            import QtQuick.Layouts
            import Korvanta.Ui
            Item {
                id: scene
                anchors.fill: parent
                property int saved: 0
                property alias dialog: dialog
                AppDialog {
                    id: dialog
                    objectName: "choosing"
                    title: "Break settings"
                    modal: true
                    width: 460
                    property int part: 1
                    contentItem: Flickable {
                        implicitHeight: body.implicitHeight
                        contentHeight: body.implicitHeight
                        clip: true
                        ColumnLayout {
                            id: body
                            width: parent.width
                            AppButton { objectName: "small"; text: "Small"; onClicked: dialog.part = 0 }
                            AppButton { objectName: "large"; text: "Large"; onClicked: dialog.part = 2 }
                            Rectangle { Layout.fillWidth: true; implicitHeight: 60 + 140 * dialog.part; color: "transparent" }
                        }
                    }
                    buttons: [
                        AppButton { text: "Cancel"; kind: "text"; onClicked: dialog.close() },
                        AppButton { objectName: "save"; text: "Save"; kind: "filled"; onClicked: { scene.saved += 1; dialog.close() } }
                    ]
                }
            })"),
                                     {});
        ASSERT_NE(host, nullptr);
        auto* dialog = host->property("dialog").value<QObject*>();
        QMetaObject::invokeMethod(dialog, "open");
        ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
        QQuickItem* save = view.find("save");
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(test::waitForFrame(view.window()));
        const auto centre = [&] { return save->mapToScene(QPointF(save->width() / 2, save->height() / 2)); };
        QPointF aimedAt = centre();
        for (const char* choice : {"large", "small", "large", "small"}) {
            SCOPED_TRACE(choice);
            QQuickItem* control = view.find(choice);
            ASSERT_NE(control, nullptr);
            // The choice is pressed where it showed, as the user aims.
            const QPointF at = control->mapToScene(QPointF(control->width() / 2, control->height() / 2));
            aimedAt = centre();
            const qreal heightBefore = dialog->property("height").toReal();
            ASSERT_TRUE(test::waitForFrame(view.window()));
            QTest::mouseClick(&view.window(), Qt::LeftButton, {}, at.toPoint());
            ASSERT_TRUE(test::waitForFrame(view.window()));
            EXPECT_EQ(control->mapToScene(QPointF(control->width() / 2, control->height() / 2)), at)
                << "the control pressed stays under the pointer";
            EXPECT_TRUE(test::footerKept(aimedAt, centre(), heightBefore, dialog->property("height").toReal()));
            EXPECT_LE(save->mapToScene(QPointF(0, save->height())).y(), size.height) << "Save is in the window";
        }
        test::screenshot(view.window(),
                         QStringLiteral("kit-dialog-kept-%1x%2").arg(size.width).arg(size.height));
        // The last choice folded the body: Save is where the user saw it.
        QTest::mouseClick(&view.window(), Qt::LeftButton, {}, aimedAt.toPoint());
        EXPECT_TRUE(waitUntil([&] { return host->property("saved").toInt() == 1; }));
        EXPECT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));
    }
}

// A dialog's body taller than the window, however the dialog declares it (in
// place, as its content, through a loader, as a view that scrolls itself),
// in a short and a narrow window: its footer stays inside the window, the
// wheel over the body and Tab bring every control of it into sight. Bodies
// that did not scroll themselves were only held to the window's height, so
// the controls at their foot were out of reach.
TEST(KitDialog, ABodyTallerThanTheWindowScrollsHoweverItIsDeclared) {
    // Twenty rows of a label and a button: taller than either window.
    const QString rows = QStringLiteral(R"(
        Repeater {
            model: 20
            RowLayout {
                required property int index
                Layout.fillWidth: true
                AppText { text: "Row " + (parent.index + 1); Layout.fillWidth: true }
                AppButton { objectName: "rowButton" + parent.index; text: "Pick"; kind: "outlined" }
            }
        })");
    struct Body {
        const char* name;
        QString declared;  // the dialog's body, as a dialog writes it
    };
    const std::vector<Body> bodies{
        {"in place", QStringLiteral("ColumnLayout { width: parent.width\n%1\n}").arg(rows)},
        {"its content", QStringLiteral("contentItem: ColumnLayout {\n%1\n}").arg(rows)},
        {"through a loader",
         QStringLiteral("contentItem: Loader { sourceComponent: ColumnLayout {\n%1\n} }").arg(rows)},
        {"a view of its own",
         QStringLiteral("contentItem: Flickable { id: own; implicitHeight: column.implicitHeight\n"
                        "contentHeight: column.implicitHeight; clip: true; boundsBehavior: Flickable.StopAtBounds\n"
                        "FocusInView { flickable: own }\n"
                        "ColumnLayout { id: column; width: parent.width\n%1\n} }")
             .arg(rows)},
    };
    for (const QSize size : {QSize(800, 500), QSize(400, 800)}) {
        for (const Body& body : bodies) {
            SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + " " + body.name);
            ScreenHarness view(size.width(), size.height());
            QQuickItem* host = view.load(QStringLiteral(R"(
                import QtQuick
                import QtQuick.Layouts
                import Korvanta.Ui
                Item {
                    id: scene
                    anchors.fill: parent
                    property alias dialog: dialog
                    AppDialog {
                        id: dialog
                        title: "Rows"
                        modal: true
                        width: Math.min(parent.width - 32, 460)
                        %1
                        buttons: [
                            AppButton { text: "Cancel"; kind: "text"; onClicked: dialog.close() },
                            AppButton { text: "Save"; kind: "filled" }
                        ]
                    }
                })")
                                             .arg(body.declared),
                                         {});
            ASSERT_NE(host, nullptr);
            auto* dialog = host->property("dialog").value<QObject*>();
            QMetaObject::invokeMethod(dialog, "open");
            ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
            ASSERT_TRUE(test::waitForFrame(view.window()));
            auto* surface = dialog->property("background").value<QQuickItem*>();
            EXPECT_LE(test::sceneRect(surface).bottom(), size.height()) << "the dialog stands in the window";
            const auto settle = [&] { (void)test::waitForFrame(view.window()); };
            EXPECT_EQ(test::dialogOutOfReach(view.window(), dialog, settle), "");
            const QString kind = QString::fromLatin1(body.name).replace(QLatin1Char(' '), QLatin1Char('-'));
            test::screenshot(view.window(),
                             QStringLiteral("kit-dialog-scrolled-%1x%2-%3").arg(size.width()).arg(size.height()).arg(kind));

            // Tab from the body's first control to its last: each stands in
            // sight as it takes the keyboard.
            QQuickItem* first = view.find("rowButton0");
            ASSERT_NE(first, nullptr);
            first->forceActiveFocus(Qt::TabFocusReason);
            const test::ReachCheck sight(view.window(), {}, [] {});
            for (int row = 1; row < 20; ++row) {
                QTest::keyClick(&view.window(), Qt::Key_Tab);
                QQuickItem* focused = view.window().activeFocusItem();
                ASSERT_NE(focused, nullptr);
                ASSERT_EQ(focused->objectName(), QStringLiteral("rowButton%1").arg(row)) << "Tab walks the rows";
                ASSERT_TRUE(test::waitForFrame(view.window()));
                ASSERT_TRUE(test::waitForFrame(view.window()));
                EXPECT_TRUE(sight.inSight(focused)) << "row " << row << " out of sight";
            }
        }
    }
}

}  // namespace
}  // namespace korvanta
