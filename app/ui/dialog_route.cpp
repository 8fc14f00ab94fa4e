#include "ui/dialog_route.h"

#include "route_stack.h"

#include <QMetaMethod>

namespace korvanta {

namespace {
// A popup's own signals, looked up by name: a route made for something
// else (a test's plain owner) connects nothing.
void follow(QObject* popup, const char* signal, DialogRoute* route, const char* slot) {
    const QMetaObject* meta = popup->metaObject();
    const int signalIndex = meta->indexOfSignal(signal);
    const int slotIndex = route->metaObject()->indexOfMethod(slot);
    if (signalIndex < 0 || slotIndex < 0) return;
    QObject::connect(popup, meta->method(signalIndex), route, route->metaObject()->method(slotIndex));
}
}  // namespace

DialogRoute::DialogRoute(RouteStack* routes, QString name, QObject* popup)
    : QObject(popup), routes_(routes), name_(std::move(name)) {
    attach(popup);
}

DialogRoute::DialogRoute(RouteStack* routes, QString name, OwnedBy owner)
    : QObject(owner.parent), routes_(routes), name_(std::move(name)) {}

DialogRoute::~DialogRoute() {
    if (routes_ && routeId_ != 0) routes_->remove(routeId_);
    finish();
}

void DialogRoute::attach(QObject* popup) {
    if (!popup || popup_) return;
    popup_ = popup;
    follow(popup, "aboutToShow()", this, "opened()");
    follow(popup, "aboutToHide()", this, "closed()");
    if (popup->metaObject()->indexOfMethod("close()") >= 0) {
        connect(this, &DialogRoute::closeRequested, popup,
                [popup] { QMetaObject::invokeMethod(popup, "close"); });
    }
}

void DialogRoute::opened() {
    if (open_) return;
    open_ = true;
    if (routes_) routeId_ = routes_->push(name_);
    Q_EMIT openChanged();
}

void DialogRoute::closed() {
    if (!open_) return;
    open_ = false;
    if (routes_ && routeId_ != 0) routes_->remove(routeId_);
    routeId_ = 0;
    Q_EMIT openChanged();
    finish();
}

bool DialogRoute::closeIfTop() {
    if (!open_) return false;
    if (routes_ && routeId_ != 0 && !routes_->popIfTop(routeId_)) return false;
    routeId_ = 0;
    Q_EMIT closeRequested();
    return true;
}

void DialogRoute::close() {
    if (!open_) return;
    Q_EMIT closeRequested();
}

void DialogRoute::answer(const QVariant& value) {
    if (finished_) return;
    answer_ = value;
    if (open_) {
        Q_EMIT closeRequested();
    } else {
        finish();
    }
}

void DialogRoute::finish() {
    if (finished_) return;
    finished_ = true;
    Q_EMIT finished(answer_);
}

}  // namespace korvanta
