#pragma once

#include "ui/dialog_route.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <vector>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace korvanta {

class Clock;
class PressAim;
class RouteStack;

// The window's one opener of dialogs, sheets and menus. A screen asks for a
// popup by kind, naming who asks and, where the flow has one, the view model
// the popup shows; the host makes the popup in a context of its own (never
// in the asking view's, which a resize or a reconnect may destroy), puts it
// on the route stack, and hands its answer back through its route.
//
// Each kind says how long its popup may live:
// - `withAsker`: it goes, at once and without a transition, when the view
//   that asked goes (a menu of a row, a sheet of the narrow layout);
// - `withModel`: it stays while its model lives, whatever becomes of the
//   view that asked; the model, not the view, holds the edit, so it
//   survives a layout switch and a reconnect.
// Either way it goes when its model goes, and when the model asks for a
// close (a `closeRequested()` signal).
//
// A popup holding the keyboard that goes by the app's doing (its model or
// asker gone, a close its model or route asks for on a push: what it showed
// deleted on another device, the room gone) leaves the keys typed on for it
// to act on nothing (see KeyboardKeeper). The user's own doing is a close
// that comes as the window handles their key or press (Esc, a press beside
// it, Cancel, a Save answered at once), one their last act in the popup
// asked for and its model awaited (Return, Space on a button, a press on a
// button: a Save the server answers), or one with the popup's answer (a
// name submitted, an entry picked).
class DialogHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One dialog host per window, made by start-up")
    Q_PROPERTY(int openCount READ openCount NOTIFY openCountChanged)
    // The last press in the window came from a touch screen: a prompt then
    // leaves the keyboard alone, so the touch keyboard does not cover it.
    Q_PROPERTY(bool touchInput READ touchInput NOTIFY touchInputChanged)
public:
    enum class Keep { withAsker, withModel };

    // What a kind opens. The view is a QML file whose root is the popup, or,
    // with `component` set, a catalogue file (a QtObject) whose property of
    // that name holds the popup's Component: the host loads each catalogue
    // once and keeps it for its own life, so a popup made from it never
    // outlives the context it was made in.
    struct Kind {
        QUrl view;
        QString component;
        Keep keep = Keep::withAsker;
        // Makes the popup's model from the arguments of the ask (the popup
        // then owns it); null opens nothing. None shows the model the caller
        // gives, or none at all.
        std::function<QObject*(const QVariantMap& args)> makeModel;
    };

    explicit DialogHost(RouteStack* routes, QObject* parent = nullptr);
    ~DialogHost() override;

    // The window the popups open over; without one, the asking item's. Esc
    // in that window closes the newest popup the host opened before any
    // view sees the key (a search field, a page's way back).
    void setWindow(QQuickWindow* window);
    // A press in the window acts only on what the user could aim at (see
    // PressAim), ahead of the host's own filters and Qt's overlay; timed by
    // `clock`, which outlives the host.
    void aimPresses(Clock& clock);
    // The host whose window `window` is, or null: what a kit piece opened
    // over a view's window (the source picker) finds its host by.
    static DialogHost* forWindow(QQuickWindow* window);
    void addKind(const QString& kind, Kind kindInfo);
    bool hasKind(const QString& kind) const { return kinds_.contains(kind); }

    // Opens a popup of `kind` for `asker`. Its initial properties are `args`
    // (each one it declares), `model` (the kind's own, or `model` as given),
    // `route` (its route) and `dialogs` (this host), where it declares them.
    // A model the kind made is the popup's; a model given stays its owner's.
    // Null, with a warning, when the kind is unknown, there is no window, or
    // the view does not load.
    Q_INVOKABLE korvanta::DialogRoute* open(const QString& kind, QObject* asker,
                                            const QVariantMap& args = {});
    Q_INVOKABLE korvanta::DialogRoute* openWith(const QString& kind, QObject* model, QObject* asker,
                                                const QVariantMap& args = {});
    // A page's component, from its kind's catalogue (loaded once and kept,
    // as a popup's is), for a page stack to push: a page is no popup, but
    // its catalogue is the host's all the same. Null, with a warning, when
    // the kind is unknown, names no catalogue's component, or does not load.
    Q_INVOKABLE QQmlComponent* page(const QString& kind, QObject* asker);
    // Opens and waits for the answer: invalid when the popup closed without
    // one or could not open.
    QCoro::Task<QVariant> ask(QString kind, QObject* model, QObject* asker, QVariantMap args = {});

    // Esc: closes the newest open popup. False when none is open.
    Q_INVOKABLE bool closeTop();
    int openCount() const { return static_cast<int>(open_.size()); }
    bool touchInput() const { return touchInput_; }
    // The newest open popup, or null.
    QObject* topPopup() const;
    // Every popup the host made that has not gone yet, oldest first.
    std::vector<QObject*> popups() const;

Q_SIGNALS:
    void openCountChanged();
    void touchInputChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void forgetSender();
    // Qt gives the wheel turned over the top popup to a modal popup under
    // it (a filler picker over a break's dialog would not scroll): a popup
    // of the host's lying under a newer modal one is modeless meanwhile,
    // dimming as it did, and the one on top holds the input.
    void restack();
    // A popup starting to hide takes no more presses of its own: the next
    // press goes to what lies under it.
    void popupHiding();
    void popupShowing();

private:
    struct Open {
        QPointer<QObject> popup;
        QPointer<DialogRoute> route;
        // Where the keyboard was as it opened, and whether it showed there.
        QPointer<QQuickItem> keyboardWas;
        bool byKeys = false;
        // Made modeless while a newer modal popup lies over it.
        bool covered = false;
        // Asked from inside another popup: where that one found the
        // keyboard, for when the control that asked went with its popup.
        QPointer<QQuickItem> keyboardBefore;
        // On its way out (hiding, fading still).
        bool closing = false;
        // The user's last act in it was one that answers it (Return, Space
        // on a button, a press on a button): a close it awaits is theirs.
        bool answered = false;
    };
    // Notes what the user's input does to the popups: whether it answers
    // the one that holds the keyboard or that it lands in.
    void noteInput(QEvent* event);
    // The open popup whose surface holds `item`, or null.
    Open* openHolding(const QQuickItem* item);
    void keyboardMoved();
    // The press outside the newest popup that closes it is the popup's: it
    // closes it here and reaches nothing beneath, as on a desktop. True when
    // the press at `scenePoint` was taken so.
    bool closeOnPressOutside(QPointF scenePoint);
    // The host's filters on its window, ahead of any other.
    void filterFirst();
    void handKeyboardBack(const Open& closed);
    // The kind's component, loaded for the window it opens over (set in
    // `window`); null, with a warning, where there is none or it did not load.
    QQmlComponent* loaded(const QString& kind, const Kind& kindInfo, QObject* asker, QQuickWindow*& window);
    QQmlComponent* componentFor(const QString& kind, const Kind& kindInfo, QQmlEngine* engine,
                                QQuickWindow* window);
    void dismiss(QObject* popup);
    QQuickWindow* windowOf(QObject* asker) const;
    void forget(QObject* popup);

    QPointer<RouteStack> routes_;
    QPointer<QQuickWindow> window_;
    Clock* pressClock_ = nullptr;
    QPointer<PressAim> pressAim_;
    // Where the last popup opened: a popup asking for another has no window
    // of its own to name.
    QPointer<QQuickWindow> lastWindow_;
    QHash<QString, Kind> kinds_;
    QHash<QString, QPointer<QQmlComponent>> files_;
    QHash<QString, QPointer<QObject>> catalogues_;
    std::vector<Open> open_;
    bool touchInput_ = false;
    bool restacking_ = false;
    // The rest of a press taken to close a popup (its moves, its release,
    // its touch points) goes nowhere either.
    bool swallowingPress_ = false;
    bool swallowingTouch_ = false;
    // The popup the user's keys go into: the one that took the keyboard,
    // or that the last key or press went into. Kept as the popup lets go
    // of the keyboard on closing.
    QPointer<QObject> keyboardPopup_;
    // The window is handling the user's key or press (until the event
    // loop's next turn): a popup closing now closes by the user's doing.
    bool userActing_ = false;
    int inputTurn_ = 0;
};

// QML's way to the dialog host of an item's window, for a kit piece that no
// screen hands a host (a reorderable list's row menu): `WindowDialogs.of(item)`,
// null when the window has none (the kit shown on its own).
class WindowDialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE korvanta::DialogHost* of(QQuickItem* item) const;
    // A popup's field takes the keyboard as the popup opens, so what is
    // typed at once goes in, but only where the user sees it and not after
    // a touch: then it waits for a tap, so the touch keyboard does not cover
    // the popup as it opens. True when the field took it.
    Q_INVOKABLE bool giveKeyboardAsItOpens(QQuickItem* field) const;
};

}  // namespace korvanta
