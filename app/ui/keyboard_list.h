#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>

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
class KeyboardList : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QString idRole READ idRole WRITE setIdRole NOTIFY idRoleChanged)
    Q_PROPERTY(QQuickItem* stop READ stop WRITE setStop NOTIFY stopChanged)
    // The id of the row that holds (or last held) the keyboard; empty when
    // the keyboard went elsewhere.
    Q_PROPERTY(QString keyboardId READ keyboardId NOTIFY keyboardIdChanged)

public:
    explicit KeyboardList(QObject* parent = nullptr);

    QQuickItem* view() const { return list_; }
    void setView(QQuickItem* view);
    QString idRole() const { return idRole_; }
    void setIdRole(const QString& role);
    QQuickItem* stop() const { return stop_; }
    void setStop(QQuickItem* stop);
    QString keyboardId() const { return keyboardId_; }

    // The list's row at `index`, made or not (null).
    QQuickItem* rowAt(int index) const;
    // The row of this list that holds `item`, or null.
    QQuickItem* rowHolding(QQuickItem* item) const;

Q_SIGNALS:
    void viewChanged();
    void idRoleChanged();
    void stopChanged();
    void keyboardIdChanged();

private Q_SLOTS:
    void onCountChanged();

private:
    void attach();
    void focusMoved();
    void scheduleHandOn();
    void handOn();
    void remember(const QString& id, int index, bool byKeys);
    void forget();
    QAbstractItemModel* model() const;
    // The model's row of `id`, or -1.
    int rowOf(const QString& id) const;
    bool fellBack(QQuickItem* item) const;
    int count() const;

    QPointer<QQuickItem> list_;
    QPointer<QQuickItem> stop_;
    QPointer<QQuickWindow> window_;
    QString idRole_;
    QString keyboardId_;
    int keyboardIndex_ = -1;
    bool byKeys_ = false;
    bool handOnQueued_ = false;
    QMetaObject::Connection focusChanged_;
};

}  // namespace korvanta
