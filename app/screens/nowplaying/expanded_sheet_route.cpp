#include "expanded_sheet_route.h"

#include "now_playing_view_model.h"
#include "ui/route_stack.h"

namespace korvanta::nowplaying {

ExpandedSheetRoute::ExpandedSheetRoute(NowPlayingViewModel& player, RouteStack& routes, QObject* parent)
    : QObject(parent), routes_(routes) {
    connect(&player, &NowPlayingViewModel::itemGone, this, &ExpandedSheetRoute::onItemGone);
}

void ExpandedSheetRoute::show() {
    if (routeId_ != 0) return;
    routeId_ = routes_.push(QStringLiteral("expanded-player"));
    Q_EMIT openChanged();
}

void ExpandedSheetRoute::closed() {
    if (routeId_ == 0) return;
    routes_.remove(routeId_);
    routeId_ = 0;
    Q_EMIT openChanged();
}

void ExpandedSheetRoute::onItemGone() {
    if (routeId_ == 0 || !routes_.popIfTop(routeId_)) return;
    routeId_ = 0;
    Q_EMIT openChanged();
    Q_EMIT closeRequested();
}

}  // namespace korvanta::nowplaying
