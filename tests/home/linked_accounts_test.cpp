#include "screens/home/linked_accounts_view_model.h"

#include "core/completion.h"
#include "protocol/errors.h"

#include <gtest/gtest.h>

namespace korvanta {
namespace {

using LinkGate = Completion<std::optional<std::string>>;

QCoro::Task<QUrl> consentAfter(std::shared_ptr<LinkGate> gate, QUrl url) {
    const std::optional<std::string> error = co_await *gate;
    if (error) throw UserFacingError(*error);
    co_return url;
}

QCoro::Task<> unlinkAfter(std::shared_ptr<LinkGate> gate) {
    const std::optional<std::string> error = co_await *gate;
    if (error) throw UserFacingError(*error);
}

protocol::LinkedAccount account(protocol::LinkedAccountPlatform platform, bool linked,
                                std::optional<std::string> name = std::nullopt) {
    protocol::LinkedAccount a;
    a.platform = platform;
    a.linked = linked;
    a.externalDisplayName = std::move(name);
    return a;
}

class LinkedAccountsTest : public ::testing::Test {
protected:
    std::unique_ptr<LinkedAccountsViewModel> make() {
        LinkedAccountsViewModel::Inputs inputs{{&accounts, [this] { return accounts.value(); }},
                                               {&apple, [this] { return apple.value(); }}};
        LinkedAccountsViewModel::Commands commands;
        commands.signedIn = [this] { return signedIn; };
        commands.startSpotifyLink = [this] {
            ++linkStarts;
            return consentAfter(gate, consent);
        };
        commands.unlink = [this](QString platform) {
            unlinked << platform;
            return unlinkAfter(gate);
        };
        commands.openBrowser = [this](const QUrl& url) {
            opened << url;
            return browserOpens;
        };
        commands.showYouTubeSignIn = [this] { ++youtubeSignIns; };
        return std::make_unique<LinkedAccountsViewModel>(std::move(inputs), std::move(commands));
    }

    ValueNotifier<std::vector<protocol::LinkedAccount>> accounts;
    ValueNotifier<std::optional<bool>> apple;
    std::shared_ptr<LinkGate> gate = LinkGate::create();
    QUrl consent{QStringLiteral("https://accounts.spotify.com/authorize?client_id=x")};
    bool signedIn = true;
    bool browserOpens = true;
    int linkStarts = 0;
    int youtubeSignIns = 0;
    QList<QUrl> opened;
    QStringList unlinked;
};

TEST_F(LinkedAccountsTest, TilesShowOnlyWhatTheServerPushed) {
    auto vm = make();
    EXPECT_FALSE(vm->spotifyLinked());
    EXPECT_EQ(vm->spotifyLine(), LinkedAccountsViewModel::kSpotifyDescription);
    EXPECT_FALSE(vm->appleMusicShown()) << "not while the configuration loads";
    apple.set(false);
    EXPECT_FALSE(vm->appleMusicShown());
    apple.set(true);
    EXPECT_TRUE(vm->appleMusicShown());

    accounts.set({account(protocol::LinkedAccountPlatform::spotify, true, "DJ Anna")});
    EXPECT_TRUE(vm->spotifyLinked());
    EXPECT_EQ(vm->spotifyLine(), QStringLiteral("Linked as DJ Anna"));
    accounts.set({account(protocol::LinkedAccountPlatform::spotify, true)});
    EXPECT_EQ(vm->spotifyLine(), LinkedAccountsViewModel::kSpotifyDescription);
    EXPECT_EQ(vm->unlinkTitle(QStringLiteral("appleMusic")), QStringLiteral("Unlink appleMusic?"));
}

TEST_F(LinkedAccountsTest, LinkOpensTheConsentPageAndTurnsLinkedOnlyOnThePush) {
    auto vm = make();
    vm->linkSpotify();
    EXPECT_EQ(vm->busyPlatform(), QStringLiteral("spotify"));
    gate->complete(std::nullopt);
    EXPECT_EQ(opened, QList<QUrl>({consent}));
    EXPECT_EQ(vm->busyPlatform(), QString());
    EXPECT_EQ(vm->error(), QString());
    EXPECT_FALSE(vm->spotifyLinked()) << "the screen waits for the server";
    accounts.set({account(protocol::LinkedAccountPlatform::spotify, true, "DJ Anna")});
    EXPECT_TRUE(vm->spotifyLinked());
}

TEST_F(LinkedAccountsTest, LinkFailuresEndBusyWithOneErrorLine) {
    struct Case {
        const char* what;
        QUrl consent;
        bool browserOpens;
        std::optional<std::string> serverError;
        QString error;
        int opens;
    };
    const QUrl good(QStringLiteral("https://accounts.spotify.com/authorize"));
    const QUrl unsafe(QStringLiteral("file:///etc/passwd"));
    const Case cases[] = {
        {"browser cannot open", good, false, std::nullopt,
         QStringLiteral("Could not open browser. URL: https://accounts.spotify.com/authorize"), 1},
        {"an address that is no web page is never opened", unsafe, true, std::nullopt,
         QStringLiteral("Could not open browser. URL: file:///etc/passwd"), 0},
        {"the server refuses", good, true, std::string("Spotify is not set up on this server."),
         QStringLiteral("Spotify is not set up on this server."), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        gate = LinkGate::create();
        consent = c.consent;
        browserOpens = c.browserOpens;
        auto vm = make();
        vm->linkSpotify();
        gate->complete(c.serverError);
        EXPECT_EQ(vm->error(), c.error);
        EXPECT_EQ(vm->busyPlatform(), QString());
        EXPECT_EQ(opened.size(), c.opens);
    }
}

TEST_F(LinkedAccountsTest, UnlinkSignedOutAndTheVideoSiteTile) {
    auto vm = make();
    vm->unlink(QStringLiteral("appleMusic"));
    EXPECT_EQ(vm->busyPlatform(), QStringLiteral("appleMusic"));
    gate->complete(std::string("Not found."));
    EXPECT_EQ(unlinked, QStringList({"appleMusic"}));
    EXPECT_EQ(vm->busyPlatform(), QString());
    EXPECT_EQ(vm->error(), QStringLiteral("Not found."));

    gate = LinkGate::create();
    vm->unlink(QStringLiteral("spotify"));
    EXPECT_EQ(vm->error(), QString()) << "a new action clears the error";
    gate->complete(std::nullopt);
    EXPECT_EQ(vm->busyPlatform(), QString());

    signedIn = false;
    vm->linkSpotify();
    vm->unlink(QStringLiteral("spotify"));
    EXPECT_EQ(linkStarts, 0);
    EXPECT_EQ(unlinked.size(), 2);

    vm->youtubeSignIn();
    EXPECT_EQ(youtubeSignIns, 1);
}

TEST_F(LinkedAccountsTest, APageClosedMidLinkIsNotWritten) {
    auto vm = make();
    vm->linkSpotify();
    vm.reset();
    gate->complete(std::nullopt);
    EXPECT_TRUE(opened.isEmpty()) << "nothing opens for a page that is gone";
}

}  // namespace
}  // namespace korvanta
