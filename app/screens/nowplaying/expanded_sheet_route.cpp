#include "expanded_sheet_route.h"

#include "now_playing_view_model.h"
#include "ui/dialog_host.h"

namespace korvanta::nowplaying {

ExpandedSheetRoute::ExpandedSheetRoute(NowPlayingViewModel* player, RouteStack* routes, QObject* parent)
    : DialogRoute(routes, QString::fromLatin1(kKind), OwnedBy{parent}), player_(player) {
    player_->setParent(this);
    connect(player_, &NowPlayingViewModel::itemGone, this, [this] { closeIfTop(); });
}

void ExpandedSheetRoute::addKind(DialogHost& dialogs, RouteStack* routes,
                                 std::function<NowPlayingViewModel*()> makePlayer) {
    dialogs.addKind(QString::fromLatin1(kKind),
                    {QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/NowPlaying/ExpandedPlayerPopup.qml")),
                     {},
                     DialogHost::Keep::withModel,
                     [routes, makePlayer = std::move(makePlayer)](const QVariantMap&) -> QObject* {
                         NowPlayingViewModel* player = makePlayer();
                         return player ? new ExpandedSheetRoute(player, routes) : nullptr;
                     }});
}

}  // namespace korvanta::nowplaying
