#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

class QQuickItem;
class QQuickWindow;

namespace korvanta {

// The window's keeper of the keyboard. Hidden means out of reach: an item
// that is not shown (itself or an ancestor hidden) or not enabled never
// holds the keyboard and never takes a key. Qt takes the keyboard from an
// item that is disabled, but leaves it with one that is hidden, which then
// still answers Space and Enter: a header button hidden as the room closes
// would send its command again. A key arriving before the keyboard is
// handed on is handed on first, and a Space or Enter meant for the item
// that went presses nothing.
//
// Where the keyboard goes keeps the user's place:
// - taken from a control the keyboard was driving (Tab, the arrows, Enter),
//   it goes on to the next control in reach in Tab order, with its ring, as
//   a desktop does: closing a search with its clear button leaves the
//   keyboard in the library, not back at the window's first button. Before
//   that, a control hidden inside another that stays (a field's clear
//   button) hands it to that control, and one hidden with it hands it to the
//   control it names as its `keyboardHeir` (an Item property) where that
//   is in reach: the control that comes into its place;
// - taken after a pointer press, it goes to the nearest focus scope around
//   that is still shown, with no ring, so no unseen control takes Space;
// - a control only disabled (its action running) gets it back when it is
//   enabled again, if the keyboard has not moved in between;
// - a control whose view is made anew (a layout change, a reconnect) gets
//   it back in its new copy: the control of the same name, alone in reach,
//   that comes in while the user has not gone on from where the keyboard
//   was put meanwhile (no press of the pointer, no key on a control in
//   sight). A search being typed in stays the search, and a Space typed on
//   is not the room's play or pause.
// Rows of a list are left to the list, which hands the keyboard to the row
// in their place.
//
// Keys typed for a popup that went are no one's: when a popup holding the
// keyboard is taken away by the app (what it showed deleted on another
// device, the room gone; never the user's own Esc, Save or Cancel, which the
// dialog host tells apart), the user typing on does not know it went, and
// their Return, Space and letters act on nothing: not on the row the
// keyboard is handed to, not on the window's shortcuts (play and pause). The
// user shows they aim anew with Tab or Shift+Tab, which moves the keyboard
// where they see it and acts as always, or with a press of the pointer; a
// popup opening puts the keyboard in a new place in sight as well. No
// pause ends it: a Return typed after a pause is as likely the dialog's Save
// as anything else. Keys no dialog takes (the media keys, a modifier alone)
// act meanwhile. The keeper looks at the keys ahead of every other filter
// of the application, the window's shortcuts included, so it is made after
// them.
class KeyboardKeeper final : public QObject {
    Q_OBJECT
public:
    explicit KeyboardKeeper(QQuickWindow* window, QObject* parent = nullptr);
    ~KeyboardKeeper() override;

    KeyboardKeeper(const KeyboardKeeper&) = delete;
    KeyboardKeeper& operator=(const KeyboardKeeper&) = delete;

    // Shown (with every ancestor) and enabled: what the keyboard may be on.
    static bool inReach(const QQuickItem* item);

    // How many times the keeper has looked through the window for a place
    // that went: each look walks the whole scene.
    int placeSearches() const { return placeSearches_; }

    // The keeper of `window`, or null.
    static KeyboardKeeper* forWindow(QQuickWindow* window);
    // A popup that held the keyboard was taken away by the app: the keys
    // typed on act on nothing until the user aims anew.
    void popupTakenAway();
    // A popup opened: the keys go to a place in plain sight, as after Tab.
    void popupOpened() { holdingKeys_ = false; }
    // Keys are still held back for a popup that went.
    bool holdingKeys() const { return holdingKeys_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchFocus();
    // True when a hand-on was needed (the holder was out of reach).
    bool handOn();
    void giveBack();
    // The user's place: the named control holding the keyboard, remembered
    // until the user goes on from where it went.
    void notePlace(QQuickItem* item);
    bool placeLost() const;
    void onFrame();
    void findPlaceAgain();

    QPointer<QQuickWindow> window_;
    QPointer<QQuickItem> watched_;
    // The item that held the keyboard before: Qt gives a disabled item the
    // keyboard back when it is enabled again, unless it lets go of it.
    QPointer<QQuickItem> left_;
    QMetaObject::Connection visible_;
    QMetaObject::Connection enabled_;
    // The user's last press was a key, not the pointer: the keyboard is
    // being driven, so where it goes next is shown.
    bool byKeys_ = false;
    // A Space or Enter swallowed as its control went, until it is let go.
    int swallowed_ = 0;
    // A control disabled while it held the keyboard, and where the keyboard
    // was put meanwhile: it comes back while it is still there.
    QPointer<QQuickItem> waiting_;
    QPointer<QQuickItem> standIn_;
    QMetaObject::Connection waitingEnabled_;
    QPointer<QQuickItem> place_;
    QString placeName_;
    bool placeRing_ = false;
    // The keeper itself is moving the keyboard.
    bool handingOn_ = false;
    // Frames drawn since the place went, and the looks for it.
    int framesAway_ = 0;
    int placeSearches_ = 0;
    // A popup holding the keyboard was taken away and the user has not
    // aimed anew since.
    bool holdingKeys_ = false;
};

}  // namespace korvanta
