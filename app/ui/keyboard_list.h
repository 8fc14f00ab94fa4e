#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>

#include <vector>

class QAbstractItemModel;
class QQuickWindow;

namespace korvanta {

// A list's part of the keyboard, declared once per list by the ids of its
// rows. It remembers the row that holds the keyboard by its id (a row's
// delegate, and its index, change under it), and when that row leaves the
// model while it held the keyboard, hands the keyboard to the row that
// comes into its place, else the one before it (the list's end), else to
// the list's own stop (its "New" button, or the list). A row scrolled out of
// sight is still in the model: the keyboard stays where it is. A row's menu
// or dialog holding the keyboard for a while keeps the row remembered. The
// ring shows on the new row when it showed on the one that went.
//
// `view` is a ListView, GridView or Repeater over a model with a role named
// `idRole`; each row's delegate declares that role as a property.
//
// With `oneTabStop`, the list is one Tab stop, as on a desktop: Tab enters it
// at its current row (the one that held the keyboard last, else the first),
// the arrow keys along the list move from row to row, and Tab goes on from
// the current row's own controls to what follows the list. Lists inside a
// row of another (a strip of chips in a row) nest. A view makes its footer
// before the rows it makes later: Tab from the rows goes on to the footer
// all the same, and Shift+Tab from the footer comes back into the rows.
//
// With `tabByRows`, every row's stops are Tab stops, walked in the list's
// order (each row's own stops in turn), whatever order the view made its
// rows in (a row made later for a place higher up, an item inserted at the
// top, a row reused for another place); Tab into the list comes in at its
// first row made, Shift+Tab at its last.
//
// With `stopsRole`, a row may hold several stops (a line of tiles): the
// role lists the ids of a row's outermost Tab stops in order (a line's
// tiles, not the tiles' own buttons; "" where a place holds none). The
// keyboard is remembered by the stop's id; when that stop goes, the stop
// that comes into its place in its section (`sectionRole`: rows that share
// the value) takes it, else the one before it, else the nearest of another
// section. A change of `scope` (another folder shown) forgets the stop: the
// keyboard stays with the list.
class KeyboardList : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QString idRole READ idRole WRITE setIdRole NOTIFY idRoleChanged)
    Q_PROPERTY(QQuickItem* stop READ stop WRITE setStop NOTIFY stopChanged)
    // The id of the row that holds (or last held) the keyboard; empty when
    // the keyboard went elsewhere.
    Q_PROPERTY(QString keyboardId READ keyboardId NOTIFY keyboardIdChanged)
    Q_PROPERTY(bool oneTabStop READ oneTabStop WRITE setOneTabStop NOTIFY oneTabStopChanged)
    Q_PROPERTY(bool tabByRows READ tabByRows WRITE setTabByRows NOTIFY tabByRowsChanged)
    // False: the list keeps its own rule for a row that goes (the library's
    // tiles), and this one only makes it one Tab stop.
    Q_PROPERTY(bool handsOn READ handsOn WRITE setHandsOn NOTIFY handsOnChanged)
    Q_PROPERTY(QString stopsRole READ stopsRole WRITE setStopsRole NOTIFY stopsRoleChanged)
    Q_PROPERTY(QString sectionRole READ sectionRole WRITE setSectionRole NOTIFY sectionRoleChanged)
    Q_PROPERTY(QVariant scope READ scope WRITE setScope NOTIFY scopeChanged)
    // The id of the stop that holds (or last held) the keyboard, with
    // `stopsRole`; empty when the keyboard went elsewhere.
    Q_PROPERTY(QString stopId READ stopId NOTIFY stopIdChanged)

public:
    explicit KeyboardList(QObject* parent = nullptr);
    ~KeyboardList() override;

    QQuickItem* view() const { return list_; }
    void setView(QQuickItem* view);
    QString idRole() const { return idRole_; }
    void setIdRole(const QString& role);
    QQuickItem* stop() const { return stop_; }
    void setStop(QQuickItem* stop);
    QString keyboardId() const { return keyboardId_; }
    bool oneTabStop() const { return oneTabStop_; }
    void setOneTabStop(bool one);
    bool tabByRows() const { return tabByRows_; }
    void setTabByRows(bool byRows);
    bool handsOn() const { return handsOn_; }
    void setHandsOn(bool handsOn);
    QString stopsRole() const { return stopsRole_; }
    void setStopsRole(const QString& role);
    QString sectionRole() const { return sectionRole_; }
    void setSectionRole(const QString& role);
    QVariant scope() const { return scope_; }
    void setScope(const QVariant& scope);
    QString stopId() const { return held_.id; }

    // The list's row at `index`, made or not (null).
    QQuickItem* rowAt(int index) const;
    // The row of this list that holds `item`, or null.
    QQuickItem* rowHolding(QQuickItem* item) const;
    // Gives the keyboard, with its ring, to the first row that takes it, as
    // Down from a search field steps into its hits; false when no row does.
    Q_INVOKABLE bool enterAtFirstRow();
    // `item` lies in a row of a list on its window, which answers for where
    // the keyboard goes when the row goes.
    static bool isListRow(QQuickItem* item);
    // Where Tab (`forward`) or Shift+Tab goes from `focused`, past the rows
    // of every one-stop list but the one the keyboard is on.
    static QQuickItem* tabTarget(QQuickWindow* window, QQuickItem* focused, bool forward);

Q_SIGNALS:
    void viewChanged();
    void idRoleChanged();
    void stopChanged();
    void keyboardIdChanged();
    void oneTabStopChanged();
    void tabByRowsChanged();
    void handsOnChanged();
    void stopsRoleChanged();
    void sectionRoleChanged();
    void scopeChanged();
    void stopIdChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void onCountChanged();
    void watchModel();

private:
    void attach();
    void focusMoved();
    void scheduleHandOn();
    void handOn();
    // A view that reuses its rows keeps the one that went aside, culled,
    // still the focused item of the view's scope: the scope would hand it
    // the keyboard back as it takes it (Tab into the list, the list as the
    // last stop), and a row reused for another id would take it. Rows not
    // at their place let go.
    void releaseRowsPutAside();
    void remember(const QString& id, int index, bool byKeys);
    void forget();
    QAbstractItemModel* model() const;
    // The model's row of `id`, or -1.
    int rowOf(const QString& id) const;
    bool fellBack(QQuickItem* item) const;
    int count() const;
    // `item` is the list or lies inside it.
    bool holds(QQuickItem* item) const;
    bool vertical() const;
    // Where the keyboard enters the list: the first stop of its current row
    // (or the next row that has one).
    QQuickItem* entry() const;
    // The first stop of the row at `index`, made in sight, or of the next
    // row in `step`'s direction that has one; null past the list's ends.
    QQuickItem* stopFrom(int index, int step) const;
    bool arrow(QQuickItem* focused, int key);
    // Where Tab (`forward`) or Shift+Tab goes from `focused` by the list's
    // footer, where the item tree would pass it over; null when it does not.
    QQuickItem* footerInOrder(QQuickItem* focused, QQuickItem* target, bool forward) const;
    // The Tab stops of `row` in order: the row itself where it is one, then
    // its own, in the item tree's order.
    std::vector<QQuickItem*> stopsOf(QQuickItem* row) const;
    // The last stop of the row at `index`, made in sight, or of the next
    // row in `step`'s direction that has one.
    QQuickItem* lastStopFrom(int index, int step) const;
    // Where Tab or Shift+Tab goes from `focused` in a list walked row by
    // row; null where the item tree's way is right.
    QQuickItem* rowByRowTarget(QQuickItem* focused, bool forward) const;
    // Where Tab (`forward`) or Shift+Tab comes into the rows from elsewhere.
    QQuickItem* rowsEntry(bool forward) const;
    void watchKeys();

    // --- stops by id (`stopsRole`) ---
    struct Stop {
        int row = -1;
        int column = -1;
        QString id;
        QString section;
    };
    struct HeldStop {
        QString id;
        QString section;
        // Its place among its section's stops, and the place of the
        // section's first stop among all.
        int place = -1;
        int sectionStart = -1;
        QVariant scope;
    };
    // The stops of the model's rows up to `lastRow` (all: -1), in order.
    std::vector<Stop> stopsNow(int lastRow = -1) const;
    // The stop of this list that holds `item`, by the rows made; none: an
    // empty id.
    Stop stopHolding(QQuickItem* item) const;
    QQuickItem* stopItem(const Stop& stop) const;
    void noteStop(QQuickItem* now);
    // The keyboard fell from the stop it held: to the list, the row itself,
    // or a row the model no longer holds.
    bool stopLost(QQuickItem* now) const;
    void forgetStop();
    void handStopOn(int tries);

    QPointer<QQuickItem> list_;
    QPointer<QQuickItem> stop_;
    QPointer<QQuickWindow> window_;
    QString idRole_;
    QString keyboardId_;
    int keyboardIndex_ = -1;
    // The row the keyboard was on last, kept while it is elsewhere.
    QString currentId_;
    int currentIndex_ = -1;
    bool oneTabStop_ = false;
    bool tabByRows_ = false;
    bool handsOn_ = true;
    QString stopsRole_;
    QString sectionRole_;
    QVariant scope_;
    HeldStop held_;
    QMetaObject::Connection modelRemoved_;
    QMetaObject::Connection modelReset_;
    QMetaObject::Connection modelData_;
    bool byKeys_ = false;
    bool handOnQueued_ = false;
    QMetaObject::Connection focusChanged_;
};

}  // namespace korvanta
