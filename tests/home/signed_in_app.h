#pragma once

// One device of the app as start-up builds it: a whole container on a fake
// clock and the app root made from it (the view-model factory, the window's
// route stack, the queue's panels), against the in-process test server. View tests hand the factory to the
// views and change the state the way the app changes it (sign in, a room, another member joining), after the
// views have loaded.

#include "composition/app_root.h"
#include "composition/view_model_factory.h"
#include "platform/voice_recorder.h"
#include "test_client.h"
#include "test_server.h"
#include "ui/route_stack.h"
#include "wait_until.h"

#include <QCborArray>
#include <QCborMap>
#include <QUrl>

#include <array>

#include <memory>
#include <string>
#include <vector>

namespace korvanta::testing {

// Typed commands only: nothing here records.
class NoMicrophone final : public VoiceRecorder {
public:
    bool microphoneAvailable() override { return false; }
    QCoro::Task<> start(QString) override { co_return; }
    void stop() override {}
};

struct SignedInApp {
    explicit SignedInApp(TestServer& server) : server(server), client(server.wsUrl()) {}

    ViewModelFactory& factory() { return *root.viewModels(); }
    RouteStack& routes() { return *root.routes(); }

    // Signs in as a developer user named `name`; true once the session is ready.
    bool signIn(const QString& name) {
        client.connectAs(name);
        return client.waitForStatus(ConnectionState::Status::ready);
    }
    bool createRoom(const std::string& name) {
        client.roomCommands().createRoom(name);
        return client.waitForRoom();
    }
    bool join(const SignedInApp& other) {
        client.roomCommands().joinRoom(other.roomId());
        return client.waitForRoom();
    }
    std::string roomId() const {
        const auto room = client.app->room().value();
        return room ? room->id : std::string();
    }
    QString connId() const { return client.state().connId.value_or(QString()); }
    int memberCount() const {
        const auto room = client.app->room().value();
        return room ? static_cast<int>(room->members.size()) : 0;
    }
    AppContainer& app() { return *client.app; }

    TestServer& server;
    TestClient client;
    // What start-up hands the root view: the factory, the route stack, the
    // queue's panel factory.
    std::vector<QUrl> opened;
    AppRoot root{*client.app,
                 {nullptr, 1.0,
                  [this](const QUrl& url) {
                      opened.push_back(url);
                      return true;
                  },
                  [] { return std::make_shared<NoMicrophone>(); }}};
};

// The library_state push that gives a developer user these folders (id,
// parent id or empty, name), sort order by position.
inline QCborMap libraryWithFolders(const QString& userId,
                                   const std::vector<std::array<QString, 3>>& folders) {
    QCborArray list;
    double order = 0;
    for (const auto& [id, parent, name] : folders) {
        QCborMap folder{{QStringLiteral("id"), id},
                        {QStringLiteral("userId"), userId},
                        {QStringLiteral("name"), name},
                        {QStringLiteral("sortOrder"), order += 1.0},
                        {QStringLiteral("createdAt"), 1}};
        if (!parent.isEmpty()) folder.insert(QStringLiteral("parentId"), parent);
        list.append(folder);
    }
    return QCborMap{{QStringLiteral("type"), QStringLiteral("library_state")},
                    {QStringLiteral("library"), QCborMap{{QStringLiteral("userId"), userId},
                                                         {QStringLiteral("folders"), list},
                                                         {QStringLiteral("tracks"), QCborArray{}}}}};
}

}  // namespace korvanta::testing
