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
#include <utility>
#include <vector>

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
        required property bool reused
        required property bool withStop
        required property bool oneStop
        required property bool byRows
        required property bool withFooter
        anchors.fill: parent
        Column {
            AppButton { id: newButton; objectName: "newButton"; kind: "text"; text: "New" }
            ListView {
                id: rows
                objectName: "rows"
                visible: !root.repeated
                width: 200; height: visible ? 120 : 0
                clip: true
                reuseItems: root.reused
                model: root.repeated ? null : root.rowsModel
                delegate: Rectangle {
                    required property string rowId
                    objectName: "row-" + rowId
                    width: 200; height: 30
                    activeFocusOnTab: true
                    // A control of the row's own, walked with it.
                    Rectangle {
                        objectName: "inner-" + parent.rowId
                        visible: root.byRows
                        width: 20; height: 20
                        activeFocusOnTab: true
                    }
                }
                footer: root.withFooter ? footerButton : null
                Component {
                    id: footerButton
                    AppButton { objectName: "footerButton"; kind: "text"; text: "More" }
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
        KeyboardList {
            view: root.repeated ? repeated : rows
            idRole: "rowId"
            stop: root.withStop ? newButton : null
            oneTabStop: root.oneStop
            tabByRows: root.byRows
        }
    })";

// What both fixtures keep: the rows' model, the window, and the name of
// what holds the keyboard.
class KeyboardViewFixture : public ::testing::Test {
public:
    QString holder() {
        QQuickItem* focused = view->window().activeFocusItem();
        return focused ? focused->objectName() : QString();
    }

    QStandardItemModel model;
    std::unique_ptr<test::ScreenHarness> view;
    QQuickItem* root = nullptr;
};

class KeyboardListTest : public KeyboardViewFixture {
public:
    enum class Rows { made, repeated, reused };
    enum class Tab { eachRow, oneStop, byRows };
    void show(QStringList ids, Rows rows = Rows::made, bool withStop = true, bool oneStop = false,
              bool withFooter = false) {
        show(ids, rows, withStop, oneStop ? Tab::oneStop : Tab::eachRow, withFooter);
    }
    void show(QStringList ids, Rows rows, bool withStop, Tab tab, bool withFooter) {
        model.clear();
        model.setItemRoleNames({{kIdRole, "rowId"}});
        for (const QString& id : ids) insert(model.rowCount(), id);
        view = std::make_unique<test::ScreenHarness>(320, 320);
        root = view->load(QString::fromUtf8(kKeyboardListFixture),
                          {{QStringLiteral("rowsModel"), QVariant::fromValue(&model)},
                           {QStringLiteral("repeated"), rows == Rows::repeated},
                           {QStringLiteral("reused"), rows == Rows::reused},
                           {QStringLiteral("withStop"), withStop},
                           {QStringLiteral("oneStop"), tab == Tab::oneStop},
                           {QStringLiteral("byRows"), tab == Tab::byRows},
                           {QStringLiteral("withFooter"), withFooter}});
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
};

TEST_F(KeyboardListTest, ARowThatGoesHandsTheKeyboardOnAsAUserExpects) {
    struct Case {
        const char* name;
        QStringList rows;
        const char* focused;
        std::function<void(KeyboardListTest&)> change;
        const char* expected;
        Rows kind = Rows::made;
        bool withStop = true;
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
         Rows::repeated},
        {"a repeater's last row goes: the one before",
         {"a", "b"},
         "row-b",
         removing("b"),
         "row-a",
         Rows::repeated},
        // A view that reuses its rows keeps the one that went aside, only
        // culled, still the focused item of the view's scope.
        {"a reused row goes: the row in its place", {"a", "b", "c"}, "row-a", removing("a"), "row-b",
         Rows::reused},
        {"a reused only row goes, no stop: the list, not the row put aside",
         {"a"},
         "row-a",
         removing("a"),
         "rows",
         Rows::reused,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.rows, c.kind, c.withStop);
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

// A list that is one Tab stop: Tab comes in at the row the keyboard was on
// last (the first before any), the arrows walk the rows and stop at the
// ends, Tab and Shift+Tab go on past the list.
TEST_F(KeyboardListTest, AOneStopListIsEnteredAtItsCurrentRowAndWalkedByTheArrows) {
    show({"a", "b", "c"}, Rows::made, true, true);
    item(QStringLiteral("newButton"))->forceActiveFocus(Qt::TabFocusReason);
    struct Step {
        Qt::Key key;
        const char* expected;
    };
    const Step steps[] = {
        {Qt::Key_Tab, "row-a"},      {Qt::Key_Down, "row-b"},    {Qt::Key_Tab, "after"},
        {Qt::Key_Backtab, "row-b"},  {Qt::Key_Down, "row-c"},    {Qt::Key_Down, "row-c"},
        {Qt::Key_Up, "row-b"},       {Qt::Key_Backtab, "newButton"}, {Qt::Key_Tab, "row-b"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.expected);
        view->key(step.key, step.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(holder(), QString::fromLatin1(step.expected));
    }
    // The current row gone: Tab comes in at the row in its place.
    item(QStringLiteral("after"))->forceActiveFocus(Qt::TabFocusReason);
    remove(QStringLiteral("b"));
    ASSERT_TRUE(test::waitForFrame(view->window()));
    view->key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(holder(), QStringLiteral("row-c"));
}

constexpr int kStopsRole = Qt::UserRole + 2;
constexpr int kSectionRole = Qt::UserRole + 3;

// Rows that hold several stops each: lines of tiles, in two sections.
constexpr const char* kKeyboardStopsFixture = R"(
    import QtQuick
    import QtQuick.Controls
    import Korvanta.Ui
    Item {
        id: root
        required property var rowsModel
        property string scope: "one"
        anchors.fill: parent
        Column {
            AppButton { objectName: "before"; kind: "text"; text: "Before" }
            ListView {
                id: lines
                objectName: "lines"
                width: 300; height: 300
                model: root.rowsModel
                delegate: Row {
                    id: line
                    required property string rowId
                    required property var stopIds
                    objectName: "line-" + rowId
                    Repeater {
                        id: tiles
                        model: line.stopIds
                        delegate: Rectangle {
                            required property string modelData
                            objectName: "tile-" + modelData
                            width: 60; height: 30
                            activeFocusOnTab: true
                        }
                    }
                }
            }
        }
        KeyboardList {
            view: lines
            idRole: "rowId"
            stopsRole: "stopIds"
            sectionRole: "section"
            scope: root.scope
        }
    })";

class KeyboardStopsTest : public KeyboardViewFixture {
public:
    using Lines = std::vector<std::pair<QString, QStringList>>;
    void show(const Lines& lines) {
        model.setItemRoleNames({{kIdRole, "rowId"}, {kStopsRole, "stopIds"}, {kSectionRole, "section"}});
        lay(lines);
        view = std::make_unique<test::ScreenHarness>(320, 360);
        root = view->load(QString::fromUtf8(kKeyboardStopsFixture),
                          {{QStringLiteral("rowsModel"), QVariant::fromValue(&model)}});
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(test::waitForFrame(view->window()));
    }
    // The model as a view's rows come: a line that stays keeps its row and
    // takes its new stops in place; the lines past the new end go.
    void lay(const Lines& lines) {
        QHash<QString, int> counts;
        for (int at = 0; at < static_cast<int>(lines.size()); ++at) {
            const auto& [section, stops] = lines[static_cast<std::size_t>(at)];
            const QString id = section + QString::number(counts[section]++);
            if (at < model.rowCount() && model.item(at)->data(kIdRole).toString() == id) {
                model.item(at)->setData(stops, kStopsRole);
                continue;
            }
            if (at < model.rowCount()) model.removeRows(at, model.rowCount() - at);
            auto* row = new QStandardItem;
            row->setData(id, kIdRole);
            row->setData(stops, kStopsRole);
            row->setData(section, kSectionRole);
            model.insertRow(at, row);
        }
        if (model.rowCount() > static_cast<int>(lines.size()))
            model.removeRows(static_cast<int>(lines.size()),
                             model.rowCount() - static_cast<int>(lines.size()));
    }
};

TEST_F(KeyboardStopsTest, AStopThatGoesHandsTheKeyboardOnWithinItsSection) {
    const Lines start = {{"f", {"f1", "f2"}}, {"t", {"t1", "t2"}}, {"t", {"t3"}}};
    struct Case {
        const char* name;
        const char* focused;
        Lines after;
        const char* expected;
        bool otherScope = false;
    };
    const Case cases[] = {
        {"a tile goes: the one that comes into its place", "tile-t2",
         {{"f", {"f1", "f2"}}, {"t", {"t1", "t3"}}}, "tile-t3"},
        {"the last tile goes with its line: the one before", "tile-t3",
         {{"f", {"f1", "f2"}}, {"t", {"t1", "t2"}}}, "tile-t2"},
        {"the last folder goes: the folder before, not the first track", "tile-f2",
         {{"f", {"f1"}}, {"t", {"t1", "t2"}}, {"t", {"t3"}}}, "tile-f1"},
        {"every folder goes: the nearest of the tracks", "tile-f1",
         {{"t", {"t1", "t2"}}, {"t", {"t3"}}}, "tile-t1"},
        {"every track goes: the last folder", "tile-t1", {{"f", {"f1", "f2"}}}, "tile-f2"},
        {"another tile goes: the keyboard stays", "tile-t3",
         {{"f", {"f2"}}, {"t", {"t1", "t2"}}, {"t", {"t3"}}}, "tile-t3"},
        // The list gives its current row the keyboard, as a list does.
        {"another folder shown: no stop takes it", "tile-t2", {{"t", {"u1"}}}, "line-t0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.clear();
        show(start);
        QQuickItem* from = view->find(QString::fromLatin1(c.focused));
        ASSERT_NE(from, nullptr);
        from->forceActiveFocus(Qt::TabFocusReason);
        if (c.otherScope) root->setProperty("scope", QStringLiteral("two"));
        lay(c.after);
        EXPECT_TRUE(waitUntil([&] { return holder() == QString::fromLatin1(c.expected); }))
            << "held by " << holder().toStdString();
        // Settled there: nothing moves it on after.
        ASSERT_TRUE(test::waitForFrame(view->window()));
        EXPECT_EQ(holder(), QString::fromLatin1(c.expected));
    }
}

// A view makes its footer before the rows it makes later, so the item tree
// puts a row made later after the footer: Tab from that row still goes on to
// the footer, not past it, and Shift+Tab from the footer comes back into the
// rows.
TEST_F(KeyboardListTest, AOneStopListsFooterFollowsItsRowsWhateverTheirAge) {
    show({"a", "b"}, Rows::made, true, Tab::oneStop, true);
    insert(2, QStringLiteral("c"));
    ASSERT_TRUE(test::waitForFrame(view->window()));
    ASSERT_NE(item(QStringLiteral("row-c")), nullptr);
    item(QStringLiteral("row-b"))->forceActiveFocus(Qt::TabFocusReason);
    view->key(Qt::Key_Down);
    ASSERT_EQ(holder(), QStringLiteral("row-c"));
    view->key(Qt::Key_Tab);
    EXPECT_EQ(holder(), QStringLiteral("footerButton"));
    view->key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(holder(), QStringLiteral("row-c"));
    view->key(Qt::Key_Tab);
    view->key(Qt::Key_Tab);
    EXPECT_EQ(holder(), QStringLiteral("after"));
}

// A list walked row by row: Tab goes through each row's stops in the list's
// order, down and back up, whatever order the view made its rows in (an
// item inserted at the top or in the middle is made last).
TEST_F(KeyboardListTest, AListWalkedRowByRowKeepsTheListsOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, const char*>> inserted;
        QStringList order;
    };
    const Case cases[] = {
        {"an item inserted at the top", {{0, "z"}}, {"z", "a", "b", "c"}},
        {"an item inserted in the middle", {{2, "z"}}, {"a", "b", "z", "c"}},
        {"an item added at the end", {{3, "z"}}, {"a", "b", "c", "z"}},
        {"two, in the middle and then at the top", {{1, "x"}, {0, "y"}}, {"y", "a", "x", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show({"a", "b", "c"}, Rows::made, true, Tab::byRows, true);
        for (const auto& [at, id] : c.inserted) insert(at, QString::fromLatin1(id));
        ASSERT_TRUE(test::waitForFrame(view->window()));
        QStringList walk{QStringLiteral("newButton")};
        for (const QString& id : c.order)
            walk << QStringLiteral("row-") + id << QStringLiteral("inner-") + id;
        walk << QStringLiteral("footerButton") << QStringLiteral("after");
        item(QStringLiteral("newButton"))->forceActiveFocus(Qt::TabFocusReason);
        for (qsizetype step = 1; step < walk.size(); ++step) {
            view->key(Qt::Key_Tab);
            ASSERT_EQ(holder(), walk[step]) << "Tab";
        }
        for (qsizetype step = walk.size() - 2; step >= 0; --step) {
            view->key(Qt::Key_Backtab, Qt::ShiftModifier);
            ASSERT_EQ(holder(), walk[step]) << "Shift+Tab";
        }
    }
}

}  // namespace
}  // namespace korvanta
