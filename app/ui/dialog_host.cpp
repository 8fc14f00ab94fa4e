#include "dialog_host.h"

#include "keyboard_keeper.h"
#include "press_aim.h"
#include "route_stack.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QFuture>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPromise>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTouchEvent>

#include <algorithm>
#include <memory>
#include <optional>

namespace korvanta {

namespace {

bool hasProperty(const QObject* object, const char* name) {
    return object->metaObject()->indexOfProperty(name) >= 0;
}

// A model that can close its own popup says so with this signal.
void closeOnRequest(QObject* model, QObject* popup) {
    const QMetaObject* meta = model->metaObject();
    const int signal = meta->indexOfSignal("closeRequested()");
    const int slot = popup->metaObject()->indexOfMethod("close()");
    if (signal < 0 || slot < 0) return;
    QObject::connect(model, meta->method(signal), popup, popup->metaObject()->method(slot));
}

// The popup's own item (its content's parent) is `item` or holds it.
bool holds(const QObject* popup, const QQuickItem* item) {
    if (!popup || !item) return false;
    const auto* content = popup->property("contentItem").value<QQuickItem*>();
    const QQuickItem* surface = content ? content->parentItem() : nullptr;
    return surface && (surface == item || surface->isAncestorOf(item));
}

}  // namespace

// The second press of a double click whose first opened a popup (a sheet's
// button) would land on the new popup's scrim and close it at once: the
// popup takes no part of that click. Told by the event times and places, as
// Qt tells a double click.
class DoubleClickGuard final : public QObject {
public:
    DoubleClickGuard(DialogHost* host, QQuickWindow* window) : QObject(host), host_(host), window_(window) {}
    void popupOpened() { openedSincePress_ = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                const QStyleHints* hints = QGuiApplication::styleHints();
                const bool doubled =
                    pressed_ && mouse->button() == button_ &&
                    mouse->timestamp() - timestamp_ <=
                        static_cast<quint64>(hints->mouseDoubleClickInterval()) &&
                    (mouse->position() - position_).manhattanLength() <= hints->mouseDoubleClickDistance();
                const bool opened = openedSincePress_;
                pressed_ = true;
                button_ = mouse->button();
                timestamp_ = mouse->timestamp();
                position_ = mouse->position();
                openedSincePress_ = false;
                swallowing_ = doubled && opened && host_->topPopup();
                return swallowing_;
            }
            case QEvent::MouseButtonDblClick:
                return swallowing_;
            case QEvent::MouseButtonRelease: {
                const bool swallowed = swallowing_;
                swallowing_ = false;
                return swallowed;
            }
            default:
                return false;
        }
    }

private:
    DialogHost* host_;
    QPointer<QQuickWindow> window_;
    bool pressed_ = false;
    Qt::MouseButton button_ = Qt::NoButton;
    quint64 timestamp_ = 0;
    QPointF position_;
    bool openedSincePress_ = false;
    bool swallowing_ = false;
};

namespace {
// Where a host keeps its window's click guard.
constexpr const char* kClickGuardProperty = "korvantaClickGuard";
DoubleClickGuard* clickGuardOf(const DialogHost* host) {
    return static_cast<DoubleClickGuard*>(host->property(kClickGuardProperty).value<QObject*>());
}
}  // namespace

// The asking item's window, or the window of the popup that asks.
QQuickWindow* DialogHost::windowOf(QObject* asker) const {
    if (auto* item = qobject_cast<QQuickItem*>(asker)) return item->window();
    if (asker && hasProperty(asker, "parent")) {
        if (auto* item = qobject_cast<QQuickItem*>(asker->property("parent").value<QObject*>()))
            return item->window();
    }
    return lastWindow_;
}

namespace {
// Where a window names its host.
constexpr const char* kHostProperty = "korvantaDialogHost";
}  // namespace

DialogHost::DialogHost(RouteStack* routes, QObject* parent) : QObject(parent), routes_(routes) {
    // The kit's own sheets. The source picker's model is its asker's flow,
    // which waits for the pick whatever becomes of the view that asked.
    addKind(
        QStringLiteral("library-source-picker"),
        {QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Ui/LibrarySourcePicker.qml")), {}, Keep::withModel, {}});
    // A row's menu holds no edit: it goes with its row.
    addKind(QStringLiteral("reorder-row-menu"),
            {QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Ui/ReorderRowMenu.qml")), {}, Keep::withAsker, {}});
    // A name of the user's own being typed (NamePrompt): its model lives
    // with the session, and so does the prompt, whatever room or page asked.
    addKind(QStringLiteral("name-prompt"),
            {QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Ui/NamePromptDialog.qml")), {}, Keep::withModel, {}});
}

DialogHost* WindowDialogs::of(QQuickItem* item) const {
    DialogHost* host = item ? DialogHost::forWindow(item->window()) : nullptr;
    // Handed to a script, a parentless host would become the script's to
    // collect: it stays the window's.
    if (host) QQmlEngine::setObjectOwnership(host, QQmlEngine::CppOwnership);
    return host;
}

bool WindowDialogs::giveKeyboardAsItOpens(QQuickItem* field) const {
    if (!field || !KeyboardKeeper::inReach(field)) return false;
    const DialogHost* host = DialogHost::forWindow(field->window());
    if (host && host->touchInput()) return false;
    field->forceActiveFocus(Qt::PopupFocusReason);
    return true;
}

DialogHost* DialogHost::forWindow(QQuickWindow* window) {
    return window ? qobject_cast<DialogHost*>(window->property(kHostProperty).value<QObject*>()) : nullptr;
}

DialogHost::~DialogHost() {
    if (window_ && forWindow(window_) == this) window_->setProperty(kHostProperty, QVariant());
    // Before their window: a popup left to its window would outlive the
    // host's routes and catalogues.
    auto open = std::move(open_);
    for (Open& entry : open) delete entry.popup.data();
    for (const QPointer<QObject>& catalogue : std::as_const(catalogues_)) delete catalogue.data();
}

void DialogHost::setWindow(QQuickWindow* window) {
    if (window_) {
        disconnect(window_, &QQuickWindow::activeFocusItemChanged, this, &DialogHost::keyboardMoved);
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
        if (forWindow(window_) == this) window_->setProperty(kHostProperty, QVariant());
    }
    window_ = window;
    delete clickGuardOf(this);
    setProperty(kClickGuardProperty, QVariant());
    delete pressAim_.data();
    if (window_) {
        setProperty(kClickGuardProperty, QVariant::fromValue<QObject*>(new DoubleClickGuard(this, window_)));
        if (pressClock_) pressAim_ = new PressAim(window_, *pressClock_, this);
        filterFirst();
        window_->setProperty(kHostProperty, QVariant::fromValue<QObject*>(this));
        connect(window_, &QQuickWindow::activeFocusItemChanged, this, &DialogHost::keyboardMoved);
    }
}

DialogHost::Open* DialogHost::openHolding(const QQuickItem* item) {
    for (auto entry = open_.rbegin(); entry != open_.rend(); ++entry)
        if (holds(entry->popup, item)) return &*entry;
    return nullptr;
}

void DialogHost::keyboardMoved() {
    // A popup taking the keyboard (as it opens, or by Tab) is where the
    // user types next. Where the keyboard goes without a key or a press
    // (handed on as the popup's content went, or to the window's content
    // as it closes) is not the user's doing and changes nothing.
    if (!window_) return;
    if (const Open* entry = openHolding(window_->activeFocusItem())) keyboardPopup_ = entry->popup;
}

void DialogHost::noteInput(QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchEnd:
            break;
        default:
            return;
    }
    // Until the event loop comes round again: what the event sets going at
    // once (a button's close) is the user's.
    userActing_ = true;
    const int turn = ++inputTurn_;
    QMetaObject::invokeMethod(
        this,
        [this, turn] {
            if (turn == inputTurn_) userActing_ = false;
        },
        Qt::QueuedConnection);
    const auto isButton = [](const QQuickItem* item) {
        for (; item; item = item->parentItem())
            if (item->inherits("QQuickAbstractButton")) return true;
        return false;
    };
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat() || (key->text().isEmpty() && key->key() >= Qt::Key_Shift &&
                                        key->key() <= Qt::Key_ScrollLock))
            return;
        QQuickItem* focused = window_->activeFocusItem();
        Open* entry = openHolding(focused);
        keyboardPopup_ = entry ? entry->popup : nullptr;
        if (!entry) return;
        entry->answered = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                          (key->key() == Qt::Key_Space && isButton(focused));
        return;
    }
    QPointF at;
    if (event->type() == QEvent::MouseButtonPress) {
        at = static_cast<QMouseEvent*>(event)->scenePosition();
    } else if (event->type() == QEvent::TouchBegin) {
        const auto* touch = static_cast<QTouchEvent*>(event);
        if (touch->points().isEmpty()) return;
        at = touch->points().constFirst().scenePosition();
    } else {
        return;
    }
    for (auto entry = open_.rbegin(); entry != open_.rend(); ++entry) {
        if (!entry->popup || entry->closing || !entry->popup->property("visible").toBool()) continue;
        const auto* content = entry->popup->property("contentItem").value<QQuickItem*>();
        QQuickItem* surface = content ? content->parentItem() : nullptr;
        if (!surface || !surface->contains(surface->mapFromScene(at))) continue;
        keyboardPopup_ = entry->popup;
        QQuickItem* under = surface;
        while (QQuickItem* child = under->childAt(under->mapFromScene(at).x(), under->mapFromScene(at).y()))
            under = child;
        entry->answered = isButton(under);
        return;
    }
    keyboardPopup_ = nullptr;
}

void DialogHost::aimPresses(Clock& clock) {
    pressClock_ = &clock;
    setWindow(window_);
}

void DialogHost::filterFirst() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!window_ || !app) return;
    // On the application, not the window: Qt's overlay filters the window
    // while any popup shows (a tooltip, a control's own list), and as the
    // newest filter there it would see a press first and hand it on past
    // these; the application's filters come before any object's. Each
    // looks only at its own window's events.
    // The guard sees a press before the host (the newest filter does): the
    // second press of a double click that opened a popup is no press
    // outside it. Before both, a press on what the user could not aim at
    // is no press at all: it closes no popup either.
    app->installEventFilter(this);
    if (DoubleClickGuard* guard = clickGuardOf(this)) app->installEventFilter(guard);
    if (pressAim_) app->installEventFilter(pressAim_);
}

bool DialogHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    noteInput(event);
    const auto setTouch = [this](bool touch) {
        if (touch == touchInput_) return;
        touchInput_ = touch;
        Q_EMIT touchInputChanged();
    };
    switch (event->type()) {
        case QEvent::TouchBegin: {
            setTouch(true);
            const auto* touch = static_cast<QTouchEvent*>(event);
            swallowingTouch_ = !touch->points().isEmpty() &&
                               closeOnPressOutside(touch->points().constFirst().scenePosition());
            return swallowingTouch_;
        }
        case QEvent::TouchUpdate:
            return swallowingTouch_;
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: {
            const bool swallowed = swallowingTouch_;
            swallowingTouch_ = false;
            return swallowed;
        }
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const auto* device = mouse->pointingDevice();
            setTouch(device && device->type() == QInputDevice::DeviceType::TouchScreen);
            swallowingPress_ = closeOnPressOutside(mouse->scenePosition());
            return swallowingPress_;
        }
        case QEvent::MouseMove:
        case QEvent::MouseButtonDblClick:
            return swallowingPress_;
        case QEvent::MouseButtonRelease: {
            const bool swallowed = swallowingPress_;
            swallowingPress_ = false;
            return swallowed;
        }
        case QEvent::ShortcutOverride: {
            // Esc is the host's while a popup of its own shows: no shortcut
            // (a popup's own, a page's way back) takes it first, so it
            // reaches the key press below.
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Escape || !topPopup()) return false;
            key->accept();
            return true;
        }
        case QEvent::KeyPress:
            setTouch(false);
            break;
        default:
            return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->isAutoRepeat()) return false;
    return closeTop();
}

bool DialogHost::closeOnPressOutside(QPointF scenePoint) {
    const auto top = std::find_if(open_.rbegin(), open_.rend(), [](const Open& entry) {
        return entry.popup && !entry.closing && entry.popup->property("visible").toBool();
    });
    if (top == open_.rend()) return false;
    QObject* popup = top->popup;
    const auto* content = popup->property("contentItem").value<QQuickItem*>();
    QQuickItem* surface = content ? content->parentItem() : nullptr;
    if (!surface) return false;
    if (surface->contains(surface->mapFromScene(scenePoint))) return false;
    // A popup of a control inside it (a combo box's list, a tooltip) is the
    // popup's own: a press there is not outside it.
    if (QQuickItem* overlay = surface->parentItem()) {
        for (QQuickItem* other : overlay->childItems()) {
            if (other == surface || !other->isVisible() || !other->inherits("QQuickPopupItem")) continue;
            const bool hosts = std::any_of(open_.begin(), open_.end(),
                                           [other](const Open& entry) { return holds(entry.popup, other); });
            if (!hosts && other->contains(other->mapFromScene(scenePoint))) return false;
        }
    }
    // What the popup says of a press outside it: Qt's own values.
    constexpr int kCloseOnPressOutside = 0x1;
    constexpr int kCloseOnPressOutsideParent = 0x2;
    const int policy = popup->property("closePolicy").toInt();
    const auto* parent = qobject_cast<QQuickItem*>(popup->property("parent").value<QObject*>());
    const bool closes =
        (policy & kCloseOnPressOutside) || ((policy & kCloseOnPressOutsideParent) && parent &&
                                            !parent->contains(parent->mapFromScene(scenePoint)));
    if (!closes) return false;
    QMetaObject::invokeMethod(popup, "close");
    return true;
}

void DialogHost::addKind(const QString& kind, Kind kindInfo) {
    kinds_.insert(kind, std::move(kindInfo));
}

// The components and catalogues go with the window, before its engine.
QQmlComponent* DialogHost::componentFor(const QString& kind, const Kind& kindInfo, QQmlEngine* engine,
                                        QQuickWindow* window) {
    const QString key = kindInfo.view.toString();
    if (kindInfo.component.isEmpty()) {
        QPointer<QQmlComponent>& file = files_[key];
        if (!file || file->engine() != engine)
            file = new QQmlComponent(engine, kindInfo.view, window->contentItem());
        return file;
    }
    QPointer<QObject>& catalogue = catalogues_[key];
    if (!catalogue || qmlEngine(catalogue) != engine) {
        delete catalogue.data();
        catalogue = nullptr;
        QQmlComponent loader(engine, kindInfo.view);
        if (!loader.isReady()) {
            qWarning().noquote() << "[dialogs]" << kind << "did not load:" << loader.errorString();
            return nullptr;
        }
        catalogue = loader.create(engine->rootContext());
        if (!catalogue) return nullptr;
        QQmlEngine::setObjectOwnership(catalogue, QQmlEngine::CppOwnership);
        catalogue->setParent(window->contentItem());
    }
    return qvariant_cast<QQmlComponent*>(catalogue->property(kindInfo.component.toUtf8().constData()));
}

QQmlComponent* DialogHost::loaded(const QString& kind, const Kind& kindInfo, QObject* asker,
                                  QQuickWindow*& window) {
    window = window_ ? window_.data() : windowOf(asker);
    QQmlEngine* engine = window ? qmlEngine(window) : nullptr;
    if (!engine && asker) engine = qmlEngine(asker);
    if (!window || !engine) {
        qWarning().noquote() << "[dialogs]" << kind << "has no window to open over";
        return nullptr;
    }
    lastWindow_ = window;
    QQmlComponent* component = componentFor(kind, kindInfo, engine, window);
    // Qt 6.4 crashes creating a component that did not compile.
    if (!component || !component->isReady()) {
        qWarning().noquote() << "[dialogs]" << kind
                             << "did not load:" << (component ? component->errorString() : QString());
        return nullptr;
    }
    return component;
}

DialogRoute* DialogHost::open(const QString& kind, QObject* asker, const QVariantMap& args) {
    return openWith(kind, nullptr, asker, args);
}

DialogRoute* DialogHost::openWith(const QString& kind, QObject* model, QObject* asker,
                                  const QVariantMap& args) {
    const auto found = kinds_.constFind(kind);
    if (found == kinds_.constEnd()) {
        qWarning().noquote() << "[dialogs] no dialog of kind" << kind;
        return nullptr;
    }
    const Kind& kindInfo = *found;
    QQuickWindow* window = nullptr;
    QQmlComponent* component = loaded(kind, kindInfo, asker, window);
    if (!component) return nullptr;
    QQmlEngine* engine = component->engine();
    // The model first: a kind that cannot make one (its subject is gone)
    // opens nothing.
    QObject* shown = model;
    if (kindInfo.makeModel) {
        shown = kindInfo.makeModel(args);
        if (!shown) return nullptr;
    }
    // Before the popup can take it.
    QQuickItem* focused = window->activeFocusItem();
    const int reason = focused ? focused->property("focusReason").toInt() : 0;
    bool byKeys = focused && (focused->property("visualFocus").toBool() || reason == Qt::TabFocusReason ||
                              reason == Qt::BacktabFocusReason);
    // Asked from inside another popup: a menu's entry or a sheet's question
    // goes with that popup, so the keyboard goes back where that one found
    // it; a dialog that stays (a member's menu over the members) has it back
    // on the control that asked.
    QQuickItem* before = nullptr;
    for (const Open& entry : open_) {
        if (focused && holds(entry.popup, focused)) {
            before = entry.keyboardWas;
            byKeys = byKeys || entry.byKeys;
            break;
        }
    }
    QQmlContext* context =
        component->creationContext() ? component->creationContext() : engine->rootContext();
    QObject* popup = component->beginCreate(context);
    if (!popup) {
        qWarning().noquote() << "[dialogs]" << kind << "did not load:" << component->errorString();
        if (shown != model) delete shown;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(popup, QQmlEngine::CppOwnership);
    const bool ownsModel = shown && shown != model;
    if (ownsModel) {
        shown->setParent(popup);
        QQmlEngine::setObjectOwnership(shown, QQmlEngine::CppOwnership);
    }
    auto* route = qobject_cast<DialogRoute*>(shown);
    if (route && route->popup() && route->popup() != popup) route = nullptr;
    if (route) {
        route->attach(popup);
    } else {
        route = new DialogRoute(routes_, kind, popup);
    }

    QVariantMap initial;
    for (auto arg = args.constBegin(); arg != args.constEnd(); ++arg) {
        if (hasProperty(popup, arg.key().toUtf8().constData())) {
            initial.insert(arg.key(), arg.value());
        } else if (!kindInfo.makeModel) {
            // The model's maker reads what the popup does not declare.
            qWarning().noquote() << "[dialogs]" << kind << "takes no" << arg.key();
        }
    }
    if (shown && hasProperty(popup, "model"))
        initial.insert(QStringLiteral("model"), QVariant::fromValue(shown));
    if (hasProperty(popup, "route")) initial.insert(QStringLiteral("route"), QVariant::fromValue(route));
    if (hasProperty(popup, "dialogs")) initial.insert(QStringLiteral("dialogs"), QVariant::fromValue(this));
    initial.insert(QStringLiteral("parent"), QVariant::fromValue(window->contentItem()));
    component->setInitialProperties(popup, initial);
    popup->setParent(window->contentItem());
    component->completeCreate();

    open_.push_back({popup, route, focused, byKeys, false, before});
    if (KeyboardKeeper* keeper = KeyboardKeeper::forWindow(window)) keeper->popupOpened();
    if (DoubleClickGuard* guard = clickGuardOf(this)) guard->popupOpened();
    if (popup->metaObject()->indexOfSignal("closed()") >= 0) {
        const QMetaMethod closed =
            popup->metaObject()->method(popup->metaObject()->indexOfSignal("closed()"));
        const QMetaMethod forget = metaObject()->method(metaObject()->indexOfMethod("forgetSender()"));
        connect(popup, closed, this, forget);
    }
    if (shown && shown != route) closeOnRequest(shown, popup);
    if (shown && !ownsModel) connect(shown, &QObject::destroyed, popup, [this, popup] { dismiss(popup); });
    if (kindInfo.keep == Keep::withAsker && asker)
        connect(asker, &QObject::destroyed, popup, [this, popup] { dismiss(popup); });
    Q_EMIT openCountChanged();
    QMetaObject::invokeMethod(popup, "open");
    for (const auto& [change, slot] :
         {std::pair{"aboutToHide()", "popupHiding()"}, std::pair{"aboutToShow()", "popupShowing()"}}) {
        const int signal = popup->metaObject()->indexOfSignal(change);
        if (signal >= 0)
            connect(popup, popup->metaObject()->method(signal), this,
                    metaObject()->method(metaObject()->indexOfSlot(slot)));
    }
    // A popup on its way out is modeless (the kit's popups make themselves
    // so as they start to hide): the one under it is modal again by then.
    for (const char* change : {"modalChanged()", "visibleChanged()"}) {
        const int signal = popup->metaObject()->indexOfSignal(change);
        if (signal >= 0)
            connect(popup, popup->metaObject()->method(signal), this,
                    metaObject()->method(metaObject()->indexOfSlot("restack()")));
    }
    restack();
    return route;
}

QQmlComponent* DialogHost::page(const QString& kind, QObject* asker) {
    const auto found = kinds_.constFind(kind);
    if (found == kinds_.constEnd() || found->component.isEmpty()) {
        qWarning().noquote() << "[dialogs] no page of kind" << kind;
        return nullptr;
    }
    QQuickWindow* window = nullptr;
    QQmlComponent* component = loaded(kind, *found, asker, window);
    if (!component) return nullptr;
    // The catalogue's, not the script's that asked for it.
    QQmlEngine::setObjectOwnership(component, QQmlEngine::CppOwnership);
    return component;
}

QCoro::Task<QVariant> DialogHost::ask(QString kind, QObject* model, QObject* asker, QVariantMap args) {
    DialogRoute* route = openWith(kind, model, asker, args);
    if (!route) co_return QVariant();
    // The route answers once at the latest as it goes, so the wait ends even
    // when the popup is taken away.
    auto promise = std::make_shared<QPromise<QVariant>>();
    QFuture<QVariant> answer = promise->future();
    promise->start();
    connect(route, &DialogRoute::finished, route, [promise](const QVariant& value) {
        promise->addResult(value);
        promise->finish();
    });
    co_await answer;
    co_return answer.resultCount() > 0 ? answer.result() : QVariant();
}

bool DialogHost::closeTop() {
    for (auto entry = open_.rbegin(); entry != open_.rend(); ++entry) {
        if (!entry->popup || !entry->popup->property("visible").toBool()) continue;
        QMetaObject::invokeMethod(entry->popup.data(), "close");
        return true;
    }
    return false;
}

QObject* DialogHost::topPopup() const {
    for (auto entry = open_.rbegin(); entry != open_.rend(); ++entry)
        if (entry->popup && entry->popup->property("visible").toBool()) return entry->popup.data();
    return nullptr;
}

std::vector<QObject*> DialogHost::popups() const {
    std::vector<QObject*> all;
    for (const Open& entry : open_)
        if (entry.popup) all.push_back(entry.popup.data());
    return all;
}

void DialogHost::restack() {
    if (restacking_) return;
    restacking_ = true;
    bool coveredBelow = false;
    for (auto entry = open_.rbegin(); entry != open_.rend(); ++entry) {
        QObject* popup = entry->popup;
        if (!popup) continue;
        if (coveredBelow && !entry->covered && popup->property("modal").toBool()) {
            entry->covered = true;
            popup->setProperty("dim", popup->property("dim"));
            popup->setProperty("modal", false);
        } else if (!coveredBelow && entry->covered) {
            entry->covered = false;
            popup->setProperty("modal", true);
        }
        // What lies under a shown modal popup is covered.
        if (popup->property("visible").toBool() && popup->property("modal").toBool()) coveredBelow = true;
    }
    restacking_ = false;
}

void DialogHost::popupHiding() {
    for (Open& entry : open_) {
        if (entry.popup != sender()) continue;
        // Taken away by the app while the user may be typing into it.
        const bool usersChoice = userActing_ || entry.answered || (entry.route && entry.route->hasAnswer());
        if (!entry.closing && !usersChoice && keyboardPopup_ == entry.popup) {
            KeyboardKeeper* keeper = KeyboardKeeper::forWindow(window_ ? window_.data() : lastWindow_.data());
            if (keeper) keeper->popupTakenAway();
        }
        entry.closing = true;
    }
}

void DialogHost::popupShowing() {
    for (Open& entry : open_) {
        if (entry.popup != sender()) continue;
        entry.closing = false;
        entry.answered = false;
    }
}

void DialogHost::forgetSender() {
    forget(sender());
}

void DialogHost::dismiss(QObject* popup) {
    // What it showed is going: no way out through a transition that would
    // still read it.
    QQmlProperty::write(popup, QStringLiteral("exit"), QVariant::fromValue<QObject*>(nullptr));
    QMetaObject::invokeMethod(popup, "close");
    // Gone once closed; a popup that could not close at once goes when it has.
    if (!popup->property("visible").toBool()) forget(popup);
}

void DialogHost::forget(QObject* popup) {
    if (!popup) return;
    const auto before = open_.size();
    std::optional<Open> closed;
    for (const Open& entry : open_)
        if (entry.popup == popup) closed = entry;
    std::erase_if(open_, [popup](const Open& entry) { return !entry.popup || entry.popup == popup; });
    popup->deleteLater();
    restack();
    if (closed) handKeyboardBack(*closed);
    if (open_.size() != before) Q_EMIT openCountChanged();
}

void DialogHost::handKeyboardBack(const Open& closed) {
    // A closing popup leaves the keyboard to the window's content, so the
    // next Tab would start over at the top of the app. Only a keyboard left
    // there (or nowhere) goes back; one the user has put elsewhere stays.
    // Looked at once the popup has finished letting go of it.
    QMetaObject::invokeMethod(
        this,
        [asked = closed.keyboardWas, before = closed.keyboardBefore, byKeys = closed.byKeys] {
            const auto there = [](const QQuickItem* item) {
                return item && item->window() && item->isVisible() && item->isEnabled();
            };
            QQuickItem* was = there(asked) ? asked.data() : before.data();
            if (!there(was)) return;
            QQuickWindow* window = was->window();
            QQuickItem* now = window->activeFocusItem();
            // The window's own items hold it: the content, or what holds the control.
            const bool left = !now || now->isAncestorOf(was) || !now->parentItem() ||
                              (now->parentItem() == window->contentItem() && !now->activeFocusOnTab());
            // Given back by the popup itself, a control hides its ring.
            if (now == was && byKeys && !was->property("visualFocus").toBool())
                was->setProperty("focusReason", QVariant::fromValue(Qt::TabFocusReason));
            if (now == was || !left) return;
            was->forceActiveFocus(byKeys ? Qt::TabFocusReason : Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

}  // namespace korvanta
