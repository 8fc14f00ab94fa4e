#include "screens/home/connect_form_view_model.h"

#include "core/completion.h"
#include "platform/memory_key_value_store.h"
#include "protocol/errors.h"
#include "state/server_url_notifier.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvanta {
namespace {

using Gate = Completion<std::optional<std::string>>;

// Completes when the test opens the gate; an error text makes it throw.
QCoro::Task<> passGate(std::shared_ptr<Gate> gate) {
    const std::optional<std::string> error = co_await *gate;
    if (error) throw UserFacingError(*error);
}

QCoro::Task<std::optional<Session>> storedSession(std::optional<Session> session) {
    co_return session;
}

class ConnectFormTest : public ::testing::Test {
protected:
    std::unique_ptr<ConnectFormViewModel> makeForm(std::optional<Session> stored = std::nullopt) {
        ConnectFormViewModel::Inputs inputs{{&serverUrl, [this] { return serverUrl.value(); }},
                                            [stored] { return storedSession(stored); }};
        ConnectFormViewModel::Commands commands{
            [this](const QString& url) {
                storedUrls << url;
                serverUrl.update(url);
            },
            [this](QString base) {
                googleBases << base;
                return passGate(gate);
            },
            [this](QString name) {
                devNames << name;
                return passGate(gate);
            },
        };
        return std::make_unique<ConnectFormViewModel>(std::move(inputs), std::move(commands));
    }

    MemoryKeyValueStore store;
    ServerUrlNotifier serverUrl{store};
    std::shared_ptr<Gate> gate = Gate::create();
    QStringList storedUrls;
    QStringList googleBases;
    QStringList devNames;
};

TEST_F(ConnectFormTest, DeveloperSignInTrimsTheNameAndABlankNameDoesNothingAtAll) {
    auto form = makeForm();
    form->setServerUrl(QStringLiteral("ws://studio.local:8080/ws"));
    form->setDisplayName(QStringLiteral("   "));
    form->signInDev();
    EXPECT_TRUE(storedUrls.isEmpty()) << "not even the URL is stored";
    EXPECT_TRUE(devNames.isEmpty());
    EXPECT_FALSE(form->busy());

    form->setDisplayName(QStringLiteral("  Anna  "));
    form->signInDev();
    EXPECT_EQ(devNames, QStringList({"Anna"}));
    EXPECT_EQ(storedUrls, QStringList({"ws://studio.local:8080/ws"}));
    EXPECT_TRUE(form->busy());
    // Enter in the name field while it runs starts nothing more.
    form->signInDev();
    form->signInWithGoogle();
    EXPECT_EQ(devNames.size(), 1);
    EXPECT_TRUE(googleBases.isEmpty());

    gate->complete(std::nullopt);
    EXPECT_FALSE(form->busy());
    EXPECT_EQ(form->error(), QString());
}

TEST_F(ConnectFormTest, AnEmptyUrlStoresTheDefaultShowsItAndSignsInAtItsHttpBase) {
    auto form = makeForm();
    form->setServerUrl(QString());
    form->signInWithGoogle();
    EXPECT_EQ(storedUrls, QStringList({QString()}));
    EXPECT_EQ(serverUrl.value(), ServerUrlNotifier::defaultServerUrl());
    EXPECT_EQ(form->serverUrl(), ServerUrlNotifier::defaultServerUrl()) << "the default shows in the field";
    EXPECT_EQ(googleBases, QStringList({QStringLiteral("http://localhost:8080")}));

    gate->complete(std::nullopt);
    gate = Gate::create();
    form->setServerUrl(QStringLiteral(" wss://music.example:8443/ws "));
    form->signInWithGoogle();
    EXPECT_EQ(googleBases.last(), QStringLiteral("https://music.example:8443"));
}

TEST_F(ConnectFormTest, AFailureShowsItsSentenceAndClearsBusy) {
    auto form = makeForm();
    form->setDisplayName(QStringLiteral("Anna"));
    form->signInDev();
    gate->complete("Developer sign-in is turned off on this server.");
    EXPECT_FALSE(form->busy());
    EXPECT_EQ(form->error(), QStringLiteral("Developer sign-in is turned off on this server."));

    // A new sign-in clears the old error; the banner's close does too.
    gate = Gate::create();
    form->signInDev();
    EXPECT_EQ(form->error(), QString());
    gate->complete("again");
    form->clearError();
    EXPECT_EQ(form->error(), QString());
}

TEST_F(ConnectFormTest, AFormGoneMidSignInIsNotWritten) {
    auto form = makeForm();
    form->setDisplayName(QStringLiteral("Anna"));
    form->signInDev();
    form.reset();               // the session left idle: the form is removed
    gate->complete("refused");  // must not touch the destroyed form
    SUCCEED();
}

TEST_F(ConnectFormTest, TheFieldsFollowTheStoredUrlAndADeveloperSession) {
    auto form = makeForm(Session::dev(QStringLiteral("Stored Dev")));
    EXPECT_EQ(form->displayName(), QStringLiteral("Stored Dev"));
    serverUrl.update(QStringLiteral("ws://elsewhere:9000/ws"));
    EXPECT_EQ(form->serverUrl(), QStringLiteral("ws://elsewhere:9000/ws"));
    EXPECT_FALSE(form->advanced()) << "the advanced section starts closed";

    Session browser = Session::dev(QStringLiteral("Browser User"));
    browser.sessionToken = QStringLiteral("token");
    EXPECT_EQ(makeForm(browser)->displayName(), QString()) << "a browser session prefills nothing";
}

}  // namespace
}  // namespace korvanta
