#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

namespace korvanta {

// The keys of a dialog as on a desktop. Tab walks it in reading order: the
// header, the content, then the footer's actions (the frame sets its header
// and footer before a dialog sets its content, which would put the actions
// first). Enter (Return or the keypad's Enter) confirms it: it presses the
// dialog's confirming button. It watches the dialog's surface, so it sees only
// the keys its focused control left alone: a focused button presses itself, a
// multi-line field breaks its line and a field or list that acts on Enter
// keeps it. A one-line text field gives every Enter away after its own accept,
// so with one focused the key stops at the surface: the field's own accept is
// its answer. A confirming button that is hidden, disabled or destructive, or
// a busy dialog, takes nothing: a destructive one answers its own press only,
// never a stray Enter.
class DialogKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The dialog's surface: its popup item, the parent of its content.
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    // The dialog itself: while the window's dialog host shows a newer popup
    // over it (a sheet that leaves the keyboard where it was), Enter is not
    // its to answer.
    Q_PROPERTY(QObject* dialog READ dialog WRITE setDialog NOTIFY dialogChanged)
    // The button Enter presses; none: Enter does nothing on the dialog.
    Q_PROPERTY(QQuickItem* button READ button WRITE setButton NOTIFY buttonChanged)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)

public:
    explicit DialogKeys(QObject* parent = nullptr);
    ~DialogKeys() override;

    QQuickItem* target() const { return target_; }
    void setTarget(QQuickItem* target);
    QObject* dialog() const { return dialog_; }
    void setDialog(QObject* dialog);
    QQuickItem* button() const { return button_; }
    void setButton(QQuickItem* button);
    bool busy() const { return busy_; }
    void setBusy(bool busy);

    // Puts the header before the content and the footer after it in the
    // surface's order of children, which is the order Tab walks.
    Q_INVOKABLE void orderForTab(QQuickItem* header, QQuickItem* content, QQuickItem* footer);

Q_SIGNALS:
    void targetChanged();
    void dialogChanged();
    void buttonChanged();
    void busyChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QQuickItem> target_;
    QPointer<QObject> dialog_;
    QPointer<QQuickItem> button_;
    bool busy_ = false;
};

// Whether Enter on a dialog presses its confirming button, from what the
// key found: the rule above, apart from the watching.
struct DialogEnterInput {
    bool repeat = false;
    bool otherModifiers = false;  // Ctrl, Alt, Shift or Meta held
    bool focusInLineField = false;
    bool coveredByNewerPopup = false;
    bool busy = false;
    bool hasButton = false;
    bool buttonVisible = false;
    bool buttonEnabled = false;
    bool buttonDestructive = false;
};
bool dialogEnterConfirms(const DialogEnterInput& input);

}  // namespace korvanta
