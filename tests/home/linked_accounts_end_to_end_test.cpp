#include "composition/view_model_factory.h"

#include "composition/app_container.h"
#include "run_task.h"
#include "screen_harness.h"
#include "services/auth/session_controller.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "wait_until.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

// The linked-accounts page against the server: the consent page opens in
// the (fake) browser, the user agrees there, and only the server's push
// turns the tile linked.
class LinkedAccountsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        client = std::make_unique<TestClient>(server.wsUrl());
        ViewModelFactory::Deps deps;
        deps.openBrowser = [this](const QUrl& url) {
            opened << url;
            return browserWorks;
        };
        factory = std::make_unique<ViewModelFactory>(*client->app, std::move(deps));
        auto signedIn = finish(client->app->session().signInDev(QStringLiteral("Anna")));
        ASSERT_TRUE(signedIn->value) << signedIn->errorText();
        accounts = factory->linkedAccounts(&owner);
    }

    void agreeInBrowser(const QUrl& url) {
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
        ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    }

    TestServer server;
    TestServerRest rest{server};
    std::unique_ptr<TestClient> client;
    std::unique_ptr<ViewModelFactory> factory;
    QObject owner;
    LinkedAccountsViewModel* accounts = nullptr;
    QList<QUrl> opened;
    bool browserWorks = true;
    QNetworkAccessManager network;
};

TEST_F(LinkedAccountsEndToEnd, LinkTurnsLinkedOnThePushAndUnlinkTurnsItBack) {
    accounts->linkSpotify();
    ASSERT_TRUE(waitUntil([&] { return accounts->busyPlatform().isEmpty(); }));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(accounts->error(), QString());
    EXPECT_FALSE(accounts->spotifyLinked()) << "not before the user agrees";

    agreeInBrowser(opened.first());
    ASSERT_TRUE(waitUntil([&] { return accounts->spotifyLinked(); })) << "the push turns the tile";
    EXPECT_TRUE(accounts->spotifyLine().startsWith(QStringLiteral("Linked as ")));

    accounts->askUnlink(QStringLiteral("spotify"));
    accounts->confirmUnlink();
    ASSERT_TRUE(waitUntil([&] { return !accounts->spotifyLinked(); }));
    EXPECT_TRUE(waitUntil([&] { return accounts->busyPlatform().isEmpty(); }));
    EXPECT_EQ(accounts->error(), QString());
}

TEST_F(LinkedAccountsEndToEnd, ServerWithoutSpotifyAndABrowserThatWillNotOpen) {
    server.world().links.spotifyConfigured = false;
    accounts->linkSpotify();
    ASSERT_TRUE(waitUntil([&] { return accounts->busyPlatform().isEmpty(); }));
    EXPECT_EQ(accounts->error(), QStringLiteral("Something went wrong on the server. Please try again."));
    EXPECT_TRUE(opened.isEmpty());

    server.world().links.spotifyConfigured = true;
    browserWorks = false;
    accounts->linkSpotify();
    EXPECT_EQ(accounts->error(), QString()) << "a new attempt clears the error";
    ASSERT_TRUE(waitUntil([&] { return accounts->busyPlatform().isEmpty(); }));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(accounts->error(), QStringLiteral("Could not open browser. URL: ") + opened.first().toString());
}

// The address the browser would not open is there to be copied: the error
// line on the page can be selected and copied as it reads.
TEST_F(LinkedAccountsEndToEnd, TheAddressOfABrowserThatWillNotOpenCanBeCopiedFromThePage) {
    test::ScreenHarness harness(720, 480);
    QQuickItem* page = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Home
        LinkedAccountsPage { anchors.fill: parent }
    )"),
                                    {{"accounts", QVariant::fromValue(static_cast<QObject*>(accounts))}});
    ASSERT_NE(page, nullptr);
    browserWorks = false;
    accounts->linkSpotify();
    ASSERT_TRUE(waitUntil([&] { return !accounts->error().isEmpty() && accounts->busyPlatform().isEmpty(); }));
    QQuickItem* line = test::findVisual(page, QStringLiteral("linkedAccountsErrorText"));
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(waitUntil([&] { return line->isVisible(); }));
    QGuiApplication::clipboard()->clear();
    QMetaObject::invokeMethod(line, "selectAll");
    QMetaObject::invokeMethod(line, "copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), accounts->error());
    EXPECT_TRUE(line->property("selectByMouse").toBool()) << "the pointer can select it too";
    harness.screenshot("linked-accounts-browser-failed");
}

}  // namespace
}  // namespace korvanta::testing
