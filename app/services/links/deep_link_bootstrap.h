#pragma once

#include "services/links/deep_link_join.h"
#include "services/links/pending_links.h"

#include <QObject>

namespace korvanta {

class ConnectionController;
class RoomCommands;
class RoomNotifier;
class SessionController;
class ServerUrlNotifier;

// The pending-join step's view of the live session.
class ConnectionJoinSession final : public JoinSession {
public:
    ConnectionJoinSession(ConnectionController& connection, RoomCommands& commands,
                          SessionController& session, ServerUrlNotifier& serverUrl, RoomNotifier& room)
        : connection_(connection),
          commands_(commands),
          session_(session),
          serverUrl_(serverUrl),
          room_(room) {}

    JoinContext context() const override;
    QCoro::Task<> signOut() override;
    void setServerUrl(const QString& url) override;
    QCoro::Task<> restartConnection() override;
    void leaveRoom() override;
    void joinRoom(const QString& roomId) override;

private:
    ConnectionController& connection_;
    RoomCommands& commands_;
    SessionController& session_;
    ServerUrlNotifier& serverUrl_;
    RoomNotifier& room_;
};

// Runs the pending-join step on every change of the pending join or of the
// connection state. A change that arrives while a step is still signing
// out runs one more step afterwards instead of a second sign-out.
class DeepLinkBootstrap final : public QObject {
    Q_OBJECT
public:
    DeepLinkBootstrap(PendingJoinNotifier& pending, JoinSession& session, Notifier& connectionState,
                      QObject* parent = nullptr);

private:
    void schedule();
    QCoro::Task<> drain();

    PendingJoinNotifier& pending_;
    JoinSession& session_;
    bool running_ = false;
    bool again_ = false;
};

}  // namespace korvanta
