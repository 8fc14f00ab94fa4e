#pragma once

// The library browser's demo: a dance library for every developer who signs
// in with an empty one, and the room "Thursday practice" where Anna shares
// her library to write and Ben his to read.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace korvanta::testing {

class BotMember;
class TestServer;
class TestServerArtwork;
class TestServerBlobs;

// About 200 tracks of four sources in a dozen dance folders (one with a
// subfolder), with tempos, some corrected and some with targets, a folder
// mirroring a Spotify playlist and two playlists. Ids carry the owner, so
// several users' libraries never share one. Covers come from `artwork`.
void seedDanceLibrary(TestServer& server, const QString& owner, TestServerArtwork* artwork);

// Every upload in a user's library whose file `blobs` does not hold (the
// dance library's, the large library's) plays as a tone as long as the
// track claims to be, made when a player asks for it, so a master can play
// any seeded upload.
void serveLibraryAudio(TestServer& server, TestServerBlobs& blobs);

// Calls `signedIn` with the user of each developer sign-in, before the
// server answers it (so a library seeded then is in the welcome), while
// `context` lives.
void onDevSignIn(TestServer& server, QObject* context, std::function<void(const QString& user)> signedIn);

class LibraryDemo : public QObject {
    Q_OBJECT

public:
    static QString roomName() { return QStringLiteral("Thursday practice"); }

    // The server must be listening.
    LibraryDemo(TestServer& server, TestServerArtwork& artwork, QObject* parent = nullptr);
    ~LibraryDemo() override;

private:
    void roomReady();

    TestServer& server_;
    TestServerArtwork& artwork_;
    std::unique_ptr<BotMember> anna_;
    std::unique_ptr<BotMember> ben_;
    bool shared_ = false;
};

}  // namespace korvanta::testing
