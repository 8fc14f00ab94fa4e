#include "global_key_filter.h"

#include "platform/full_screen_controller.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

namespace korvanta {

bool GlobalKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    // The window hands the event on to its items through the application
    // too; only the first delivery counts.
    if (!qobject_cast<QWindow*>(watched)) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // An editor that gives Esc a meaning of its own (cancelling an inline
    // rename) says so with this property; full screen then stays.
    if (key->key() == Qt::Key_Escape) {
        const QObject* focus = QGuiApplication::focusObject();
        if (focus && focus->property("consumesEscape").toBool()) return false;
    }
    const KeyPhase phase = event->type() == QEvent::KeyRelease ? KeyPhase::Up
                           : key->isAutoRepeat()               ? KeyPhase::Repeat
                                                               : KeyPhase::Down;
    return handleGlobalKey(key->key(), phase, fullScreen_);
}

}  // namespace korvanta
