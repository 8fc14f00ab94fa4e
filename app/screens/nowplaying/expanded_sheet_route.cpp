#include "expanded_sheet_route.h"

#include "now_playing_view_model.h"
#include "ui/dialog_host.h"

namespace korvanta::nowplaying {

ExpandedSheetRoute::ExpandedSheetRoute(NowPlayingViewModel* player, RouteStack* routes, QObject* parent)
    : DialogRoute(routes, QString::fromLatin1(kKind), OwnedBy{parent}), player_(player) {
    connect(player_, &NowPlayingViewModel::itemGone, this, [this] { closeIfTop(); });
    // The room it played in is left: nothing of it stays on screen.
    connect(player_, &QObject::destroyed, this, &ExpandedSheetRoute::closeRequested);
}

void ExpandedSheetRoute::addKind(DialogHost& dialogs, RouteStack* routes) {
    dialogs.addKind(QString::fromLatin1(kKind),
                    {QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/NowPlaying/ExpandedPlayerPopup.qml")),
                     {},
                     DialogHost::Keep::withModel,
                     [routes](const QVariantMap& args) -> QObject* {
                         auto* player = qobject_cast<NowPlayingViewModel*>(
                             args.value(QStringLiteral("player")).value<QObject*>());
                         return player ? new ExpandedSheetRoute(player, routes) : nullptr;
                     }});
}

}  // namespace korvanta::nowplaying
