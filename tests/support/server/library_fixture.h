#pragma once

// Lists long enough to scroll: the fixture "library3000" adds to the library
// of every developer who signs in (and of the demo's Anna and Sofia) one folder of a
// few thousand tracks beside the folders already there, and fills the
// lobby with rooms.

#include <QObject>
#include <QString>
#include <QStringList>

namespace korvanta::testing {

class TestServer;
class TestServerArtwork;

// The names `--fixture` takes for a library rather than a room's queue.
QStringList libraryFixtureNames();
bool isLibraryFixture(const QString& name);

// The big folder's id in `owner`'s library.
QString largeFolderId(const QString& owner);

// Adds the folder "Practice archive" with `tracks` tracks of the four sources
// to `owner`'s library, after what is there; a second call changes nothing.
// Two tracks in three have a cover of their own (served by `artwork`, about
// six hundred different pictures), the rest none, as an imported archive
// looks.
void addLargeFolder(TestServer& server, const QString& owner, TestServerArtwork* artwork, int tracks = 3000);

// Rooms nobody is in yet, for a lobby to scroll, named "Practice hall N".
void addLobbyRooms(TestServer& server, int count);

// Gives every developer who signs in the big folder, before the welcome is
// built from their library, and adds 120 lobby rooms. Made after the demo's
// library (which only fills an empty one), so both are there.
class LargeLibraryFixture : public QObject {
public:
    LargeLibraryFixture(TestServer& server, TestServerArtwork& artwork, QObject* parent = nullptr);

private:
    TestServer& server_;
    TestServerArtwork& artwork_;
};

}  // namespace korvanta::testing
