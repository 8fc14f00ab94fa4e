#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace korvanta::testing {

class BotMember;
class TestServer;
class TestServerArtwork;
class TestServerBlobs;

// The developer user "demo" with three tone uploads in its library, so the
// app (or the player demo) has something to play against a bare server.
// With `artwork`, each upload also gets a cover, waveform peaks and a tempo.
inline constexpr auto kDemoUserId = "demo";
void seedDemoLibrary(TestServer& server, TestServerBlobs& blobs, TestServerArtwork* artwork = nullptr);

// The rooms and people of a demo server: two lobby rooms with a member each,
// and a member sharing their library who follows the user into every room
// the user creates. Each such room starts with the demo uploads and a break
// in its queue. Made once the server listens; the bots go with it.
class DemoRooms : public QObject {
    Q_OBJECT

public:
    // The names of the lobby's rooms and of the member who follows.
    static const QStringList& lobbyRoomNames();
    static QString sharerName();

    // Pictures of the members are served by `artwork`.
    DemoRooms(TestServer& server, TestServerArtwork& artwork, QObject* parent = nullptr);
    ~DemoRooms() override;

    BotMember& sharer() { return *sharer_; }

private:
    void seedNewRooms();

    TestServer& server_;
    std::vector<std::unique_ptr<BotMember>> lobbyBots_;
    std::unique_ptr<BotMember> sharer_;
    QSet<QString> seen_;
};

}  // namespace korvanta::testing
