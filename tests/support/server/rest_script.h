#pragma once

// Ordering REST replies in a test: requests to one method and path held
// until released, and a reply scripted for only the n-th request to a path
// (the others go to the routes). Works ahead of the routes, on the raw
// socket, so a held request can outlive the client that sent it.

#include "router.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

namespace korvanta::testing {

class ServerCore;

class RestScript {
public:
    explicit RestScript(ServerCore& server);

    void hold(const QString& method, const QString& path);
    // Answers the held requests as the routes answer them now, and stops
    // holding; gives how many there were.
    int release(const QString& method, const QString& path);
    // Answers the held requests with this reply instead, and stops holding:
    // a late failure. Gives how many there were.
    int failHeld(const QString& method, const QString& path, int status, const QByteArray& body);
    int heldCount(const QString& method, const QString& path) const;

    // The n-th request (1 = the next) to this method and path gets this
    // reply; the requests before and after it reach the routes.
    void replyToNth(const QString& method, const QString& path, int n, int status, const QByteArray& body);

    // The next request to this method whose path matches `pathPattern` (a
    // regular expression) reaches the server, which carries it out when
    // `carriedOut` (its pushes go), and then loses its connection instead
    // of answering: the client's request left and its answer never came.
    void dropNext(const QString& method, const QString& pathPattern, bool carriedOut);
    int droppedCount() const { return dropped_; }

private:
    struct Held;
    // The held requests to this method and path, no longer held.
    QList<Held> takeHeld(const QString& method, const QString& path);
    bool handle(const HttpRequest& request, QTcpSocket* socket);
    void answer(HttpRequest request, QTcpSocket* socket);

    struct Held {
        QString key;
        HttpRequest request;
        QPointer<QTcpSocket> socket;
    };
    struct Scripted {
        int remaining = 0;  // requests still to pass before this one
        int status = 200;
        QByteArray body;
    };

    ServerCore& server_;
    QList<QString> holding_;
    QList<Held> held_;
    QHash<QString, Scripted> scripted_;
    struct Drop {
        QString method;
        QString pattern;
        bool carriedOut = true;
    };
    QList<Drop> drops_;
    int dropped_ = 0;
};

}  // namespace korvanta::testing
