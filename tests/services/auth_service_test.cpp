#include "services/auth/auth_service.h"
#include "fake_clock.h"
#include "fake_http_transport.h"
#include "platform/memory_key_value_store.h"
#include "run_task.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace korvanta::testing {
namespace {

const QByteArray kStartOk = R"({"state":"st 1","url":"https://accounts.example/auth?x=1"})";
const QByteArray kReady =
    R"({"status":"ready","user":{"id":"u1","email":"a@b.c","displayName":"Ann","oauthProvider":"google",)"
    R"("isAdmin":true,"colorSeed":42},"sessionToken":"tok-1"})";
const QByteArray kPending = R"({"status":"pending"})";

std::map<QString, QString> storeContents(const MemoryKeyValueStore& store) {
    std::map<QString, QString> out;
    for (auto it = store.values().begin(); it != store.values().end(); ++it) out[it.key()] = it.value();
    return out;
}

class AuthServiceTest : public ::testing::Test {
protected:
    SessionStore sessions{store};
    AuthService service{sessions, clock, http, [this](const QUrl& url) {
                            opened.push_back(url);
                            return browserWorks;
                        }};

    MemoryKeyValueStore store;
    FakeClock clock;
    FakeHttpTransport http;
    std::vector<QUrl> opened;
    bool browserWorks = true;
};

TEST_F(AuthServiceTest, BrowserSignInPollsEveryTwoSecondsAndStoresTheSession) {
    store.set("dev_display_name", "old");
    http.reply(200, kStartOk);
    http.reply(200, kPending);
    http.reply(200, R"({"status":"weird"})");
    http.reply(200, kReady);

    auto result = start(service.signInWithGoogle("http://127.0.0.1:9"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), "https://accounts.example/auth?x=1");
    EXPECT_EQ(http.requests().size(), 1u) << "no poll before the first 2 s";
    clock.advance(1999);
    EXPECT_EQ(http.requests().size(), 1u);
    clock.advance(1);
    EXPECT_EQ(http.requests().size(), 2u);
    clock.advance(4000);
    ASSERT_TRUE(result->done) << result->errorText();
    ASSERT_TRUE(result->value);

    ASSERT_EQ(http.requests().size(), 4u);
    const auto& startReq = http.requests()[0];
    EXPECT_EQ(startReq.method, "POST");
    EXPECT_EQ(startReq.url.toString(), "http://127.0.0.1:9/api/auth/sign-in/google/start");
    EXPECT_TRUE(startReq.headers.isEmpty());
    EXPECT_FALSE(startReq.body);
    EXPECT_EQ(http.requests()[1].method, "GET");
    EXPECT_EQ(http.requests()[1].url.toEncoded(), "http://127.0.0.1:9/api/auth/sign-in/poll?state=st%201");
    EXPECT_TRUE(http.requests()[1].headers.isEmpty());

    EXPECT_EQ(result->value->sessionToken, QString("tok-1"));
    EXPECT_EQ(result->value->user.displayName, "Ann");
    EXPECT_EQ(storeContents(store),
              (std::map<QString, QString>{
                  {"session_token", "tok-1"},
                  {"session_user_json", R"({"id":"u1","email":"a@b.c","displayName":"Ann",)"
                                        R"("oauthProvider":"google","isAdmin":true,"colorSeed":42})"}}));
}

struct FailureCase {
    const char* name;
    std::vector<std::pair<int, QByteArray>> replies;  // start, then polls
    std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class SignInFailureTest : public AuthServiceTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SignInFailureTest, FailsWithTheMessageAndStoresNothing) {
    store.set("dev_display_name", "kept");
    for (const auto& [status, body] : GetParam().replies) http.reply(status, body);
    auto result = start(service.signInWithGoogle("http://127.0.0.1:9"));
    clock.advance(10'000);
    ASSERT_TRUE(result->done);
    ASSERT_TRUE(result->failedWith<SignInException>()) << result->errorText();
    EXPECT_EQ(result->errorText(), GetParam().message);
    EXPECT_EQ(storeContents(store), (std::map<QString, QString>{{"dev_display_name", "kept"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SignInFailureTest,
    ::testing::Values(
        FailureCase{"Start503NotJson", {{503, "down"}}, "Server has no Google OAuth credentials configured."},
        FailureCase{"Start503NoMessage", {{503, "{}"}}, "Server has no Google OAuth credentials configured."},
        FailureCase{"Start503Message", {{503, R"({"message":"No OAuth here"})"}}, "No OAuth here"},
        FailureCase{"PollExpired",
                    {{200, kStartOk}, {200, kPending}, {404, ""}},
                    "Sign-in state expired before completion."},
        FailureCase{"Poll400Message", {{200, kStartOk}, {400, R"({"message":"Denied"})"}}, "Denied"},
        FailureCase{"Poll400NoMessage", {{200, kStartOk}, {400, "{}"}}, "Sign-in failed."},
        FailureCase{"Poll400PlainText", {{200, kStartOk}, {400, "bad state"}}, "bad state"},
        FailureCase{"Poll500", {{200, kStartOk}, {500, "x"}}, "Unexpected poll response (500)."},
        FailureCase{"UnsafeUrl",
                    {{200, R"({"state":"s","url":"file:///etc/passwd"})"}},
                    "The server sent a sign-in address that is not safe to open."},
        FailureCase{"PlainHttpElsewhere",
                    {{200, R"({"state":"s","url":"http://evil.example/login"})"}},
                    "The server sent a sign-in address that is not safe to open."}),
    [](const auto& info) { return info.param.name; });

// A refused start keeps its status and reply for the log; the user reads
// them worded like any other refused request, never the raw reply.
TEST_F(AuthServiceTest, ARefusedStartShowsNoStatusOrReplyBody) {
    struct Case {
        int status;
        QByteArray body;
        std::string shown;
        std::string message;
    };
    const std::vector<Case> cases = {
        {404, R"({"message":"Not found"})", "Not found",
         R"(Sign-in start failed (404): {"message":"Not found"})"},
        {500, "boom", "Something went wrong on the server. Please try again.",
         "Sign-in start failed (500): boom"},
        {302, "", "Something went wrong. Please try again.", "Sign-in start failed (302): "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        http.reply(c.status, c.body);
        auto result = start(service.signInWithGoogle("http://127.0.0.1:9"));
        ASSERT_TRUE(result->done);
        ASSERT_TRUE(result->failedWith<SignInException>()) << result->errorText();
        EXPECT_EQ(result->errorText(), c.shown);
        try {
            std::rethrow_exception(result->error);
        } catch (const SignInException& refused) {
            EXPECT_EQ(refused.message, c.message);
        }
    }
}

TEST_F(AuthServiceTest, BrowserThatCannotOpenFailsBeforeAnyPoll) {
    browserWorks = false;
    http.reply(200, R"({"state":"s","url":"http://localhost:8080/login"})");
    auto result = start(service.signInWithGoogle("http://127.0.0.1:9"));
    ASSERT_TRUE(result->done);
    EXPECT_EQ(result->errorText(), "Failed to open the browser. Sign-in URL is in the server log.");
    clock.advance(10'000);
    EXPECT_EQ(http.requests().size(), 1u);
}

TEST_F(AuthServiceTest, DeadlineIsTestedBeforeEachWait) {
    // The poll at 300 s still starts (the check at 298 s passes) and may succeed.
    http.reply(200, kStartOk);
    for (int i = 0; i < 149; ++i) http.reply(200, kPending);
    http.reply(200, kReady);
    auto ok = start(service.signInWithGoogle("http://127.0.0.1:9"));
    clock.advance(299'999);
    EXPECT_FALSE(ok->done);
    clock.advance(1);
    ASSERT_TRUE(ok->done);
    EXPECT_TRUE(ok->value) << ok->errorText();

    // Pending for ever: 150 polls, then the time-out without a 151st.
    http.clear();
    http.reply(200, kStartOk);
    http.always("GET", "/api/auth/sign-in/poll", 200, kPending);
    auto late = start(service.signInWithGoogle("http://127.0.0.1:9"));
    clock.advance(400'000);
    ASSERT_TRUE(late->done);
    EXPECT_EQ(late->errorText(), "Sign-in timed out after 5 minutes.");
    EXPECT_EQ(http.requests().size(), 151u);
}

TEST_F(AuthServiceTest, ReadyPollWithoutATokenIsADecodeErrorNotASession) {
    http.reply(200, kStartOk);
    http.reply(200,
               R"({"status":"ready","user":{"id":"u","email":"e","displayName":"d","oauthProvider":"g"}})");
    auto result = start(service.signInWithGoogle("http://127.0.0.1:9"));
    clock.advance(2000);
    ASSERT_TRUE(result->done);
    EXPECT_TRUE(result->failedWith<protocol::DecodeError>()) << result->errorText();
    EXPECT_TRUE(store.values().isEmpty());
}

TEST_F(AuthServiceTest, StoredShapesAcrossSignInsAndSignOut) {
    store.set("session_token", "t");
    store.set("session_user_json", "{}");
    auto dev = start(service.signInDev("  Ann Lee "));
    ASSERT_TRUE(dev->done && dev->value);
    EXPECT_EQ(dev->value->user.id, "ann lee");
    EXPECT_EQ(dev->value->user.displayName, "Ann Lee");
    EXPECT_FALSE(dev->value->sessionToken);
    EXPECT_EQ(storeContents(store), (std::map<QString, QString>{{"dev_display_name", "Ann Lee"}}));

    auto loaded = start(service.loadSession());
    ASSERT_TRUE(loaded->done && loaded->value && *loaded->value);
    EXPECT_EQ((*loaded->value)->user.id, "ann lee");

    http.reply(200, kStartOk);
    http.reply(200, kReady);
    auto browser = start(service.signInWithGoogle("http://h"));
    clock.advance(2000);
    ASSERT_TRUE(browser->done && browser->value);
    EXPECT_EQ(store.get("dev_display_name"), std::nullopt);
    EXPECT_EQ(store.get("session_token"), QString("tok-1"));

    start(service.signOut());
    EXPECT_TRUE(store.values().isEmpty());
    auto none = start(service.loadSession());
    ASSERT_TRUE(none->done && none->value);
    EXPECT_FALSE(*none->value);
}

}  // namespace
}  // namespace korvanta::testing
