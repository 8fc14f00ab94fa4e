#pragma once

#include "test_server.h"

#include <QWebSocket>

namespace korvanta::testing {

struct TestServer::Connection {
    int index = -1;
    std::unique_ptr<QWebSocket> socket;
    bool open = true;
    bool welcomed = false;
    QString connId;
    QString userId;
    QString deviceId;
    QString deviceKind;
    qint64 joinedAt = 0;  // when it joined its current room
};

struct TestServer::Room {
    QString id;
    QString name;
    QString hostUserId;
    QString masterDeviceId;
    QString masterConnId;
    qint64 createdAt = 0;
    QList<int> members;  // connection indexes, in join order
    QList<QCborMap> queue;
    QString activeItemId;
    QString playbackMode = QStringLiteral("play_all");
    bool playing = false;
    QCborMap queueDefaults;
    QCborMap activeSocial;  // empty: none runs
};

}  // namespace korvanta::testing
