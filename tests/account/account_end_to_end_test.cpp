// The room pane, voice, profile and sharing view models as the factory
// builds them on a real container, against the in-process server.

#include "composition/view_model_factory.h"

#include "composition/app_container.h"
#include "platform/voice_recorder.h"
#include "run_task.h"
#include "screens/account/sharing_logic.h"
#include "services/api/account_api.h"
#include "services/auth/session_store.h"
#include "services/http/http_transport.h"
#include "state/room_notifier.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "wait_until.h"
#include "ws/connection_controller.h"

#include <QCborMap>
#include <QJsonDocument>
#include <QObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace korvanta::testing {
namespace {

using Status = ConnectionState::Status;

// Typed commands only: nothing here records.
class NoMicrophone final : public VoiceRecorder {
public:
    bool microphoneAvailable() override { return false; }
    QCoro::Task<> start(QString) override { co_return; }
    void stop() override {}
};

class AccountEndToEnd : public ::testing::Test {
protected:
    struct Screen {
        static ViewModelFactory::Deps deps() {
            ViewModelFactory::Deps deps;
            deps.makeRecorder = [] { return std::make_shared<NoMicrophone>(); };
            deps.openBrowser = [](const QUrl&) { return true; };
            return deps;
        }
        explicit Screen(const QUrl& url) : client(url), factory(*client.app, deps()) {}
        AppContainer& app() { return *client.app; }
        QString roomId() const { return QString::fromStdString(client.app->room().value()->id); }
        bool inRoom() const { return client.app->room().value() != nullptr; }

        TestClient client;
        ViewModelFactory factory;
        QObject owner;
        HomeViewModel* home = factory.home(&owner);
    };

    void SetUp() override { ASSERT_TRUE(server.start()); }

    std::unique_ptr<Screen> signedIn(const QString& name) {
        auto screen = std::make_unique<Screen>(server.wsUrl());
        screen->client.connectAs(name);
        EXPECT_TRUE(screen->client.waitForStatus(Status::ready));
        return screen;
    }
    std::unique_ptr<Screen> inNewRoom(const QString& name, const std::string& room) {
        auto screen = signedIn(name);
        screen->client.roomCommands().createRoom(room);
        EXPECT_TRUE(screen->client.waitForRoom());
        return screen;
    }

    // REST requests of one method and path, in arrival order.
    QList<HttpRequest> requests(const QString& method, const QString& path) const {
        QList<HttpRequest> found;
        for (const HttpRequest& r : server.receivedRequests())
            if (r.method == method && r.path == path) found.append(r);
        return found;
    }
    qsizetype count(const QString& method, const QString& path) const {
        return requests(method, path).size();
    }

    TestServer server;
    TestServerRest rest{server};
};

// --- room pane -----------------------------------------------------------------

TEST_F(AccountEndToEnd, ClosingTheRoomSendsBothToTheLobbyAndTellsTheOther) {
    auto anna = inNewRoom(QStringLiteral("Anna"), "Tango");
    auto ben = signedIn(QStringLiteral("Ben"));
    ben->client.roomCommands().joinRoom(anna->roomId().toStdString());
    ASSERT_TRUE(ben->client.waitForRoom());

    QObject paneOwner;
    account::RoomPaneViewModel* pane = anna->factory.roomPane(&paneOwner);
    ASSERT_TRUE(pane->hasRoom());
    QObject dialogOwner;
    account::ConfirmationModel* confirm =
        anna->factory.confirmation(QStringLiteral("close-room"), nullptr, &dialogOwner);
    ASSERT_NE(confirm, nullptr);
    confirm->confirm();

    ASSERT_TRUE(waitUntil([&] { return anna->home->bodyName() == QStringLiteral("lobby"); }));
    ASSERT_TRUE(waitUntil([&] { return ben->home->bodyName() == QStringLiteral("lobby"); }));
    EXPECT_EQ(ben->home->notice(), QStringLiteral("This room was closed."));
    EXPECT_FALSE(pane->hasRoom());
    EXPECT_TRUE(server.roomIds().isEmpty());
}

// --- voice ---------------------------------------------------------------------

TEST_F(AccountEndToEnd, InTheLobbyTheVoiceSummarySaysOnlyThatThereIsNoRoom) {
    rest.setVoiceReplies(QStringLiteral("next"),
                         QCborMap{{QStringLiteral("actionType"), QStringLiteral("chat")}});
    auto anna = signedIn(QStringLiteral("Anna"));
    QObject owner;
    account::AiCommandViewModel* voice = anna->factory.aiCommand(&owner);
    voice->setTranscript(QStringLiteral("next"));
    voice->submit();
    ASSERT_TRUE(waitUntil([&] { return count("POST", "/api/voice/interpret") == 1; }));

    const HttpRequest sent = requests("POST", "/api/voice/interpret").first();
    EXPECT_TRUE(sent.body.contains(R"("appStateSummary":{"inRoom":false})")) << sent.body.toStdString();
    const QJsonObject summary = sent.jsonBody().value(QStringLiteral("appStateSummary")).toObject();
    EXPECT_EQ(QJsonDocument(summary).toJson(QJsonDocument::Compact), R"({"inRoom":false})");
    EXPECT_TRUE(sent.jsonBody().value(QStringLiteral("roomId")).isNull());
}

TEST_F(AccountEndToEnd, RunningAPausePlanStopsTheRoomAndClosesTheDialog) {
    rest.setVoiceReplies(QStringLiteral("pause"), korvanta::testing::TestServerRest::pausePlan());
    auto anna = inNewRoom(QStringLiteral("Anna"), "Tango");
    QObject owner;
    account::AiCommandViewModel* voice = anna->factory.aiCommand(&owner);
    voice->opened();
    int closes = 0;
    QObject::connect(voice, &account::AiCommandViewModel::closeRequested, [&] { ++closes; });

    voice->setTranscript(QStringLiteral("pause"));
    voice->submit();
    ASSERT_TRUE(waitUntil([&] { return voice->canRunPlan(); })) << voice->errorText().toStdString();
    EXPECT_EQ(closes, 0) << "a plan waits for the user to run it";
    server.clearRecords();

    voice->runPlan();
    const auto frame = server.waitForFrame(QStringLiteral("set_playing"));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->object.value(QStringLiteral("playing")), QJsonValue(false));
    ASSERT_TRUE(waitUntil([&] { return closes == 1; }));
    EXPECT_EQ(voice->errorText(), QString());
}

// --- profile -------------------------------------------------------------------

TEST_F(AccountEndToEnd, ASwatchTapStoresTheColourAsAnUnsignedNumber) {
    auto anna = signedIn(QStringLiteral("Anna"));
    QObject owner;
    account::ProfileViewModel* profile = anna->factory.profile(&owner);
    // Emerald: its top bit set, so a signed write would go out negative.
    const auto emerald = std::find(account::kThemePalette.begin(), account::kThemePalette.end(), 0xFF10B981u);
    ASSERT_NE(emerald, account::kThemePalette.end());
    profile->pickSwatch(static_cast<int>(emerald - account::kThemePalette.begin()));

    ASSERT_TRUE(waitUntil([&] { return count("PATCH", "/api/profile/color") == 1; }));
    const HttpRequest sent = requests("PATCH", "/api/profile/color").first();
    EXPECT_EQ(sent.body, R"({"color":4279286145})");
    ASSERT_TRUE(waitUntil([&] { return server.world().users.value("anna").colorSeed.has_value(); }));
    EXPECT_EQ(*server.world().users.value("anna").colorSeed, 0xFF10B981LL);
}

TEST_F(AccountEndToEnd, SigningOutEverywhereReturnsToTheFormAndTheTokenIsRefused) {
    server.addUser(QStringLiteral("u-ann"), QStringLiteral("Ann"), QStringLiteral("tok-ann"));
    Session session;
    session.user.id = QStringLiteral("u-ann");
    session.user.email = QStringLiteral("ann@example.test");
    session.user.displayName = QStringLiteral("Ann");
    session.user.oauthProvider = QStringLiteral("google");
    session.sessionToken = QStringLiteral("tok-ann");
    Screen ann(server.wsUrl());
    finish(ann.app().sessionStore().saveBrowserSession(session));
    ann.client.connection().start(session);
    ASSERT_TRUE(ann.client.waitForStatus(Status::ready));
    ASSERT_TRUE(waitUntil([&] { return ann.home->bodyName() == QStringLiteral("lobby"); }));

    QObject owner;
    account::ProfileViewModel* profile = ann.factory.profile(&owner);
    ASSERT_TRUE(profile->signedIn());
    profile->signOutEverywhere();

    ASSERT_TRUE(waitUntil([&] { return ann.home->bodyName() == QStringLiteral("connect"); }));
    EXPECT_EQ(count("POST", "/api/auth/sign-out-all"), 1);
    EXPECT_FALSE(finish(ann.app().sessionStore().load())->value.value_or(std::nullopt).has_value())
        << "the device forgets the session too";

    // The old token: a REST call answers 401 ...
    QtHttpTransport transport;
    AccountApi api(RestContext{&transport, server.httpUrl().toString(), "u-ann", QString("tok-ann")});
    const auto exported = finish(api.exportData());
    ASSERT_TRUE(exported->failedWith<AccountApiException>()) << exported->errorText();
    try {
        std::rethrow_exception(exported->error);
    } catch (const AccountApiException& refused) {
        EXPECT_EQ(refused.status, 401) << refused.what();
    }

    // ... and a hello with it is refused, which ends that session.
    TestClient other(server.wsUrl());
    other.connection().start(session);
    ASSERT_TRUE(waitUntil([&] { return other.state().lastError.has_value(); }));
    EXPECT_EQ(other.status(), Status::idle);
    EXPECT_FALSE(other.state().user.has_value());
}

// --- sharing -------------------------------------------------------------------

class SharingEndToEnd : public AccountEndToEnd {
protected:
    void SetUp() override {
        AccountEndToEnd::SetUp();
        anna = inNewRoom(QStringLiteral("Anna"), "Tango");
        roomPath = QStringLiteral("/api/rooms/%1/library-share-settings").arg(anna->roomId());
        page = anna->factory.shareSettings(&owner);
        ASSERT_TRUE(settled());
    }
    // The page and its room section loaded and idle.
    bool settled() {
        return waitUntil([&] {
            return page->hasSettings() && !page->loading() && !page->busy() && page->roomSection() &&
                   page->roomSection()->settings() && !page->roomSection()->loading() &&
                   !page->roomSection()->busy();
        });
    }
    qsizetype profileLoads() const { return count("GET", profilePath); }
    qsizetype sectionLoads() const { return count("GET", roomPath); }

    const QString profilePath = QStringLiteral("/api/library/share-settings");
    std::unique_ptr<Screen> anna;
    QString roomPath;
    QObject owner;
    account::ShareSettingsViewModel* page = nullptr;
};

TEST_F(SharingEndToEnd, AProfileChangeReloadsBothPartsAndASectionChangeOnlyTheSection) {
    const auto profileBefore = profileLoads();
    const auto sectionBefore = sectionLoads();
    page->chooseScope(static_cast<int>(ShareScope::all));
    ASSERT_TRUE(waitUntil(
        [&] { return profileLoads() == profileBefore + 1 && sectionLoads() == sectionBefore + 1; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(page->scope(), static_cast<int>(ShareScope::all));
    EXPECT_EQ(page->roomSection()->useProfileSubtitle(), account::useProfileSubtitle(ShareScope::all))
        << "the section is made anew with the loaded profile";

    account::RoomShareSectionViewModel* section = page->roomSection();
    section->setMode(static_cast<int>(ShareMode::none));
    ASSERT_TRUE(waitUntil([&] { return sectionLoads() == sectionBefore + 2; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(page->roomSection(), section) << "the page did not reload";
    EXPECT_EQ(profileLoads(), profileBefore + 1);
    EXPECT_EQ(section->mode(), static_cast<int>(ShareMode::none));
}

TEST_F(SharingEndToEnd, ARefusedChangeSaysSoAndKeepsTheSettings) {
    struct Case {
        const char* method;
        QString path;
        const char* expected;
        std::function<void()> change;
        std::function<QString()> error;
        std::function<int()> shown;
    };
    const QString overridePath = roomPath + QStringLiteral("/override");
    const Case cases[] = {
        {"PATCH", profilePath + QStringLiteral("/default"),
         "You don't have access to that.",
         [&] { page->chooseScope(static_cast<int>(ShareScope::all)); }, [&] { return page->errorText(); },
         [&] { return page->scope(); }},
        {"PATCH", overridePath, "You don't have access to that.",
         [&] { page->roomSection()->setMode(static_cast<int>(ShareMode::all)); },
         [&] { return page->roomSection()->errorText(); }, [&] { return page->roomSection()->mode(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        server.scriptReply(QString::fromLatin1(c.method), c.path, 403, "Locked by admin");
        const auto loadsBefore = std::make_pair(profileLoads(), sectionLoads());
        const int shownBefore = c.shown();
        c.change();
        ASSERT_TRUE(waitUntil([&] { return !c.error().isEmpty(); }));
        ASSERT_TRUE(settled());
        EXPECT_EQ(c.error(), QString::fromLatin1(c.expected));
        EXPECT_EQ(c.shown(), shownBefore);
        EXPECT_EQ(std::make_pair(profileLoads(), sectionLoads()), loadsBefore) << "no reload after a refusal";
        EXPECT_EQ(count(QString::fromLatin1(c.method), c.path), 1);
        server.clearScriptedReplies();
    }
}

}  // namespace
}  // namespace korvanta::testing
