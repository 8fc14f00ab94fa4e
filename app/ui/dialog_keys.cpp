#include "dialog_keys.h"

#include "dialog_host.h"

#include <QKeyEvent>
#include <QQuickWindow>

#include <algorithm>

namespace korvanta {

bool dialogEnterConfirms(const DialogEnterInput& input) {
    if (input.repeat || input.otherModifiers || input.focusInLineField || input.coveredByNewerPopup ||
        input.busy)
        return false;
    return input.hasButton && input.buttonVisible && input.buttonEnabled && !input.buttonDestructive;
}

DialogKeys::DialogKeys(QObject* parent) : QObject(parent) {}

DialogKeys::~DialogKeys() {
    if (target_) target_->removeEventFilter(this);
}

void DialogKeys::setTarget(QQuickItem* target) {
    if (target == target_) return;
    if (target_) target_->removeEventFilter(this);
    target_ = target;
    if (target_) target_->installEventFilter(this);
    Q_EMIT targetChanged();
}

void DialogKeys::setDialog(QObject* dialog) {
    if (dialog == dialog_) return;
    dialog_ = dialog;
    Q_EMIT dialogChanged();
}

void DialogKeys::setButton(QQuickItem* button) {
    if (button == button_) return;
    button_ = button;
    Q_EMIT buttonChanged();
}

void DialogKeys::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    Q_EMIT busyChanged();
}

void DialogKeys::orderForTab(QQuickItem* header, QQuickItem* content, QQuickItem* footer) {
    if (!content || !content->parentItem()) return;
    if (header && header->parentItem() == content->parentItem()) header->stackBefore(content);
    if (footer && footer->parentItem() == content->parentItem()) footer->stackAfter(content);
}

bool DialogKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != target_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    QQuickItem* focus = target_->window() ? target_->window()->activeFocusItem() : nullptr;
    DialogEnterInput input;
    input.repeat = key->isAutoRepeat();
    input.otherModifiers = (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier;
    input.focusInLineField = focus && focus->inherits("QQuickTextInput");
    if (DialogHost* host = target_->window() ? DialogHost::forWindow(target_->window()) : nullptr) {
        const std::vector<QObject*> shown = host->popups();
        const bool hostShowsIt =
            dialog_ && std::find(shown.begin(), shown.end(), dialog_.data()) != shown.end();
        input.coveredByNewerPopup = hostShowsIt && host->topPopup() != dialog_;
    }
    input.busy = busy_;
    input.hasButton = button_ != nullptr;
    if (button_) {
        input.buttonVisible = button_->isVisible();
        input.buttonEnabled = button_->isEnabled();
        input.buttonDestructive = button_->property("destructive").toBool();
    }
    // The dialog holds the keyboard: an Enter it does not use goes no
    // further, to the page under its scrim.
    if (dialogEnterConfirms(input)) QMetaObject::invokeMethod(button_, "clicked");
    return true;
}

}  // namespace korvanta
