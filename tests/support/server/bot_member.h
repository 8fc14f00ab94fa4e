#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWebSocket>

#include <optional>

namespace korvanta::testing {

class TestServer;

// Who a bot is: the user it signs in as and how far it shares its library
// ("none", "read" or "write") with every room it is in.
struct BotProfile {
    QString userId;
    QString displayName;
    QString pictureUrl = {};  // empty: none
    QString shareLevel = QStringLiteral("read");
    QString deviceKind = QStringLiteral("phone");
    // No bot plays or reports. A silent one is known to the rooms as a
    // device that plays nothing, so a room never hands it the master role
    // by itself (on creating it, or when its master goes): the demo's rooms
    // get a master that plays as soon as such a device is in them. A test's
    // bot may hold the role as any member.
    bool silent = false;
};

// A member that lives inside the server's process: a real socket to the
// server's own "/ws", signed in with a session token of its own (so it works
// with developer sign-in turned off), that creates, joins and leaves rooms
// when told. It exists only where a test or the demo makes one, so suites
// that count members or frames never meet it. Requests made before the
// welcome wait for it.
class BotMember : public QObject {
    Q_OBJECT

public:
    // The server must be listening.
    BotMember(TestServer& server, BotProfile profile, QObject* parent = nullptr);
    ~BotMember() override;

    const BotProfile& profile() const { return profile_; }
    bool signedIn() const { return !connId_.isEmpty(); }
    // As sent in the welcome; empty before it.
    QString connId() const { return connId_; }
    // The room of the last room state, empty in the lobby.
    QString roomId() const { return roomId_; }
    // The server's index of the bot's socket; nothing before the welcome.
    std::optional<int> connection() const;

    void createRoom(const QString& name);
    void joinRoom(const QString& roomId);
    void leaveRoom();
    void disconnectMember(const QString& connId);
    // Aborts the socket without a close handshake, as a lost network does.
    void drop();

Q_SIGNALS:
    void welcomed();
    void roomChanged();

private:
    // Gives the request id.
    QString request(const QString& type, const QStringList& keysAndValues);
    void onText(const QString& text);

    TestServer& server_;
    BotProfile profile_;
    QString token_;
    QWebSocket socket_;
    QString connId_;
    QString roomId_;
    QString leaveId_;
    QStringList pending_;  // frames waiting for the welcome
};

}  // namespace korvanta::testing
