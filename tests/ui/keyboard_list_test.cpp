// A list's keyboard keeper against a tiny fixture: a "New" button, a list of
// rows named by id, and a button after it. Whatever goes from the model, the
// keyboard goes on as a user expects: to the row in its place, else the one
// before it, else the list's stop; a row that did not go (scrolled away, or
// the keyboard already elsewhere) moves nothing.

#include "ui/keyboard_list.h"
#include "screen_harness.h"
#include "wait_until.h"

#include <QQuickItem>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvanta {
namespace {

using testing::waitUntil;

constexpr int kIdRole = Qt::UserRole + 1;

constexpr const char* kKeyboardListFixture = R"(
    import QtQuick
    import QtQuick.Controls
    import Korvanta.Ui
    Item {
        id: root
        required property var rowsModel
        required property bool repeated
        anchors.fill: parent
        Column {
            AppButton { id: newButton; objectName: "newButton"; kind: "text"; text: "New" }
            ListView {
                id: rows
                objectName: "rows"
                visible: !root.repeated
                width: 200; height: visible ? 120 : 0
                clip: true
                model: root.repeated ? null : root.rowsModel
                delegate: Rectangle {
                    required property string rowId
                    objectName: "row-" + rowId
                    width: 200; height: 30
                    activeFocusOnTab: true
                }
            }
            Column {
                visible: root.repeated
                Repeater {
                    id: repeated
                    model: root.repeated ? root.rowsModel : null
                    delegate: Rectangle {
                        required property string rowId
                        objectName: "row-" + rowId
                        width: 200; height: 30
                        activeFocusOnTab: true
                    }
                }
            }
            AppButton { objectName: "after"; kind: "text"; text: "After" }
        }
        KeyboardList { view: root.repeated ? repeated : rows; idRole: "rowId"; stop: newButton }
    })";

class KeyboardListTest : public ::testing::Test {
public:
    void show(QStringList ids, bool repeated = false) {
        model.clear();
        model.setItemRoleNames({{kIdRole, "rowId"}});
        for (const QString& id : ids) insert(model.rowCount(), id);
        view = std::make_unique<test::ScreenHarness>(320, 320);
        root = view->load(QString::fromUtf8(kKeyboardListFixture),
                          {{QStringLiteral("rowsModel"), QVariant::fromValue(&model)},
                           {QStringLiteral("repeated"), repeated}});
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(test::waitForFrame(view->window()));
    }
    void insert(int at, const QString& id) {
        auto* item = new QStandardItem;
        item->setData(id, kIdRole);
        model.insertRow(at, item);
    }
    void remove(const QString& id) {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.item(row)->data(kIdRole).toString() == id) {
                model.removeRow(row);
                return;
            }
        ADD_FAILURE() << "no row " << id.toStdString();
    }
    QQuickItem* item(const QString& name) { return view->find(name); }
    QString holder() {
        QQuickItem* focused = view->window().activeFocusItem();
        return focused ? focused->objectName() : QString();
    }

    QStandardItemModel model;
    std::unique_ptr<test::ScreenHarness> view;
    QQuickItem* root = nullptr;
};

TEST_F(KeyboardListTest, ARowThatGoesHandsTheKeyboardOnAsAUserExpects) {
    struct Case {
        const char* name;
        QStringList rows;
        const char* focused;
        std::function<void(KeyboardListTest&)> change;
        const char* expected;
        bool repeated = false;
    };
    const auto removing = [](const char* id) {
        return [id](KeyboardListTest& t) { t.remove(QString::fromLatin1(id)); };
    };
    const Case cases[] = {
        {"a middle row goes: the row in its place", {"a", "b", "c"}, "row-b", removing("b"), "row-c"},
        {"the last row goes: the one before", {"a", "b", "c"}, "row-c", removing("c"), "row-b"},
        {"the only row goes: the list's stop", {"a"}, "row-a", removing("a"), "newButton"},
        {"replaced in one push: the new row in its place",
         {"a", "b", "c"},
         "row-b",
         [](KeyboardListTest& t) {
             t.remove(QStringLiteral("b"));
             t.insert(1, QStringLiteral("x"));
         },
         "row-x"},
        {"another row goes: the keyboard stays", {"a", "b", "c"}, "row-b", removing("a"), "row-b"},
        {"the keyboard went elsewhere first: it stays there",
         {"a", "b", "c"},
         "after",
         removing("b"),
         "after"},
        {"a repeater's row goes: the row in its place",
         {"a", "b", "c"},
         "row-b",
         removing("b"),
         "row-c",
         true},
        {"a repeater's last row goes: the one before", {"a", "b"}, "row-b", removing("b"), "row-a", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.rows, c.repeated);
        if (QString::fromLatin1(c.focused) == QStringLiteral("after")) {
            item(QStringLiteral("row-b"))->forceActiveFocus(Qt::TabFocusReason);
            ASSERT_TRUE(test::waitForFrame(view->window()));
        }
        QQuickItem* start = item(QString::fromLatin1(c.focused));
        ASSERT_NE(start, nullptr);
        start->forceActiveFocus(Qt::TabFocusReason);
        c.change(*this);
        EXPECT_TRUE(waitUntil([&] { return holder() == QString::fromLatin1(c.expected); }))
            << "held by " << holder().toStdString();
        // Settled there: nothing moves it on after.
        ASSERT_TRUE(test::waitForFrame(view->window()));
        EXPECT_EQ(holder(), QString::fromLatin1(c.expected));
    }
}

// A row scrolled far out of a view's sight is still in the model: the
// keyboard is not pulled onto another row, and the list does not scroll
// back by itself.
TEST_F(KeyboardListTest, ARowScrolledAwayMovesNothing) {
    QStringList ids;
    for (int i = 0; i < 60; ++i) ids << QStringLiteral("r%1").arg(i);
    show(ids);
    item(QStringLiteral("row-r0"))->forceActiveFocus(Qt::TabFocusReason);
    QQuickItem* rows = item(QStringLiteral("rows"));
    rows->setProperty("contentY", 1500);
    ASSERT_TRUE(test::waitForFrame(view->window()));
    ASSERT_TRUE(test::waitForFrame(view->window()));
    EXPECT_FALSE(holder().startsWith(QStringLiteral("row-")) && holder() != QStringLiteral("row-r0"))
        << "pulled onto " << holder().toStdString();
    EXPECT_EQ(rows->property("contentY").toReal(), 1500);
}

}  // namespace
}  // namespace korvanta
