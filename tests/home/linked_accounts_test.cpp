#include "screens/home/linked_accounts_view_model.h"

#include "../account/account_fakes.h"
#include "core/completion.h"
#include "home_fakes.h"
#include "ui/route_stack.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace korvanta {
namespace {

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
    LinkedAccountsTest() { commands.held = Completion<bool>::create(); }
    std::unique_ptr<LinkedAccountsViewModel> make() {
        LinkedAccountsViewModel::Inputs inputs{{&accounts, [this] { return accounts.value(); }},
                                               {&apple, [this] { return apple.value(); }},
                                               signedIn.watched()};
        return std::make_unique<LinkedAccountsViewModel>(std::move(inputs), commands, &routes);
    }
    // Lets the running link or unlink finish, with this failure if any.
    void answer(std::optional<std::string> failure = std::nullopt) {
        commands.failure = std::move(failure);
        std::exchange(commands.held, Completion<bool>::create())->complete(true);
    }
    std::size_t count(const std::string& command) const {
        return static_cast<std::size_t>(std::count(commands.sent.begin(), commands.sent.end(), command));
    }

    ValueNotifier<std::vector<protocol::LinkedAccount>> accounts;
    ValueNotifier<std::optional<bool>> apple;
    testing::Settable<bool> signedIn{true};
    testing::RecordingHomeCommands commands;
    RouteStack routes;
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
    EXPECT_EQ(vm->spotifyBrand(), QColor(0xFF1DB954));
    EXPECT_EQ(vm->appleMusicBrand(), QColor(0xFFFA243C));
}

TEST_F(LinkedAccountsTest, LinkOpensTheConsentPageAndTurnsLinkedOnlyOnThePush) {
    auto vm = make();
    vm->linkSpotify();
    EXPECT_EQ(vm->busyPlatform(), QStringLiteral("spotify"));
    EXPECT_TRUE(vm->spotifyBusy());
    answer();
    EXPECT_EQ(commands.opened, std::vector<QString>({commands.consentUrl}));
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
        commands.opened.clear();
        commands.consentUrl = c.consent.toString();
        commands.browserOpens = c.browserOpens;
        auto vm = make();
        vm->linkSpotify();
        answer(c.serverError);
        EXPECT_EQ(vm->error(), c.error);
        EXPECT_EQ(vm->busyPlatform(), QString());
        EXPECT_EQ(static_cast<int>(commands.opened.size()), c.opens);
    }
}

// Unlinking asks first, with the key in the question's title; only the
// yes unlinks.
TEST_F(LinkedAccountsTest, UnlinkAsksSignedOutAndTheVideoSiteTile) {
    auto vm = make();
    QSignalSpy asked(vm.get(), &LinkedAccountsViewModel::unlinkAsked);
    vm->askUnlink(QStringLiteral("appleMusic"));
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(vm->unlinkTitle(), QStringLiteral("Unlink appleMusic?"));
    EXPECT_TRUE(commands.sent.empty()) << "asking unlinks nothing";
    vm->confirmUnlink();
    EXPECT_EQ(vm->busyPlatform(), QStringLiteral("appleMusic"));
    EXPECT_TRUE(vm->appleMusicBusy());
    answer(std::string("Not found."));
    EXPECT_EQ(count("unlink appleMusic"), 1u);
    EXPECT_EQ(vm->busyPlatform(), QString());
    EXPECT_EQ(vm->error(), QStringLiteral("Not found."));

    vm->askUnlink(QStringLiteral("spotify"));
    vm->confirmUnlink();
    EXPECT_EQ(vm->error(), QString()) << "a new action clears the error";
    answer();
    EXPECT_EQ(vm->busyPlatform(), QString());

    signedIn.set(false);
    vm->linkSpotify();
    vm->askUnlink(QStringLiteral("spotify"));
    vm->confirmUnlink();
    EXPECT_EQ(count("start_spotify_link"), 0u);
    EXPECT_EQ(count("unlink spotify"), 1u);

    vm->youtubeSignIn();
    vm->linkAppleMusic();
    EXPECT_EQ(count("show_youtube_sign_in"), 1u);
    EXPECT_EQ(count("open_apple_music_player"), 1u);
}

TEST_F(LinkedAccountsTest, APageClosedMidLinkIsNotWritten) {
    auto vm = make();
    vm->linkSpotify();
    vm.reset();
    answer();
    EXPECT_TRUE(commands.opened.empty()) << "nothing opens for a page that is gone";
}

}  // namespace
}  // namespace korvanta
