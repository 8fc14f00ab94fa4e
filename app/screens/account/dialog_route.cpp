#include "dialog_route.h"

#include "ui/route_stack.h"

#include <QMetaMethod>

namespace korvanta::account {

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
    if (!popup) return;
    follow(popup, "aboutToShow()", this, "opened()");
    follow(popup, "aboutToHide()", this, "closed()");
    if (popup->metaObject()->indexOfMethod("close()") >= 0) {
        connect(this, &DialogRoute::closeRequested, popup,
                [popup] { QMetaObject::invokeMethod(popup, "close"); });
    }
}

DialogRoute::~DialogRoute() {
    if (routes_ && routeId_ != 0) routes_->remove(routeId_);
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

}  // namespace korvanta::account
