#include "ui/dialog_route.h"

#include "ui/keyed_list_model.h"
#include "ui/route_stack.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta {
namespace {

// The signals and the close of a popup, as a route sees them.
class PopupLike : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void close() {
        ++closes;
        Q_EMIT aboutToHide();
    }
    int closes = 0;
Q_SIGNALS:
    void aboutToShow();
    void aboutToHide();
};

// A route follows its popup: on the stack from its showing to its hiding,
// and a close it asks for reaches the popup.
TEST(DialogRouteTest, FollowsItsPopupAndClosesIt) {
    RouteStack routes;
    PopupLike popup;
    auto* route = new DialogRoute(&routes, QStringLiteral("members"), &popup);
    EXPECT_EQ(route->parent(), &popup);
    Q_EMIT popup.aboutToShow();
    EXPECT_TRUE(route->isOpen());
    EXPECT_EQ(routes.topName(), QStringLiteral("members"));
    route->close();
    EXPECT_EQ(popup.closes, 1);
    EXPECT_FALSE(route->isOpen());
    EXPECT_EQ(routes.depth(), 0);
    route->close();
    EXPECT_EQ(popup.closes, 1) << "a closed popup is not closed again";
}

// "Close if on top": with something above, nothing closes and the route
// stays; once on top it pops.
TEST(DialogRouteTest, ClosesIfOnTopOnly) {
    RouteStack routes;
    PopupLike below;
    PopupLike above;
    auto* lower = new DialogRoute(&routes, QStringLiteral("members"), &below);
    auto* upper = new DialogRoute(&routes, QStringLiteral("confirmation"), &above);
    Q_EMIT below.aboutToShow();
    Q_EMIT above.aboutToShow();
    EXPECT_FALSE(lower->closeIfTop());
    EXPECT_EQ(below.closes, 0);
    EXPECT_EQ(routes.depth(), 2);
    EXPECT_TRUE(upper->closeIfTop());
    EXPECT_TRUE(lower->closeIfTop());
    EXPECT_EQ(below.closes, 1);
    EXPECT_EQ(routes.depth(), 0);
}

// A popup that goes while open (its window destroyed) leaves no route.
TEST(DialogRouteTest, APopupGoneLeavesNoRoute) {
    RouteStack routes;
    {
        PopupLike popup;
        new DialogRoute(&routes, QStringLiteral("message"), &popup);
        Q_EMIT popup.aboutToShow();
        EXPECT_EQ(routes.depth(), 1);
    }
    EXPECT_EQ(routes.depth(), 0);
    // Without a stack a popup counts as the top one.
    PopupLike alone;
    auto* route = new DialogRoute(nullptr, QStringLiteral("message"), &alone);
    Q_EMIT alone.aboutToShow();
    EXPECT_TRUE(route->closeIfTop());
    EXPECT_EQ(alone.closes, 1);
}

// The answer comes back once: what the popup answered, else an invalid
// value when it closed any other way or went without closing.
TEST(DialogRouteTest, AnswersOnceWhateverEndsIt) {
    RouteStack routes;
    {
        PopupLike popup;
        auto* route = new DialogRoute(&routes, QStringLiteral("prompt"), &popup);
        QSignalSpy finished(route, &DialogRoute::finished);
        Q_EMIT popup.aboutToShow();
        route->answer(QStringLiteral("Tango"));
        EXPECT_EQ(popup.closes, 1);
        route->answer(QStringLiteral("Waltz"));
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.first().first().toString(), QStringLiteral("Tango"));
    }
    {
        PopupLike popup;
        auto* route = new DialogRoute(&routes, QStringLiteral("prompt"), &popup);
        QSignalSpy finished(route, &DialogRoute::finished);
        Q_EMIT popup.aboutToShow();
        popup.close();
        ASSERT_EQ(finished.count(), 1);
        EXPECT_FALSE(finished.first().first().isValid());
    }
    QVariant last = QStringLiteral("not yet");
    int answers = 0;
    {
        PopupLike popup;
        auto* route = new DialogRoute(&routes, QStringLiteral("prompt"), &popup);
        QObject::connect(route, &DialogRoute::finished, [&](const QVariant& value) {
            last = value;
            ++answers;
        });
        Q_EMIT popup.aboutToShow();
    }
    EXPECT_EQ(answers, 1) << "a popup taken away still answers";
    EXPECT_FALSE(last.isValid());
    EXPECT_EQ(routes.depth(), 0);
}

struct Row {
    int key = 0;
    int value = 0;
    bool operator==(const Row&) const = default;
};

class Rows : public KeyedListModel<Row> {
public:
    using KeyedListModel::KeyedListModel;
    QVariant data(const QModelIndex& index, int role) const override {
        const Row* row = rowAt(index);
        if (!row) return {};
        if (role == Qt::UserRole) return row->key;
        if (role == Qt::DisplayRole) return row->value;
        return {};
    }
    void set(std::vector<Row> rows) {
        replaceRows(
            std::move(rows), [](const Row& r) { return r.key; },
            [](const Row& a, const Row& b) { return a == b; });
    }
};

// Any new list of rows ends as that list, row by row and never by a reset;
// only rows whose values moved are announced as changed.
TEST(KeyedListModelTest, EndsAsTheNewRowsWithoutAReset) {
    struct Case {
        const char* name;
        std::vector<Row> before;
        std::vector<Row> after;
        int changed;
    };
    const Case cases[] = {
        {"insert at the front", {{1, 0}, {2, 0}}, {{3, 0}, {1, 0}, {2, 0}}, 0},
        {"remove from the middle", {{1, 0}, {2, 0}, {3, 0}}, {{1, 0}, {3, 0}}, 0},
        {"reverse", {{1, 0}, {2, 0}, {3, 0}}, {{3, 0}, {2, 0}, {1, 0}}, 0},
        {"one value", {{1, 0}, {2, 0}}, {{1, 0}, {2, 5}}, 1},
        {"move and change", {{1, 0}, {2, 0}, {3, 0}}, {{3, 7}, {1, 0}}, 1},
        {"everything new", {{1, 0}, {2, 0}}, {{4, 0}, {5, 0}}, 0},
        {"a key twice", {{1, 0}, {1, 1}, {2, 0}}, {{1, 0}, {2, 0}}, 0},
        {"a key twice in the new list", {{1, 0}}, {{1, 0}, {1, 2}}, 0},
        {"to nothing", {{1, 0}, {2, 0}}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows model;
        model.set(c.before);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.set(c.after);
        EXPECT_EQ(model.rows(), c.after);
        EXPECT_EQ(reset.count(), 0);
        EXPECT_EQ(changed.count(), c.changed);
    }
}

}  // namespace
}  // namespace korvanta

#include "dialog_route_test.moc"
