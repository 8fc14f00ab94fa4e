#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

namespace korvanta {

class RouteStack;

namespace nowplaying {

class NowPlayingViewModel;

// The expanded player's place in the route stack. When the player loses
// its item the sheet closes itself, but only while it is the top route: a
// dialog opened over it keeps it open.
class ExpandedSheetRoute : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with the sheet")
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
public:
    ExpandedSheetRoute(NowPlayingViewModel& player, RouteStack& routes, QObject* parent = nullptr);
    bool isOpen() const { return routeId_ != 0; }
    Q_INVOKABLE void show();
    // Closed by the user (chevron, drag, tap outside, back).
    Q_INVOKABLE void closed();

Q_SIGNALS:
    void openChanged();
    void closeRequested();

private:
    void onItemGone();
    RouteStack& routes_;
    int routeId_ = 0;
};

}  // namespace nowplaying
}  // namespace korvanta
