#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QQuickItem;

namespace korvanta {

// The keys the playback shortcuts look at, whatever layout produced them.
enum class ShortcutKey { other, mediaPlayPause, mediaNext, mediaPrevious, space, arrowRight, arrowLeft, k };

enum class ShortcutAction { none, togglePlayPause, next, prev, focusLibrarySearch };

struct ShortcutInput {
    ShortcutKey key = ShortcutKey::other;
    // A first press; repeats and releases never act.
    bool keyDown = true;
    bool ctrl = false;
    bool meta = false;
    // The focused item is (or lies inside) an editable text.
    bool typing = false;
    bool inRoom = false;
    // The player has an item whose transport can be controlled.
    bool canToggle = false;
    // A control that Space presses (a button, a switch, a box) was reached
    // with the keyboard and has the focus: Space is that control's.
    bool spaceTaken = false;
};

// Which action a key asks for; `none` means the key is not handled and goes
// on to the focused control. Media keys act while typing, the rest give way.
ShortcutAction decidePlaybackShortcut(const ShortcutInput& input);

// Qt's key code to a shortcut key. Linux delivers the XF86 media keys and
// Windows its WM_APPCOMMAND media commands as these same Qt keys.
ShortcutKey shortcutKeyOf(int qtKey);

// A label followed by its key in parentheses: "Next (Ctrl+→)".
QString tooltipWithShortcut(const QString& label, const QString& shortcut);

// True when the item, or one of its ancestors, is a text field that can be
// edited (a read-only text does not count).
bool isInsideEditableText(const QQuickItem* item);

// True when the item is a control that Space presses and it shows the
// keyboard's focus (reached by Tab, not by a click, which leaves Space to
// the playback keys).
bool controlTakesSpace(const QQuickItem* item);

// What the shortcuts act on; start-up wires it to the player, the room and
// the library search.
struct PlaybackShortcutTarget {
    std::function<bool()> inRoom;
    std::function<bool()> canToggle;
    std::function<void()> togglePlayPause;
    std::function<void()> next;
    std::function<void()> prev;
    // Shows the library in a room (tab and pane), then asks it to focus its
    // search field.
    std::function<void(bool inRoom)> focusLibrarySearch;
};

// The application-wide playback keys. Installed on the application after
// GlobalKeyFilter, so Qt asks it first; the two handle different keys, so
// the order only matters for speed. It looks at the delivery to the window
// only, and a key it consumes reaches no view.
class PlaybackShortcutFilter final : public QObject {
    Q_OBJECT
public:
    explicit PlaybackShortcutFilter(PlaybackShortcutTarget target, QObject* parent = nullptr)
        : QObject(parent), target_(std::move(target)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PlaybackShortcutTarget target_;
};

}  // namespace korvanta
