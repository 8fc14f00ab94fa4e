#pragma once

#include "library_fakes.h"
#include "screens/library/library_screen_controller.h"
#include "services/api/api_providers.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_rest.h"

#include <QCborMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace korvanta::library::testing {

using korvanta::testing::TestClient;
using korvanta::testing::TestServer;
using korvanta::testing::TestServerRest;

// A folder as the server stores it; no parent puts it at the root.
inline QCborMap folderJson(const QString& owner, const QString& id, const QString& name,
                           const QString& parent = {}) {
    QCborMap f{{QStringLiteral("id"), id},
               {QStringLiteral("userId"), owner},
               {QStringLiteral("name"), name},
               {QStringLiteral("sortOrder"), 1.0},
               {QStringLiteral("createdAt"), 1}};
    f.insert(QStringLiteral("parentId"), parent.isEmpty() ? QCborValue(nullptr) : QCborValue(parent));
    return f;
}

// An uploaded track as the server stores it, titled "Song <id>"; no folder
// puts it at the root.
inline QCborMap trackJson(const QString& owner, const QString& id, const QString& folder, double sortOrder) {
    QCborMap t{{QStringLiteral("source"), QStringLiteral("upload")},
               {QStringLiteral("id"), id},
               {QStringLiteral("userId"), owner}};
    t.insert(QStringLiteral("folderId"), folder.isEmpty() ? QCborValue(nullptr) : QCborValue(folder));
    t.insert(QStringLiteral("sortOrder"), sortOrder);
    t.insert(QStringLiteral("blobSha"), QStringLiteral("sha-") + id);
    t.insert(QStringLiteral("title"), QStringLiteral("Song ") + id);
    t.insert(QStringLiteral("durationMs"), 180'000);
    t.insert(QStringLiteral("createdAt"), 1);
    return t;
}

// The id of whoever is signed in on that app, or nothing.
inline QString signedInUser(AppContainer& a) {
    const auto& user = a.connection().state().user;
    return user ? QString::fromStdString(user->id) : QString();
}

// What a library screen reads from a signed-in app, as the app wires it:
// the library it views, the room, who is signed in and the library's API.
inline LibraryScreenInputs sessionInputs(AppContainer& a) {
    LibraryScreenInputs in;
    in.viewed = {&a.viewedLibrary(), [&a] { return a.viewedLibrary().state(); }};
    in.room = {&a.room(), [&a] { return a.room().value(); }};
    in.userId = {nullptr, [&a] { return signedInUser(a); }};
    in.api = [&a] { return a.apis().library.value(); };
    in.tileSize = watchValue(a.libraryTileSize());
    in.density = watchValue(a.libraryRowDensity());
    return in;
}

// Whether the screen shows that track now.
inline bool showsTrack(const LibraryScreenController& screen, const std::string& trackId) {
    const auto lib = screen.shownLibrary();
    return lib && std::any_of(lib->tracks.begin(), lib->tracks.end(),
                              [&](const auto& t) { return t->id == trackId; });
}

// One signed-in device with the library screen a test opens over its app,
// with scripted dialogs.
struct LibraryDevice {
    std::unique_ptr<TestClient> client;
    
    ScriptedDialogs dialogs;
    RecordingFeedback feedback;
    // What the screen tells the app; each test hands it the app's state it
    // follows. It outlives the screen.
    AppLibraryViewCommands view;
    std::unique_ptr<LibraryScreenController> screen;

    AppContainer& app() const { return *client->app; }
};

// A test server the test's devices sign in to.
class LibraryServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    // An app signed in as `name`, its connection ready.
    std::unique_ptr<TestClient> signIn(const QString& name) {
        auto client = std::make_unique<TestClient>(server.wsUrl());
        client->connectAs(name);
        EXPECT_TRUE(client->waitForStatus(ConnectionState::Status::ready));
        return client;
    }
    // A signed-in device with its screen open.
    template <typename Device>
    Device deviceWithScreen(const QString& name) {
        Device d;
        d.client = signIn(name);
        d.openScreen();
        return d;
    }
    // The id of a room `host` opened, or nothing where none opened.
    static QString openRoom(TestClient& host) {
        host.roomCommands().createRoom("Thursday practice");
        EXPECT_TRUE(host.waitForRoom());
        const auto& room = host.app->room().value();
        return room ? QString::fromStdString(room->id) : QString();
    }
    static void join(TestClient& guest, const QString& roomId) {
        guest.roomCommands().joinRoom(roomId.toStdString());
        EXPECT_TRUE(guest.waitForRoom());
    }
    static QString roomOf(LibraryDevice& host) { return openRoom(*host.client); }
    static void join(LibraryDevice& guest, const QString& roomId) { join(*guest.client, roomId); }

    TestServer server;
    TestServerRest rest{server};
};

}  // namespace korvanta::library::testing
