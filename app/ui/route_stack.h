#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <vector>

namespace korvanta {

// The dialogs and sheets open above the pages, newest last. A sheet whose
// subject went away closes itself only while it is the one on top, so it
// never closes a dialog opened above it; that check lives here.
class RouteStack : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One route stack per window, made by start-up")
    Q_PROPERTY(int depth READ depth NOTIFY changed)

public:
    using QObject::QObject;

    // A new route's id; ids are never reused.
    Q_INVOKABLE int push(const QString& name);
    // Closed any other way (Esc, the barrier, its own button).
    Q_INVOKABLE void remove(int id);
    Q_INVOKABLE bool isTop(int id) const;
    // Pops the route only while it is on top; true when it did.
    Q_INVOKABLE bool popIfTop(int id);
    Q_INVOKABLE QString topName() const;

    int depth() const { return static_cast<int>(routes_.size()); }

Q_SIGNALS:
    void changed();

private:
    struct Route {
        int id;
        QString name;
    };
    std::vector<Route> routes_;
    int nextId_ = 1;
};

}  // namespace korvanta
