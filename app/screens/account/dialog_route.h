#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

namespace korvanta {

class RouteStack;

namespace account {

// One dialog's, sheet's or menu's place on the window's route stack. It
// belongs to its popup: made with the popup as parent, it follows the
// popup's showing and hiding by itself, and closes the popup when it asks
// for a close. Without a route stack (a view tested on its own) the popup
// counts as the top one.
class DialogRoute : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its popup by the view-model factory")
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
public:
    DialogRoute(RouteStack* routes, QString name, QObject* popup);
    ~DialogRoute() override;

    bool isOpen() const { return open_; }
    // The popup is on its way in (pushed) or out (removed, wherever it lies).
    Q_INVOKABLE void opened();
    Q_INVOKABLE void closed();
    // Closes the popup only while it is the top route, so a dialog opened
    // above it stays, and so does this one. True when it closed.
    Q_INVOKABLE bool closeIfTop();
    // Closes the popup wherever it lies: its own button, its own timer.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void openChanged();
    // The popup closes itself.
    void closeRequested();

private:
    QPointer<RouteStack> routes_;
    QString name_;
    int routeId_ = 0;
    bool open_ = false;
};

}  // namespace account
}  // namespace korvanta
