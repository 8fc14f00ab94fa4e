#include "screens/home/connect_form_view_model.h"

#include "core/completion.h"
#include "home_fakes.h"
#include "platform/memory_key_value_store.h"
#include "protocol/errors.h"
#include "state/server_url_notifier.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace korvanta {
namespace {

class ConnectFormTest : public ::testing::Test {
protected:
    ConnectFormTest() {
        commands.held = Completion<bool>::create();
        commands.onStoreServerUrl = [this](const QString& url) { serverUrl.update(url); };
    }
    std::unique_ptr<ConnectFormViewModel> makeForm(std::optional<Session> stored = std::nullopt) {
        commands.storedSession = std::move(stored);
        return std::make_unique<ConnectFormViewModel>(
            Watched<QString>{&serverUrl, [this] { return serverUrl.value(); }}, commands);
    }
    // Lets the running sign-in finish, with this failure if any.
    void finishSignIn(std::optional<std::string> failure = std::nullopt) {
        commands.failure = std::move(failure);
        auto held = std::exchange(commands.held, Completion<bool>::create());
        held->complete(true);
    }
    std::vector<std::string> sent(const char* prefix) const {
        std::vector<std::string> found;
        for (const auto& line : commands.sent)
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        return found;
    }

    MemoryKeyValueStore store;
    ServerUrlNotifier serverUrl{store};
    testing::RecordingHomeCommands commands;
};

TEST_F(ConnectFormTest, DeveloperSignInTrimsTheNameAndABlankNameDoesNothingAtAll) {
    auto form = makeForm();
    form->setServerUrl(QStringLiteral("ws://studio.local:8080/ws"));
    form->setDisplayName(QStringLiteral("   "));
    form->signInDev();
    EXPECT_TRUE(commands.sent.empty()) << "not even the URL is stored";
    EXPECT_FALSE(form->busy());

    form->setDisplayName(QStringLiteral("  Anna  "));
    form->signInDev();
    EXPECT_EQ(commands.sent,
              (std::vector<std::string>{"store_server_url ws://studio.local:8080/ws", "sign_in_dev Anna"}));
    EXPECT_TRUE(form->busy());
    // Enter in the name field while it runs starts nothing more.
    form->signInDev();
    form->signInWithGoogle();
    EXPECT_EQ(commands.sent.size(), 2u);

    finishSignIn();
    EXPECT_FALSE(form->busy());
    EXPECT_EQ(form->error(), QString());
}

TEST_F(ConnectFormTest, AnEmptyUrlStoresTheDefaultShowsItAndSignsInAtItsHttpBase) {
    auto form = makeForm();
    form->setServerUrl(QString());
    form->signInWithGoogle();
    EXPECT_EQ(sent("store_server_url"), std::vector<std::string>{"store_server_url "});
    EXPECT_EQ(serverUrl.value(), ServerUrlNotifier::defaultServerUrl());
    EXPECT_EQ(form->serverUrl(), ServerUrlNotifier::defaultServerUrl()) << "the default shows in the field";
    EXPECT_EQ(sent("sign_in_google"), std::vector<std::string>{"sign_in_google http://localhost:8080"});

    finishSignIn();
    form->setServerUrl(QStringLiteral(" wss://music.example:8443/ws "));
    form->signInWithGoogle();
    EXPECT_EQ(sent("sign_in_google").back(), "sign_in_google https://music.example:8443");
}

// A refusal whose message carries the server's status and body shows its
// sentence instead.
TEST_F(ConnectFormTest, ARefusalCarryingAStatusAndABodyShowsItsSentence) {
    auto form = makeForm();
    form->signInWithGoogle();
    commands.refusalShown = "This server could not start a Google sign-in.";
    finishSignIn(R"(Sign-in start failed (404): {"message":"Not found"})");
    EXPECT_EQ(form->error(), QStringLiteral("This server could not start a Google sign-in."));
}

TEST_F(ConnectFormTest, AFailureShowsItsSentenceAndClearsBusy) {
    auto form = makeForm();
    form->setDisplayName(QStringLiteral("Anna"));
    form->signInDev();
    finishSignIn("Developer sign-in is turned off on this server.");
    EXPECT_FALSE(form->busy());
    EXPECT_EQ(form->error(), QStringLiteral("Developer sign-in is turned off on this server."));

    // A new sign-in clears the old error; the banner's close does too.
    form->signInDev();
    EXPECT_EQ(form->error(), QString());
    finishSignIn("again");
    EXPECT_EQ(form->error(), QStringLiteral("again"));
    form->clearError();
    EXPECT_EQ(form->error(), QString());
}

TEST_F(ConnectFormTest, AFormGoneMidSignInIsNotWritten) {
    auto form = makeForm();
    form->setDisplayName(QStringLiteral("Anna"));
    form->signInDev();
    form.reset();             // the session left idle: the form is removed
    finishSignIn("refused");  // must not touch the destroyed form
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

// Typing in one field announces that field only; a sign-in announces busy
// and, when it fails, the error.
TEST_F(ConnectFormTest, EachFieldAnnouncesItself) {
    auto form = makeForm();
    QSignalSpy name(form.get(), &ConnectFormViewModel::displayNameChanged);
    QSignalSpy url(form.get(), &ConnectFormViewModel::serverUrlChanged);
    QSignalSpy busy(form.get(), &ConnectFormViewModel::busyChanged);
    QSignalSpy error(form.get(), &ConnectFormViewModel::errorChanged);
    QSignalSpy advanced(form.get(), &ConnectFormViewModel::advancedChanged);
    form->setDisplayName(QStringLiteral("Anna"));
    EXPECT_EQ(name.count(), 1);
    EXPECT_EQ(url.count() + busy.count() + error.count() + advanced.count(), 0);
    EXPECT_EQ(form->advancedToggleText(), QStringLiteral("Advanced"));
    EXPECT_EQ(form->advancedToggleGlyph(), QStringLiteral("\ue5cf")) << "a down chevron";
    form->toggleAdvanced();
    EXPECT_EQ(advanced.count(), 1);
    // The label alone: a chevron is an icon, never a character of the text.
    EXPECT_EQ(form->advancedToggleText(), QStringLiteral("Hide advanced"));
    EXPECT_EQ(form->advancedToggleGlyph(), QStringLiteral("\ue5ce")) << "an up chevron";
    form->signInDev();
    EXPECT_EQ(busy.count(), 1);
    finishSignIn("No.");
    EXPECT_EQ(busy.count(), 2);
    EXPECT_EQ(error.count(), 1);
    EXPECT_EQ(name.count(), 1);
}

}  // namespace
}  // namespace korvanta
