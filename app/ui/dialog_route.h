#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace korvanta {

class RouteStack;

// One dialog's, sheet's or menu's place on the window's route stack, and
// the way its answer comes back. It belongs to its popup: made with the
// popup as parent (or attached to it by the dialog host), it follows the
// popup's showing and hiding by itself, and closes the popup when it asks
// for a close. Without a route stack (a view tested on its own) the popup
// counts as the top one.
class DialogRoute : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its popup by the dialog host or a view-model factory")
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
public:
    DialogRoute(RouteStack* routes, QString name, QObject* popup);
    // A route owned by something else (a controller whose menu opens and
    // closes many times): its popup, if any, is attached later.
    struct OwnedBy {
        QObject* parent;
    };
    DialogRoute(RouteStack* routes, QString name, OwnedBy owner);
    ~DialogRoute() override;

    // Follows `popup` from now on; a route follows one popup only.
    void attach(QObject* popup);
    QObject* popup() const { return popup_; }
    QString name() const { return name_; }

    bool isOpen() const { return open_; }
    // The popup is on its way in (pushed) or out (removed, wherever it lies).
    Q_INVOKABLE void opened();
    Q_INVOKABLE void closed();
    // Closes the popup only while it is the top route, so a dialog opened
    // above it stays, and so does this one. True when it closed.
    Q_INVOKABLE bool closeIfTop();
    // Closes the popup wherever it lies: its own button, its own timer.
    Q_INVOKABLE void close();
    // The popup's answer (the picked entry, the entered text); the popup
    // closes with it. Any other close answers nothing (an invalid value).
    Q_INVOKABLE void answer(const QVariant& value);
    // The popup gave an answer: it closes by the user's choice.
    bool hasAnswer() const { return answer_.isValid(); }

Q_SIGNALS:
    void openChanged();
    // The popup closes itself.
    void closeRequested();
    // Once, when the popup has closed or its route went unanswered: what it
    // answered, or an invalid value.
    void finished(const QVariant& answer);

private:
    void finish();

    QPointer<RouteStack> routes_;
    QPointer<QObject> popup_;
    QString name_;
    QVariant answer_;
    int routeId_ = 0;
    bool open_ = false;
    bool finished_ = false;
};

}  // namespace korvanta
