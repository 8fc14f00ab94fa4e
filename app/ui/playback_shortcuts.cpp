#include "playback_shortcuts.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace korvanta {

ShortcutAction decidePlaybackShortcut(const ShortcutInput& input) {
    if (!input.keyDown) return ShortcutAction::none;
    switch (input.key) {
        case ShortcutKey::mediaPlayPause:
            return input.canToggle ? ShortcutAction::togglePlayPause : ShortcutAction::none;
        case ShortcutKey::mediaNext:
            return input.inRoom ? ShortcutAction::next : ShortcutAction::none;
        case ShortcutKey::mediaPrevious:
            return input.inRoom ? ShortcutAction::prev : ShortcutAction::none;
        case ShortcutKey::k:
            return input.ctrl || input.meta ? ShortcutAction::focusLibrarySearch : ShortcutAction::none;
        case ShortcutKey::space:
            return !input.typing && !input.spaceTaken && input.canToggle ? ShortcutAction::togglePlayPause
                                                                         : ShortcutAction::none;
        case ShortcutKey::arrowRight:
            return !input.typing && input.ctrl && input.inRoom ? ShortcutAction::next : ShortcutAction::none;
        case ShortcutKey::arrowLeft:
            return !input.typing && input.ctrl && input.inRoom ? ShortcutAction::prev : ShortcutAction::none;
        case ShortcutKey::other:
            break;
    }
    return ShortcutAction::none;
}

ShortcutKey shortcutKeyOf(int qtKey) {
    switch (qtKey) {
        case Qt::Key_MediaTogglePlayPause:
        case Qt::Key_MediaPlay:
        case Qt::Key_MediaPause:
            return ShortcutKey::mediaPlayPause;
        case Qt::Key_MediaNext:
            return ShortcutKey::mediaNext;
        case Qt::Key_MediaPrevious:
            return ShortcutKey::mediaPrevious;
        case Qt::Key_Space:
            return ShortcutKey::space;
        case Qt::Key_Right:
            return ShortcutKey::arrowRight;
        case Qt::Key_Left:
            return ShortcutKey::arrowLeft;
        case Qt::Key_K:
            return ShortcutKey::k;
        default:
            return ShortcutKey::other;
    }
}

QString tooltipWithShortcut(const QString& label, const QString& shortcut) {
    return label + QStringLiteral(" (") + shortcut + QLatin1Char(')');
}

bool isInsideEditableText(const QQuickItem* item) {
    for (; item; item = item->parentItem()) {
        // TextField and TextArea derive from these; their classes are private.
        if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) {
            if (!item->property("readOnly").toBool()) return true;
        }
    }
    return false;
}

bool controlTakesSpace(const QQuickItem* item) {
    if (!item) return false;
    const bool pressable = item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox");
    return pressable && item->property("visualFocus").toBool();
}

bool PlaybackShortcutFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    // The window hands the event on to its items through the application
    // too; only the first delivery counts.
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const ShortcutKey shortcut = shortcutKeyOf(key->key());
    if (shortcut == ShortcutKey::other) return false;

    const auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    ShortcutInput input;
    input.key = shortcut;
    input.keyDown = !key->isAutoRepeat();
    input.ctrl = key->modifiers().testFlag(Qt::ControlModifier);
    input.meta = key->modifiers().testFlag(Qt::MetaModifier);
    input.typing = quickWindow && isInsideEditableText(quickWindow->activeFocusItem());
    input.spaceTaken = quickWindow && controlTakesSpace(quickWindow->activeFocusItem());
    input.inRoom = target_.inRoom && target_.inRoom();
    input.canToggle = target_.canToggle && target_.canToggle();

    switch (decidePlaybackShortcut(input)) {
        case ShortcutAction::none:
            return false;
        case ShortcutAction::togglePlayPause:
            if (target_.togglePlayPause) target_.togglePlayPause();
            return true;
        case ShortcutAction::next:
            if (target_.next) target_.next();
            return true;
        case ShortcutAction::prev:
            if (target_.prev) target_.prev();
            return true;
        case ShortcutAction::focusLibrarySearch:
            if (target_.focusLibrarySearch) target_.focusLibrarySearch(input.inRoom);
            return true;
    }
    return false;
}

}  // namespace korvanta
